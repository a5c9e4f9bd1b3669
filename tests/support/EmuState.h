#ifndef NORVCLI_TESTS_EMUSTATE_H
#define NORVCLI_TESTS_EMUSTATE_H

// Reading an emulated host's state and journal back through norvemu, for the checks of tests
// that change a controller.

#include "support/CliRun.h"

#include <string>

namespace clitest {

// One value below controllers.0 as norvemu prints it, without its line end.
inline std::string controllerState(const EmuHost& h, const std::string& path) {
    std::string s = h.emu({"get", "controllers.0." + path}).out;
    while (!s.empty() && (s.back() == '\n' || s.back() == ' '))
        s.pop_back();
    return s;
}

// Every controller's whole state (the host's device nodes and armed faults aside).
inline std::string controllersState(const EmuHost& h) { return h.emu({"get", "controllers"}).out; }

// How many firmware commands of OPCODE the host has received.
inline int journalCount(const EmuHost& h, const char* opcode) {
    return std::stoi(h.emu({"journal", "count", "--opcode", opcode}).out);
}

} // namespace clitest

#endif
