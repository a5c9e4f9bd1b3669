// Drive firmware download end to end: the prepare request with the image's size and transfer
// count, the chunks each drive kind receives (WRITE BUFFER for SAS and bridge drives, ATA
// DOWNLOAD MICROCODE for SATA drives), deferred activation, the busy controller's waits, and the
// refusals, which send nothing to the drive and leave its firmware as it was.
#include "support/CliRun.h"
#include "support/EmuState.h"
#include "support/HostTemplate.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using clitest::driveInSlot;
using clitest::EmuHost;
using clitest::exitLine;
using clitest::HostCopies;
using clitest::journalCount;
using clitest::kBlankedLine;
using clitest::loadState;
using clitest::missingInOrder;
using clitest::words;

const HostCopies& plainHost() {
    static const HostCopies copies({"create"});
    return copies;
}

const std::string kRevision = "N2X7";
const size_t kImageSize = 65536 + 1000;

// An image whose first four bytes are the revision it installs.
void writeImage(const EmuHost& h, const std::string& name, size_t size) {
    std::string image(size, '\x5A');
    image.replace(0, kRevision.size() < size ? kRevision.size() : size, kRevision.substr(0, size));
    clitest::writeFile(h.dir() + "/" + name, image);
}

// The CDBs of the pass-through frames in the journal, as the hexadecimal text it shows.
std::vector<std::string> sentCdbs(const EmuHost& h) {
    std::vector<std::string> cdbs;
    const std::string all = h.emu(words("journal show")).out;
    for (size_t at = all.find(" cdb "); at != std::string::npos; at = all.find(" cdb ", at + 1))
        cdbs.push_back(all.substr(at + 5, all.find(' ', at + 5) - at - 5));
    return cdbs;
}

// The CDBs of the image transfers only (WRITE BUFFER, ATA DOWNLOAD MICROCODE).
std::vector<std::string> transferCdbs(const EmuHost& h) {
    std::vector<std::string> transfers;
    for (const std::string& cdb : sentCdbs(h))
        if (cdb.compare(0, 2, "3b") == 0 || (cdb.compare(0, 2, "a1") == 0 && cdb.substr(18, 2) == "92"))
            transfers.push_back(cdb);
    return transfers;
}

int shellSleeps(const EmuHost& h) {
    const std::string all = h.emu(words("journal show")).out;
    int n = 0;
    for (size_t at = all.find("shell sleep 30"); at != std::string::npos; at = all.find("shell sleep 30", at + 1))
        ++n;
    return n;
}

std::string firmwareLevel(const EmuHost& h, const std::string& drive) {
    std::string out = h.cli(words("-PDInfo -PhysDrv[" + drive + "] -a0")).out;
    size_t at = out.find("Device Firmware Level: ");
    return at == std::string::npos ? "" : out.substr(at, out.find('\n', at) - at);
}

struct DriveCase {
    const char* name;
    uint32_t slot;
    std::vector<std::string> cdbs; // transfer CDBs in order (16 bytes as the journal shows them)
};

class DriveKindTest : public ::testing::TestWithParam<DriveCase> {};

// A 65536 + 1000-byte image in mode 7: three transfers prepared and sent in file order.
TEST_P(DriveKindTest, TheImageArrivesInChunksAndBecomesTheFirmware) {
    const DriveCase& c = GetParam();
    std::unique_ptr<EmuHost> h = plainHost().copy(std::string("fwdl-") + c.name);
    writeImage(*h, "fw.img", kImageSize);
    h->emu(words("journal clear"));
    const std::string drive = "32:" + std::to_string(c.slot);
    clitest::Result r = h->cli(words("-PdFwDownload -PhysDrv[" + drive + "] -f fw.img -a0"));
    EXPECT_EQ(0, r.exitCode) << r.out;
    EXPECT_EQ("", missingInOrder(r.out, {"Flashing firmware image size 0x8000", "Flashing firmware image size 0x8000",
                                         "Flashing firmware image size 0x", exitLine(0)}))
        << r.out;
    const emu::Drive d = driveInSlot(loadState(*h).controllers[0], c.slot);
    EXPECT_EQ(kImageSize, d.download.size);
    EXPECT_EQ(3u, d.download.transfers);
    EXPECT_EQ(3u, d.download.chunks);
    EXPECT_EQ(kRevision, d.firmware);
    EXPECT_EQ(c.cdbs, transferCdbs(*h));
    EXPECT_EQ(1u, journalCount(*h, 0x01130200));
    EXPECT_EQ("Device Firmware Level: " + kRevision, firmwareLevel(*h, drive));
}

void PrintTo(const DriveCase& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(
    Drives, DriveKindTest,
    ::testing::Values(DriveCase{"Sas",
                                1,
                                {"3b070000000000800000000000000000", "3b070000800000800000000000000000",
                                 "3b07000100000003e800000000000000"}},
                      // Block counts 64, 64 and 2: the last 1000 bytes go as two whole blocks.
                      DriveCase{"Sata",
                                2,
                                {"a10a060740000000a092000000000000", "a10a060740000000a092000000000000",
                                 "a10a060702000000a092000000000000"}}),
    [](const ::testing::TestParamInfo<DriveCase>& info) { return std::string(info.param.name); });

// Named by device id with deferred activation: the chunks are saved (mode 0E) and a last WRITE
// BUFFER mode 0F activates them; only then does the revision change.
TEST(PdFwDownloadTest, DeferredActivationByDeviceId) {
    std::unique_ptr<EmuHost> h = plainHost().copy("fwdl-deferred");
    writeImage(*h, "fw.img", kImageSize);
    const emu::Drive before = driveInSlot(loadState(*h).controllers[0], 1);
    h->emu(words("journal clear"));
    clitest::Result r = h->cli(
        words("-PdFwDownload -ForceActivate -EncdevId[" + std::to_string(before.deviceId) + "] -f fw.img -a0"));
    EXPECT_EQ(0, r.exitCode) << r.out;
    EXPECT_EQ((std::vector<std::string>{"3b0e0000000000800000000000000000", "3b0e0000800000800000000000000000",
                                        "3b0e000100000003e800000000000000", "3b0f0000000000000000000000000000"}),
              transferCdbs(*h));
    const emu::Drive d = driveInSlot(loadState(*h).controllers[0], 1);
    EXPECT_EQ(4u, d.download.transfers);
    EXPECT_EQ(kRevision, d.firmware);
}

// A drive behind a SAS-SATA bridge takes the image type of a ".dab" file as its buffer id.
TEST(PdFwDownloadTest, ABridgeDriveGetsTheImageTypeAsBufferId) {
    std::unique_ptr<EmuHost> h = plainHost().copy("fwdl-bridge");
    writeImage(*h, "fw.dab", kImageSize);
    h->emu(words("set controllers.0.drives.1.bridge true"));
    h->emu(words("journal clear"));
    clitest::Result r = h->cli(words("-PdFwDownload -SataBridge -PhysDrv[32:1] -f fw.dab -a0"));
    EXPECT_EQ(0, r.exitCode) << r.out;
    EXPECT_EQ((std::vector<std::string>{"3b07ef00000000800000000000000000", "3b07ef00800000800000000000000000",
                                        "3b07ef0100000003e800000000000000"}),
              transferCdbs(*h));
    EXPECT_EQ(kRevision, driveInSlot(loadState(*h).controllers[0], 1).firmware);
}

// The whole image in one WRITE BUFFER mode 5: asked for with -mode 5, or after a chunk the drive
// refused (a bridge drive takes no chunk without its image type).
struct WholeCase {
    const char* name;
    const char* setting;
    const char* line;
    std::vector<std::string> cdbs;
};

void PrintTo(const WholeCase& c, std::ostream* os) { *os << c.name; }

class WholeImageTest : public ::testing::TestWithParam<WholeCase> {};

TEST_P(WholeImageTest, OneTransferInstallsTheImage) {
    const WholeCase& c = GetParam();
    std::unique_ptr<EmuHost> h = plainHost().copy(std::string("fwdl-whole-") + c.name);
    writeImage(*h, "fw.img", kImageSize);
    if (*c.setting)
        h->emu(words(std::string("set ") + c.setting));
    h->emu(words("journal clear"));
    clitest::Result r = h->cli(words(c.line));
    EXPECT_EQ(0, r.exitCode) << r.out;
    EXPECT_EQ(c.cdbs, transferCdbs(*h));
    EXPECT_EQ(kRevision, driveInSlot(loadState(*h).controllers[0], 1).firmware);
}

INSTANTIATE_TEST_SUITE_P(Whole, WholeImageTest,
                         ::testing::Values(WholeCase{"Mode5",
                                                     "",
                                                     "-PdFwDownload -PhysDrv[32:1] -f fw.img -mode 5 -a0",
                                                     {"3b05000000000103e800000000000000"}},
                                           WholeCase{"AfterARefusedChunk",
                                                     "controllers.0.drives.1.bridge true",
                                                     "-PdFwDownload -PhysDrv[32:1] -f fw.img -a0",
                                                     {"3b070000000000800000000000000000",
                                                      "3b05000000000103e800000000000000"}}),
                         [](const ::testing::TestParamInfo<WholeCase>& info) { return std::string(info.param.name); });

// A drive that is not there is named and the next one is written; the run still fails, so that a
// script does not take the missing drive for updated.
TEST(PdFwDownloadTest, AMissingDriveBeforeAWrittenOneFailsTheRun) {
    std::unique_ptr<EmuHost> h = plainHost().copy("fwdl-missing-first");
    writeImage(*h, "fw.img", kImageSize);
    clitest::Result r = h->cli(words("-PdFwDownload -PhysDrv[32:99,32:1] -f fw.img -a0"));
    EXPECT_EQ(clitest::kBlankedLine + "Adapter 0: Device at Enclosure - 32, Slot - 99 is not found.\n" + "\n" +
                  "Flashing firmware image size 0x8000 (0x0 0x80 0x0). Please wait...\n"
                  "Flashing firmware image size 0x8000 (0x0 0x80 0x0). Please wait...\n"
                  "Flashing firmware image size 0x3e8 (0x0 0x3 0xe8). Please wait...\n" +
                  exitLine(1),
              r.out);
    EXPECT_EQ(1, r.exitCode);
    EXPECT_EQ(kRevision, driveInSlot(loadState(*h).controllers[0], 1).firmware);
}

// A controller busy with another download: seven waits of 30 seconds, then the failure.
TEST(PdFwDownloadTest, SevenBusyAnswersEndWithTheBusyStatus) {
    std::unique_ptr<EmuHost> h = plainHost().copy("fwdl-busy");
    writeImage(*h, "fw.img", kImageSize);
    h->emu(words("fault status --opcode 0x01130200 --status 50 --count 7"));
    h->emu(words("journal clear"));
    clitest::Result r = h->cli(words("-PdFwDownload -PhysDrv[32:1] -f fw.img -a0"));
    EXPECT_EQ(50, r.exitCode) << r.out;
    EXPECT_EQ(7, shellSleeps(*h));
    EXPECT_EQ(7u, journalCount(*h, 0x01130200));
    EXPECT_EQ("",
              missingInOrder(r.out, {"\nMicroCode Update is already in progress. Please wait...",
                                     "\nMicroCode Update is already in progress. try again later\n",
                                     "Firmware Download on Device at Enclosure - 32, Slot - 1 in Adapter 0 Failed \n"}))
        << r.out;
    EXPECT_TRUE(transferCdbs(*h).empty());
}

// Refusals: the message and exit code, no prepare request and no transfer sent, the revision kept.
struct RefusalCase {
    const char* name;
    const char* setting; // norvemu set arguments, or ""
    size_t imageSize;
    const char* line;
    std::vector<std::string> printed;
};

class DownloadRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(DownloadRefusalTest, NothingSent) {
    const RefusalCase& c = GetParam();
    std::unique_ptr<EmuHost> h = plainHost().copy(std::string("fwdl-refuse-") + c.name);
    writeImage(*h, "fw.img", c.imageSize);
    writeImage(*h, "fw.dlp", kImageSize);
    if (*c.setting)
        h->emu(words(std::string("set ") + c.setting));
    const std::string before = driveInSlot(loadState(*h).controllers[0], 1).firmware;
    h->emu(words("journal clear"));
    clitest::Result r = h->cli(words(c.line));
    EXPECT_EQ(1, r.exitCode) << r.out;
    std::vector<std::string> printed = c.printed;
    printed.push_back(exitLine(1));
    EXPECT_EQ("", missingInOrder(r.out, printed)) << r.out;
    EXPECT_EQ(0u, journalCount(*h, 0x01130200));
    EXPECT_TRUE(transferCdbs(*h).empty());
    EXPECT_EQ(before, driveInSlot(loadState(*h).controllers[0], 1).firmware);
}

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

const char* const kFailed = "Firmware Download on Device at Enclosure - 32, Slot - 1 in Adapter 0 Failed \n";
const char* const kParseFailed = "Failed to parse command. Use -h option for usage.\n";

INSTANTIATE_TEST_SUITE_P(
    Refusals, DownloadRefusalTest,
    ::testing::Values(
        // The controller offers the drive allowed-operations query and the drive's block forbids it.
        RefusalCase{"NotAllowed",
                    "controllers.0.capabilities.controllerOps 1299709887 controllers.0.drives.1.allowedOpsBlock 0",
                    kImageSize,
                    "-PdFwDownload -PhysDrv[32:1] -f fw.img -a0",
                    {"Firmware Download on Device at Enclosure - 32, Slot - 1 in Adapter 0 is not allowed\n"}},
        RefusalCase{"MissingFile",
                    "",
                    kImageSize,
                    "-PdFwDownload -PhysDrv[32:1] -f nofile.bin -a0",
                    {"ERROR: Failed to open file nofile.bin.\n", kFailed}},
        // 255 chunks are the most the prepare request can announce.
        RefusalCase{"Oversized",
                    "",
                    255 * 32768 + 1,
                    "-PdFwDownload -PhysDrv[32:1] -f fw.img -a0",
                    {"ERROR: File fw.img is too large to download.\n", kFailed}},
        RefusalCase{"OversizedWhole",
                    "",
                    0x1000000,
                    "-PdFwDownload -PhysDrv[32:1] -f fw.img -mode 5 -a0",
                    {"ERROR: File fw.img is too large to download.\n", kFailed}},
        RefusalCase{"Deprecated",
                    "",
                    kImageSize,
                    "-PdFwDownload -PhysDrv[32:1] -f fw.dlp -a0",
                    {"This command is deprecated.\n", kParseFailed}},
        RefusalCase{"Mode6",
                    "",
                    kImageSize,
                    "-PdFwDownload -PhysDrv[32:1] -f fw.img -mode 6 -a0",
                    {"Unsupported mode \n", kParseFailed}},
        RefusalCase{
            "DeviceIdsWithoutComma", "", kImageSize, "-PdFwDownload -EncdevId[1 2] -f fw.img -a0", {kParseFailed}},
        RefusalCase{"NotABridge",
                    "",
                    kImageSize,
                    "-PdFwDownload -SataBridge -PhysDrv[32:1] -f fw.dab -a0",
                    {"Adapter 0: Device at Enclosure - 32, Slot - 1 is not SAS SATA Bridge .\n"}},
        RefusalCase{"UnknownBridgeImage",
                    "controllers.0.drives.1.bridge true",
                    kImageSize,
                    "-PdFwDownload -SataBridge -PhysDrv[32:1] -f fw.img -a0",
                    {"Invalid firmware type for Quel device -- valid Quel firmware required\n"}}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// A drive whose allowed operations cannot be read is named and gets nothing; the run ends with the
// refused read, described.
TEST(PdFwDownloadTest, ADriveThatCannotBeAskedIsNamedAndNothingSent) {
    std::unique_ptr<EmuHost> h = plainHost().copy("fwdl-unread");
    writeImage(*h, "fw.img", kImageSize);
    h->emu(words("set controllers.0.capabilities.controllerOps 1299709887"));
    h->emu(words("fault status --opcode 0x020A0000 --status 4 --count 1"));
    const std::string before = driveInSlot(loadState(*h).controllers[0], 1).firmware;
    h->emu(words("journal clear"));
    clitest::Result r = h->cli(words("-PdFwDownload -PhysDrv[32:1] -f fw.img -a0"));
    EXPECT_EQ(kBlankedLine + "Adapter 0: Failed to Get Drive Information on Device(Encl-32 Slot-1)\n" +
                  "\nFW error description: \n Please check the configuration and retry the operation.  \n" +
                  exitLine(4),
              r.out);
    EXPECT_EQ(4, r.exitCode);
    EXPECT_EQ(0u, journalCount(*h, 0x01130200));
    EXPECT_TRUE(transferCdbs(*h).empty());
    EXPECT_EQ(before, driveInSlot(loadState(*h).controllers[0], 1).firmware);
}

// An image that opens but cannot be sent is refused before the prepare request, with a line that
// says why: the whole output of the run.
struct ImageRefusal {
    const char* name;
    size_t imageSize;
    const char* line;
    std::string reason;
};

void PrintTo(const ImageRefusal& c, std::ostream* os) { *os << c.name; }

class ImageRefusalTest : public ::testing::TestWithParam<ImageRefusal> {};

TEST_P(ImageRefusalTest, SaysWhyTheImageIsNotSent) {
    const ImageRefusal& c = GetParam();
    std::unique_ptr<EmuHost> h = plainHost().copy(std::string("fwdl-image-") + c.name);
    writeImage(*h, "fw.img", c.imageSize);
    h->emu(words("journal clear"));
    clitest::Result r = h->cli(words(c.line));
    EXPECT_EQ(clitest::kBlankedLine + c.reason + kFailed + exitLine(1), r.out);
    EXPECT_EQ(1, r.exitCode);
    EXPECT_EQ(0u, journalCount(*h, 0x01130200));
    EXPECT_TRUE(transferCdbs(*h).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Images, ImageRefusalTest,
    ::testing::Values(ImageRefusal{"Empty", 0, "-PdFwDownload -PhysDrv[32:1] -f fw.img -a0",
                                   "ERROR: File fw.img is empty.\n"},
                      ImageRefusal{"EmptyWhole", 0, "-PdFwDownload -PhysDrv[32:1] -f fw.img -mode 5 -a0",
                                   "ERROR: File fw.img is empty.\n"},
                      ImageRefusal{"TooManyChunks", 255 * 32768 + 1, "-PdFwDownload -PhysDrv[32:1] -f fw.img -a0",
                                   "ERROR: File fw.img is too large to download.\n"}),
    [](const ::testing::TestParamInfo<ImageRefusal>& info) { return std::string(info.param.name); });

} // namespace
