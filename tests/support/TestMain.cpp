#include "app/SeamChoice.h"

#include <gtest/gtest.h>

// The test binaries start as the tool does: a child test run against an emulated host finds its
// state file in NORVCLI_EMULATOR.
int main(int argc, char** argv) {
    installChosenOsSeam();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
