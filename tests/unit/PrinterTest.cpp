// The printer: screen output with paging from a scripted keyboard, and the output-log copy.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "CtPrint.h"
#include "support/CliRun.h"

namespace {

// Flushes and rewinds first, so the read sees every write from the start. The stream is left at
// its end.
std::string contents(FILE* file) {
    fflush(file);
    rewind(file);
    std::string text;
    int c;
    while ((c = fgetc(file)) != EOF) {
        text += static_cast<char>(c);
    }
    return text;
}

// A printer of its own over a scratch screen and a keyboard that holds KEYS.
class PrinterTest : public ::testing::Test {
protected:
    // Each test gets a fresh directory and unnamed temporary files, so no output carries over
    // between tests. The log name is pointed into that directory.
    void SetUp() override {
        dir_ = clitest::makeTempDir("printer");
        screen_ = tmpfile();
        keyboard_ = tmpfile();
        printer_ = new OsCtPrint(screen_, keyboard_);
        printer_->setLogFileName(string(logPath().c_str()));
    }
    // The printer is deleted before the files it was given are closed.
    void TearDown() override {
        delete printer_;
        fclose(screen_);
        fclose(keyboard_);
    }
    // Rewinds after writing, so the printer reads from the first key.
    void typeKeys(const char* keys) {
        fputs(keys, keyboard_);
        rewind(keyboard_);
    }
    // Measures the bytes after the current position, then puts the position back, so measuring
    // reads no keys.
    long keysLeft() {
        long at = ftell(keyboard_);
        fseek(keyboard_, 0, SEEK_END);
        long end = ftell(keyboard_);
        fseek(keyboard_, at, SEEK_SET);
        return end - at;
    }
    std::string logPath() const { return dir_ + "/NorvSAS.log"; }

    std::string dir_;
    FILE* screen_ = nullptr;
    FILE* keyboard_ = nullptr;
    OsCtPrint* printer_ = nullptr;
};

const char kPrompt[] = "Press <ENTER> to continue....\n";

// The process-wide instance still reports "NorvSAS.log", because only this fixture's own printer
// was renamed.
TEST_F(PrinterTest, StartsWithScreenAndLogCopyAndNoPaging) {
    EXPECT_EQ(printer_->getMode(), CtPrint::MODE_SCREEN | CtPrint::MODE_OUTPUT_LOG);
    EXPECT_EQ(printer_->getPageLines(), 0);
    EXPECT_EQ(printer_->getLineCount(), 0);
    EXPECT_STREQ(CtPrint::getInstance()->getLogFileName().c_str(), "NorvSAS.log");
}

TEST_F(PrinterTest, PromptsAfterEveryPageAndCarriesTheCountOver) {
    printer_->setMode(CtPrint::MODE_SCREEN | CtPrint::MODE_OUTPUT_LOG);
    printer_->setPageLines(3);
    typeKeys("\n\n\n");
    printer_->print(string("1\n2\n3\n4\n5\n"));
    EXPECT_EQ(printer_->getLineCount(), 2);
    EXPECT_EQ(keysLeft(), 2);
    printer_->print(string("no line feed "));
    EXPECT_EQ(printer_->getLineCount(), 2);
    printer_->print(string("6\n7\n"));
    EXPECT_EQ(printer_->getLineCount(), 1);
    EXPECT_EQ(keysLeft(), 1);
    EXPECT_EQ(contents(screen_), std::string("1\n2\n3\n") + kPrompt + "4\n5\nno line feed 6\n" + kPrompt + "7\n");
    // The log gets every text whole, without prompts.
    EXPECT_EQ(clitest::readFile(logPath()), "1\n2\n3\n4\n5\nno line feed 6\n7\n");
}

// Any character answers a prompt. Four prompts, the last one after "d", use up "yz" and then keep
// going at end of input. The count returns to 0 after the last prompt.
TEST_F(PrinterTest, ExtraKeysAnswerTheNextPromptsAndEndOfInputDoesNotStop) {
    printer_->setMode(CtPrint::MODE_SCREEN);
    printer_->setPageLines(1);
    typeKeys("yz");
    printer_->print(string("a\nb\nc\nd\n"));
    EXPECT_EQ(keysLeft(), 0);
    EXPECT_EQ(contents(screen_), std::string("a\n") + kPrompt + "b\n" + kPrompt + "c\n" + kPrompt + "d\n" + kPrompt);
    EXPECT_EQ(printer_->getLineCount(), 0);
}

// Each case gets its own screen and log file, so no case sees another's output. The shared
// keyboard is never read because paging stays off.
TEST_F(PrinterTest, ModeBitsChooseScreenAndLogCopy) {
    const struct {
        unsigned char mode;
        const char* screen;
        const char* log;
    } cases[] = {
        {0, "", ""},
        {CtPrint::MODE_SCREEN, "x\n", ""},
        {CtPrint::MODE_OUTPUT_LOG, "", "x\n"},
        {CtPrint::MODE_SCREEN | CtPrint::MODE_OUTPUT_LOG, "x\n", "x\n"},
        {0xFC, "", ""},
    };
    // The printer is a local, so it is destroyed before its screen is closed.
    for (const auto& c : cases) {
        FILE* screen = tmpfile();
        std::string log = dir_ + "/mode" + std::to_string(c.mode) + ".log";
        OsCtPrint printer(screen, keyboard_);
        printer.setLogFileName(string(log.c_str()));
        printer.setMode(c.mode);
        printer.print(string("x\n"));
        EXPECT_EQ(contents(screen), c.screen) << int(c.mode);
        EXPECT_EQ(clitest::readFile(log), c.log) << int(c.mode);
        fclose(screen);
    }
}

// Appends to existing text and prints '%' as it is. A rename applies from the next print on. A
// name that cannot be opened loses only that text, and later prints work again.
TEST_F(PrinterTest, LogCopyAppendsFollowsRenamesAndSkipsWhatCannotOpen) {
    printer_->setMode(CtPrint::MODE_OUTPUT_LOG);
    clitest::writeFile(logPath(), "earlier run\n");
    printer_->print(string("one % two\n"));
    printer_->setLogFileName(string((dir_ + "/other.log").c_str()));
    printer_->print(string("three\n"));
    printer_->setLogFileName(string(dir_.c_str())); // a directory: cannot be opened to append
    printer_->print(string("lost\n"));
    printer_->setLogFileName(string(logPath().c_str()));
    printer_->print(string("four\n"));
    EXPECT_EQ(clitest::readFile(logPath()), "earlier run\none % two\nfour\n");
    EXPECT_EQ(clitest::readFile(dir_ + "/other.log"), "three\n");
}

} // namespace
