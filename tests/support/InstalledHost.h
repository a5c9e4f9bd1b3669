#ifndef NORVCLI_TESTS_INSTALLEDHOST_H
#define NORVCLI_TESTS_INSTALLEDHOST_H

// An emulated host installed as the test process's OS seam for the life of this object, as
// NORVCLI_EMULATOR does for a run of the tool: the model and discovery run in-process against it,
// with no child process per test (under the i386 launcher each costs a start of the whole
// unit-test binary). What outlives one test in the process (the dispatcher's controllers, the
// RAID managers with their list caches, the explorer's driver nodes and host table) is released when the host is installed and
// again when it goes, and the seam installed before comes back.
//
//   EmuHost h = clitest::copiedHost("tag", "--drives 12 --lds 5:3");
//   clitest::InstalledHost installed(h);
//   ASSERT_TRUE(installed.ok());
//   Controller* controller = nullptr;
//   RaidManager* manager = clitest::firstControllerManager(&controller);   // ChildController.h
//   ...
//   clitest::releaseController(controller);

#include "support/CliRun.h"

#include <map>
#include <memory>
#include <string>
#include <utility>

class Controller;
class OsSeam;

namespace clitest {

class InstalledHost {
public:
    explicit InstalledHost(const EmuHost& host);
    ~InstalledHost();
    bool ok() const { return seam_ != nullptr; }

private:
    InstalledHost(const InstalledHost&);
    InstalledHost& operator=(const InstalledHost&);

    OsSeam* previous_;
    std::unique_ptr<OsSeam> seam_;
};

// Environment variables set for the life of this object and then put back as they were (what a
// child run got through its environment, such as SYSFS_PATH, for a test run in-process).
class ScopedEnvironment {
public:
    explicit ScopedEnvironment(const std::map<std::string, std::string>& values);
    ~ScopedEnvironment();

private:
    ScopedEnvironment(const ScopedEnvironment&);
    ScopedEnvironment& operator=(const ScopedEnvironment&);

    std::map<std::string, std::pair<bool, std::string>> saved_;
};

// Releases the RAID managers and then CONTROLLER (may be null), opened in-process.
void releaseController(Controller* controller);

} // namespace clitest

#endif
