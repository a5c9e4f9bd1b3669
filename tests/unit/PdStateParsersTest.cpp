// The parsers of the hot-spare, JBOD and prepare-for-removal commands: lines scanned and checked by
// the grammar, then parsed by the parser the factory registered for the command word.

#include "frontend/ParsedObjectsPd.h"
#include "support/CliRun.h"
#include "support/ParseLine.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Enclosure and slot pairs, in the order of the parsed list.
typedef std::vector<std::pair<int, int>> Drives;

using clitest::ParsedLine;

// A null list yields no drives, so an object without a drive list still compares as an empty "
// drives" tail.
Drives drivesOf(const ArrayList<EnclSlotId*>* list) {
    Drives drives;
    for (unsigned char i = 0; list && i < list->getCount(); ++i)
        drives.push_back({list->get(i)->getEnclosureId(), list->get(i)->getSlot()});
    return drives;
}

// What an object carries, as one text, whichever command built it.
std::string describe(const ParsedObject* p) {
    // Every object starts with its command code and adapter. Only the three cast types below add
    // their own fields, so any other type shows just the code, the adapter and an empty drive
    // list.
    std::string text = "code " + std::to_string(p->getCommandId()) + " adapter " + std::to_string(p->getAdapter());
    Drives drives;
    // Spare objects keep their drives in their own list with other accessor names, so drivesOf is
    // not used for them.
    if (const PdHspParsedObject* hsp = dynamic_cast<const PdHspParsedObject*>(p)) {
        text += " set " + std::to_string(hsp->set) + " dedicated " + std::to_string(hsp->dedicated) + " affinity " +
                std::to_string(hsp->enclAffinity) + " revertible " + std::to_string(hsp->revertible) + " arrays";
        for (unsigned char i = 0; hsp->arrays && i < hsp->arrays->getCount(); ++i)
            text += " " + std::to_string(*hsp->arrays->get(i));
        // Drives are collected and appended after the arrays, so every kind of object ends with
        // the same " drives ..." tail.
        for (unsigned char i = 0; hsp->drives && i < hsp->drives->getCount(); ++i)
            drives.push_back({hsp->drives->get(i)->getEnclId(), hsp->drives->get(i)->getSlotId()});
    } else if (const PdOffLineParsedObject* jbod = dynamic_cast<const PdOffLineParsedObject*>(p)) {
        text += " force " + std::to_string(jbod->force);
        drives = drivesOf(jbod->getPhysDrvList());
    } else if (const PdPrpRmvParsedObject* removal = dynamic_cast<const PdPrpRmvParsedObject*>(p)) {
        text += " undo " + std::to_string(removal->undo);
        drives = drivesOf(removal->getPhysDrvList());
    }
    text += " drives";
    for (const std::pair<int, int>& d : drives)
        text += " " + std::to_string(d.first) + ":" + std::to_string(d.second);
    return text;
}

// The rows show several defaults and rules. Revertible is 1 unless -nonRevertible is given. A
// missing enclosure becomes 65535 and "?" becomes 52428. "-a0,1" gives one identical object per
// adapter. "-aALL" gives a single object with adapter 252. -Array values keep their order.
TEST(PdStateParsers, OneObjectPerAdapterWithTheCommandsValues) {
    struct Row {
        const char* line;
        std::vector<std::string> objects;
    } rows[] = {
        {"-PDHSP -Set -PhysDrv[252:3] -a0",
         {"code 47 adapter 0 set 1 dedicated 0 affinity 0 revertible 1 arrays drives 252:3"}},
        {"-PDHSP -Set -Dedicated -Array2,0 -EnclAffinity -nonRevertible -PhysDrv[252:3,252:4] -a0",
         {"code 47 adapter 0 set 1 dedicated 1 affinity 1 revertible 0 arrays 2 0 drives 252:3 252:4"}},
        {"-PDHSP -Set -Dedicated -EnclAffinity -Array1,1,255 -PhysDrv[:3,?:4] -a0",
         {"code 47 adapter 0 set 1 dedicated 1 affinity 1 revertible 1 arrays 1 1 255 drives 65535:3 52428:4"}},
        {"-PDHSP -Rmv -PhysDrv[252:3] -a0,1",
         {"code 47 adapter 0 set 0 dedicated 0 affinity 0 revertible 1 arrays drives 252:3",
          "code 47 adapter 1 set 0 dedicated 0 affinity 0 revertible 1 arrays drives 252:3"}},
        {"-PDHSP -Rmv -PhysDrv[252:3] -aALL",
         {"code 47 adapter 252 set 0 dedicated 0 affinity 0 revertible 1 arrays drives 252:3"}},
        {"-PDMakeJBOD -PhysDrv[252:1,:2] -a0,1",
         {"code 104 adapter 0 force 0 drives 252:1 65535:2", "code 104 adapter 1 force 0 drives 252:1 65535:2"}},
        {"-PdPrpRmv -PhysDrv[?:1] -aALL", {"code 46 adapter 252 undo 0 drives 52428:1"}},
        {"-PdPrpRmv -UnDo -PhysDrv[252:1] -a0", {"code 46 adapter 0 undo 1 drives 252:1"}},
    };
    // SCOPED_TRACE tags every failure with the command line that caused it.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        ParsedLine p;
        // The parser's own printing is captured and discarded, so it does not mix with the test
        // output.
        testing::internal::CaptureStdout();
        clitest::parseCommandLine(r.line, p.list);
        testing::internal::GetCapturedStdout();
        std::vector<std::string> objects;
        // One text per parsed object, in the order of the list.
        for (unsigned i = 0; i < p.count(); ++i)
            objects.push_back(describe(p.at(i)));
        // Comparing whole vectors checks the number and order of objects as well as their
        // contents.
        EXPECT_EQ(r.objects, objects);
    }
}

// An array number the spare record cannot name is refused, not cut to another array; an
// unreadable drive list fails every one of these commands.
TEST(PdStateParsers, RefusedLines) {
    // The last three lines differ from accepted ones only by the space before the colon.
    const char* const lines[] = {
        "-PDHSP -Set -Dedicated -Array256 -PhysDrv[252:3] -a0",
        "-PDHSP -Set -Dedicated -Array0,300 -PhysDrv[252:3] -a0",
        "-PDHSP -Set -PhysDrv[252 :3] -a0",
        "-PDMakeJBOD -PhysDrv[252 :1] -a0",
        "-PdPrpRmv -UnDo -PhysDrv[252 :1] -a0",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        ParsedLine p;
        testing::internal::CaptureStdout();
        clitest::parseCommandLine(line, p.list);
        testing::internal::GetCapturedStdout();
        // A refused line leaves no list at all, rather than a partly filled one.
        EXPECT_EQ(nullptr, p.list);
    }
}

} // namespace
