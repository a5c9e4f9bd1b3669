// The global options of a command line, applied by the manager's command run: their effect on
// the screen, the output log and the application and debug logs.

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "CtPrint.h"
#include "Logs.h"
#include "ParserFactory.h"
#include "VastrelManager.h"
#include "support/CliRun.h"

namespace {

const std::string kBlankedLine = "\r                                     \n";
const std::string kParseFailed = "Failed to parse command. Use -h option for usage.\n";

// A parser that claims nothing of its own and builds nothing, so the run ends right after the
// global options with the parse-failure message.
class BuildsNothingParser : public Parser {
public:
    explicit BuildsNothingParser(uint16_t code) : Parser(code) {}
    ParsedObjectList* parse(TokenList* tokens) override {
        dispatchTokens(tokens);
        return nullptr;
    }
    static Parser* create(unsigned short code) { return new BuildsNothingParser(code); }
};

// Runs command lines in a fresh directory with a parser registered for -AdpRaidInfo, and puts
// the printer, the logs and the working directory back afterwards.
class GlobalOptionsTest : public testing::Test {
protected:
    void SetUp() override {
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        savedDir = cwd;
        dir = clitest::makeTempDir("globalopts");
        ASSERT_EQ(chdir(dir.c_str()), 0);
        resetPrinterAndLogs();
        ParserFactory::getInstance()->registerCreator(TOKEN_ADPRAIDINFO, makeFunctor(&BuildsNothingParser::create));
    }

    void TearDown() override {
        ParserFactory::getInstance()->registerCreator(TOKEN_ADPRAIDINFO, ParserCreatorFunctor());
        resetPrinterAndLogs();
        ASSERT_EQ(chdir(savedDir.c_str()), 0);
    }

    // The program's state at start: screen and output log, no paging, logs appended.
    void resetPrinterAndLogs() {
        printer = CtPrint::getInstance();
        printer->setMode(CtPrint::MODE_SCREEN | CtPrint::MODE_OUTPUT_LOG);
        printer->setPageLines(0);
        printer->setLineCount(0);
        printer->setLogFileName("NorvSAS.log");
        AppLog::setMode(LOG_MODE_APPEND);
        AppLog::setFileName("./Vastrel.log");
        DebugLog::setMode(LOG_MODE_APPEND);
        DebugLog::setLevel(0);
    }

    // The run's result; SCREEN receives what reached standard output.
    int run(const std::string& options, std::string* screen) {
        testing::internal::CaptureStdout();
        const int result = VastrelManager::getInstance()->processCommandLine(("-AdpRaidInfo -a0 " + options).c_str());
        fflush(stdout);
        *screen = testing::internal::GetCapturedStdout();
        return result;
    }

    std::string file(const char* name) const { return clitest::readFile(dir + "/" + name); }
    bool exists(const char* name) const { return clitest::fileExists(dir + "/" + name); }

    CtPrint* printer = nullptr;
    std::string savedDir;
    std::string dir;
};

struct OutputCase {
    const char* options;
    std::string screen;
    const char* logName; // the output log that receives the copy, or null for none
    std::string logText;
};

TEST_F(GlobalOptionsTest, SilenceAndOutputLogFollowTheOptions) {
    // The parser refuses the line without naming a fault, so the run names one before its failure.
    const std::string refused =
        "Invalid command line: an option or its value is missing, repeated or not allowed with the others.\n" +
        std::string(kParseFailed);
    const OutputCase cases[] = {
        {"", kBlankedLine + refused, "NorvSAS.log", refused},
        // What the grammar printed came before the options and is neither silenced nor copied.
        {"-Silent ", kBlankedLine, "NorvSAS.log", refused},
        {"-AppLogFile out.txt ", kBlankedLine + refused, "out.txt", refused},
        {"-AppLogFile x.log -NoLog ", kBlankedLine + refused, nullptr, ""},
        {"-Silent -NoLog ", kBlankedLine, nullptr, ""},
        // APPEND is left to the parser, which reports it and goes on.
        {"-Append ", kBlankedLine + "Unexpected parameter Append given in the command line.\n" + kParseFailed,
         "NorvSAS.log", "Unexpected parameter Append given in the command line.\n" + kParseFailed},
    };
    for (const OutputCase& c : cases) {
        SCOPED_TRACE(c.options);
        TearDown();
        SetUp();
        std::string screen;
        EXPECT_EQ(run(c.options, &screen), -1);
        EXPECT_EQ(screen, c.screen);
        for (const char* name : {"NorvSAS.log", "out.txt", "x.log"}) {
            if (c.logName != nullptr && std::string(name) == c.logName)
                EXPECT_EQ(file(name), c.logText);
            else
                EXPECT_FALSE(exists(name)) << name;
        }
    }
}

struct StateCase {
    const char* options;
    unsigned char pageLines;
    unsigned char appMode;
    unsigned char debugMode;
    unsigned char debugLevel;
    const char* appLogName;
    unsigned char printerMode;
};

const unsigned char kBothBits = CtPrint::MODE_SCREEN | CtPrint::MODE_OUTPUT_LOG;
const unsigned char kScreenOnly = CtPrint::MODE_SCREEN;

TEST_F(GlobalOptionsTest, OptionsSetPagingLogsAndDebugLevel) {
    // Each run starts with 5 lines per page, so an option that is refused shows as 5.
    const StateCase cases[] = {
        {"", 5, LOG_MODE_APPEND, LOG_MODE_APPEND, 0, "./Vastrel.log", kBothBits},
        {"-page ", 24, LOG_MODE_APPEND, LOG_MODE_APPEND, 0, "./Vastrel.log", kBothBits},
        {"-page 20 ", 20, LOG_MODE_APPEND, LOG_MODE_APPEND, 0, "./Vastrel.log", kBothBits},
        {"-page 0 ", 0, LOG_MODE_APPEND, LOG_MODE_APPEND, 0, "./Vastrel.log", kBothBits},
        // A page length beyond a byte is refused, not cut to 24.
        {"-page 280 ", 5, LOG_MODE_APPEND, LOG_MODE_APPEND, 0, "./Vastrel.log", kBothBits},
        {"-SetDbgLevel 2 ", 5, LOG_MODE_APPEND, LOG_MODE_APPEND, 2, "./Vastrel.log", kBothBits},
        {"-SetDbgLevel 9 ", 5, LOG_MODE_APPEND, LOG_MODE_APPEND, 4, "./Vastrel.log", kBothBits},
        {"-SetDbgLevel 256 ", 5, LOG_MODE_APPEND, LOG_MODE_APPEND, 4, "./Vastrel.log", kBothBits},
        {"-LogFile app.txt ", 5, LOG_MODE_APPEND, LOG_MODE_APPEND, 0, "app.txt", kBothBits},
        {"-NoLog ", 5, LOG_MODE_OFF, LOG_MODE_OFF, 0, "./Vastrel.log", CtPrint::MODE_SCREEN},
        {"-NewFile ", 5, LOG_MODE_NEW_FILE, LOG_MODE_NEW_FILE, 0, "./Vastrel.log", kBothBits},
        {"-Append ", 5, LOG_MODE_APPEND, LOG_MODE_APPEND, 0, "./Vastrel.log", kBothBits},
        {"-Silent ", 5, LOG_MODE_APPEND, LOG_MODE_APPEND, 0, "./Vastrel.log", CtPrint::MODE_OUTPUT_LOG},
        {"-Silent -AppLogFile o.txt -SetDbgLevel 3 -LogFile a.txt -NoLog -NewFile -page 30 ", 30, LOG_MODE_NEW_FILE,
         LOG_MODE_NEW_FILE, 3, "a.txt", 0},
    };
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.options);
        TearDown();
        SetUp();
        printer->setPageLines(5);
        std::string screen;
        EXPECT_EQ(run(c.options, &screen), -1);
        EXPECT_EQ(printer->getPageLines(), c.pageLines);
        EXPECT_EQ(AppLog::getMode(), c.appMode);
        EXPECT_EQ(DebugLog::getMode(), c.debugMode);
        EXPECT_EQ(DebugLog::logger().getThreshold(), c.debugLevel);
        EXPECT_STREQ(AppLog::logger().getFileName().c_str(), c.appLogName);
        EXPECT_EQ(printer->getMode(), c.printerMode);
    }
}

TEST_F(GlobalOptionsTest, LogFileSendsTheApplicationLogUnderItsName) {
    std::string screen;
    EXPECT_EQ(run("-LogFile app.txt ", &screen), -1);
    AppLog::write(__FILE__, __LINE__, LOG_MODULE_VASTRELON, LOG_LEVEL_ERROR, "entry");
    EXPECT_NE(file("app.txt").find("entry"), std::string::npos);
    EXPECT_FALSE(exists("Vastrel.log"));
}

TEST_F(GlobalOptionsTest, ACommandWithoutParserLeavesTheOutputLogAlone) {
    std::string screen;
    testing::internal::CaptureStdout();
    EXPECT_EQ(VastrelManager::getInstance()->processCommandLine("-AdpList -Silent "), -1);
    screen = testing::internal::GetCapturedStdout();
    EXPECT_EQ(screen, kBlankedLine);
    EXPECT_EQ(printer->getMode(), kScreenOnly);
    EXPECT_FALSE(exists("NorvSAS.log"));
}

} // namespace
