#include "Journal.h"

#include "HostState.h"

#include <fcntl.h>
#include <unistd.h>

namespace emu {

void appendJournal(const std::string& stateFile, const std::string& line) {
    // One write of a whole line with O_APPEND: lines of two runs at once never interleave.
    int fd = open(journalFileOf(stateFile).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    ssize_t ignored = write(fd, line.data(), line.size());
    (void)ignored;
    close(fd);
}

} // namespace emu
