// The application and debug logs: line layout, levels, modes, new-file runs and rotation.

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "Logs.h"
#include "PrinterCapture.h"
#include "TesError.h"

namespace {

// The lines of LOG without their time stamps; a line whose stamp is not of the form
// "MM/DD/YYYY hh:mm:ss " (ending in a blank of its own) is kept whole, so it cannot match.
std::string withoutStamps(const std::string& log) {
    // A '9' in the shape matches any digit and every other character must match exactly, so
    // "12/31/1999 23:59:59 " passes and a line starting with text does not.
    const std::string shape = "99/99/9999 99:99:99 ";
    std::string rest;
    std::string::size_type at = 0;
    while (at < log.size()) {
        std::string::size_type end = log.find('\n', at);
        // The newline stays with its line so the result can be compared with concatenated entries.
        // A last line without a newline runs to the end of the log.
        std::string line = log.substr(at, end == std::string::npos ? std::string::npos : end + 1 - at);
        // The line must be longer than the stamp, so a stamp with nothing after it is kept whole
        // and line[i] never reads past the line.
        bool stamped = line.size() > shape.size();
        for (std::string::size_type i = 0; stamped && i < shape.size(); ++i) {
            stamped = shape[i] == '9' ? std::isdigit(static_cast<unsigned char>(line[i])) != 0 : line[i] == shape[i];
        }
        rest += stamped ? line.substr(shape.size()) : line;
        // Advances by the length taken, newline included, so the next find starts at the following
        // line.
        at += line.size();
    }
    return rest;
}

// One entry after its stamp, as the tests log it from src/x.cpp line 42.
std::string entry(const std::string& module, const std::string& level, const std::string& text) {
    // The same " (module)(level) file line : text" layout the logger writes after its stamp, with
    // the file and line these tests always pass.
    return " (" + module + ")(" + level + ") src/x.cpp 42 : " + text + "\n";
}

class LogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = clitest::makeTempDir("logs");
        path_ = dir_ + "/test.log";
    }
    // A threshold of 0 keeps entries at every level. The path is turned into the project's string
    // type that FileLogger takes.
    FileLogger makeLogger(unsigned char threshold = 0) { return FileLogger(string(path_.c_str()), threshold); }
    std::string log() const { return clitest::readFile(path_); }

    std::string dir_;
    std::string path_;
};

TEST_F(LogsTest, EntryLineLayoutAndNames) {
    FileLogger logger = makeLogger();
    logger.log("src/x.cpp", 42, LOG_MODULE_VASTRELON, LOG_LEVEL_DEBUG, string("first"));
    // Module 12 is out of range and is named "Unknown Module". Level 7 is named "Fatal", as is
    // every level at or above 4 that these tests use.
    logger.log("src/x.cpp", 42, 12, 7, string("second"));
    // An entry with empty text writes no line at all, so only two entries appear.
    logger.log("src/x.cpp", 42, 0, 2, string(""));
    EXPECT_EQ(withoutStamps(log()), entry("Vastrelon", "Debug", "first") + entry("Unknown Module", "Fatal", "second"))
        << log();
    EXPECT_STREQ(TessaroLog::getInstance()->getModuleName(1)->c_str(), "Controller Mgmt");
    EXPECT_STREQ(TessaroLog::getInstance()->getLevelName(2)->c_str(), "Warning");
}

TEST_F(LogsTest, LevelsBelowTheThresholdAreDropped) {
    // With threshold 3, levels 0 to 2 are dropped. Level 3 is written as Error, and levels 4 and 5
    // are both written as Fatal.
    FileLogger logger = makeLogger(3);
    for (unsigned char level = 0; level <= 5; ++level) {
        logger.log("src/x.cpp", 42, 3, level, string("entry"));
    }
    EXPECT_EQ(withoutStamps(log()), entry("Vastrelon", "Error", "entry") + entry("Vastrelon", "Fatal", "entry") +
                                        entry("Vastrelon", "Fatal", "entry"))
        << log();
}

TEST_F(LogsTest, NewFileTruncatesOnceThenAppends) {
    clitest::writeFile(path_, "old run\n");
    FileLogger logger = makeLogger();
    // The earlier run's text is replaced by the first entry only. The second entry is appended
    // rather than truncating again.
    logger.setNewFile(1);
    logger.log("src/x.cpp", 42, 3, 0, string("a"));
    logger.log("src/x.cpp", 42, 3, 0, string("b"));
    EXPECT_EQ(withoutStamps(log()), entry("Vastrelon", "Debug", "a") + entry("Vastrelon", "Debug", "b"));
}

TEST_F(LogsTest, RotatesOnlyAboveTheLimitKeepingOneOlderCopy) {
    FileLogger logger = makeLogger();
    // A file exactly kRotateAbove bytes long is not rotated, because rotation needs strictly more.
    // The entry is appended after it and no .1 copy appears.
    std::string atLimit(FileLogger::kRotateAbove, 'x');
    clitest::writeFile(path_, atLimit);
    logger.log("src/x.cpp", 42, 3, 0, string("appended"));
    EXPECT_EQ(log().substr(0, atLimit.size()), atLimit);
    EXPECT_FALSE(clitest::fileExists(path_ + ".1"));

    // Now above the limit: moved aside (replacing an older copy), and the entry starts afresh.
    clitest::writeFile(path_ + ".1", "older copy");
    // The file now holds the limit plus one entry, so the next log moves it whole to .1, replacing
    // the older copy, and writes the entry into a new file.
    std::string grown = log();
    logger.log("src/x.cpp", 42, 3, 0, string("fresh"));
    EXPECT_EQ(clitest::readFile(path_ + ".1"), grown);
    EXPECT_EQ(withoutStamps(log()), entry("Vastrelon", "Debug", "fresh"));
}

TEST_F(LogsTest, OneByteOverTheLimitRotates) {
    FileLogger logger = makeLogger();
    std::string overLimit(FileLogger::kRotateAbove + 1, 'x');
    clitest::writeFile(path_, overLimit);
    logger.log("src/x.cpp", 42, 3, 0, string("fresh"));
    EXPECT_EQ(clitest::readFile(path_ + ".1"), overLimit);
    EXPECT_EQ(withoutStamps(log()), entry("Vastrelon", "Debug", "fresh"));
}

TEST_F(LogsTest, AnOlderCopyThatCannotBeRemovedCostsTheLogItself) {
    FileLogger logger = makeLogger();
    std::string older = path_ + ".1";
    // A non-empty directory at the .1 path cannot be replaced by the rotation. The log is started
    // afresh anyway, so its old content is lost, while the directory and its file are left as they
    // were.
    ASSERT_EQ(mkdir(older.c_str(), 0755), 0);
    clitest::writeFile(older + "/keep", "k");
    clitest::writeFile(path_, std::string(FileLogger::kRotateAbove + 10, 'x'));
    logger.log("src/x.cpp", 42, 3, 0, string("fresh"));
    EXPECT_EQ(withoutStamps(log()), entry("Vastrelon", "Debug", "fresh"));
    EXPECT_EQ(clitest::readFile(older + "/keep"), "k");
}

// The two front ends over their process-wide loggers, pointed into the test's directory.
class LogFrontEndsTest : public LogsTest {
protected:
    void SetUp() override {
        LogsTest::SetUp();
        // The front ends write through loggers shared by the whole process. SetUp saves their file
        // names so TearDown can restore them, and TearDown also resets mode, new-file, level and
        // command word so later tests start from the defaults.
        savedApp_ = AppLog::logger().getFileName();
        savedDebug_ = DebugLog::logger().getFileName();
        AppLog::setFileName(string(path_.c_str()));
        DebugLog::logger().setFileName(string((dir_ + "/debug.log").c_str()));
    }
    void TearDown() override {
        AppLog::setFileName(savedApp_);
        DebugLog::logger().setFileName(savedDebug_);
        AppLog::setMode(LOG_MODE_APPEND);
        DebugLog::setMode(LOG_MODE_APPEND);
        AppLog::logger().setNewFile(0);
        DebugLog::logger().setNewFile(0);
        DebugLog::setLevel(0);
        AppLog::setCommandWord(string(""));
    }
    std::string debugLog() const { return clitest::readFile(dir_ + "/debug.log"); }

    string savedApp_;
    string savedDebug_;
};

TEST_F(LogFrontEndsTest, CatalogEntriesAndEmptyTexts) {
    EXPECT_STREQ(AppLog::logger().getFileName().c_str(), path_.c_str());
    AppLog::logMessage("src/x.cpp", 42, 3, 0, 0x304);
    AppLog::logMessage("src/x.cpp", 42, 3, 0, 0x308);
    // Both values are formatted as 0x followed by eight lowercase hex digits, as the expected line
    // shows.
    DebugLog::logMessage("src/x.cpp", 42, 3, 3, 0x301, 0x01010000u, 0x0201001Au);
    // This catalog id, and 0x308 above, add no line, so each log holds exactly one entry.
    DebugLog::logMessage("src/x.cpp", 42, 3, 3, 0x006);
    EXPECT_EQ(withoutStamps(log()), entry("Vastrelon", "Debug", "CfgDisplay option execution started"));
    EXPECT_EQ(withoutStamps(debugLog()),
              entry("Vastrelon", "Error", "TGO opcode 0x01010000 returned with error code 0x0201001a"));
}

TEST_F(LogFrontEndsTest, LongValuesAreCutAtTheEntryBuffer) {
    std::string name(3000, 'f');
    DebugLog::logMessage("src/x.cpp", 42, 3, 0, 0x300, name.c_str());
    std::string line = debugLog();
    std::string::size_type textAt = line.find(" : ") + 3;
    // The entry buffer holds kLogEntryBufferSize - 1 characters after the terminator is reserved.
    // The 34-character "Fatal error - failed to open file " takes its share, the file name fills
    // the rest, and the newline is added after the cut.
    std::string text = "Fatal error - failed to open file " + std::string(kLogEntryBufferSize - 1 - 34, 'f');
    EXPECT_EQ(line.substr(textAt), text + "\n");
}

TEST_F(LogFrontEndsTest, ModeOffWritesNothingButLogAndPrintStillPrints) {
    PrinterCapture capture;
    // Mode 9 is out of range and reads back as LOG_MODE_OFF.
    AppLog::setMode(9);
    DebugLog::setMode(LOG_MODE_OFF);
    EXPECT_EQ(AppLog::getMode(), LOG_MODE_OFF);
    AppLog::logMessage("src/x.cpp", 42, 3, 0, 0x300);
    // With logging off, neither log file is created, yet logAndPrint still sends its text to the
    // printer.
    AppLog::logAndPrint("src/x.cpp", 42, 3, 0, string("echoed\n"));
    DebugLog::logMessage("src/x.cpp", 42, 3, 4, 0x001);
    EXPECT_FALSE(clitest::fileExists(path_));
    EXPECT_FALSE(clitest::fileExists(dir_ + "/debug.log"));
    EXPECT_EQ(capture.text(), "echoed\n");
}

TEST_F(LogFrontEndsTest, NewFileModeAndDebugLevel) {
    clitest::writeFile(path_, "old run\n");
    AppLog::setMode(LOG_MODE_NEW_FILE);
    AppLog::logMessage("src/x.cpp", 42, 3, 0, 0x300);
    // LOG_MODE_NEW_FILE truncates the old run once, on the first entry, and appends the second.
    AppLog::logMessage("src/x.cpp", 42, 3, 0, 0x301);
    EXPECT_EQ(withoutStamps(log()),
              entry("Vastrelon", "Debug", "AdpAllInfo option execution started") +
                  entry("Vastrelon", "Debug", "AdpAllInfo option execution completed successfully"));
    // A level above 4 is clamped to a threshold of 4.
    DebugLog::setLevel(9);
    EXPECT_EQ(DebugLog::logger().getThreshold(), 4);
    DebugLog::setLevel(3);
    // Level 2 falls below threshold 3 and is dropped, and the level 3 entry is written.
    DebugLog::logMessage("src/x.cpp", 42, 3, 2, 0x001);
    DebugLog::logMessage("src/x.cpp", 42, 3, 3, 0x003);
    EXPECT_EQ(withoutStamps(debugLog()), entry("Vastrelon", "Error", "Created a new tokenizer successfully"));
}

// A failure is logged as one at Error level, naming the command as typed, the opcode and the
// firmware's status; never through a catalog text that reports a success. A command the firmware
// never answered has no status: its line names the failed driver call of that opcode and its
// error, and never reads the transport's -1 as a status.
TEST_F(LogFrontEndsTest, FirmwareFailureNamesCommandOpcodeAndStatus) {
    AppLog::setCommandWord(string("-AdpSetProp"));
    // The status is printed as two hex digits, so 4 appears as 0x04.
    AppLog::logFirmwareFailure("src/x.cpp", 42, 0x010E0201u, 4);
    // recordDriverFailure keeps the opcode, return value and errno of a failed driver call. When
    // the transport answered -1, the line shows strerror of the errno, and any other return value
    // is shown as "ioctl returned N".
    recordDriverFailure(0x05010000u, -1, EIO);
    AppLog::logFirmwareFailure("src/x.cpp", 42, 0x05010000u, -1);
    recordDriverFailure(0x05010000u, 7, EIO);
    AppLog::logFirmwareFailure("src/x.cpp", 42, 0x05010000u, -1);
    // The driver failure kept is another command's: nothing names this one's.
    AppLog::logFirmwareFailure("src/x.cpp", 42, 0x01010000u, -1);
    // Clears the kept driver failure so it cannot attach to the next failure line.
    recordDriverFailure(0, 0, 0);
    AppLog::logFailure("src/x.cpp", 42, string("Invalid Key: FOO"));
    AppLog::setCommandWord(string(""));
    // An empty command word gives "The command failed" as the line's subject, and 0xFF prints as
    // 0xff without sign extension.
    AppLog::logFirmwareFailure("src/x.cpp", 42, 0x03140100u, 0xFF);
    std::string logged = withoutStamps(log());
    EXPECT_EQ(
        logged,
        entry("Vastrelon", "Error", "-AdpSetProp failed: opcode 0x010e0201 returned status 0x04") +
            entry("Vastrelon", "Error",
                  std::string("-AdpSetProp failed: opcode 0x05010000: driver call failed: ") + strerror(EIO)) +
            entry("Vastrelon", "Error", "-AdpSetProp failed: opcode 0x05010000: driver call failed: ioctl returned 7") +
            entry("Vastrelon", "Error", "-AdpSetProp failed: opcode 0x01010000 failed without a firmware status") +
            entry("Vastrelon", "Error", "-AdpSetProp failed: Invalid Key: FOO") +
            entry("Vastrelon", "Error", "The command failed: opcode 0x03140100 returned status 0xff"));
    EXPECT_EQ(logged.find("successfully"), std::string::npos);
    // The transport's -1 must never appear formatted as a 32-bit status.
    EXPECT_EQ(logged.find("0xffffffff"), std::string::npos);
}

TEST_F(LogFrontEndsTest, FailureLinesFollowTheLogModeAndThreshold) {
    AppLog::setCommandWord(string("-LDSetPowerPolicy"));
    AppLog::setMode(LOG_MODE_OFF);
    // Failure lines pass through the same mode check as other entries, so with logging off nothing
    // is created.
    AppLog::logFirmwareFailure("src/x.cpp", 42, 0x010E0201u, 4);
    EXPECT_FALSE(clitest::fileExists(path_));
    AppLog::setMode(LOG_MODE_APPEND);
    // Failures are logged at Error level, which a Fatal threshold drops.
    AppLog::logger().setThreshold(LOG_LEVEL_FATAL);
    AppLog::logFirmwareFailure("src/x.cpp", 42, 0x010E0201u, 4);
    // The threshold is restored before the check, because TearDown does not reset it.
    AppLog::logger().setThreshold(0);
    EXPECT_FALSE(clitest::fileExists(path_));
}

} // namespace
