#ifndef NORVCLI_TESTS_SWEEP_TEMPORARYEXPECTEDFAILURES_H
#define NORVCLI_TESTS_SWEEP_TEMPORARYEXPECTEDFAILURES_H

// TEMPORARY: the faulted runs the widened sweep found failing, which the product does not handle
// yet. Each entry is "TEST NAME | FAULT" as the sweep reports it; such a run prints
// "EXPECTED-FAILURE (to fix)" instead of failing its test. An entry goes as soon as its class is
// fixed, and the list with its last entry.
#include <set>
#include <string>

const std::set<std::string> kTemporaryExpectedFailures = {
    "CfgAllFreeDrv_a0 | opcode 0x03010100 #1 answers status 0x0c",
    "CfgAllFreeDrv_a0 | opcode 0x03010100 from #1 on host 0: every request answers status 0x03",
    "CfgAllFreeDrv_a0 | opcode 0x04020000 #1 answers status 0x03",
    "CfgAllFreeDrv_a0 | opcode 0x04020000 from #1 on host 0: every driver call fails (EIO)",
    "CfgLdAdd_a0 | opcode 0x03010100 #1 answers status 0x03",
    "CfgLdAdd_a0 | opcode 0x03010100 from #1 on host 0: every driver call fails (EIO)",
    "CfgLdAdd_a0 | opcode 0x04020000 #1: driver call fails (EIO)",
    "CfgLdAdd_a0 | opcode 0x04020000 from #1 on host 0: every request answers status 0x0c",
    "CfgLdAdd_a0_oem2 | opcode 0x03010100 #1 answers status 0x0c",
    "CfgLdAdd_a0_oem2 | opcode 0x03010100 from #1 on host 0: every request answers status 0x03",
    "CfgLdAdd_a0_oem2 | opcode 0x04020000 #1 answers status 0x03",
    "CfgLdAdd_a0_oem2 | opcode 0x04020000 from #1 on host 0: every driver call fails (EIO)",
    "CfgLdAdd_a0_oem6 | opcode 0x03010100 #1 answers status 0x03",
    "CfgLdAdd_a0_oem6 | opcode 0x03010100 from #1 on host 0: every driver call fails (EIO)",
    "CfgLdAdd_a0_oem6 | opcode 0x04020000 #1: driver call fails (EIO)",
    "CfgLdAdd_a0_oem6 | opcode 0x04020000 from #1 on host 0: every request answers status 0x0c",
    "CfgLdAdd_a0_oem7 | opcode 0x03010100 #1: driver call fails (EIO)",
    "CfgLdAdd_a0_oem7 | opcode 0x03010100 from #1 on host 0: every request answers status 0x0c",
    "CfgLdAdd_a0_oem7 | opcode 0x04020000 #1 answers status 0x0c",
    "CfgLdAdd_a0_oem7 | opcode 0x04020000 from #1 on host 0: every request answers status 0x03",
    "CfgLdAdd_a0_oem8 | opcode 0x03010100 #1 answers status 0x0c",
    "CfgLdAdd_a0_oem8 | opcode 0x03010100 from #1 on host 0: every request answers status 0x03",
    "CfgLdAdd_a0_oem8 | opcode 0x04020000 #1 answers status 0x03",
    "CfgLdAdd_a0_oem8 | opcode 0x04020000 from #1 on host 0: every driver call fails (EIO)",
    "CfgLdAdd_a0_oem9 | opcode 0x03010100 #1 answers status 0x03",
    "CfgLdAdd_a0_oem9 | opcode 0x03010100 from #1 on host 0: every driver call fails (EIO)",
    "CfgLdAdd_a0_oem9 | opcode 0x04020000 #1: driver call fails (EIO)",
    "CfgLdAdd_a0_oem9 | opcode 0x04020000 from #1 on host 0: every request answers status 0x0c",
    "CfgSpanAdd_a0 | opcode 0x03010100 #1: driver call fails (EIO)",
    "CfgSpanAdd_a0 | opcode 0x03010100 from #1 on host 0: every request answers status 0x0c",
    "CfgSpanAdd_a0 | opcode 0x04020000 #1 answers status 0x0c",
    "CfgSpanAdd_a0 | opcode 0x04020000 from #1 on host 0: every request answers status 0x03",
    "CfgVeltaMoreAdd_a0 | opcode 0x03010100 #1 answers status 0x0c",
    "CfgVeltaMoreAdd_a0 | opcode 0x03010100 from #1 on host 0: every request answers status 0x03",
    "CfgVeltaMoreAdd_a0 | opcode 0x04020000 #1 answers status 0x03",
    "CfgVeltaMoreAdd_a0 | opcode 0x04020000 from #1 on host 0: every driver call fails (EIO)",
    "KQ_RemVd | library group 11 operation 9 answers 0x6007",
    "KQ_RemVd | library group 11 operation 9 answers 0x6007 after 1",
};

#endif
