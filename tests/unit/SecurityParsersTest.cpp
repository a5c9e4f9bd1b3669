// The parsers of the drive-security commands: each line scanned and checked by the grammar, then
// parsed by the parser the factory registered for its command word; the values of each object.

#include "frontend/ParsedObjectsPd.h"
#include "support/CliRun.h"
#include "support/ParseLine.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Drive pairs as (enclosure id, slot) in list order, so two lists compare equal only with the same
// drives in the same order.
typedef std::vector<std::pair<int, int>> Drives;

using clitest::ParsedLine;

// The pairs of LIST; a null list gives none, so an object that kept no list compares equal to a
// row whose expected drives are {}.
Drives drivesOf(const ArrayList<EnclSlotId*>* list) {
    Drives drives;
    for (unsigned char i = 0; list && i < list->getCount(); ++i)
        drives.push_back({list->get(i)->getEnclosureId(), list->get(i)->getSlot()});
    return drives;
}

// The values an object carries, as one text.
std::string valuesOf(const ParsedObject* p) {
    // The dynamic_casts are tried in turn and the first match decides the text. A lock-key object
    // shows its texts in brackets, so the rows tell an empty value from a blank one: old[ ] where
    // no old key was given, old[] for -ChangeSecurityKey with -SecurityKey alone.
    if (const LockKeyParsedObject* k = dynamic_cast<const LockKeyParsedObject*>(p))
        return "key[" + std::string(k->getSecurityKey().c_str()) + "] pass[" + k->getPassphrase().c_str() + "] id[" +
               k->getKeyId().c_str() + "] old[" + k->getOldSecurityKey().c_str() + "] ekms " +
               std::to_string(k->useEkms) + " oldpass " + std::to_string(k->oldIsPassphrase);
    // -DeleteSecurityKey and -DestroySecurityKey give this one object; typedAsDelete tells them
    // apart, as the rows 'delete 1' and 'delete 0' show.
    if (const DestroyLockKeyParsedObject* d = dynamic_cast<const DestroyLockKeyParsedObject*>(p))
        return "force " + std::to_string(d->force) + " delete " + std::to_string(d->typedAsDelete);
    // Only the count of drives goes into the text; the drives themselves are compared through
    // drivesOf in the test.
    if (const PdReprovisionParsedObject* r = dynamic_cast<const PdReprovisionParsedObject*>(p))
        return "force " + std::to_string(r->force) + " drives " + std::to_string(drivesOf(r->getPhysDrvList()).size());
    // Whether a drive list was kept at all, not what it holds.
    if (const AdPdKeyIDGetSetParsedObject* g = dynamic_cast<const AdPdKeyIDGetSetParsedObject*>(p))
        return "id[" + std::string(g->getKeyId().c_str()) + "] list " + (g->getPhysDrvList() ? "yes" : "no");
    // No row expects "?", so a line parsed into any other object type fails the comparison.
    return "?";
}

// Each row gives one line and the command id, adapter, values text and drives of the single object
// it must parse into.
TEST(SecurityParsers, OneObjectWithTheCommandsValues) {
    struct Row {
        const char* line;
        uint16_t code;
        int adapter;
        const char* values;
        Drives drives;
    } rows[] = {
        {"-CreateSecurityKey -SecurityKey Ab1!cdef -a0", 89, 0, "key[Ab1!cdef] pass[] id[] old[ ] ekms 0 oldpass 0", {}},
        {"-VerifySecurityKey -SecurityKey Ab1!cdef -a1", 93, 1, "key[Ab1!cdef] pass[] id[] old[ ] ekms 0 oldpass 0", {}},
        {"-CreateSecurityKey -UseEKMS -a0", 89, 0, "key[] pass[] id[] old[ ] ekms 1 oldpass 0", {}},
        {"-CreateSecurityKey -SecurityKey k1 -Passphrase p1 -KeyID i1 -a0",
         89,
         0,
         "key[k1] pass[p1] id[i1] old[ ] ekms 0 oldpass 0",
         {}},
        {"-ChangeSecurityKey -OldPassphrase o1 -Passphrase p1 -KeyID i1 -a0",
         88,
         0,
         "key[] pass[p1] id[i1] old[o1] ekms 0 oldpass 1",
         {}},
        {"-ChangeSecurityKey -OldSecurityKey o1 -SecurityKey k1 -a0",
         88,
         0,
         "key[k1] pass[] id[] old[o1] ekms 0 oldpass 0",
         {}},
        {"-ChangeSecurityKey -SecurityKey k1 -a0", 88, 0, "key[k1] pass[] id[] old[] ekms 0 oldpass 0", {}},
        {"-DeleteSecurityKey -a0", 87, 0, "force 0 delete 1", {}},
        {"-DestroySecurityKey -Force -a0", 87, 0, "force 1 delete 0", {}},
        {"-GetKeyID -a0", 90, 0, "id[ ] list no", {}},
        {"-GetKeyID -PhysDrv[32:1,32:0] -a0", 90, 0, "id[ ] list yes", {{32, 1}, {32, 0}}},
        {"-GetKeyID -PhysDrv[32 :1] -a0", 90, 0, "id[ ] list no", {}},
        {"-SetKeyID -KeyID abc -a0", 91, 0, "id[abc] list no", {}},
        {"-PDInstantSecureErase -PhysDrv[32:1] -aALL", 110, 252, "force 0 drives 1", {{32, 1}}},
        {"-PDInstantSecureErase -PhysDrv[32:1] -Force -a0", 110, 0, "force 1 drives 1", {{32, 1}}},
        {"-PDReprovision -PhysDrv[32:1] -a0", 86, 0, "force 0 drives 1", {{32, 1}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        ParsedLine p;
        clitest::parseCommandLine(r.line, p.list);
        // Otherwise the ASSERT returns from the whole test, so later rows go unchecked and p.at(0)
        // is never read from a result without one object.
        ASSERT_EQ(1u, p.count());
        EXPECT_EQ(r.code, p.at(0)->getCommandId());
        EXPECT_EQ(r.adapter, p.at(0)->getAdapter());
        EXPECT_EQ(std::string(r.values), valuesOf(p.at(0)));
        // Drives stay empty for object types that carry no list, as for the lock-key rows.
        Drives drives;
        // -GetKeyID with the unreadable element "32 :1" keeps no list (list no, drives {}), where
        // the erase with the same element fails in the next test.
        if (const AdPdKeyIDGetSetParsedObject* g = dynamic_cast<const AdPdKeyIDGetSetParsedObject*>(p.at(0)))
            drives = drivesOf(g->getPhysDrvList());
        if (const PdReprovisionParsedObject* e = dynamic_cast<const PdReprovisionParsedObject*>(p.at(0)))
            drives = drivesOf(e->getPhysDrvList());
        EXPECT_EQ(r.drives, drives);
    }
}

// A drive list that cannot be read fails the erase, the element named; -GetKeyID goes on without a
// list and shows the controller's key id, so there it is no refusal and nothing is said.
TEST(SecurityParsers, AnUnreadableListIsNamedWhereItFailsTheLine) {
    // The tail of every refusal; the element comes before it, named "32" for "32 :1" and whole for
    // "32:300", as the rows expect.
    const std::string form = ": give it as E:S, the enclosure's device id and a slot number of 0 ~ 255.\n";
    struct Row {
        const char* line;
        bool fails;
        std::string out;
    } rows[] = {
        {"-PDInstantSecureErase -PhysDrv[32 :1] -a0", true, "Invalid drive 32" + form},
        {"-PDReprovision -PhysDrv[32:300] -a0", true, "Invalid drive 32:300" + form},
        {"-GetKeyID -PhysDrv[32 :1] -a0", false, ""},
        {"-GetKeyID -PhysDrv[32:0,32:300] -a0", false, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        ParsedLine p;
        // kBlankedLine comes before whatever is printed, so a row with empty out expects the
        // -GetKeyID lines to print nothing of their own.
        EXPECT_EQ(clitest::kBlankedLine + r.out, p.parsePrinting(r.line));
        // A refused line leaves the list null; a line that goes on keeps one.
        EXPECT_EQ(r.fails, p.list == nullptr);
    }
}

} // namespace
