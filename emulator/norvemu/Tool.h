#ifndef NORVCLI_EMULATOR_NORVEMU_TOOL_H
#define NORVCLI_EMULATOR_NORVEMU_TOOL_H

#include <string>
#include <vector>

namespace emu {

// norvemu's command line without the program's name. It prints to standard output and standard
// error and gives the exit status; the tests call it in their own process, where a program start
// would cost more than most verbs.
int norvemuMain(const std::vector<std::string>& args);

} // namespace emu

#endif
