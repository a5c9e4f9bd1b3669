#ifndef NORVCLI_TESTS_EMUSTATE_H
#define NORVCLI_TESTS_EMUSTATE_H

// An emulated host's state read and written in-process: a test builds the state it needs in one
// step instead of many norvemu calls, and reads back what a command changed.

#include "emulator/HostState.h"
#include "support/CliRun.h"

#include <gtest/gtest.h>

#include <ctype.h>
#include <string>
#include <vector>

namespace clitest {

inline emu::Host loadState(const EmuHost& h) {
    emu::Host host;
    bool existed = false;
    std::string error;
    EXPECT_TRUE(emu::loadHost(h.stateFile(), host, existed, error)) << error;
    return host;
}

inline void saveState(const EmuHost& h, const emu::Host& host) {
    std::string error;
    EXPECT_TRUE(emu::saveHost(h.stateFile(), host, error)) << error;
}

// The host norvemu CREATE makes (the default host when CREATE is empty), changed by CHANGE, with
// an empty journal.
template <class Change>
void makeHostState(const EmuHost& h, const std::string& create, Change change) {
    if (!create.empty())
        h.emu(words(create));
    emu::Host host = create.empty() ? emu::defaultHost() : loadState(h);
    change(host);
    saveState(h, host);
    h.emu(words("journal clear"));
}

// The journal lines of the firmware commands of OPCODE ("0x..."), in order.
inline std::vector<std::string> journalLinesOf(const EmuHost& h, const std::string& opcode) {
    std::vector<std::string> lines;
    std::string wanted = "opcode " + opcode + " ";
    for (char& ch : wanted)
        ch = static_cast<char>(tolower(static_cast<unsigned char>(ch)));
    const std::string all = h.emu(words("journal show")).out;
    size_t at = 0;
    while (at < all.size()) {
        size_t end = all.find('\n', at);
        if (end == std::string::npos)
            end = all.size();
        const std::string line = all.substr(at, end - at);
        if (line.find(wanted) != std::string::npos)
            lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

// The twelve mailbox bytes of a journal line, as hexadecimal text.
inline std::string mailboxOf(const std::string& journalLine) {
    const size_t at = journalLine.find("mailbox ");
    return at == std::string::npos ? "" : journalLine.substr(at + 8, 24);
}

// One value below controllers.0 as norvemu prints it, without its line end.
inline std::string controllerState(const EmuHost& h, const std::string& path) {
    std::string s = h.emu({"get", "controllers.0." + path}).out;
    while (!s.empty() && (s.back() == '\n' || s.back() == ' '))
        s.pop_back();
    return s;
}

// The drive of C in SLOT; fails the test (and gives an empty drive) when there is none.
inline const emu::Drive& driveInSlot(const emu::Controller& c, uint32_t slot) {
    static const emu::Drive none;
    for (const emu::Drive& d : c.drives)
        if (d.slot == slot)
            return d;
    ADD_FAILURE() << "no drive in slot " << slot;
    return none;
}

// Where D sits as the tool's drive lists name it: ENCLOSURE:SLOT.
inline std::string placeOf(const emu::Drive& d) { return std::to_string(d.enclosureId) + ":" + std::to_string(d.slot); }

// The operation KIND of C on the drive or logical drive DEVICEID, or null.
inline const emu::Operation* operationOn(const emu::Controller& c, const std::string& kind, uint32_t deviceId) {
    for (const emu::Operation& op : c.operations)
        if (op.kind == kind && op.target == deviceId)
            return &op;
    return nullptr;
}

// Every controller's whole state (the host's device nodes and armed faults aside).
inline std::string controllersState(const EmuHost& h) { return h.emu({"get", "controllers"}).out; }

} // namespace clitest

#endif
