#ifndef NORVCLI_EMULATOR_SIDEFILES_H
#define NORVCLI_EMULATOR_SIDEFILES_H

// The files beside a state file (its lock, its journal, its sandbox with the trees, locks and
// nodes inside) are the host's as much as the state is. Whichever run makes them, they belong to
// the state's owner and take their access from the state's: a host made and used by one user and
// changed once by root stays its owner's, and whoever may read the state may read them. Only
// root can give a file away; another user's run makes them with the state's access alone.
//
// Their locks are waited for in the open: a wait of more than a moment says what it waits for and
// who holds it.

#include <string>
#include <sys/types.h>

namespace emu {

class SideAccess {
public:
    // As the state file STATEFILE is now. Files beside a state not written yet (or beside none)
    // are made as this process makes its files: its own, 0644, under its umask.
    explicit SideAccess(const std::string& stateFile);

    // Read and write for the owner, and the state's own read and write bits for group and others.
    mode_t fileMode() const { return fileMode_; }
    // The same, with search wherever read or write is given.
    mode_t dirMode() const { return dirMode_; }

    // Gives the side file FD (PATH, for links and trees) that this process made or rewrote the
    // mode of its kind, and the state's owner where root made it for another user: false (errno
    // set) when root cannot. Another run changes the mode of its own files alone, where it can.
    // Nothing changes where there is no state to follow.
    bool adopt(int fd) const;
    bool adoptPath(const std::string& path) const;
    // DIR and everything below it (links themselves, not what they lead to).
    bool adoptTree(const std::string& dir) const;

    // Opens the side file PATH as open(2) does with FLAGS, making it where it is missing when
    // O_CREAT is among them. A file root makes for another user's host has no name until it is
    // the owner's: a run killed at any moment leaves none at PATH that the owner cannot open.
    // The caller adopts the file as ever. -1 with errno.
    int open(const std::string& path, int flags) const;

private:
    bool follows_;   // a state there is to follow
    bool givesAway_; // root, for a state that another user owns
    uid_t uid_;
    gid_t gid_;
    mode_t fileMode_;
    mode_t dirMode_;
};

// Takes the lock of FD (OPERATION: LOCK_EX or LOCK_SH) of the lock file LOCKFILE. Once the wait
// has gone on for a while it is said on standard error, with the process that holds the lock: as
// the kernel lists it, else as its holder wrote it at the start of the file. False (errno set)
// when the lock cannot be taken.
bool waitForLock(int fd, int operation, const std::string& lockFile);

// The line a lock file opens with, "holder PID\n" (PID 0 while no one holds it), written by the
// holder alone, once it holds the lock: a waiter never writes it.
const char kLockHolderLayout[] = "holder %10ld\n";
const size_t kLockHolderSize = 6 + 1 + 10 + 1;
void writeLockHolder(int fd, long pid);

} // namespace emu

#endif
