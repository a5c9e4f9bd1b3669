#ifndef NORVCLI_TESTS_DRILLREPORTS_H
#define NORVCLI_TESTS_DRILLREPORTS_H

// The report lines a drill on lost and replaced members follows, as an administrator reads them:
// the state of a drive in the drive list and the state of a logical drive.

#include "support/CliRun.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace clitest {

// The "Firmware state: " line of the drive in SLOT of enclosure 32 in the drive list, without its
// line end; "" when the list has no drive there.
inline std::string listedState(const EmuHost& h, uint32_t slot) {
    Result r = h.cli(words("-PDList -a0"));
    EXPECT_EQ(0, r.exitCode) << r.out;
    size_t at = r.out.find("Enclosure Device ID: 32\nSlot Number: " + std::to_string(slot) + "\n");
    if (at == std::string::npos)
        return "";
    at = r.out.find("Firmware state: ", at);
    return at == std::string::npos ? "" : r.out.substr(at, r.out.find('\n', at) - at);
}

// The "State" line of logical drive 0's information, without its line end.
inline std::string ldState(const EmuHost& h) {
    Result r = h.cli(words("-LDInfo -L0 -a0"));
    EXPECT_EQ(0, r.exitCode) << r.out;
    size_t at = r.out.find("State               : ");
    return at == std::string::npos ? "" : r.out.substr(at, r.out.find('\n', at) - at);
}

} // namespace clitest

#endif
