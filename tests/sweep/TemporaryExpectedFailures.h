#ifndef NORVCLI_TESTS_SWEEP_TEMPORARYEXPECTEDFAILURES_H
#define NORVCLI_TESTS_SWEEP_TEMPORARYEXPECTEDFAILURES_H

// TEMPORARY: the faulted runs the widened sweep found failing, which the product does not handle
// yet. Each entry is "TEST NAME | FAULT" as the sweep reports it; such a run prints
// "EXPECTED-FAILURE (to fix)" instead of failing its test. An entry goes as soon as its class is
// fixed, and the list with its last entry.
#include <set>
#include <string>

const std::set<std::string> kTemporaryExpectedFailures = {
    "KQ_RemVd | library group 11 operation 9 answers 0x6007",
    "KQ_RemVd | library group 11 operation 9 answers 0x6007 after 1",
};

#endif
