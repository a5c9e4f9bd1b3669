/*
 * Installs an emulated host's seam as the process's OS seam for the life of one object and then
 * restores the earlier seam. It also sets environment variables for a scope and releases
 * controllers opened in-process. Both the constructor and the destructor of InstalledHost call
 * forgetProcessState, so managers, caches and driver nodes built against one seam are not carried
 * over to another.
 */
#include "support/InstalledHost.h"

#include "CpMgmt/CpControllerMgmt.h"
#include "controller/Controller.h"
#include "controller/LinuxDiscovery.h"
#include "emulator/EmulatedHost.h"
#include "os/OsSeam.h"
#include "raid/manager/RaidManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace clitest {

namespace {

// What a new process would not have: managers and their caches, the driver nodes opened on the
// seam installed now, and the last enumeration.
void forgetProcessState() {
    CpControllerMgmt::getInstance()->releaseControllers();
    RaidManager::releaseAll();
    LinuxControllerExplorer::getInstance()->forget();
}

} // namespace

// The seam that was installed before is taken first, for the destructor. When the open fails,
// nothing is installed and ok() is false, but the destructor still reinstalls the earlier seam.
InstalledHost::InstalledHost(const EmuHost& host) : previous_(&osSeam()) {
    forgetProcessState();
    std::string error;
    seam_.reset(openEmulatedHost(host.stateFile().c_str(), error));
    EXPECT_NE(nullptr, seam_) << error;
    if (seam_)
        installOsSeam(*seam_);
}

InstalledHost::~InstalledHost() {
    forgetProcessState();
    installOsSeam(*previous_);
}

ScopedEnvironment::ScopedEnvironment(const std::map<std::string, std::string>& values) {
    for (const auto& kv : values) {
        const char* before = getenv(kv.first.c_str());
        // Records whether the variable was set and its old value. The destructor then sets it
        // back, or unsets one that was absent.
        saved_[kv.first] = std::make_pair(before != nullptr, std::string(before ? before : ""));
        setenv(kv.first.c_str(), kv.second.c_str(), 1);
    }
}

ScopedEnvironment::~ScopedEnvironment() {
    for (const auto& kv : saved_) {
        if (kv.second.first)
            setenv(kv.first.c_str(), kv.second.second.c_str(), 1);
        else
            unsetenv(kv.first.c_str());
    }
}

void releaseController(Controller* controller) {
    // The RAID managers are released before the controller itself.
    RaidManager::releaseAll();
    if (controller)
        controller->release();
}

} // namespace clitest
