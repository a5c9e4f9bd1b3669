#ifndef NORVCLI_TESTS_SCRATCHDIRECTORY_H
#define NORVCLI_TESTS_SCRATCHDIRECTORY_H

// The directories tests make under $TMPDIR (or /tmp), named norvcli-TAG-XXXXXX. One goes at the
// end of the test that held it last (of its suite, or at once, where no test runs) when nothing
// failed while it lived; otherwise it stays for a look, and the output of the failed test (or of
// the test program, for one that outlived its test) names it. A test that checks what a host it no
// longer holds gave it keeps that host too. Thousands of hosts a day are made, each some hundred
// kilobytes: kept on success they fill the disk.

#include <string>
#include <sys/types.h>

namespace clitest {

class ScratchDirectory {
public:
    // A fresh, empty directory tagged TAG; the test process ends (abort) when none can be made.
    explicit ScratchDirectory(const std::string& tag);
    // Hands the directory to the end of what runs now (see above). A child process that inherited
    // it does nothing: it is its maker's.
    ~ScratchDirectory();
    const std::string& path() const { return path_; }

private:
    ScratchDirectory(const ScratchDirectory&);
    ScratchDirectory& operator=(const ScratchDirectory&);

    std::string path_;
    pid_t maker_;
    // The failures of the test program when it was made: more at its end mean one happened while
    // it lived, in whatever test used it.
    int failedTests_;
    int failedSuites_;
};

// Why a test cannot act as another user on the directories made here: it does not run as root, or
// a directory on the way to them ($TMPDIR or one above it) does not let other users search it;
// empty when it can.
std::string whyNoOtherUser();

// DIR and everything under it removed, whatever modes a test left on it.
void removeTree(const std::string& dir);

// Releases the directories of ScratchDirectory and makeTempDir (CliRun.h) at the end of the test,
// the suite or the program they were handed to.
void installScratchCleanup();

} // namespace clitest

#endif
