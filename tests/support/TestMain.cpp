#include "app/SeamChoice.h"
#include "support/ScratchDirectory.h"
#include "support/ShardReport.h"

#include <gtest/gtest.h>

#include <cstdlib>

// The test binaries start as the tool does: a child test run against an emulated host finds its
// state file in NORVCLI_EMULATOR.
int main(int argc, char** argv) {
    // Hosts of tests live in scratch directories: saves need not wait for the disk (this process
    // and every norvemu and NorvCli it starts).
    clitest::takeShardOptions(&argc, argv);
    setenv("NORVEMU_NO_FSYNC", "1", 0);
    installChosenOsSeam();
    testing::InitGoogleTest(&argc, argv);
    clitest::installShardReport();
    clitest::installScratchCleanup();
    return RUN_ALL_TESTS();
}
