// Catalog and error printing: lookup results, formatting, and texts longer than the buffers.

#include <gtest/gtest.h>

#include <string>

#include "CtError.h"
#include "CtMessage.h"
#include "PrinterCapture.h"

namespace {

TEST(CtMessageTest, GetTextFollowsTheCatalog) {
    CtMessage known(MSG_EXIT_CODE);
    EXPECT_EQ(known.getId(), MSG_EXIT_CODE);
    EXPECT_STREQ(known.getText()->c_str(), "\nExit Code: 0x%.2x\n");
    // An id missing from the catalog gives an empty text, not a null pointer.
    CtMessage unknown(0x80003);
    EXPECT_EQ(unknown.getText()->length(), 0);
    CtMessage end(MSG_END_ROW);
    EXPECT_STREQ(end.getText()->c_str(), "Last Message String.");
}

TEST(CtMessageTest, PrintFormatsAndUnknownIdsPrintNothing) {
    PrinterCapture capture;
    // The MSG_TEXT argument is printed as given, so its "%" is not read as a format. An unknown id
    // prints nothing even when given an argument.
    CtMessage::print(MSG_TEXT, "100% sure\n");
    CtMessage::print(0x80003, "never");
    CtMessage::print(0x20003, "APPEND");
    CtMessage::print(MSG_NEWLINE);
    EXPECT_EQ(capture.text(), "100% sure\nUnexpected parameter APPEND given in the command line.\n\n");
}

TEST(CtMessageTest, LongValuesAreCutAtTheScreenBuffer) {
    PrinterCapture capture;
    // An unknown word of 2100 characters reaches the scanner's message whole.
    std::string word(2100, 'w');
    // Output is cut at kScreenBufferSize - 1 characters. The 32-character prefix, carriage return
    // included, is followed only by the word's characters.
    CtMessage::print(0x10001, word.c_str());
    std::string printed = capture.text();
    ASSERT_EQ(printed.size(), CtMessage::kScreenBufferSize - 1);
    EXPECT_EQ(printed.substr(0, 32), "\rInvalid input at or near token ");
    EXPECT_EQ(printed.find_first_not_of('w', 32), std::string::npos);
}

TEST(CtMessageTest, PrintToFileWritesPercentSignsAndCutsAtTheFileBuffer) {
    std::string dir = clitest::makeTempDir("msgfile");
    std::string path = dir + "/report.txt";
    FileIO* files = FileIO::getInstance();
    FileHandle* file = files->open(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    // printToFile answers 0 both when it writes and when an unknown id writes nothing. The long
    // file name is cut at kFileBufferSize - 1 characters.
    EXPECT_EQ(CtMessage::printToFile(file, MSG_TEXT, "50% done %d\n"), 0);
    EXPECT_EQ(CtMessage::printToFile(file, 0x80003, "nothing"), 0);
    std::string longName(1500, 'n');
    EXPECT_EQ(CtMessage::printToFile(file, 0x30009, longName.c_str()), 0);
    files->close(file);
    std::string written = clitest::readFile(path);
    std::string first = "50% done %d\n";
    ASSERT_EQ(written.size(), first.size() + CtMessage::kFileBufferSize - 1);
    EXPECT_EQ(written.substr(0, first.size() + 27), first + "ERROR: Failed to open file ");
}

TEST(CtMessageTest, PrintToFileReportsAFailedWrite) {
    FileIO* files = FileIO::getInstance();
    const std::string path = clitest::makeTempDir("msgreadonly") + "/readonly.txt";
    clitest::writeFile(path, "");
    FileHandle* readOnly = files->open(path.c_str(), "r");
    ASSERT_NE(readOnly, nullptr);
    // Writing through a handle opened for reading fails, and printToFile answers -1.
    EXPECT_EQ(CtMessage::printToFile(readOnly, MSG_TEXT, "x"), -1);
    files->close(readOnly);
}

TEST(CtErrorTest, PrintsTheTextWithoutLineEndAndCutsLongValues) {
    PrinterCapture capture;
    // Error texts carry no line end of their own: the newline before "Exit Code" comes from that
    // message. Ids 0x020 and 0x10001 print nothing here.
    CtError::error(ERR_WRONG_PARAMETERS);
    CtError::error(0x020);
    CtError::error(0x10001);
    CtMessage::print(MSG_EXIT_CODE, 1);
    std::string option(3000, 'o');
    CtError::error(ERR_INVALID_OPTION, option.c_str());
    std::string printed = capture.text();
    std::string head = "Fatal error - Vastrelon invoked with wrong parameters\nExit Code: 0x01\n";
    // The invalid-option line is cut at kBufferSize - 1 characters, after its 23-character prefix.
    ASSERT_EQ(printed.size(), head.size() + CtError::kBufferSize - 1);
    EXPECT_EQ(printed.substr(0, head.size() + 23), head + "Error - Invalid option ");
}

} // namespace
