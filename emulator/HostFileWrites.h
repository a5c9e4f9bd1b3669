#ifndef NORVCLI_EMULATOR_HOSTFILEWRITES_H
#define NORVCLI_EMULATOR_HOSTFILEWRITES_H

// The emulated host stands for a driver and a controller, which run inside the tool's process but
// are not the tool: the files that keep them (the state, the journal, /proc, /sys and /dev) are no
// more bound by a file-size limit set on the tool's process than a real controller's memory is.
// While one of these lives, the process's soft limit is raised to its hard limit; a hard limit
// still holds, as a full disk would: a write past it fails (EFBIG) and the host reports it, rather
// than the signal it raises ending the process in the middle of a line or a save.

#include <csignal>
#include <sys/resource.h>

namespace emu {

class HostFileWrites {
public:
    HostFileWrites() {
        lifted_ = getrlimit(RLIMIT_FSIZE, &saved_) == 0 && saved_.rlim_cur != saved_.rlim_max;
        if (lifted_) {
            struct rlimit raised = saved_;
            raised.rlim_cur = raised.rlim_max;
            lifted_ = setrlimit(RLIMIT_FSIZE, &raised) == 0;
        }
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ignoring_ = sigaction(SIGXFSZ, &ignore, &savedAction_) == 0;
    }
    ~HostFileWrites() {
        if (ignoring_)
            sigaction(SIGXFSZ, &savedAction_, nullptr);
        if (lifted_)
            setrlimit(RLIMIT_FSIZE, &saved_);
    }

private:
    HostFileWrites(const HostFileWrites&);
    HostFileWrites& operator=(const HostFileWrites&);

    struct rlimit saved_;
    bool lifted_;
    struct sigaction savedAction_;
    bool ignoring_;
};

} // namespace emu

#endif
