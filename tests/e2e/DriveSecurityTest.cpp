// Drive security end to end: the security key's life (create, verify, change, key ids, destroy)
// against the emulated firmware's key store, the refusals that send nothing, both OEM wordings,
// external key management, the instant secure erase of drives and making logical drives secure.
// No key typed on a command line may reach the screen, the logs or the state file.
#include "support/CliRun.h"
#include "support/EmuState.h"
#include "support/HostTemplate.h"
#include "support/RowName.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using clitest::EmuHost;
using clitest::exitLine;
using clitest::kBlankedLine;
using clitest::words;

const char* const kKey = "Ab1!cdef";
const char* const kNewKey = "Zz9#Qwerty";
const uint32_t kFdeCapable = 0x01, kSecured = 0x04, kLocked = 0x08, kForeignKey = 0x10;
const uint32_t kKeyAssignedBit = 0x02;
// Controller operations: the logical drives' allowed-operations query (byte 1506 bit 6) and
// external key management (byte 1507 bit 5) on top of the default.
const uint32_t kAllowedOpsQuery = 0x00400000, kExternalKeyManagement = 0x20000000;

std::string out(const std::string& text, int code) { return kBlankedLine + text + exitLine(code); }

std::vector<std::string> line(const std::string& text) { return words(text); }

emu::Controller controllerOf(const EmuHost& h) { return clitest::loadState(h).controllers.at(0); }

// What the commands may change: the controller (the device nodes the tool makes are not its).
std::string controllerText(const EmuHost& h) { return h.emu(words("get controllers.0")).out; }

// Six drives in enclosure 32; the first four can encrypt.
clitest::HostCopies& keyHost() {
    static clitest::HostCopies copies({"create --drives 6"});
    return copies;
}

std::unique_ptr<EmuHost> fdeHost(const std::string& tag, void (*change)(emu::Host&) = nullptr) {
    std::unique_ptr<EmuHost> h = keyHost().copy(tag);
    emu::Host host = clitest::loadState(*h);
    for (size_t i = 0; i < 4; ++i)
        host.controllers[0].drives[i].security = kFdeCapable;
    if (change)
        change(host);
    clitest::saveState(*h, host);
    h->emu(words("journal clear"));
    return h;
}

// The key's life, from creation to destruction, in four steps; each after the first starts from
// a key the tool created (with KEY), as the step before it leaves one.
const std::string kCreateFirst = std::string("-CreateSecurityKey -SecurityKey ") + kKey + " -KeyID first -a0";

std::unique_ptr<EmuHost> keyedHost(const std::string& tag, const std::string& key) {
    std::unique_ptr<EmuHost> h = fdeHost(tag);
    const clitest::Result made = h->cli(line("-CreateSecurityKey -SecurityKey " + key + " -KeyID first -a0"));
    EXPECT_EQ(0, made.exitCode) << made.out;
    h->emu(words("journal clear"));
    return h;
}

TEST(DriveSecurity, KeyLifeCreationAndVerification) {
    std::unique_ptr<EmuHost> h = fdeHost("security-life");
    const std::string create = kCreateFirst;
    EXPECT_EQ(out("Adapter 0: Operation successfully done.\n", 0), h->cli(line(create)).out);
    emu::Controller c = controllerOf(*h);
    EXPECT_TRUE(c.capabilities.statusBits & kKeyAssignedBit);
    EXPECT_EQ("first", c.keyStore.keyId);

    EXPECT_EQ(out("FW already has Security key.  Can not create key but change Security key is possible. \n", 1),
              h->cli(line(create)).out);

    clitest::Result wrong = h->cli(line("-VerifySecurityKey -SecurityKey Xy1!wrong -a0"));
    EXPECT_EQ(0u, wrong.out.find(kBlankedLine + "Adapter 0: Security Key verification failed.\n")) << wrong.out;
    EXPECT_EQ(72, wrong.exitCode) << "the firmware's status";
    EXPECT_EQ(out("Adapter 0: Security Key verification completed successfully.\n", 0),
              h->cli(line(std::string("-VerifySecurityKey -SecurityKey ") + kKey + " -a0")).out);
}

TEST(DriveSecurity, KeyLifeChange) {
    std::unique_ptr<EmuHost> h = keyedHost("security-life-change", kKey);
    // A wrong old key: the firmware keeps the key it has.
    const std::string keyBefore = controllerOf(*h).keyStore.keyDigest;
    clitest::Result badOld = h->cli(
        line(std::string("-ChangeSecurityKey -OldSecurityKey Qq1!wrong -SecurityKey ") + kNewKey + " -a0"));
    EXPECT_EQ(0u, badOld.out.find(kBlankedLine + "Adapter 0: Operation failed.\n")) << badOld.out;
    EXPECT_EQ(72, badOld.exitCode);
    EXPECT_EQ(keyBefore, controllerOf(*h).keyStore.keyDigest);
    EXPECT_FALSE(controllerOf(*h).keyStore.changePending);
    EXPECT_EQ(0, h->cli(line(std::string("-VerifySecurityKey -SecurityKey ") + kKey + " -a0")).exitCode)
        << "the old key still holds";

    h->emu(words("journal clear"));
    EXPECT_EQ(
        out("Adapter 0: Operation successfully done.\n", 0),
        h->cli(line(std::string("-ChangeSecurityKey -OldSecurityKey ") + kKey + " -SecurityKey " + kNewKey + " -a0"))
            .out);
    const std::vector<std::string> sets = clitest::journalLinesOf(*h, "0x01150100");
    ASSERT_EQ(1u, sets.size());
    EXPECT_EQ("04", clitest::mailboxOf(sets[0]).substr(0, 2)) << "mode 4: change";
    EXPECT_EQ(1u, clitest::journalCount(*h, 0x01150700));
    const std::string all = h->emu(words("journal show")).out;
    EXPECT_LT(all.find("0x01150100"), all.find("0x01150700")) << "the new key first, then the old one";
    EXPECT_EQ(0, h->cli(line(std::string("-VerifySecurityKey -SecurityKey ") + kNewKey + " -a0")).exitCode);
}

TEST(DriveSecurity, KeyLifeExternalKeyManagerAndKeyIds) {
    std::unique_ptr<EmuHost> h = keyedHost("security-life-ids", kNewKey);
    // Bound to an external key manager, the old key is not sent: whatever was typed, it works.
    h->emu(words("set controllers.0.capabilities.lockKeyBinding 4"));
    EXPECT_EQ(
        out("Adapter 0: Operation successfully done.\n", 0),
        h->cli(line(std::string("-ChangeSecurityKey -OldSecurityKey Nn0!nonsense -SecurityKey ") + kKey + " -a0")).out);

    EXPECT_EQ(out("Creation of Key ID on Adapter 0 Successful\n", 0), h->cli(line("-SetKeyID -KeyID mykeyid -a0")).out);
    EXPECT_EQ(out("Key ID on Adapter-0: " + controllerOf(*h).keyStore.keyId + "\n", 0),
              h->cli(line("-GetKeyID -a0")).out);
    emu::Host host = clitest::loadState(*h);
    host.controllers[0].drives[0].keyId = "driveA";
    host.controllers[0].drives[1].keyId = "driveB";
    clitest::saveState(*h, host);
    EXPECT_EQ(out("Key ID on Device(Encl-32 Slot-0): driveA\nKey ID on Device(Encl-32 Slot-1): driveB\n", 0),
              h->cli(line("-GetKeyID -PhysDrv[32:0,32:1] -a0")).out);
}

// Key ids the firmware refuses to give or to take: the failure line names what could not be read
// or set, the others of a drive list are still shown, the first refusal is described, and the
// command ends with 1, its own code for a key id it could not read or set.
const std::string kKeyIdInvalidArguments = "\nFW error description: \n The requested command has invalid arguments.  \n";
const std::string kKeyIdDeviceMissing = "\nFW error description: \n The requested command cannot be completed, as the "
                                        "specified device does not exist.  \n";

struct KeyIdRefusal {
    const char* name;
    std::vector<std::string> faults; // norvemu fault status arguments, in order
    const char* command;
    std::string shown;       // between the blanked line and the description
    std::string description; // with its heading
    int exitCode;
};

void PrintTo(const KeyIdRefusal& r, std::ostream* os) { *os << r.name; }

class DriveSecurityKeyIds : public ::testing::TestWithParam<KeyIdRefusal> {};

TEST_P(DriveSecurityKeyIds, NamesWhatFailedAndEndsWithTheFirstRefusal) {
    const KeyIdRefusal& r = GetParam();
    std::unique_ptr<EmuHost> h = fdeHost(std::string("security-keyids-") + r.name, [](emu::Host& host) {
        host.controllers[0].keyStore.keyId = "adapterId";
        host.controllers[0].drives[0].keyId = "driveA";
        host.controllers[0].drives[1].keyId = "driveB";
        host.controllers[0].drives[2].keyId = "driveC";
    });
    for (const std::string& f : r.faults)
        h->emu(words("fault status " + f));
    const std::string before = controllerText(*h);
    clitest::Result run = h->cli(line(r.command));
    EXPECT_EQ(kBlankedLine + r.shown + r.description + exitLine(r.exitCode), run.out);
    EXPECT_EQ(r.exitCode, run.exitCode);
    EXPECT_EQ(before, controllerText(*h));
}

const char* const kThreeDrives = "-GetKeyID -PhysDrv[32:0,32:1,32:2] -a0";

INSTANTIATE_TEST_SUITE_P(
    Table, DriveSecurityKeyIds,
    ::testing::Values(
        KeyIdRefusal{"SecondDriveUnread",
                     {"--opcode 0x01150301 --status 0x0c --after 1 --count 1"},
                     kThreeDrives,
                     "Key ID on Device(Encl-32 Slot-0): driveA\nFailed to get the Key ID on Device (Encl-32 Slot-1)\n"
                     "Key ID on Device(Encl-32 Slot-2): driveC\n",
                     kKeyIdDeviceMissing,
                     1},
        KeyIdRefusal{"TwoDrivesUnread",
                     {"--opcode 0x01150301 --status 0x0c --count 1", "--opcode 0x01150301 --status 3 --count 1"},
                     kThreeDrives,
                     "Failed to get the Key ID on Device (Encl-32 Slot-0)\nFailed to get the Key ID on Device "
                     "(Encl-32 Slot-1)\nKey ID on Device(Encl-32 Slot-2): driveC\n",
                     kKeyIdDeviceMissing,
                     1},
        // A drive not found ends the list; the failure before it stays the command's.
        KeyIdRefusal{"UnreadBeforeNotFound",
                     {"--opcode 0x01150301 --status 3 --count 1"},
                     "-GetKeyID -PhysDrv[32:0,32:11,32:2] -a0",
                     "Failed to get the Key ID on Device (Encl-32 Slot-0)\n"
                     "Adapter 0: Device at Enclosure - 32, Slot - 11 is not found.\n",
                     kKeyIdInvalidArguments,
                     1},
        KeyIdRefusal{"AdapterUnread",
                     {"--opcode 0x01150301 --status 3 --count 1"},
                     "-GetKeyID -a0",
                     "Failed to get the Key ID on Adapter-0\n",
                     kKeyIdInvalidArguments,
                     1},
        KeyIdRefusal{"AdapterSetRefused",
                     {"--opcode 0x01150302 --status 3 --count 1"},
                     "-SetKeyID -KeyID other -a0",
                     "Failed to Create the Key ID on Adapter 0 \n",
                     kKeyIdInvalidArguments,
                     1}),
    [](const ::testing::TestParamInfo<KeyIdRefusal>& info) { return std::string(info.param.name); });

TEST(DriveSecurity, KeyLifeDestruction) {
    std::unique_ptr<EmuHost> h = keyedHost("security-life-destroy", kKey);
    const std::string keyed = controllerText(*h);
    EXPECT_EQ(out("Performing this operation will result in data corruption or data lost, use -force option if "
                  "you are sure to perform this operation. \n",
                  1),
              h->cli(line("-DestroySecurityKey -a0")).out);
    EXPECT_EQ(keyed, controllerText(*h));
    EXPECT_EQ(out("Security key has been destroyed on adapter 0 \n", 0),
              h->cli(line("-DestroySecurityKey -Force -a0")).out);
    const emu::Controller c = controllerOf(*h);
    EXPECT_FALSE(c.capabilities.statusBits & kKeyAssignedBit);
    EXPECT_EQ("", c.keyStore.keyDigest);
}

// Refusals: each prints its line, ends with exit 1 and leaves the emulated state as it was.
struct Refusal {
    const char* name;
    uint32_t oemId;
    bool encryption;
    bool keyAssigned;
    std::string command;
    std::string expected;
};

const std::string kInvalid = "Invalid input\n";
const std::string kRules =
    "Security Key is case-sensitive.  It must be between eight and thirty-two \ncharacters and contain at least "
    "one number, one lowercase letter, one \nuppercase letter and one non-alphanumeric character(e.g. < > @ +). \n";
const std::string kNoEncryption = "Encryption is disabled on adapter 0 \n";

class DriveSecurityRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(DriveSecurityRefusal, PrintsItsLineAndChangesNothing) {
    const Refusal& r = GetParam();
    std::unique_ptr<EmuHost> h = keyHost().copy(std::string("security-refusal-") + r.name);
    emu::Host host = clitest::loadState(*h);
    emu::Controller& c = host.controllers[0];
    c.identity.oemId = r.oemId;
    if (!r.encryption)
        c.capabilities.controllerOps &= ~0x04000000u;
    if (r.keyAssigned)
        c.capabilities.statusBits |= kKeyAssignedBit;
    clitest::saveState(*h, host);
    const std::string before = controllerText(*h);
    clitest::Result run = h->cli(line(r.command));
    EXPECT_EQ(out(r.expected, 1), run.out);
    EXPECT_EQ(1, run.exitCode);
    EXPECT_EQ(before, controllerText(*h));
    EXPECT_EQ(0u, clitest::journalCount(*h, 0x01150100) + clitest::journalCount(*h, 0x01150302) +
                      clitest::journalCount(*h, 0x01150900) + clitest::journalCount(*h, 0x01150500) +
                      clitest::journalCount(*h, 0x01150700));
}

const std::string kLongId(257, 'i');

INSTANTIATE_TEST_SUITE_P(
    Table, DriveSecurityRefusal,
    ::testing::Values(
        Refusal{"PassphraseWithoutKey", 0, true, false, "-CreateSecurityKey -Passphrase Ab1!cdef -a0", kInvalid},
        Refusal{"KeyOnOem2", 2, true, false, "-CreateSecurityKey -SecurityKey Ab1!cdef -a0", kInvalid},
        Refusal{"VerifyKeyOnOem2", 2, true, true, "-VerifySecurityKey -SecurityKey Ab1!cdef -a0", kInvalid},
        Refusal{"OldPassphraseOnOem0", 0, true, true,
                "-ChangeSecurityKey -OldPassphrase Ab1!cdef -Passphrase Ab1!cdeg -a0", kInvalid},
        Refusal{"ChangeKeyOnOem2", 2, true, true,
                "-ChangeSecurityKey -OldSecurityKey Ab1!cdef -SecurityKey Ab1!cdeg -a0", kInvalid},
        Refusal{"NoEncryption", 0, false, false, "-CreateSecurityKey -SecurityKey Ab1!cdef -a0", kNoEncryption},
        Refusal{"KeyPresent", 0, true, true, "-CreateSecurityKey -SecurityKey Ab1!cdef -a0",
                "FW already has Security key.  Can not create key but change Security key is possible. \n"},
        Refusal{"KeyAbsentVerify", 0, true, false, "-VerifySecurityKey -SecurityKey Ab1!cdef -a0",
                "FW does not have Security key, create Security key first. \n"},
        Refusal{"KeyAbsentChange", 0, true, false, "-ChangeSecurityKey -SecurityKey Ab1!cdef -a0",
                "FW does not have Security key, create Security key first. \n"},
        Refusal{"ShortKey", 0, true, false, "-CreateSecurityKey -SecurityKey Ab1!cde -a0", kRules},
        Refusal{"KeyWithoutSpecial", 0, true, false, "-CreateSecurityKey -SecurityKey Ab12cdef -a0", kRules},
        Refusal{"BadPassphrase", 0, true, false, "-CreateSecurityKey -SecurityKey Ab1!cdef -Passphrase abc -a0",
                "Passphrase" + kRules.substr(12)},
        Refusal{"KeyId257", 0, true, false, "-CreateSecurityKey -SecurityKey Ab1!cdef -KeyID " + kLongId + " -a0",
                "KeyID must not exceed 256 characters. \n"},
        Refusal{"SetKeyId257", 0, true, false, "-SetKeyID -KeyID " + kLongId + " -a0",
                "KeyID must not exceed 256 characters. \n"},
        Refusal{"SetKeyIdNoEncryption", 0, false, false, "-SetKeyID -KeyID abc -a0", kNoEncryption},
        Refusal{"OldKeyTooLong", 0, true, true,
                "-ChangeSecurityKey -OldSecurityKey " + std::string(104, 'o') + " -SecurityKey Ab1!cdef -a0", kInvalid},
        Refusal{"VerifyKeyTooLong", 0, true, true, "-VerifySecurityKey -SecurityKey " + std::string(104, 'v') + " -a0",
                kInvalid},
        Refusal{"DestroyWithoutForce", 0, true, true, "-DestroySecurityKey -a0",
                "Performing this operation will result in data corruption or data lost, use -force option if you "
                "are sure to perform this operation. \n"},
        Refusal{"DestroyWithoutKey", 0, true, false, "-DestroySecurityKey -Force -a0",
                "Security key is not assigned, can not destroy. \n"},
        Refusal{"DeleteOnOem0", 0, true, true, "-DeleteSecurityKey -Force -a0", kInvalid},
        Refusal{"DestroyOnOem2", 2, true, true, "-DestroySecurityKey -Force -a0", kInvalid},
        Refusal{"NoExternalKeyManagement", 0, true, false, "-CreateSecurityKey -UseEKMS -a0",
                "External Key Management Server is not supported\n"}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

TEST(DriveSecurity, NoKeyAgentRefusesExternalKeyManagement) {
    std::unique_ptr<EmuHost> h = fdeHost("security-noagent", [](emu::Host& host) {
        host.controllers[0].capabilities.controllerOps |= kExternalKeyManagement;
    });
    const std::string before = controllerText(*h);
    EXPECT_EQ(out("Neither External Key Management Client nor boot agent are availbale in the system.\n Hence the "
                  "requested operation can not be performed.\n",
                  1),
              h->cli(line("-CreateSecurityKey -UseEKMS -a0")).out);
    EXPECT_EQ(before, controllerText(*h));
}

// The key agents that cannot be read decide nothing: the failed read is named, no key management
// mode is sent and the run ends with the refusal, described.
TEST(DriveSecurity, UnreadKeyAgentsSendNothing) {
    std::unique_ptr<EmuHost> h = fdeHost("security-agents-unread", [](emu::Host& host) {
        host.controllers[0].capabilities.controllerOps |= kExternalKeyManagement;
        host.controllers[0].bios.keyAgents = 0x10;
    });
    h->emu(words("fault status --opcode 0x010C0100 --status 4 --count 1"));
    const std::string before = controllerText(*h);
    EXPECT_EQ(out("Failed to get data on Adapter 0\n\nFW error description: \n Please check the configuration and "
                  "retry the operation.  \n",
                  4),
              h->cli(line("-CreateSecurityKey -UseEKMS -a0")).out);
    EXPECT_EQ(0u, clitest::journalCount(*h, 0x01150100));
    EXPECT_EQ(before, controllerText(*h));
}

// The OEM id, which tells a key from a pass phrase, cannot be read: nothing is decided from a
// default, no key is made or destroyed, and the run ends with the refused read.
TEST(DriveSecurity, UnreadOemIdDecidesNothing) {
    for (const std::string& command : {std::string(kCreateFirst), std::string("-DestroySecurityKey -Force -a0")}) {
        SCOPED_TRACE(command);
        std::unique_ptr<EmuHost> h = keyedHost("security-oem-unread", kKey);
        // The run's start reads it for the wording of the banner and the end, and the command
        // reads it again where that failed.
        h->emu(words("fault status --opcode 0x010E8481 --status 4 --count 2"));
        const std::string before = controllerText(*h);
        EXPECT_EQ(out("Failed to get data on Adapter 0\n\nFW error description: \n Please check the configuration "
                      "and retry the operation.  \n",
                      4),
                  h->cli(line(command)).out);
        EXPECT_EQ(before, controllerText(*h));
        EXPECT_EQ(0u, clitest::journalCount(*h, 0x01150100) + clitest::journalCount(*h, 0x01150900));
    }
}

// Whether a reboot is needed cannot be read after the key was handed to the key manager: the key
// is there, the line says so, the failed read is named and the run ends with it.
TEST(DriveSecurity, UnreadRebootNoticeIsNamed) {
    std::unique_ptr<EmuHost> h = fdeHost("security-reboot-unread", [](emu::Host& host) {
        host.controllers[0].capabilities.controllerOps |= kExternalKeyManagement;
        host.controllers[0].bios.keyAgents = 0x10;
    });
    // The controller information is read once, when the controller is found, before the question.
    h->emu(words("fault status --opcode 0x01010000 --status 4 --after 1 --count 1"));
    EXPECT_EQ(out("Adapter 0: Operation successfully done.\nFailed to get data on Adapter 0\n\nFW error description: "
                  "\n Please check the configuration and retry the operation.  \n",
                  4),
              h->cli(line("-CreateSecurityKey -UseEKMS -a0")).out);
    EXPECT_TRUE(controllerOf(*h).keyStore.external);
}

TEST(DriveSecurity, ExternalKeyManagementWithTheRebootNotice) {
    std::unique_ptr<EmuHost> h = fdeHost("security-ekms", [](emu::Host& host) {
        host.controllers[0].capabilities.controllerOps |= kExternalKeyManagement;
        host.controllers[0].bios.keyAgents = 0x10;
        host.controllers[0].capabilities.statusBits |= 0x40; // a reboot is needed
    });
    EXPECT_EQ(out("Please reboot the system for the changes to take effect\n", 0),
              h->cli(line("-CreateSecurityKey -UseEKMS -a0")).out);
    const std::vector<std::string> sets = clitest::journalLinesOf(*h, "0x01150100");
    ASSERT_EQ(1u, sets.size());
    EXPECT_EQ("10", clitest::mailboxOf(sets[0]).substr(0, 2)) << "mode 16";
    emu::Controller c = controllerOf(*h);
    EXPECT_TRUE(c.capabilities.statusBits & kKeyAssignedBit);
    EXPECT_TRUE(c.keyStore.external);
}

TEST(DriveSecurity, OemTwoTakesThePassphraseAsTheKeyAndDeletes) {
    std::unique_ptr<EmuHost> h = fdeHost("security-oem2",
                                         [](emu::Host& host) { host.controllers[0].identity.oemId = 2; });
    EXPECT_EQ(out("Adapter 0: Operation successfully done.\n", 0),
              h->cli(line(std::string("-CreateSecurityKey -Passphrase ") + kKey + " -a0")).out);
    EXPECT_EQ(0, h->cli(line(std::string("-VerifySecurityKey -Passphrase ") + kKey + " -a0")).exitCode)
        << "the pass phrase went as the key";
    EXPECT_EQ(out(kRules, 1), h->cli(line("-ChangeSecurityKey -OldPassphrase x -Passphrase short -a0")).out)
        << "a pass phrase is held to the key rules under the key's name";
    EXPECT_EQ(out("Security key has been destroyed on adapter 0 \n", 0),
              h->cli(line("-DeleteSecurityKey -Force -a0")).out);
}

TEST(DriveSecurity, DestroyWithASecuredLogicalDriveAnswers75) {
    std::unique_ptr<EmuHost> h = keyHost().copy("security-75");
    h->emu(words("create --drives 4 --lds 1:2"));
    emu::Host host = clitest::loadState(*h);
    host.controllers[0].capabilities.statusBits |= kKeyAssignedBit;
    host.controllers[0].config.logicalDrives[0].secured = true;
    clitest::saveState(*h, host);
    const std::string before = controllerText(*h);
    clitest::Result run = h->cli(line("-DestroySecurityKey -Force -a0"));
    EXPECT_EQ(0u,
              run.out.find(kBlankedLine + "Unable to destroy Security Key as one or more secure VDs are present.\n"));
    EXPECT_EQ(75, run.exitCode);
    EXPECT_EQ(before, controllerText(*h));
}

// Instant secure erase ----------------------------------------------------------------------------

const std::string kUseForce = "Performing this operation will result in data corruption or data lost, use -force "
                              "option if you are sure to perform this operation. \n";

void lockAndSecure(emu::Host& host) {
    std::vector<emu::Drive>& d = host.controllers[0].drives;
    d[0].security = kFdeCapable | kSecured;                         // erasable
    d[1].security = kFdeCapable | kSecured | kLocked | kForeignKey; // locked by a foreign key
    d[2].security = kFdeCapable | kSecured;
    d[4].security = 0; // cannot encrypt
    d[0].keyId = "old";
}

TEST(DriveSecurity, InstantSecureEraseNeedsForceAndErases) {
    std::unique_ptr<EmuHost> h = fdeHost("security-ise", lockAndSecure);
    const std::string before = controllerText(*h);
    EXPECT_EQ(out(kUseForce, 1), h->cli(line("-PDInstantSecureErase -PhysDrv[32:0] -a0")).out);
    EXPECT_EQ(out(kUseForce, 1), h->cli(line("-PDInstantSecureErase -PhysDrv[32:1] -a0")).out);
    EXPECT_EQ(before, controllerText(*h));

    EXPECT_EQ(out("Adapter 0: Pd Secure Erase is successfully done on device at Enclosure - 32, Slot - 0.\n"
                  "Adapter 0: Pd Secure Erase is successfully done on device at Enclosure - 32, Slot - 1.\n",
                  0),
              h->cli(line("-PDInstantSecureErase -PhysDrv[32:0,32:1] -Force -a0")).out);
    EXPECT_EQ(1u, clitest::journalCount(*h, 0x020C0300));
    EXPECT_EQ(1u, clitest::journalCount(*h, 0x020C0100)) << "the foreign-locked drive";
    const emu::Controller c = controllerOf(*h);
    EXPECT_EQ(kFdeCapable, c.drives[0].security);
    EXPECT_EQ(kFdeCapable, c.drives[1].security);
    EXPECT_EQ("", c.drives[0].keyId);
}

// A drive that allows no erase is reported and skipped, the others are still erased, and the line
// fails: data that is still there is never reported as erased.
TEST(DriveSecurity, ADriveThatAllowsNoEraseFailsTheLine) {
    std::unique_ptr<EmuHost> h = fdeHost("security-noerase", lockAndSecure);
    clitest::Result run = h->cli(line("-PDInstantSecureErase -PhysDrv[32:0,32:4,32:2] -Force -a0"));
    EXPECT_EQ(out("Adapter 0: Pd Secure Erase is successfully done on device at Enclosure - 32, Slot - 0.\n"
                  "Adapter 0: Secure Erase is not allowed on device at Enclosure - 32, Slot - 4. \n"
                  "Adapter 0: Pd Secure Erase is successfully done on device at Enclosure - 32, Slot - 2.\n",
                  1),
              run.out);
    EXPECT_EQ(1, run.exitCode);
    const emu::Controller c = controllerOf(*h);
    EXPECT_EQ(kFdeCapable, c.drives[0].security);
    EXPECT_EQ(kFdeCapable, c.drives[2].security);
    EXPECT_EQ(2u, clitest::journalCount(*h, 0x020C0300));
}

// The firmware refuses the erase: the run ends with its status, described, and the drive keeps
// its security.
TEST(DriveSecurity, ARefusedEraseIsDescribed) {
    std::unique_ptr<EmuHost> h = fdeHost("security-erase-refused", lockAndSecure);
    const std::string before = controllerText(*h);
    h->emu(line("fault status --opcode 0x020C0300 --status 3"));
    clitest::Result run = h->cli(line("-PDInstantSecureErase -PhysDrv[32:0] -Force -a0"));
    EXPECT_EQ(kBlankedLine + "Adapter 0: Pd Secure Erase failed on device at Enclosure - 32, Slot - 0.\n" +
                  "\nFW error description: \n The requested command has invalid arguments.  \n" + exitLine(3),
              run.out);
    EXPECT_EQ(3, run.exitCode);
    EXPECT_EQ(before, controllerText(*h));
}

TEST(DriveSecurity, ReprovisionIsRefusedAsDeprecated) {
    std::unique_ptr<EmuHost> h = fdeHost("security-reprov", lockAndSecure);
    const std::string before = controllerText(*h);
    EXPECT_EQ(out("This option is deprecated So please use PdInstantSecureErase option.\n ", 1),
              h->cli(line("-PDReprovision -PhysDrv[32:0] -a0")).out);
    EXPECT_EQ(before, controllerText(*h));
}

// Making logical drives secure ----------------------------------------------------------------------

// Three logical drives with target ids 2, 0 and 1 (in list order); the one with target id 1 has a
// member that cannot encrypt. A key is assigned.
void threeLds(emu::Host& host) {
    emu::Controller& c = host.controllers[0];
    c.capabilities.controllerOps |= kAllowedOpsQuery;
    c.capabilities.statusBits |= kKeyAssignedBit;
    c.config.logicalDrives[0].targetId = 2;
    c.config.logicalDrives[1].targetId = 0;
    c.config.logicalDrives[2].targetId = 1;
    for (emu::Drive& d : c.drives)
        d.security = kFdeCapable;
    for (const emu::ConfigArray& a : c.config.arrays)
        if (a.ref == c.config.logicalDrives[2].spans[0].array)
            for (emu::Drive& d : c.drives)
                if (d.deviceId == a.drives[0])
                    d.security = 0;
}

clitest::HostCopies& ldHost() {
    static clitest::HostCopies copies({"create --drives 9 --lds 1:2,1:2,1:2"});
    return copies;
}

std::unique_ptr<EmuHost> ldCopy(const std::string& tag) {
    std::unique_ptr<EmuHost> h = ldHost().copy(tag);
    emu::Host host = clitest::loadState(*h);
    threeLds(host);
    clitest::saveState(*h, host);
    h->emu(words("journal clear"));
    return h;
}

bool securedTarget(const emu::Controller& c, uint32_t targetId) {
    for (const emu::LogicalDrive& l : c.config.logicalDrives)
        if (l.targetId == targetId)
            return l.secured;
    return false;
}

TEST(DriveSecurity, MakeSecureAllInAscendingTargetIdOrder) {
    std::unique_ptr<EmuHost> h = ldCopy("security-lall");
    EXPECT_EQ(out("Virtual Drive: 0 (Target Id: 0)\n\nMaking LD secure is successfully done. \n"
                  "Virtual Drive: 1 (Target Id: 1)\n\nMaking LD Secure is not allowed. \n"
                  "Virtual Drive: 2 (Target Id: 2)\n\nMaking LD secure is successfully done. \n",
                  1),
              h->cli(line("-LDMakeSecure -LALL -a0")).out)
        << "the refused one fails the run, though the one after it is secured";
    const emu::Controller c = controllerOf(*h);
    EXPECT_TRUE(securedTarget(c, 0));
    EXPECT_FALSE(securedTarget(c, 1));
    EXPECT_TRUE(securedTarget(c, 2));
    const std::vector<std::string> sent = clitest::journalLinesOf(*h, "0x030C0000");
    ASSERT_EQ(2u, sent.size());
    EXPECT_EQ("00", clitest::mailboxOf(sent[0]).substr(0, 2));
    EXPECT_EQ("02", clitest::mailboxOf(sent[1]).substr(0, 2));
    // The members of a secured logical drive are secured.
    for (const emu::ConfigArray& a : c.config.arrays) {
        if (a.ref != c.config.logicalDrives[1].spans[0].array)
            continue;
        for (const emu::Drive& d : c.drives) {
            if (d.deviceId == a.drives[0]) {
                EXPECT_TRUE(d.security & kSecured);
            }
        }
    }
}

// A logical drive whose allowed operations cannot be read is named, not taken for one that may
// not be secured; the others are still secured and the run ends with the refused read.
TEST(DriveSecurity, MakeSecureNamesAnUnreadLogicalDrive) {
    std::unique_ptr<EmuHost> h = ldCopy("security-unread");
    h->emu(words("fault status --opcode 0x030B0000 --status 4 --count 1"));
    EXPECT_EQ(out("Virtual Drive: 0 (Target Id: 0)\nFailed to get VD data on Adapter 0, VD 0\n"
                  "Virtual Drive: 1 (Target Id: 1)\n\nMaking LD Secure is not allowed. \n"
                  "Virtual Drive: 2 (Target Id: 2)\n\nMaking LD secure is successfully done. \n"
                  "\nFW error description: \n Please check the configuration and retry the operation.  \n",
                  4),
              h->cli(line("-LDMakeSecure -LALL -a0")).out);
    const emu::Controller c = controllerOf(*h);
    EXPECT_FALSE(securedTarget(c, 0));
    EXPECT_TRUE(securedTarget(c, 2));
}

// The logical drives cannot be counted or their configuration cannot be read: the read is named,
// nothing is secured and the run ends with 1, the firmware's refusal described. A configuration
// the refresh before the command could not read is read again.
TEST(DriveSecurity, MakeSecureWithoutItsLogicalDrivesSecuresNothing) {
    const std::string described =
        "\nFW error description: \n Please check the configuration and retry the operation.  \n";
    struct Row {
        const char* fault;
        std::string shown;
    } rows[] = {
        {"--opcode 0x03010000 --status 4 --count 1", "Failed to get VD count on adapter 0.\n" + described},
        {"--opcode 0x04010000 --status 4 --count -1", "Adapter #0: Failed to Perform LD Operation.\n" + described},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        std::unique_ptr<EmuHost> h = ldCopy("security-unread-lds");
        const std::string before = controllerText(*h);
        h->emu(words(std::string("fault status ") + row.fault));
        EXPECT_EQ(out(row.shown, 1), h->cli(line("-LDMakeSecure -L0 -a0")).out);
        EXPECT_EQ(before, controllerText(*h));
    }
    std::unique_ptr<EmuHost> h = ldCopy("security-config-read-again");
    h->emu(words("fault status --opcode 0x04010000 --status 4 --count 1"));
    EXPECT_EQ(out("Virtual Drive: 0 (Target Id: 0)\n\nMaking LD secure is successfully done. \n", 0),
              h->cli(line("-LDMakeSecure -L0 -a0")).out);
    EXPECT_TRUE(securedTarget(controllerOf(*h), 0));
}

// The key commands ask the model the command context has just refreshed: the drive list is read
// once, by that refresh, and the controller information and OEM switches once each.
TEST(DriveSecurity, KeyCommandsReadTheModelOnce) {
    std::unique_ptr<EmuHost> h = keyedHost("security-model-once", kKey);
    for (const std::string& command :
         {"-VerifySecurityKey -SecurityKey " + std::string(kKey) + " -a0", std::string("-GetKeyID -a0"),
          std::string("-SetKeyID -KeyID second -a0"), std::string("-DestroySecurityKey -Force -a0")}) {
        SCOPED_TRACE(command);
        h->emu(words("journal clear"));
        EXPECT_EQ(0, h->cli(line(command)).exitCode);
        // The drive list is read in two parts: its size, then the whole of it.
        EXPECT_EQ(2u, clitest::journalCount(*h, 0x02010000));
        EXPECT_EQ(1u, clitest::journalCount(*h, 0x01010000));
        EXPECT_EQ(1u, clitest::journalCount(*h, 0x010E8481));
    }
}

// An absent logical drive named before one that is secured: the second is secured and the run
// still fails.
TEST(DriveSecurity, MakeSecureAbsentBeforeASecuredOne) {
    std::unique_ptr<EmuHost> h = ldCopy("security-absent-first");
    // The scanner echoes the comma of the list before the run's own output.
    EXPECT_EQ("," + out("Adapter 0: Virtual Drive 7 Does not Exist.\n"
                        "Virtual Drive: 0 (Target Id: 0)\n\nMaking LD secure is successfully done. \n",
                        1),
              h->cli(line("-LDMakeSecure -L7,0 -a0")).out);
    EXPECT_TRUE(securedTarget(controllerOf(*h), 0));
}

TEST(DriveSecurity, MakeSecureNamedAbsentAndRefused) {
    std::unique_ptr<EmuHost> h = ldCopy("security-lnamed");
    EXPECT_EQ(out("Virtual Drive: 0 (Target Id: 0)\n\nMaking LD secure is successfully done. \n", 0),
              h->cli(line("-LDMakeSecure -L0 -a0")).out);
    const std::string before = controllerText(*h);
    EXPECT_EQ(out("Adapter 0: Virtual Drive 7 Does not Exist.\n", 1), h->cli(line("-LDMakeSecure -L7 -a0")).out);
    EXPECT_EQ(out("Virtual Drive: 1 (Target Id: 1)\n\nMaking LD Secure is not allowed. \n", 1),
              h->cli(line("-LDMakeSecure -L1 -a0")).out);
    EXPECT_EQ(out("Virtual Drive: 0 (Target Id: 0)\n\nMaking LD Secure is not allowed. \n", 1),
              h->cli(line("-LDMakeSecure -L0 -a0")).out)
        << "already secured";
    EXPECT_EQ(before, controllerText(*h));
}

// Secrets -------------------------------------------------------------------------------------------

// Each row runs its command lines on a host of its own, first as typed and then again with the
// debug log at its most detailed; a keyed row starts from a key made with the secret (and a pass
// phrase) by the first line, whose output is searched as well.
const std::string kSecret = "Sq7#Secret";
const std::string kCreateWithPassphrase = "-CreateSecurityKey -SecurityKey " + kSecret + " -Passphrase " + kSecret +
                                          "Pp -a0";

struct SecretLines {
    const char* name;
    bool keyed;
    std::vector<std::string> lines;
    std::vector<std::string> mentions; // what the output must name (the secret's option, not its value)
};

std::ostream& operator<<(std::ostream& o, const SecretLines& r) { return o << r.name; }

class DriveSecuritySecret : public ::testing::TestWithParam<SecretLines> {};

TEST_P(DriveSecuritySecret, NoKeyEverShows) {
    const SecretLines& row = GetParam();
    std::unique_ptr<EmuHost> h = fdeHost(std::string("security-secret-") + row.name);
    std::string printed;
    if (row.keyed) {
        clitest::Result run = h->cli(line(kCreateWithPassphrase));
        ASSERT_EQ(0, run.exitCode) << run.out;
        printed += run.out + run.err;
    }
    for (const std::string& l : row.lines) {
        clitest::Result run = h->cli(line(l));
        printed += run.out + run.err;
        run = h->cli(line(l + " -SetDbgLevel 4"));
        printed += run.out + run.err;
    }
    const std::string dir = h->dir();
    for (const std::string& where :
         {printed, clitest::readFile(dir + "/NorvSAS.log"), clitest::readFile(dir + "/Vastrel.log"),
          clitest::readFile(dir + "/CtDbg.log"), clitest::readFile(h->stateFile()), h->emu(words("journal show")).out})
        EXPECT_EQ(std::string::npos, where.find(kSecret.substr(0, 7))) << where;
    for (const std::string& m : row.mentions)
        EXPECT_NE(std::string::npos, printed.find(m)) << printed;
}

INSTANTIATE_TEST_SUITE_P(
    DriveSecurity, DriveSecuritySecret,
    ::testing::Values(
        SecretLines{"Create", false, {kCreateWithPassphrase, "-CreateSecurityKey -SecurityKey " + kSecret + " -a0"}, {}},
        SecretLines{"Verify",
                    true,
                    {"-VerifySecurityKey -SecurityKey " + kSecret + " -a0",
                     "-VerifySecurityKey -SecurityKey " + kSecret + "x -a0"},
                    {}},
        SecretLines{
            "Change",
            true,
            {"-ChangeSecurityKey -OldSecurityKey " + kSecret + "x -SecurityKey " + kSecret + "N -a0",
             "-ChangeSecurityKey -OldSecurityKey " + kSecret + " -SecurityKey " + kSecret + "N -Passphrase " + kSecret +
                 "P -a0",
             "-ChangeSecurityKey -OldSecurityKey " + kSecret + "N -SecurityKey short" + kSecret.substr(0, 2) + " -a0"},
            {}},
        SecretLines{
            "IncompleteCreate",
            true,
            {"-CreateSecurityKey -SecurityKey " + kSecret, "-CreateSecurityKey -SecurityKey " + kSecret + " -KeyID"},
            {"Invalid input at or near token -SecurityKey"}},
        SecretLines{"IncompleteChangeAndVerify",
                    true,
                    {"-ChangeSecurityKey -OldSecurityKey " + kSecret,
                     "-ChangeSecurityKey -OldPassphrase " + kSecret + " -Passphrase",
                     "-VerifySecurityKey -Passphrase " + kSecret},
                    {"Invalid input at or near token -OldSecurityKey"}},
        SecretLines{"PassphraseAloneAndDestroy",
                    true,
                    {"-CreateSecurityKey -Passphrase " + kSecret + " -a0", "-DestroySecurityKey -Force -a0"},
                    {}}),
    clitest::rowNameOf<SecretLines>);

} // namespace
