// Failures that must not pass for success, end to end with firmware faults injected: reports
// whose records cannot be read name what they could not read and fail, and destructive commands
// whose safety check or preparation cannot run change nothing. Each row copies a host made once
// per template, so a row costs one or two norvemu calls and the runs it checks.
#include "emulator/HostModel.h"
#include "emulator/HostState.h"
#include "support/CliRun.h"
#include "support/HostTemplate.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using clitest::EmuHost;
using clitest::exitLine;
using clitest::missingInOrder;
using clitest::Result;
using clitest::words;

// Two logical drives, RAID 1 on the first two drives (target id 0) and RAID 0 on the third
// (target id 1), and a fourth drive left free; the driver leaves device changes to the tool.
const char kTwoLds[] = "create --drives 4 --lds 1:2,0:1";
// Ten drives of mixed kinds and one RAID 1 on the first two; the SAS hard disks in slots 5 and 6
// are free to make another RAID 1 of.
const char kFreeSasPair[] = "create --drives 10 --lds 1:2";

// The device node the tool's first run makes; a template holds it already, so that a row does not
// find it as a change of the state.
const char kSasNode[] =
    "set deviceNodes [{\"major\":251,\"minor\":0,\"mode\":256,\"path\":\"/dev/norvraid_sas_ioctl_node\"}]";

// A host of the template CREATE, made the first time a row asks for it and copied for each row.
std::unique_ptr<EmuHost> hostFrom(const std::string& tag, const std::string& create) {
    static std::map<std::string, std::unique_ptr<clitest::HostCopies>> made;
    std::unique_ptr<clitest::HostCopies>& copies = made[create];
    if (!copies)
        copies.reset(new clitest::HostCopies({create, "set driver.supportDeviceChange 0", kSasNode}));
    return copies->copy(tag);
}

emu::Controller controllerOf(const std::string& stateText) {
    emu::Host host;
    std::string error;
    EXPECT_TRUE(emu::parseHost(stateText, host, error)) << error;
    return host.controllers.empty() ? emu::Controller() : host.controllers[0];
}

// The fault of one row: OPCODE answers STATUS COUNT times (-1: every time) once AFTER of its
// commands have been served. A null opcode arms nothing.
struct Fault {
    const char* opcode;
    int count;
    int after;
    int status = 2;
};

void arm(const EmuHost& h, const Fault& f) {
    if (!f.opcode)
        return;
    Result r = h.emu({"fault", "status", "--opcode", f.opcode, "--status", std::to_string(f.status), "--count",
                      std::to_string(f.count), "--after", std::to_string(f.after)});
    EXPECT_EQ(0, r.exitCode) << r.err;
}

std::string driveUnreadable(const emu::Drive& d) {
    return "Adapter 0: Failed to Get Drive Information on Device(Encl-" + std::to_string(d.enclosureId) + " Slot-" +
           std::to_string(d.slot) + ")\n";
}

std::string vdUnreadable(const emu::LogicalDrive& l) {
    return "Failed to get VD data on Adapter 0, VD " + std::to_string(l.targetId) + "\n";
}

std::string vdHeading(const emu::LogicalDrive& l) {
    return "Virtual Drive: " + std::to_string(l.targetId) + " (Target Id: " + std::to_string(l.targetId) + ")\n";
}

std::vector<std::string> everyDriveUnreadable(const emu::Controller& c) {
    std::vector<std::string> lines;
    for (const emu::Drive& d : c.drives)
        lines.push_back(driveUnreadable(d));
    return lines;
}

// The drives of the logical drives, in configuration order.
std::vector<std::string> memberDrivesUnreadable(const emu::Controller& c) {
    std::vector<std::string> lines;
    for (const emu::ConfigArray& a : c.config.arrays)
        for (uint32_t id : a.drives)
            for (const emu::Drive& d : c.drives)
                if (d.deviceId == id)
                    lines.push_back(driveUnreadable(d));
    return lines;
}

// ---------------------------------------------------------------------------------------------
// Reports

struct ReportCase {
    const char* name;
    const char* command;
    Fault fault;
    // The lines the run must hold, in order, from the host's state.
    std::vector<std::string> (*expected)(const emu::Controller&);
    // A text that must not be there: what a report that read nothing would have passed off.
    const char* absent;
    int exitCode;
    // A norvemu "set" of the host's state before the run, as "PATH VALUE"; null for none.
    const char* set = nullptr;
};

void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }

class ReportFailure : public testing::TestWithParam<ReportCase> {};

TEST_P(ReportFailure, NamesWhatItCouldNotReadAndFails) {
    const ReportCase& c = GetParam();
    std::unique_ptr<EmuHost> host = hostFrom("failed-report", kTwoLds);
    const EmuHost& h = *host;
    if (c.set) {
        EXPECT_EQ(0, h.emu(words(std::string("set ") + c.set)).exitCode);
    }
    const emu::Controller state = controllerOf(clitest::readFile(h.stateFile()));
    arm(h, c.fault);
    Result r = h.cli(words(c.command));
    EXPECT_EQ(c.exitCode, r.exitCode) << r.out;
    EXPECT_EQ("", missingInOrder(r.out, c.expected(state))) << r.out;
    EXPECT_NE(std::string::npos, r.out.rfind(exitLine(c.exitCode))) << r.out;
    if (*c.absent) {
        EXPECT_EQ(std::string::npos, r.out.find(c.absent)) << r.out;
    }
}

const ReportCase kReportCases[] = {
    {"PdListEveryDriveRecordFails",
     "-PDList -a0",
     {"0x02020000", -1, 0},
     [](const emu::Controller& c) {
         std::vector<std::string> lines = everyDriveUnreadable(c);
         lines.insert(lines.begin(), "Adapter #0\n\n");
         return lines;
     },
     "Enclosure Device ID:",
     2},
    // The drive list names every drive: a record the firmware answers as of no device was not
    // read, and no blank report passes for the drive's.
    {"PdListEveryDriveRecordAnswersNoDevice",
     "-PDList -a0",
     {"0x02020000", -1, 0, 12},
     [](const emu::Controller& c) {
         std::vector<std::string> lines = everyDriveUnreadable(c);
         lines.insert(lines.begin(), "Adapter #0\n\n");
         lines.push_back("\nFW error description: ");
         return lines;
     },
     "\n\n\n\n",
     12},
    {"PdListDriveListFails",
     "-PDList -a0",
     {"0x02010000", -1, 0},
     [](const emu::Controller&) {
         return std::vector<std::string>{"Adapter #0: Failed to Perform get PD list Operation.\n"};
     },
     "Adapter #0\n",
     2},
    // The drives are read, but not the configuration that places them: the report is not whole,
    // and ends with the firmware's refusal, described.
    {"PdListConfigurationFails",
     "-PDList -a0",
     {"0x04010000", -1, 0},
     [](const emu::Controller& c) {
         return std::vector<std::string>{"Slot Number: " + std::to_string(c.drives.at(0).slot) + "\n",
                                         "Failed to get config data.\n", "\nFW error description: "};
     },
     "Drive's position",
     2},
    // The refresh before the command could not read the configuration; the report reads it again
    // before its drives, and is whole.
    {"PdInfoConfigurationReadAgain",
     "-PDInfo -PhysDrv[32:1] -a0",
     {"0x04010000", 1, 0},
     [](const emu::Controller& c) {
         return std::vector<std::string>{"Slot Number: " + std::to_string(c.drives.at(1).slot) +
                                         "\nDrive's position: DiskGroup: 0, Span: 0, Arm: 1\n"};
     },
     "Failed to get config data.",
     0},
    {"PdInfoDriveRecordFails",
     "-PDInfo -PhysDrv[32:1] -a0",
     {"0x02020000", -1, 0},
     [](const emu::Controller& c) { return std::vector<std::string>{driveUnreadable(c.drives.at(1))}; },
     "Enclosure Device ID:",
     2},
    {"PdInfoDriveRecordAnswersNoDevice",
     "-PDInfo -PhysDrv[32:1,32:3] -a0",
     {"0x02020000", -1, 0, 12},
     [](const emu::Controller& c) {
         return std::vector<std::string>{driveUnreadable(c.drives.at(1)), driveUnreadable(c.drives.at(3)),
                                         "\nFW error description: "};
     },
     "\n\n\n\n",
     12},
    // The context's model reads every drive record first and reads a failed one again when it is
    // needed: a single failure leaves nothing unread, and the report is whole.
    {"PdInfoSingleFailureIsReadPast",
     "-PDInfo -PhysDrv[32:1] -a0",
     {"0x02020000", 1, 0},
     [](const emu::Controller& c) {
         return std::vector<std::string>{"Enclosure Device ID: " + std::to_string(c.drives.at(1).enclosureId) +
                                         "\nSlot Number: " + std::to_string(c.drives.at(1).slot) + "\n"};
     },
     "Failed to Get Drive Information",
     0},
    {"LdInfoEveryLdRecordFails",
     "-LDInfo -Lall -a0",
     {"0x03020000", -1, 0},
     [](const emu::Controller& c) {
         return std::vector<std::string>{
             "\nAdapter 0 -- Virtual Drive Information:\n", vdHeading(c.config.logicalDrives.at(0)),
             vdUnreadable(c.config.logicalDrives.at(0)), vdHeading(c.config.logicalDrives.at(1)),
             vdUnreadable(c.config.logicalDrives.at(1))};
     },
     "Name                :",
     2},
    {"LdInfoOneLdRecordFailsTheOtherIsShown",
     "-LDInfo -Lall -a0",
     {"0x03020000", 1, 0},
     [](const emu::Controller& c) {
         return std::vector<std::string>{vdHeading(c.config.logicalDrives.at(0)),
                                         vdUnreadable(c.config.logicalDrives.at(0)),
                                         vdHeading(c.config.logicalDrives.at(1)), "Name                :LD1\n"};
     },
     "Name                :LD0",
     2},
    // The property text needs the controller's OEM switches besides the drive's own record.
    {"LdInfoTextCannotBeBuilt",
     "-LDInfo -Lall -a0",
     {"0x010E8481", -1, 0},
     [](const emu::Controller& c) {
         return std::vector<std::string>{
             vdHeading(c.config.logicalDrives.at(0)), vdUnreadable(c.config.logicalDrives.at(0)),
             vdHeading(c.config.logicalDrives.at(1)), vdUnreadable(c.config.logicalDrives.at(1))};
     },
     "Name                :",
     2},
    // The report ends with 1, the refusal of the configuration read that left it without a list
    // described, also when only the refresh before the command could not read it.
    {"LdInfoConfigurationFails",
     "-LDInfo -Lall -a0",
     {"0x04010000", -1, 0},
     [](const emu::Controller&) {
         return std::vector<std::string>{"\nAdapter 0 -- Virtual Drive Information:\n",
                                         "Failed to get Virtual Drive list\n", "\nFW error description: "};
     },
     "Virtual Drive: ",
     1},
    {"LdInfoConfigurationFailsOnce",
     "-LDInfo -Lall -a0",
     {"0x04010000", 1, 0, 3},
     [](const emu::Controller&) {
         return std::vector<std::string>{"\nAdapter 0 -- Virtual Drive Information:\n",
                                         "Failed to get Virtual Drive list\n", "\nFW error description: "};
     },
     "Virtual Drive: ",
     1},
    {"VersionPdDriveListFails",
     "-Version -Pd -a0",
     {"0x02010000", -1, 0},
     [](const emu::Controller&) {
         return std::vector<std::string>{"Adapter #0: Failed to Perform get PD list Operation.\n"};
     },
     "Location",
     2},
    {"VersionPdEveryDriveRecordFails",
     "-Version -Pd -a0",
     {"0x02020000", -1, 0},
     [](const emu::Controller& c) {
         std::vector<std::string> lines = everyDriveUnreadable(c);
         lines.insert(lines.begin(), "Location\tModel\t        Fw Version\n");
         return lines;
     },
     "\t\t",
     2},
    {"LdPdInfoEveryLdRecordFails",
     "-LdPdInfo -a0",
     {"0x03020000", -1, 0},
     [](const emu::Controller& c) {
         return std::vector<std::string>{vdUnreadable(c.config.logicalDrives.at(0)),
                                         vdUnreadable(c.config.logicalDrives.at(1))};
     },
     "Name                :",
     2},
    {"LdPdInfoEveryDriveRecordFails",
     "-LdPdInfo -a0",
     {"0x02020000", -1, 0},
     &memberDrivesUnreadable,
     "Enclosure Device ID:",
     2},
    {"CfgDsplyEveryDriveRecordFails",
     "-CfgDsply -a0",
     {"0x02020000", -1, 0},
     &memberDrivesUnreadable,
     "Enclosure Device ID:",
     2},
    {"CfgDsplyEveryLdRecordFails",
     "-CfgDsply -a0",
     {"0x03020000", -1, 0},
     [](const emu::Controller& c) {
         return std::vector<std::string>{
             vdHeading(c.config.logicalDrives.at(0)), vdUnreadable(c.config.logicalDrives.at(0)),
             vdHeading(c.config.logicalDrives.at(1)), vdUnreadable(c.config.logicalDrives.at(1))};
     },
     "Name                :",
     2},
    // An enclosure with more elements than the status record has room for: its statuses are
    // refused, not all shown as unsupported.
    {"EncStatusMoreElementsThanTheRecordHolds",
     "-EncStatus -a0",
     {nullptr, 0, 0},
     [](const emu::Controller& c) {
         const emu::Enclosure& e = c.enclosures.at(0);
         const size_t elements = e.slots + e.powerSupplies.size() + e.fans.size() + e.temperatures.size() +
                                 e.alarms.size() + e.sims.size();
         return std::vector<std::string>{"GetEnclStatusFunc: " + std::to_string(elements) +
                                         " elements are more than the status record holds (124)!!! Encl Dev Id " +
                                         std::to_string(e.deviceId) + "\n"};
     },
     "Unsupported",
     1,
     "controllers.0.enclosures.0.slots 200"},
    {"EncInfoMoreElementsThanTheRecordHolds",
     "-EncInfo -a0",
     {nullptr, 0, 0},
     [](const emu::Controller& c) {
         return std::vector<std::string>{"elements are more than the status record holds (239)!!! Encl Dev Id " +
                                         std::to_string(c.enclosures.at(0).deviceId) + "\n"};
     },
     "Unsupported",
     1,
     "controllers.0.enclosures.0.slots 255"},
};

INSTANTIATE_TEST_SUITE_P(FailedReads, ReportFailure, testing::ValuesIn(kReportCases),
                         [](const testing::TestParamInfo<ReportCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Destructive commands

struct RefusalCase {
    const char* name;
    const char* create;
    const char* command;
    Fault fault;
    const char* message;
    int exitCode;
    // The target id whose disk must still be bound to the operating system (-1: none checked).
    int keptDisk;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class RefusalLeavesEverything : public testing::TestWithParam<RefusalCase> {};

// What the tool wrote to the delete attribute of the disk of logical drive TARGETID (host 0).
std::string diskDeleted(const EmuHost& h, int targetId) {
    return clitest::readFile(emu::sandboxDirOf(h.stateFile()) +
                             "/sys/bus/scsi/devices/0:2:" + std::to_string(targetId) + ":0/delete");
}

TEST_P(RefusalLeavesEverything, PrintsWhyAndChangesNothing) {
    const RefusalCase& c = GetParam();
    std::unique_ptr<EmuHost> host = hostFrom("failed-refusal", c.create);
    const EmuHost& h = *host;
    const std::string unarmed = clitest::hostText(h);
    arm(h, c.fault);
    const std::string armed = clitest::hostText(h);
    Result r = h.cli(words(c.command));
    EXPECT_EQ(c.exitCode, r.exitCode) << r.out;
    EXPECT_NE(std::string::npos, r.out.find(c.message)) << r.out;
    EXPECT_NE(std::string::npos, r.out.rfind(exitLine(c.exitCode))) << r.out;
    for (const char* success : {"Deleted Virtual Drive", "Configuration is Cleared", "Created VD",
                                "Failed while adding the configuration to OS."})
        EXPECT_EQ(std::string::npos, r.out.find(success)) << r.out;
    // A fault used up is gone from the state; one armed for every command stays, done waiting.
    // Either way the rest of the state is byte for byte as it was.
    std::string expected = c.fault.opcode && c.fault.count > 0 ? unarmed : armed;
    const std::string waiting = "\"after\": " + std::to_string(c.fault.after);
    if (c.fault.after > 0 && expected.find(waiting) != std::string::npos)
        expected.replace(expected.find(waiting), waiting.size(), "\"after\": 0");
    EXPECT_TRUE(expected == clitest::hostText(h)) << "the state changed";
    if (c.keptDisk >= 0) {
        EXPECT_EQ("", diskDeleted(h, c.keptDisk));
    }
}

// The drive is kept, since nothing proves it free, and the line says the associations went unread.
const char kUnread[] =
    " Failed to read the Velta More associations of the Virtual Disk. Please Use force option to delete \n";
const char kDeleteFailed[] = "Adapter 0: Failed to delete Virtual Drive-1\n";
const char kNoLdCount[] = "Failed to get VD count on adapter 0.\n";
const char kClearFailed[] = "Adapter 0: Failed to Clear Configuration.\n";

const RefusalCase kRefusalCases[] = {
    // Whether an SSD caching volume holds data of the drive cannot be told: it is kept.
    {"LdDelAssociationListFailsEveryTime", kTwoLds, "-CfgLdDel -L1 -a0", {"0x03100200", -1, 0}, kUnread, 2, 1},
    {"LdDelAssociationListFailsOnce", kTwoLds, "-CfgLdDel -L1 -a0", {"0x03100200", 1, 0}, kUnread, 2, 1},
    // The release step reads the logical-drive list (the second read of the run) and the drive's
    // record (the second read of it, after the snapshot check) before it lets go of the disk.
    // The deletion reads the list and the drive's record once, and its release step works from
    // what they said: when either cannot be read, nothing is released or deleted.
    // An unread count ends the deletion with 1, its refusal described.
    {"LdDelReleaseCannotReadTheList", kTwoLds, "-CfgLdDel -L1 -a0", {"0x03010000", 1, 0}, kNoLdCount, 1, 1},
    {"LdDelForcedReleaseCannotReadTheList", kTwoLds, "-CfgLdDel -L1 -Force -a0", {"0x03010000", -1, 0}, kNoLdCount, 1, 1},
    // Every logical drive is to go, and the configuration that lists them cannot be read: that is
    // no empty list, and nothing is deleted. The deletion's own refresh of the model is what fails.
    {"LdDelAllCannotReadTheConfiguration",
     kTwoLds,
     "-CfgLdDel -LALL -a0",
     {"0x04010000", -1, 0},
     "\nAdapter #0: Failed to initialize RM\n",
     2,
     0},
    {"LdDelReleaseCannotReadTheRecord", kTwoLds, "-CfgLdDel -L1 -a0", {"0x03020000", 1, 0}, kDeleteFailed, 2, 1},
    // The clear held back by a read it needs ends with 1, the model's answer, that read's refusal
    // described.
    {"CfgClrReleaseCannotReadTheList", kTwoLds, "-CfgClr -a0", {"0x03010000", -1, 0}, kClearFailed, 1, 0},
    {"CfgClrForcedReleaseCannotReadTheListOnce", kTwoLds, "-CfgClr -Force -a0", {"0x03010000", 1, 0}, kClearFailed, 1, 0},
    {"CfgClrReleaseCannotReadTheRecords", kTwoLds, "-CfgClr -a0", {"0x03020000", -1, 0}, kClearFailed, 1, 0},
    // A spare that is also a member is refused before anything is sent to be made.
    {"LdAddSpareIsAMember",
     kFreeSasPair,
     "-CfgLdAdd -r1[32:5,32:6] -Hsp[32:6] -a0",
     {nullptr, 0, 0},
     "Physical Drive at EnclId-32 SlotId-6 is a member of the new Virtual Drive and cannot be its Hot Spare.\n"
     "Adapter: 0: Set Physical Drive at EnclId-32 SlotId-6 as Hot Spare Failed.\n\n"
     "Adapter 0: Configure Adapter Failed\n",
     1,
     -1},
    {"LdAddStripSizeZero",
     kFreeSasPair,
     "-CfgLdAdd -r1[32:5,32:6] -strpsz0 -a0",
     {nullptr, 0, 0},
     "\nAdapter 0: Configure Adapter Failed\n",
     3,
     -1},
    // The target ids the firmware keeps for itself cannot be read: a free one cannot be told, and
    // the creation names the read and ends with its status.
    {"LdAddReservedTargetIdsUnread",
     kFreeSasPair,
     "-CfgLdAdd -r1[32:5,32:6] -a0",
     {"0x03010100", 1, 0, 3},
     "Adapter #0: Failed to Perform Reserved Target Id List Read Operation.\n"
     "\nAdapter 0: Configure Adapter Failed\n\nFW error description: ",
     3,
     -1},
    // A creation judges the drives it is given and the controller it builds on by what it reads:
    // one of those reads that fails every time is named, ahead of the command's own failure line,
    // and its status ends the run. Nothing is made on a guess.
    {"LdAddOemIdUnread",
     kFreeSasPair,
     "-CfgLdAdd -r1[32:5,32:6] -a0",
     {"0x010E8481", -1, 0, 3},
     "Adapter #0: Failed to Perform get OEM id Operation.\n"
     "\nAdapter 0: Configure Adapter Failed\n\nFW error description: ",
     3,
     -1},
    {"LdAddDriveRecordUnread",
     kFreeSasPair,
     "-CfgLdAdd -r1[32:5,32:6] -a0",
     {"0x02020000", -1, 0, 12},
     "Adapter 0: Failed to Get Drive Information on Device(Encl-32 Slot-5)\n"
     "\nAdapter 0: Configure Adapter Failed\n\nFW error description: ",
     12,
     -1},
    {"VeltaMoreAddDriveRecordUnread",
     kFreeSasPair,
     "-CfgVeltaMoreAdd -Physdrv[32:5] -a0",
     {"0x02020000", -1, 0, 3},
     "Adapter 0: Failed to Get Drive Information on Device(Encl-32 Slot-5)\n\nFW error description: ",
     3,
     -1},
    {"AllFreeDrvDriveListUnread",
     kFreeSasPair,
     "-CfgAllFreeDrv -r0 -a0",
     {"0x02010000", -1, 0, 3},
     "Adapter 0: Failed to read the drive list and the configuration to find the free drives.\n"
     "\nNo Configurable Disk Available for Configuraiton on Adapter 0.\n\nFW error description: ",
     3,
     -1},
    {"AllFreeDrvDriveRecordUnread",
     kFreeSasPair,
     "-CfgAllFreeDrv -r0 -a0",
     {"0x02020000", -1, 0, 12},
     "Adapter 0: Failed to Get Drive Information on Device(Encl-32 Slot-2)\n"
     "\nNo Configurable Disk Available for Configuraiton on Adapter 0.\n\nFW error description: ",
     12,
     -1},
    {"LdAddFirmwareAtItsLimit",
     kFreeSasPair,
     "-CfgLdAdd -r1[32:5,32:6] -a0",
     {"0x04020000", 1, 0, 0x1A},
     "\n Maximum VD limit reached. \n"
     "\nAdapter 0: Configure Adapter Failed\n",
     0x1A,
     -1},
};

INSTANTIATE_TEST_SUITE_P(FailedChecks, RefusalLeavesEverything, testing::ValuesIn(kRefusalCases),
                         [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

} // namespace
