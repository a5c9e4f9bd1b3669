// The file interface over standard I/O: results are the platform's, seek origins are mapped.

#include <gtest/gtest.h>

#include <string>

#include "FileIO.h"
#include "support/CliRun.h"

namespace {

// A path in a missing directory and an absent file opened for reading both yield nullptr;
// getInstance keeps returning the same object.
TEST(FileIOTest, OpenFailureGivesNull) {
    std::string dir = clitest::makeTempDir("fileio");
    FileIO* files = FileIO::getInstance();
    EXPECT_EQ(files->open((dir + "/missing/x").c_str(), "w"), nullptr);
    EXPECT_EQ(files->open((dir + "/absent").c_str(), "r"), nullptr);
    EXPECT_EQ(FileIO::getInstance(), files);
}

TEST(FileIOTest, WriteReadSeekTellAndFormattedIo) {
    std::string path = clitest::makeTempDir("fileio") + "/data";
    FileIO* files = FileIO::getInstance();
    FileHandle* file = files->open(path.c_str(), "w+");
    ASSERT_NE(file, nullptr);
    // Returns the characters written: %% prints one character, so "100% ok 7\n" is 10.
    EXPECT_EQ(files->printf(file, "100%% %s %d\n", "ok", 7), 10);
    // Three items of two bytes each are 6 bytes and a return of 3, leaving the position at 10 + 6
    // = 16.
    EXPECT_EQ(files->write("abcdef", 2, 3, file), 3);
    EXPECT_EQ(files->tell(file), 16);

    EXPECT_EQ(files->seek(file, 0, FileIO::SEEK_FROM_START), 0);
    char line[32];
    EXPECT_EQ(files->gets(line, sizeof line, file), line);
    EXPECT_STREQ(line, "100% ok 7\n");
    // Origins are accepted both as FileIO constants and as stdio's. After the 10-byte line, +2
    // moves to offset 12, so 4 of the 8 requested bytes remain.
    EXPECT_EQ(files->seek(file, 2, SEEK_CUR), 0);
    char bytes[8] = {};
    EXPECT_EQ(files->read(bytes, 1, 8, file), 4);
    EXPECT_STREQ(bytes, "cdef");
    // The short read sets end-of-file without setting the error flag.
    EXPECT_NE(files->eof(file), 0);
    EXPECT_EQ(files->error(file), 0);

    EXPECT_EQ(files->seek(file, 0, FileIO::SEEK_FROM_END), 0);
    EXPECT_EQ(files->tell(file), 16);
    // 16 - 6 = 10 starts the scan at the written "abcdef".
    EXPECT_EQ(files->seek(file, -6, SEEK_END), 0);
    char word[8] = {};
    EXPECT_EQ(files->scanf(file, "%7s", word), 1);
    EXPECT_STREQ(word, "abcdef");
    EXPECT_EQ(files->close(file), 0);
    EXPECT_EQ(clitest::readFile(path), "100% ok 7\nabcdef");
}

TEST(FileIOTest, RemoveAndRenameReportZeroOrMinusOne) {
    std::string dir = clitest::makeTempDir("fileio");
    FileIO* files = FileIO::getInstance();
    clitest::writeFile(dir + "/a", "A");
    EXPECT_EQ(files->rename((dir + "/a").c_str(), (dir + "/b").c_str()), 0);
    EXPECT_EQ(clitest::readFile(dir + "/b"), "A");
    // Renaming the already moved source fails with -1, as does the second remove below.
    EXPECT_EQ(files->rename((dir + "/a").c_str(), (dir + "/c").c_str()), -1);
    EXPECT_EQ(files->remove((dir + "/b").c_str()), 0);
    EXPECT_FALSE(clitest::fileExists(dir + "/b"));
    EXPECT_EQ(files->remove((dir + "/b").c_str()), -1);
}

} // namespace
