#ifndef NORVCLI_EMULATOR_SANDBOX_H
#define NORVCLI_EMULATOR_SANDBOX_H

// The emulated host's file tree: the logical /proc, /sys and /dev (and the few fixed scratch and
// install paths the tool uses) live in a directory beside the state file, generated from the
// state. Every other path is the real one.

#include "HostModel.h"

#include <string>

namespace emu {

class Sandbox {
public:
    explicit Sandbox(const std::string& root);

    // Regenerates the tree when the state it was made from has changed.
    bool build(const Host& host, std::string& error);

    // Whether a logical path lies inside the emulated tree.
    bool covers(const char* path) const;
    // The real path that stands for a logical one (unchanged when not covered).
    std::string toReal(const char* path) const;
    // The logical path for a real one inside the sandbox (unchanged otherwise).
    std::string toLogical(const std::string& real) const;

    const std::string& root() const { return root_; }

    // Names the product's driver uses, shared by the generated tree and the emulated driver.
    static const char* procName(const Controller& c);        // "norvraid_sas" / "norvsr"
    static const char* devicesEntry(const Controller& c);    // the /proc/devices entry
    static std::string sysfsDevicePath(const Controller& c); // "devices/pci..../hostN", below /sys

private:
    std::string root_;
};

// The driver's major number of a kind ("sas" or "swr") on this host.
uint32_t driverMajor(const Host& host, const std::string& driver);

} // namespace emu

#endif
