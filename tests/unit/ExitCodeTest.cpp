// How a command's result and the last status end a run: the description, the exit-code line
// and the process exit status.

#include <gtest/gtest.h>

#include <string>

#include "PrinterCapture.h"
#include "TesError.h"
#include "VastrelManager.h"
#include "controller/Controller.h"
#include "controller/LinuxDiscovery.h"

namespace {

// One row: the command result handed to finishRun, the status stored just before it, the wording
// switch, and the exact text and return value expected.
struct ExitCase {
    const char* what;
    int result;
    uint32_t lastStatus;
    unsigned char oemWording;
    const char* printed;
    int exitCode;
};

// The rows pin the rules: 0 returns 0 and -1 returns 1, both without a description. Any other
// result with a pending status prints that status's description and returns its low byte, so
// result 7 with 0x0201000C returns 12 (0x0c). Without a pending status the result itself is
// returned. The code is printed in lowercase hex with all its digits, so 300 prints as 0x12c.
const ExitCase kExitCases[] = {
    {"success ignores a pending status", 0, 0x0201000C, 0, "\nExit Code: 0x00\n", 0},
    {"-1 without status", -1, 0, 0, "\nExit Code: 0x01\n", 1},
    {"-1 with a pending status prints no description", -1, 0x0201000C, 0, "\nExit Code: 0x01\n", 1},
    {"description of the result, exit with the status", 12, 0x0201000C, 0,
     "\nFW error description: "
     "\n The requested command cannot be completed, as the specified device does not exist.  \n"
     "\nExit Code: 0x0c\n",
     12},
    {"the description is the status the exit code carries, not the result's", 7, 0x0201000C, 0,
     "\nFW error description: "
     "\n The requested command cannot be completed, as the specified device does not exist.  \n"
     "\nExit Code: 0x0c\n",
     12},
    {"OEM wording", 70, 0x02010046, 1,
     "\nFW error description: \n  The specified security key is not valid.  \n\nExit Code: 0x46\n", 70},
    {"standard wording", 70, 0x02010046, 0,
     "\nFW error description: \n The specified passphrase is not valid.  \n\nExit Code: 0x46\n", 70},
    {"no row for the result", 90, 0x0201005A, 0, "\nFW error description: \n  Unknown error \n\nExit Code: 0x5a\n", 90},
    {"top byte not looked at", 3, 0x7F010003, 0,
     "\nFW error description: \n The requested command has invalid arguments.  \n\nExit Code: 0x03\n", 3},
    {"failed driver call is not pending", 5, 0x0202FFFF, 0, "\nExit Code: 0x05\n", 5},
    {"firmware success is not pending", 5, 0x02010000, 0, "\nExit Code: 0x05\n", 5},
    {"-1 from an ioctl is not pending", 5, 0xFFFFFFFF, 0, "\nExit Code: 0x05\n", 5},
    {"a count is the exit code", 3, 0, 0, "\nExit Code: 0x03\n", 3},
    {"the whole value is printed", 300, 0, 0, "\nExit Code: 0x12c\n", 300},
};

TEST(ExitCodeTest, ResultAndLastStatusMakeTheEndOfTheRun) {
    for (const ExitCase& c : kExitCases) {
        // A fresh capture for each row, so each row's expected text holds only what that run
        // printed.
        PrinterCapture capture;
        TesError::setLastStatus(c.lastStatus);
        // Selects between the two wordings of shared rows: result 70 with status 0x02010046 prints
        // a different text for 1 and for 0.
        gOemWording = c.oemWording;
        EXPECT_EQ(finishRun(c.result), c.exitCode) << c.what;
        EXPECT_EQ(capture.text(), c.printed) << c.what;
        // The status is taken on every failing path and left alone on success.
        EXPECT_EQ(TesError::takeLastStatus(), c.result == 0 ? c.lastStatus : 0u) << c.what;
    }
    // Puts back the standard wording so no later test sees a changed setting.
    gOemWording = 0;
}

TEST(ExitCodeTest, ProcessStatusNeverReadsAsSuccessAfterAFailure) {
    const struct {
        int exitCode;
        int status;
    } cases[] = {{0, 0}, {1, 1}, {12, 12}, {255, 255}, {300, 300}, {256, 1}, {0x1000, 1}, {-256, 1}, {-2, -2}};
    // A value whose low eight bits are zero but which is not itself zero becomes 1, so 256, 0x1000
    // and -256 all give 1. 300 (low byte 0x2C) and -2 pass through unchanged.
    for (const auto& c : cases) {
        EXPECT_EQ(processExitStatus(c.exitCode), c.status) << c.exitCode;
    }
}

// argv[0] is skipped and each further argument, inner spaces and all, is followed by one blank;
// with only argv[0] the text is empty.
TEST(ExitCodeTest, ArgumentsJoinWithATrailingBlankEach) {
    const char* argv[] = {"NorvCli", "a", "b c", "d"};
    EXPECT_STREQ(joinArguments(4, argv).c_str(), "a b c d ");
    EXPECT_STREQ(joinArguments(1, argv).c_str(), "");
}

TEST(ExitCodeTest, LeavingMainReleasesTheSupportedDeviceList) {
    // Creating the controller instance is what makes the supported-device list exist for the check
    // below.
    LinuxControllerMgmt::getInstance();
    ASSERT_NE(supportedDeviceList(), nullptr);
    { VastrelCleaner cleaner; }
    // Destroying the cleaner already released the list, so this further release reports false.
    EXPECT_FALSE(releaseVendorDeviceList());
}

TEST(LastStatusTest, TakeResetsAndPendingNeedsFirmwareAndNonZeroStatus) {
    TesError::setLastStatus(0x0201001A);
    // Taking returns the stored status and leaves 0 behind, as the next line confirms.
    EXPECT_EQ(takeLastFirmwareStatus(), 0x0201001Au);
    EXPECT_EQ(TesError::takeLastStatus(), 0u);

    // Pending needs 0x01 in the second-highest byte and non-zero bits below it, whatever the top
    // byte holds. 0x02010000 fails on the low bits, while 0x0202001A and 0xFFFFFFFF fail on the
    // second byte.
    EXPECT_TRUE(isPendingFirmwareStatus(0x0201001A));
    EXPECT_TRUE(isPendingFirmwareStatus(0x05010001));
    EXPECT_FALSE(isPendingFirmwareStatus(0x02010000));
    EXPECT_FALSE(isPendingFirmwareStatus(0xFFFFFFFF));
    EXPECT_FALSE(isPendingFirmwareStatus(0x0202001A));
    EXPECT_FALSE(isPendingFirmwareStatus(0));
}

} // namespace
