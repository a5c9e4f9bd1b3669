#ifndef NORVCLI_TESTS_STATEREPLACEMENT_H
#define NORVCLI_TESTS_STATEREPLACEMENT_H

// What can happen to a state file behind the back of a run that read it, other than a save:
// another host put in its place (a link to it, or a copy of it moved there) or the file moved away.

#include "support/CliRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace clitest {

enum class StateReplacement { LinkedToAnother, AnotherMovedThere, MovedAway };

// Does REPLACEMENT to the state file PATH; OTHER is another host's state file.
inline void replaceState(const std::string& path, const std::string& other, StateReplacement replacement) {
    switch (replacement) {
        case StateReplacement::LinkedToAnother:
            ASSERT_EQ(0, unlink(path.c_str()));
            ASSERT_EQ(0, symlink(other.c_str(), path.c_str()));
            break;
        case StateReplacement::AnotherMovedThere:
            writeFile(path + ".new", readFile(other));
            ASSERT_EQ(0, rename((path + ".new").c_str(), path.c_str()));
            break;
        case StateReplacement::MovedAway: ASSERT_EQ(0, rename(path.c_str(), (path + ".away").c_str())); break;
    }
}

} // namespace clitest

#endif
