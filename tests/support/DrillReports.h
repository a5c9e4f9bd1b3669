#ifndef NORVCLI_TESTS_DRILLREPORTS_H
#define NORVCLI_TESTS_DRILLREPORTS_H

// The report lines a drill on lost and replaced members follows, as an administrator reads them:
// the state of a drive in the drive list and the state of a logical drive.

#include "support/CliRun.h"

#include "emulator/ConfigBuilder.h"
#include "emulator/HostModel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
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

// Every state each drive of C passed through is in C's event log: its state changes follow one
// another (each from the state the one before it left it in; a drive starts unconfigured good
// when the host is made and when it is inserted) and end in the state it holds. Device ids are
// the event's own argument bytes: the id at 0, the states before and after at 4 and 8.
inline void expectEveryDriveStateLogged(const emu::Controller& c) {
    enum : uint32_t { Inserted = 0x005B, Removed = 0x0070, StateChanged = 0x0072 };
    auto arg = [](const emu::Event& e, size_t at, size_t width) {
        uint32_t v = 0;
        for (size_t i = 0; i < width; ++i)
            v |= (at + i < e.args.size() ? e.args[at + i] & 0xFF : 0) << (8 * i);
        return v;
    };
    const uint32_t good = emu::driveStateCode("unconfigured-good");
    std::map<uint32_t, uint32_t> logged; // device id -> the state its events leave it in
    for (const emu::Event& e : c.events) {
        const uint32_t id = arg(e, 0, 2);
        if (e.code == Inserted) {
            logged[id] = good;
        } else if (e.code == Removed) {
            logged.erase(id);
        } else if (e.code == StateChanged) {
            const uint32_t was = logged.count(id) ? logged[id] : good;
            EXPECT_EQ(was, arg(e, 4, 4)) << e.description;
            logged[id] = arg(e, 8, 4);
        }
    }
    for (const emu::Drive& d : c.drives) {
        const uint32_t last = logged.count(d.deviceId) ? logged[d.deviceId] : good;
        EXPECT_EQ(emu::driveStateCode(d.state), last) << "drive " << d.deviceId << " (" << d.state << ")";
    }
}

} // namespace clitest

#endif
