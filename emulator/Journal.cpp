#include "Journal.h"

#include "HostState.h"

#include <fcntl.h>
#include <unistd.h>

namespace emu {

void appendJournal(const std::string& stateFile, const std::string& line) {
    // One write of a whole line with O_APPEND: lines of two runs at once never interleave. A FIFO
    // put in the journal's place is not waited on.
    int fd = open(journalFileOf(stateFile).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0)
        return;
    ssize_t ignored = write(fd, line.data(), line.size());
    (void)ignored;
    close(fd);
}

std::string osWriteLine(const std::string& path, const char* text, size_t length) {
    std::string line = "os write " + path + " ";
    for (size_t i = 0; i < length; ++i) {
        if (text[i] == '\n')
            line += "\\n";
        else if (text[i] == '\\')
            line += "\\\\";
        else
            line += text[i];
    }
    return line + "\n";
}

bool journaledPath(const std::string& path) {
    return path.compare(0, 5, "/sys/") == 0 || path.compare(0, 6, "/proc/") == 0;
}

namespace {

struct JournaledStream {
    FILE* real;
    std::string stateFile;
    std::string path;
};

ssize_t streamRead(void* cookie, char* buf, size_t size) {
    FILE* real = static_cast<JournaledStream*>(cookie)->real;
    size_t n = fread(buf, 1, size, real);
    return n == 0 && ferror(real) ? -1 : static_cast<ssize_t>(n);
}

ssize_t streamWrite(void* cookie, const char* buf, size_t size) {
    JournaledStream* s = static_cast<JournaledStream*>(cookie);
    appendJournal(s->stateFile, osWriteLine(s->path, buf, size));
    size_t n = fwrite(buf, 1, size, s->real);
    fflush(s->real);
    // A stream's write function reports a failure as no byte written.
    return static_cast<ssize_t>(n);
}

int streamSeek(void* cookie, off64_t* position, int whence) {
    FILE* real = static_cast<JournaledStream*>(cookie)->real;
    if (fseeko(real, *position, whence) != 0)
        return -1;
    *position = ftello(real);
    return 0;
}

int streamClose(void* cookie) {
    JournaledStream* s = static_cast<JournaledStream*>(cookie);
    int rc = fclose(s->real);
    delete s;
    return rc;
}

} // namespace

FILE* journaledStream(FILE* real, const std::string& stateFile, const std::string& path, const char* mode) {
    if (!real)
        return nullptr;
    JournaledStream* s = new JournaledStream{real, stateFile, path};
    cookie_io_functions_t functions = {streamRead, streamWrite, streamSeek, streamClose};
    FILE* wrapped = fopencookie(s, mode, functions);
    if (!wrapped) {
        fclose(real);
        delete s;
    }
    return wrapped;
}

} // namespace emu
