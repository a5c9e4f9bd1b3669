#include "Journal.h"

#include "HostFileWrites.h"
#include "HostState.h"
#include "SideFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace emu {

namespace {

std::string journalError(const char* what, const std::string& journal) {
    return std::string(what) + " emulated host journal " + journal + ": " + strerror(errno);
}

// The journal opened (for writing: read-write, made where missing), locked (shared by readers,
// held alone by a writer, so that a torn line is taken back before anyone sees it or writes after
// it) and known to be a regular file: a FIFO in its place is not waited on, a device is no journal.
// -1 with ERROR; MISSING, when given, is set instead when there is no journal to read.
int openJournal(const std::string& stateFile, bool forWriting, std::string& error, bool* missing = nullptr) {
    const std::string journal = journalFileOf(stateFile);
    const char* what = forWriting ? "cannot write" : "cannot read";
    const int flags = forWriting ? O_RDWR | O_CREAT | O_APPEND : O_RDONLY;
    const SideAccess access(stateFile);
    int fd = access.open(journal, flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (missing && errno == ENOENT)
            *missing = true;
        else
            error = journalError(what, journal);
        return -1;
    }
    struct stat st;
    if (fstat(fd, &st) != 0) {
        error = journalError(what, journal);
        close(fd);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        error = "emulated host journal " + journal + " is not a regular file";
        close(fd);
        return -1;
    }
    if ((forWriting && !access.adopt(fd)) || !waitForLock(fd, forWriting ? LOCK_EX : LOCK_SH, journal)) {
        error = journalError(what, journal);
        close(fd);
        return -1;
    }
    return fd;
}

// Where the journal's last whole line ends (END), and the journal's length (SIZE): anything
// between is a line a run left without its break. False (errno set) when it cannot be read.
bool lastBreakEnd(int fd, off_t& end, off_t& size) {
    struct stat st;
    if (fstat(fd, &st) != 0)
        return false;
    size = end = st.st_size;
    char buf[4096];
    // Most often the last byte alone shows the journal whole.
    off_t chunk = 1;
    while (end > 0) {
        const off_t from = end > chunk ? end - chunk : 0;
        chunk = sizeof buf;
        const ssize_t n = pread(fd, buf, static_cast<size_t>(end - from), from);
        if (n < 0 && errno == EINTR)
            continue;
        if (n != end - from) {
            if (n >= 0)
                errno = EIO;
            return false;
        }
        const void* lastBreak = memrchr(buf, '\n', static_cast<size_t>(n));
        if (lastBreak) {
            end = from + (static_cast<const char*>(lastBreak) - buf) + 1;
            break;
        }
        end = from;
    }
    return true;
}

// Whether the line without its break from END to SIZE, the journal's end, is the line of a change
// the state of STATEFILE holds: its run died after the save and before the break. False with ERROR
// when the state or the journal cannot be read.
bool tailKept(const std::string& stateFile, int fd, off_t end, off_t size, bool& kept, std::string& error) {
    Host host;
    bool existed = false;
    if (!loadHost(stateFile, host, existed, error))
        return false;
    const JournalMark& mark = host.journal;
    kept = false;
    if (!existed || mark.length != static_cast<uint64_t>(size) + 1 ||
        mark.line.size() != static_cast<size_t>(size - end))
        return true;
    std::string tail(mark.line.size(), '\0');
    size_t done = 0;
    while (done < tail.size()) {
        const ssize_t n = pread(fd, &tail[done], tail.size() - done, end + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            error = journalError("cannot read", journalFileOf(stateFile));
            return false;
        }
        done += static_cast<size_t>(n);
    }
    kept = tail == mark.line;
    return true;
}

// LINE written at the journal's END, whole, or the journal cut back to END (errno says why).
bool writeWhole(int fd, off_t end, const std::string& line) {
    size_t done = 0;
    while (done < line.size()) {
        // One write of the whole line; the lock keeps what follows a short write (which ends in
        // the error that made it short) from being anyone else's.
        const ssize_t n = write(fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int why = n < 0 ? errno : ENOSPC;
            if (ftruncate(fd, end) != 0) {
                // Nothing can be done about it here; the next writer cuts the torn line off.
            }
            errno = why;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

namespace {

// The journal's end after its last whole line, where the next line goes: a line a run left
// without its break is ended when the state holds its change and cut off when it does not, so
// that no line continues it. False with ERROR when that cannot be done.
bool settleTail(int fd, const std::string& stateFile, off_t& end, std::string& error) {
    const std::string journal = journalFileOf(stateFile);
    off_t size = 0;
    if (!lastBreakEnd(fd, end, size)) {
        error = journalError("cannot write", journal);
        return false;
    }
    if (end == size)
        return true;
    bool kept = false;
    if (!tailKept(stateFile, fd, end, size, kept, error))
        return false;
    if (kept ? !writeWhole(fd, size, "\n") : ftruncate(fd, end) != 0) {
        error = journalError("cannot write", journal);
        return false;
    }
    if (kept)
        end = size + 1;
    return true;
}

// The state of STATEFILE saved as it is but for its mark of the journal, which it no longer holds.
bool forgetMark(const std::string& stateFile, std::string& error) {
    Host host;
    bool existed = false;
    if (!loadHost(stateFile, host, existed, error))
        return false;
    host.journal = JournalMark();
    return saveHost(stateFile, host, error);
}

} // namespace

namespace {

// LINE appended to the journal open (and locked for writing) on FD, as appendJournal has it.
bool appendOpen(int fd, const std::string& stateFile, const std::string& line, std::string& error,
                const JournalKeep& keep, const JournalMark& current) {
    const std::string journal = journalFileOf(stateFile);
    off_t end = 0;
    bool ok = settleTail(fd, stateFile, end, error);
    // A change's line goes without its break until the state holds the change: whatever moment the
    // run dies at, the line is whole exactly when the state saved with its mark is the one in place.
    // Any other line goes whole, in one write.
    const size_t body = !line.empty() && line.back() == '\n' ? line.size() - 1 : line.size();
    JournalMark mark;
    mark.length = static_cast<uint64_t>(end) + line.size();
    mark.line = line.substr(0, body);
    // A mark the state holds already (one left from a journal emptied or cut back since) would name
    // this line before the state holds its change, or, where a read's line is cut short at its
    // break and cannot be taken back, a line no run kept: it goes first.
    if (ok && mark.length == current.length && mark.line == current.line)
        ok = forgetMark(stateFile, error);
    if (ok && !writeWhole(fd, end, keep ? mark.line : line)) {
        error = journalError("cannot write", journal);
        ok = false;
    }
    if (ok && keep) {
        passWriteStep();
        if (!keep(mark, error)) {
            ok = false;
            // The step the line tells of did not happen: the line goes with it.
            if (ftruncate(fd, end) != 0) {
                // The line stays without its break, no line to a reader, and the next writer cuts it.
            }
        } else if (body < line.size()) {
            // Where the break cannot be written, the state's mark keeps the line all the same, and
            // the next writer ends it.
            if (writeWhole(fd, end + static_cast<off_t>(body), "\n"))
                passWriteStep();
        }
    }
    return ok;
}

// The line a replaced host leaves in the journal: whatever lines come before it are another
// host's. It stands there only while a replace is under way or was cut short.
const char kHostReplacedLine[] = "state replaced";

} // namespace

bool appendJournal(const std::string& stateFile, const std::string& line, std::string& error, const JournalKeep& keep,
                   const JournalMark& current) {
    HostFileWrites hostFiles;
    int fd = openJournal(stateFile, true, error);
    if (fd < 0)
        return false;
    const bool ok = appendOpen(fd, stateFile, line, error, keep, current);
    close(fd);
    return ok;
}

bool clearJournal(const std::string& stateFile, std::string& error) {
    HostFileWrites hostFiles;
    int fd = openJournal(stateFile, true, error);
    if (fd < 0)
        return false;
    const bool ok = ftruncate(fd, 0) == 0;
    if (!ok)
        error = journalError("cannot write", journalFileOf(stateFile));
    close(fd);
    return ok;
}

bool replaceWithJournal(const std::string& stateFile, std::string& error, const JournalKeep& replace,
                        const JournalMark& current) {
    HostFileWrites hostFiles;
    const std::string journal = journalFileOf(stateFile);
    int fd = openJournal(stateFile, true, error);
    if (fd < 0)
        return false;
    // A journal that opens but cannot be cut (an append-only file) is found before the host is
    // replaced: a cut to its own length is refused as any other, and changes nothing where it is
    // allowed.
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && ftruncate(fd, st.st_size) == 0;
    if (!ok)
        error = journalError("cannot write", journal);
    // The new host is saved as the change of a line that voids every line before it: whatever
    // moment the run dies at, a reader finds the old host with its lines or the new one with none.
    ok = ok && appendOpen(fd, stateFile, std::string(kHostReplacedLine) + "\n", error, replace, current);
    // Emptied once the line stands for it; where the cut fails after all, the line still voids them.
    if (ok && ftruncate(fd, 0) != 0) {
        // Nothing is lost: no reader sees a line of the old host either way.
    }
    close(fd);
    return ok;
}

bool readJournal(const std::string& stateFile, std::vector<std::string>& lines, bool& torn, std::string& error) {
    lines.clear();
    torn = false;
    const std::string journal = journalFileOf(stateFile);
    bool missing = false;
    int fd = openJournal(stateFile, false, error, &missing);
    if (fd < 0)
        return missing;
    std::string text;
    char buf[65536];
    while (true) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = journalError("cannot read", journal);
            close(fd);
            return false;
        }
        if (n == 0)
            break;
        text.append(buf, static_cast<size_t>(n));
    }
    size_t from = 0;
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', from)) {
        lines.push_back(text.substr(from, at - from));
        from = at + 1;
    }
    bool kept = false;
    if (from < text.size() &&
        !tailKept(stateFile, fd, static_cast<off_t>(from), static_cast<off_t>(text.size()), kept, error)) {
        close(fd);
        return false;
    }
    close(fd);
    if (kept)
        lines.push_back(text.substr(from));
    torn = from < text.size() && !kept;
    const auto replaced = std::find(lines.rbegin(), lines.rend(), std::string(kHostReplacedLine));
    if (replaced != lines.rend())
        lines.erase(lines.begin(), replaced.base());
    return true;
}

void reportHostFailure(const std::string& error) {
    fprintf(stderr, "emulated host: %s\n", error.c_str());
    errno = EIO;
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
    std::string error;
    if (!appendJournal(s->stateFile, osWriteLine(s->path, buf, size), error)) {
        reportHostFailure(error);
        return 0;
    }
    HostFileWrites hostFiles;
    size_t n = fwrite(buf, 1, size, s->real);
    // What the file did not take is no write: the caller learns it at its own flush or close, as
    // from the kernel's file, instead of taking the bytes for written.
    if (fflush(s->real) != 0)
        return -1;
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
