#ifndef NORVCLI_TESTS_FILEKINDS_H
#define NORVCLI_TESTS_FILEKINDS_H

// The kinds of thing a name given with -f can stand for, made in a test's directory. A device is
// reached through a link there: the emulated host answers absolute /dev paths from its own tree.

#include "support/CliRun.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace clitest {

enum class FileKind { Directory, ZeroDevice, NullDevice, Fifo, Missing, Empty, Short };

inline const char* fileKindName(FileKind kind) {
    static const char* const kNames[] = {"Directory", "ZeroDevice", "NullDevice", "Fifo", "Missing", "Empty", "Short"};
    return kNames[static_cast<int>(kind)];
}

// The size of a Short file: less than any record or image the tool reads.
const size_t kShortFileSize = 100;

// Makes PATH a thing of KIND (Missing: nothing).
inline void makeFileKind(const std::string& path, FileKind kind) {
    switch (kind) {
        case FileKind::Directory: ASSERT_EQ(0, mkdir(path.c_str(), 0755)); break;
        case FileKind::ZeroDevice: ASSERT_EQ(0, symlink("/dev/zero", path.c_str())); break;
        case FileKind::NullDevice: ASSERT_EQ(0, symlink("/dev/null", path.c_str())); break;
        case FileKind::Fifo: ASSERT_EQ(0, mkfifo(path.c_str(), 0644)); break;
        case FileKind::Missing: break;
        case FileKind::Empty: writeFile(path, ""); break;
        case FileKind::Short: writeFile(path, std::string(kShortFileSize, '\x5A')); break;
    }
}

} // namespace clitest

#endif
