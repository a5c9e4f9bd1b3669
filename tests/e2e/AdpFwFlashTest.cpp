// -AdpFwFlash end to end: image files written by norvemu, flashed by the real NorvCli into an
// emulated controller. The journal shows the flash sequence as the firmware received it; the
// versions the tool prints and the controller reports afterwards come from the emulated state.
#include "support/CliRun.h"
#include "support/HostTemplate.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

using clitest::EmuHost;
using clitest::exitLine;
using clitest::kBlankedLine;
using clitest::Result;
using clitest::words;
using Json = nlohmann::json;

const char* const kOpen = "0x010f0100";
const char* const kDownload = "0x010f0200";
const char* const kFlash = "0x010f0300";
const char* const kClose = "0x010f0400";

// One firmware command of the journal.
struct Sent {
    std::string opcode;
    uint32_t mailbox0;
    uint32_t length;
    int status;
};

std::vector<Sent> journal(const EmuHost& h) {
    std::vector<Sent> sent;
    std::istringstream in(h.emu(words("journal show")).out);
    std::string line;
    while (std::getline(in, line)) {
        char opcode[16], mailbox[32];
        unsigned host, length, status;
        if (sscanf(line.c_str(), "host %u opcode %15s mailbox %31s length %u status 0x%x", &host, opcode, mailbox,
                   &length, &status) != 5)
            continue;
        uint32_t word = 0;
        for (int i = 3; i >= 0; --i)
            word = word << 8 | std::stoul(std::string(mailbox + 2 * i, 2), nullptr, 16);
        sent.push_back({opcode, word, length, static_cast<int>(status)});
    }
    return sent;
}

// The flash-sequence commands of the journal, in order.
std::vector<Sent> flashSequence(const EmuHost& h) {
    std::vector<Sent> flash;
    for (const Sent& s : journal(h))
        if (s.opcode.compare(0, 7, "0x010f0") == 0)
            flash.push_back(s);
    return flash;
}

std::string get(const EmuHost& h, const std::string& path) {
    std::string out = h.emu({"get", "controllers.0." + path}).out;
    return out.substr(0, out.size() - 1);
}

const char* const kHeading = "Adapter 0: NorvRAID SAS N7108-8i\nVendor ID: 0x1F2E, Device ID: 0x0079\n\n";

const clitest::HostCopies& base() {
    static const clitest::HostCopies copies({"create --drives 4"});
    return copies;
}

class AdpFwFlash : public testing::Test {
protected:
    void SetUp() override { host_ = base().copy("fwflash"); }
    const EmuHost& h() const { return *host_; }
    std::string image(const std::string& options) const {
        std::string file = h().dir() + "/fw.rom";
        std::vector<std::string> args = {"image", file};
        for (const std::string& w : words(options))
            args.push_back(w);
        h().emu(args);
        return file;
    }
    Result flash(const std::string& options) const {
        h().emu(words("journal clear"));
        return h().cli(words("-AdpFwFlash -f fw.rom " + options + " -a0"));
    }

    std::unique_ptr<EmuHost> host_;
};

TEST_F(AdpFwFlash, ValidImageIsDownloadedInChunksAndFlashed) {
    image("--component APP:7.500.00-0001 --component BIOS:6.00.01 --package 7.5.0-0001");
    const std::string packageBefore = get(h(), "identity.packageVersion");
    Result r = flash("");
    // Each progress step goes to the screen directly and then through the printer.
    EXPECT_EQ(kBlankedLine + kHeading + "Package version on the controller: " + packageBefore +
                  " \nPackage version of the image file: 7.5.0-0001 \n"
                  "\r5%   Completed\r5 %  Download Completed\r10%   Completed\r10 %  Download Completed"
                  "\r15%   Completed\r15 %  Download Completed\r20%   Completed\r20 %  Download Completed"
                  "\rDownload Completed.     \nFlashing image to adapter...\nAdapter 0: Flash Completed.\n"
                  "Please reboot the system for the changes to take effect\n" +
                  exitLine(0),
              r.out)
        << r.err;
    EXPECT_EQ(0, r.exitCode);

    // Closed first, opened with the size, four chunks at their offsets, flashed, not closed again.
    std::vector<Sent> seq = flashSequence(h());
    ASSERT_EQ(7u, seq.size());
    EXPECT_EQ(kClose, seq[0].opcode);
    EXPECT_EQ(kOpen, seq[1].opcode);
    EXPECT_EQ(131072u, seq[1].mailbox0);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(kDownload, seq[2 + k].opcode);
        EXPECT_EQ(32768u * k, seq[2 + k].mailbox0);
        EXPECT_EQ(32768u, seq[2 + k].length);
    }
    EXPECT_EQ(kFlash, seq[6].opcode);
    EXPECT_EQ(0u, seq[6].mailbox0);

    // The controller runs the new versions and reports them.
    EXPECT_EQ("7.5.0-0001", get(h(), "identity.packageVersion"));
    Result info = h().cli(words("-AdpAllInfo -a0"));
    EXPECT_NE(std::string::npos, info.out.find("FW Package Build: 7.5.0-0001\n")) << info.out;
    EXPECT_NE(std::string::npos, info.out.find("FW Version         : 7.500.00-0001\n")) << info.out;
    EXPECT_NE(std::string::npos, info.out.find("BIOS Version       : 6.00.01\n")) << info.out;

    // The same image again is not newer than what the controller runs.
    const std::string state = clitest::readFile(h().stateFile());
    r = flash("");
    EXPECT_NE(std::string::npos, r.out.find("ERROR: The image file has older version than or same as that on the \n"
                                            "       controller. The controller is not flashed.\n\n"))
        << r.out;
    EXPECT_EQ(1, r.exitCode);
    EXPECT_TRUE(flashSequence(h()).empty());
    EXPECT_EQ(state, clitest::readFile(h().stateFile()));
}

TEST_F(AdpFwFlash, UncheckedImageOfAnySizeGoesInWholeAndShortChunks) {
    // Three full chunks and 1696 bytes more: only -FWTYPE 1 lets such a size through.
    image("--component APP:1.0 --size 100000");
    Result r = flash("-NoSigChk -NoVerChk -FWTYPE 1");
    EXPECT_NE(std::string::npos, r.out.find("Adapter 0: Flash Completed.\n")) << r.out;
    EXPECT_EQ(std::string::npos, r.out.find("version")) << r.out;
    EXPECT_EQ(0, r.exitCode);
    std::vector<Sent> seq = flashSequence(h());
    ASSERT_EQ(7u, seq.size());
    EXPECT_EQ(100000u, seq[1].mailbox0);
    const uint32_t lengths[] = {32768, 32768, 32768, 1696};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(32768u * k, seq[2 + k].mailbox0);
        EXPECT_EQ(lengths[k], seq[2 + k].length);
    }
    EXPECT_EQ("1.0", Json::parse(get(h(), "identity.images"))[0]["version"]);
}

TEST_F(AdpFwFlash, VersionRunsCompareAsWholeNumbers) {
    // No package key: the firmware versions decide. 40000 is newer than 1, however a narrow
    // difference would wrap.
    h().emu(words("set controllers.0.identity.images [{\"name\":\"APP\",\"version\":\"7.1.0\"}]"));
    image("--component APP:7.40000.0");
    Result r = flash("");
    EXPECT_NE(std::string::npos,
              r.out.find("FW version on the controller: 7.1.0 \nFW version of the image file: 7.40000.0 \n"))
        << r.out;
    EXPECT_NE(std::string::npos, r.out.find("Adapter 0: Flash Completed.\n")) << r.out;
    EXPECT_EQ(0, r.exitCode);

    // Equal runs, one text longer: the shorter is older.
    image("--component APP:7.40000");
    r = flash("");
    EXPECT_NE(std::string::npos, r.out.find("older version than or same")) << r.out;
    EXPECT_EQ(1, r.exitCode);
    // Without the version check the older image goes in.
    r = flash("-NoVerChk");
    EXPECT_NE(std::string::npos, r.out.find("Adapter 0: Flash Completed.\n")) << r.out;
    EXPECT_EQ(std::string::npos, r.out.find("FW version")) << r.out;
    EXPECT_EQ("7.40000", Json::parse(get(h(), "identity.images"))[0]["version"]);
}

TEST_F(AdpFwFlash, CacheBackupModuleTakesItsOwnVersionAgain) {
    const std::string module = get(h(), "battery.design.moduleVersion");
    image("--component ZEVC:" + module);
    Result r = flash("");
    EXPECT_NE(std::string::npos, r.out.find("FW version on the controller: " + module +
                                            " \nFW version of the image file: " + module + " \n"))
        << r.out;
    EXPECT_NE(std::string::npos, r.out.find("Adapter 0: Flash Completed.\n")) << r.out;
    EXPECT_EQ(0, r.exitCode);

    image("--component ZEVC:1.00.00");
    r = flash("");
    EXPECT_NE(std::string::npos, r.out.find("older version than or same")) << r.out;
    EXPECT_EQ(1, r.exitCode);

    // Without the module's record there is nothing to compare with: the run ends with the
    // firmware's status of that read, described.
    h().emu(words("fault status --opcode 0x05030000 --status 0x22"));
    r = flash("");
    EXPECT_NE(std::string::npos, r.out.find("Adapter 0: Get BBU Design Info Failed.\n\nFW error description: "))
        << r.out;
    EXPECT_EQ(0x22, r.exitCode);
    EXPECT_TRUE(flashSequence(h()).empty());
}

TEST_F(AdpFwFlash, OnlineActivation) {
    image("--component APP:9.0");
    // The default controller cannot activate a new image online.
    Result r = flash("-ResetNow");
    EXPECT_NE(std::string::npos, r.out.find("Flashing image to adapter...\nOnline FW update not supported")) << r.out;
    EXPECT_EQ(1, r.exitCode);
    std::vector<Sent> seq = flashSequence(h());
    ASSERT_FALSE(seq.empty());
    EXPECT_EQ(kClose, seq.back().opcode);

    // One that can, and does.
    h().emu(words("set controllers.0.capabilities.extendedCaps 8454273")); // 0x810081: bit 16
    r = flash("-ResetNow");
    EXPECT_NE(std::string::npos, r.out.find("Adapter 0: Flash Completed.\n")) << r.out;
    EXPECT_EQ(std::string::npos, r.out.find("Please reboot")) << r.out;
    EXPECT_EQ(0, r.exitCode);
    seq = flashSequence(h());
    ASSERT_FALSE(seq.empty());
    EXPECT_EQ(kFlash, seq.back().opcode);
    EXPECT_EQ(1u, seq.back().mailbox0);

    // One that cannot just now: the image waits for the reboot, the sequence is left as it is.
    image("--component APP:9.1");
    h().emu(words("fault status --opcode 0x010F0300 --status 0x69"));
    r = flash("-ResetNow");
    EXPECT_NE(std::string::npos,
              r.out.find("Online FW update is not possible.Please reboot the system for the changes to take effect\n"))
        << r.out;
    EXPECT_EQ(0x69, r.exitCode);
    seq = flashSequence(h());
    ASSERT_FALSE(seq.empty());
    EXPECT_EQ(kFlash, seq.back().opcode);
}

// A refused image or request: what is printed (the reason the tool names and its failure line), the exit code, how far the flash sequence got.
struct Refusal {
    const char* name;
    const char* image;   // norvemu image options; null: a file of 64 KiB of zeros
    const char* options; // on the command line
    const char* fault;   // a firmware fault armed first, or null
    const char* message;
    int exitCode;
    bool opened; // the sequence was opened (and must be closed again unless it failed to open)
};

void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

const Refusal kRefusals[] = {
    {"SizeRule", "--size 131073", "", nullptr,
     "The image file fw.rom holds 131073 bytes: a controller image is a whole number of blocks of 64 KiB.\n"
     "ERROR: Failed to Validate The Image File fw.rom. Stop!!!\n",
     17, false},
    {"NoHeader", nullptr, "", nullptr,
     "The image file's firmware component headers are missing, broken or too many.\n"
     "ERROR: The image file is invalid and could not be flashed to the controller!!!\n",
     17, false},
    {"WrongSignature", "--signature other", "", nullptr,
     "The image file is made for another controller: its signature is not this controller's.\n"
     "ERROR: The image file is invalid and could not be flashed to the controller!!!\n",
     17, false},
    {"ZeroSizeComponent", "--broken zero-size", "", nullptr,
     "The image file's firmware component headers are missing, broken or too many.\n"
     "ERROR: The image file is invalid and could not be flashed to the controller!!!\n",
     17, false},
    {"MoreHeadersThanAListHolds", "--broken many-headers", "", nullptr,
     "The image file's firmware component headers are missing, broken or too many.\n"
     "ERROR: The image file is invalid and could not be flashed to the controller!!!\n",
     17, false},
    {"VersionOutsideHeader", "--broken version-offset", "", nullptr,
     "The image file's firmware component headers are missing, broken or too many.\n"
     "ERROR: The image file is invalid and could not be flashed to the controller!!!\n",
     17, false},
    {"KeyBlockOutsideHeader", "--broken key-offset", "", nullptr,
     "The image file's firmware component headers are missing, broken or too many.\n"
     "ERROR: The image file is invalid and could not be flashed to the controller!!!\n",
     17, false},
    {"VersionTooLong", "--broken long-version", "", nullptr,
     "The image file's firmware component headers are missing, broken or too many.\n"
     "ERROR: The image file is invalid and could not be flashed to the controller!!!\n",
     17, false},
    {"ShortProbeIsNoMatch", "--broken short-probe", "-FWTYPE 1", nullptr,
     "The image file's firmware component headers are missing, broken or too many.\n"
     "ERROR: The image file is invalid and could not be flashed to the controller!!!\n",
     17, false},
    {"FirmwareTypeTwo", "", "-FWTYPE 2", nullptr, "Invalid FW Type\n", 1, false},
    {"OpenNoMemory", "", "", "--opcode 0x010F0100 --status 14",
     "Firmware Failed to Allocate Memory for Flash. Stop!!!\n", 14, false},
    {"OpenBusy", "", "", "--opcode 0x010F0100 --status 15", "Flash download is already in progress. Stop!!!\n", 15,
     false},
    {"OpenOther", "", "", "--opcode 0x010F0100 --status 3", "Failed to open flash. Stop!!!\n", 3, false},
    {"DownloadFails", "", "", "--opcode 0x010F0200 --status 3", "ERROR: Failed to Download Flash. Stop!!!\n", 3, true},
    // Past the tool's checks, the firmware refuses an image that is not its own.
    {"FirmwareRefusesForeignImage", "--signature other", "-NoSigChk", nullptr,
     "Firmware Failed to FLASH flash. Stop!!!\n", 3, true},
};

class AdpFwFlashRefusal : public AdpFwFlash, public testing::WithParamInterface<Refusal> {};

TEST_P(AdpFwFlashRefusal, NothingIsFlashed) {
    const Refusal& row = GetParam();
    if (row.image)
        image(row.image);
    else
        clitest::writeFile(h().dir() + "/fw.rom", std::string(65536, '\0'));
    if (row.fault)
        h().emu(words(std::string("fault status ") + row.fault));
    const std::string images = get(h(), "identity.images");
    const std::string package = get(h(), "identity.packageVersion");
    Result r = flash(row.options);
    EXPECT_NE(std::string::npos, r.out.find(row.message)) << r.out;
    EXPECT_EQ(std::string::npos, r.out.find("Flash Completed")) << r.out;
    EXPECT_EQ(row.exitCode, r.exitCode) << r.out;
    EXPECT_EQ(images, get(h(), "identity.images"));
    EXPECT_EQ(package, get(h(), "identity.packageVersion"));
    EXPECT_EQ("false", get(h(), "flash.open"));

    std::vector<Sent> seq = flashSequence(h());
    bool opened = false;
    for (const Sent& s : seq)
        opened |= s.opcode == kOpen && s.status == 0;
    EXPECT_EQ(row.opened, opened);
    if (opened) {
        EXPECT_EQ(kClose, seq.back().opcode);
    } else if (!seq.empty()) {
        EXPECT_EQ(kOpen, seq.back().opcode);
    }
}

INSTANTIATE_TEST_SUITE_P(Images, AdpFwFlashRefusal, testing::ValuesIn(kRefusals),
                         [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

} // namespace
