#ifndef NORVCLI_EMULATOR_SANDBOX_H
#define NORVCLI_EMULATOR_SANDBOX_H

// The emulated host's file tree: the logical /proc, /sys and /dev (and the few fixed scratch and
// install paths the tool uses) live in a directory beside the state file, generated from the
// state. Every other path is the real one.
//
// Other runs read the tree without the host's lock while one of them builds it again, so a new
// tree is made beside the old one and put in its place in one rename; the old one goes once no
// run reads it any more. Each run keeps to the tree it found at its start: the files it reads one
// after the other all come from the same tree.

#include "HostModel.h"

#include <string>

namespace emu {

class Sandbox {
public:
    explicit Sandbox(const std::string& root);
    ~Sandbox();

    // Regenerates the tree when the state it was made from has changed, and keeps the tree in
    // place for this object's paths for as long as it lives.
    // Fails with errno saying why (EACCES: a sandbox this user may not write).
    bool build(const Host& host, std::string& error);
    // For a run that may only read a host whose sandbox it cannot build: the tree built in a
    // directory of this user's own (one for each host, kept for the next such run), served
    // from there from now on.
    bool buildApart(const Host& host, std::string& error);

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
    Sandbox(const Sandbox&);
    Sandbox& operator=(const Sandbox&);

    bool keep(const std::string& tree);

    std::string root_;
    std::string tree_; // the tree kept (its name in the root), empty before build
    int keptFd_;       // holds the kept tree's readers' lock
};

// The driver's major number of a kind ("sas" or "swr") on this host.
uint32_t driverMajor(const Host& host, const std::string& driver);

} // namespace emu

#endif
