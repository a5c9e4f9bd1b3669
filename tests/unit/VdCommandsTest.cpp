// The logical-drive commands as the firmware receives them: with the emulated host installed as
// this process's seam, one command goes through a logical drive of the model; the request's
// mailbox and length are read from the emulator's journal, and the model's answer is compared.
#include "raid/ld/VirtualDisk.h"
#include "controller/Controller.h"
#include "support/ChildController.h"
#include "support/InstalledHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using clitest::EmuHost;
using clitest::words;

// One command through the logical drive with target id 0: its RESULT and the VALUE it answered.
void runCommand(VirtualDisk* vd, const std::string& name, int& result, long long& value) {
    result = -999;
    value = -1;
    uint8_t flag = 0xEE;
    if (name == "blocked-all") {
        result = vd->removeBlockedAccess(1);
    } else if (name == "blocked-one") {
        result = vd->removeBlockedAccess(0);
    } else if (name == "erase-default") {
        result = vd->startSecureErase(2, 3, 0, 0);
    } else if (name == "erase-patterns") {
        result = vd->startSecureErase(2, 3, 0x11, 0x22);
    } else if (name == "init-full") {
        result = vd->startFullInit();
    } else if (name == "init-fast") {
        result = vd->startFastInit();
    } else if (name == "bg-resume") {
        result = vd->resumeBgOperation();
    } else if (name == "consistent") {
        result = vd->setConsistent(1);
    } else if (name == "progress") {
        uint8_t record[36];
        result = vd->getProgress(record);
    } else if (name == "associations") {
        void* list = nullptr;
        result = vd->getCacheAssociations(&list);
        // The list is at least the 12-byte first answer; its count at 4.
        if (result == 0 && list) {
            uint32_t count = 0;
            memcpy(&count, static_cast<uint8_t*>(list) + 4, 4);
            value = count;
        }
        delete[] static_cast<uint8_t*>(list);
    } else if (name == "check-allowed") {
        result = vd->isConsistencyCheckAllowed(&flag);
        value = flag;
    } else if (name == "bit26") {
        value = vd->isAllowedOpBit26();
        result = 0;
    }
}

struct Answer {
    int result = -1000;
    long long value = -1000;
};

// The command run in-process on logical drive 0 of the host, installed as this process's seam.
Answer send(const EmuHost& h, const std::string& command) {
    Answer a;
    clitest::InstalledHost installed(h);
    Controller* controller = nullptr;
    RaidManager* manager = installed.ok() ? clitest::firstControllerManager(&controller) : nullptr;
    EXPECT_NE(nullptr, manager);
    ArrayList<VirtualDisk*>* vds = nullptr;
    VirtualDisk* vd = nullptr;
    if (manager && manager->getVirtualDisks(&vds) == 0)
        for (unsigned char i = 0; i < vds->getCount(); ++i)
            if (vds->get(i) && vds->get(i)->getTargetId() == 0)
                vd = vds->get(i);
    EXPECT_NE(nullptr, vd);
    if (vd)
        runCommand(vd, command, a.result, a.value);
    clitest::releaseController(controller);
    return a;
}

// The journal lines of OPCODE (the journal writes hexadecimal digits in lower case).
std::vector<std::string> requests(const EmuHost& h, std::string opcode) {
    std::transform(opcode.begin(), opcode.end(), opcode.begin(), [](char c) { return char(tolower(c)); });
    std::string journal = h.emu(words("journal show")).out;
    std::vector<std::string> lines;
    for (size_t at = journal.find("opcode " + opcode); at != std::string::npos;
         at = journal.find("opcode " + opcode, at + 1))
        lines.push_back(journal.substr(at, journal.find('\n', at) - at));
    return lines;
}

// Logical drive 0 of a fresh host has sequence number 1: its reference is 00 00 01 00.
TEST(VdCommands, MailboxesCarryTheLogicalDriveAndTheCommandsValues) {
    struct Row {
        const char* command;
        const char* opcode;
        const char* mailbox; // the twelve mailbox bytes as the journal shows them
        const char* length;
    };
    const Row rows[] = {
        // For every drive the target id is 255, yet the sequence number stays this drive's.
        {"blocked-all", "0x03040010", "ff0001000000000000000000", "0"},
        {"blocked-one", "0x03040010", "000001000000000000000000", "0"},
        // Mode, first and second pattern, passes; patterns left at 0 go out as 0xAA and 0x55.
        {"erase-default", "0x03130100", "00000100 02aa5503 00000000", "0"},
        {"erase-patterns", "0x03130100", "00000100 02112203 00000000", "0"},
        {"init-full", "0x03060100", "00000100 01000000 00000000", "0"},
        {"init-fast", "0x03060100", "00000100 00000000 00000000", "0"},
        {"bg-resume", "0x03120200", "00000100 01000000 00000000", "0"},
        // The 16-bit target id without the sequence number, then the value.
        {"consistent", "0x0305E100", "00000000 01000000 00000000", "0"},
        // The target id alone, no sequence number.
        {"progress", "0x03080000", "000000000000000000000000", "36"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.command);
        EmuHost h("vdcmd");
        h.emu(words("create --drives 4 --lds 0:1"));
        h.emu(words("journal clear"));
        send(h, r.command);
        std::string mailbox = r.mailbox;
        mailbox.erase(std::remove(mailbox.begin(), mailbox.end(), ' '), mailbox.end());
        std::vector<std::string> sent = requests(h, r.opcode);
        ASSERT_EQ(1u, sent.size());
        EXPECT_EQ(" mailbox " + mailbox + " length " + r.length, sent[0].substr(17, sent[0].find(" status") - 17));
    }
}

TEST(VdCommands, AssociationListWithoutEntriesTakesOneRead) {
    EmuHost h("vdcmd-assoc");
    h.emu(words("create --drives 4 --lds 0:1"));
    h.emu(words("journal clear"));
    Answer a = send(h, "associations");
    EXPECT_EQ(0, a.result);
    EXPECT_EQ(0, a.value);
    std::vector<std::string> sent = requests(h, "0x03100200");
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ("opcode 0x03100200 mailbox 000000000000000000000000 length 12",
              sent[0].substr(0, sent[0].find(" status")));
}

// Bit 6 of the third controller-operations byte says whether the firmware answers the
// allowed-operations query; without it every operation counts as allowed except bit 26's.
TEST(VdCommands, AllowedOperationsWithAndWithoutTheQuery) {
    const long long withQuery = 1299709887, withoutQuery = 1295515583; // differ in bit 22 only
    ASSERT_EQ(1ll << 22, withQuery - withoutQuery);
    struct Row {
        long long controllerOps;
        long long allowedOps;
        const char* command;
        long long value;
        size_t queries;
    };
    const Row rows[] = {
        // clang-format off
        {withoutQuery, 0, "check-allowed", 1, 0},
        {withoutQuery, 1 << 26, "bit26", 0, 0},
        {withQuery, 0, "check-allowed", 0, 1},
        {withQuery, 1 << 2, "check-allowed", 1, 1},
        {withQuery, 1 << 26, "bit26", 1, 1},
        {withQuery, 0, "bit26", 0, 1},
        // clang-format on
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.command) + " ops " + std::to_string(r.controllerOps) + " allowed " +
                     std::to_string(r.allowedOps));
        EmuHost h("vdcmd-allowed");
        // A mirror: the firmware itself clears the check bit of a logical drive without redundancy.
        h.emu(words("create --drives 4 --lds 1:2"));
        h.emu({"set", "controllers.0.capabilities.controllerOps", std::to_string(r.controllerOps)});
        h.emu({"set", "controllers.0.config.logicalDrives.0.allowedOps", std::to_string(r.allowedOps)});
        h.emu(words("journal clear"));
        Answer a = send(h, r.command);
        EXPECT_EQ(0, a.result);
        EXPECT_EQ(r.value, a.value);
        EXPECT_EQ(r.queries, requests(h, "0x030B0000").size());
    }
}

} // namespace
