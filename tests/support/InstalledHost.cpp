#include "support/InstalledHost.h"

#include "controller/Controller.h"
#include "controller/LinuxDiscovery.h"
#include "emulator/EmulatedHost.h"
#include "os/OsSeam.h"
#include "raid/RaidManager.h"

#include <gtest/gtest.h>

#include <string>

namespace clitest {

namespace {

// What a new process would not have: managers and their caches, the driver nodes opened on the
// seam installed now, and the last enumeration.
void forgetProcessState() {
    RaidManager::releaseAll();
    LinuxControllerExplorer::getInstance()->forget();
}

} // namespace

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

void releaseController(Controller* controller) {
    RaidManager::releaseAll();
    if (controller)
        controller->release();
}

} // namespace clitest
