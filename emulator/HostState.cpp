#include "HostState.h"

#include "HostBounds.h"
#include "HostFileWrites.h"
#include "JsonTape.h"
#include "SideFiles.h"
#include "StateText.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace emu {

namespace {

using Json = nlohmann::json;

// Where a value sits in the state ("controllers[0].hostNumber"): a chain of the fields and
// list places walked, spelled out only when a value is refused. A large host has hundreds of
// thousands of fields, and building each one's name up front costs more than reading it.
struct FieldPath {
    const FieldPath* parent;
    const char* name; // null for a list place
    size_t index;

    std::string text() const {
        std::string head = parent ? parent->text() : std::string();
        if (!name)
            return head + "[" + std::to_string(index) + "]";
        return head.empty() ? std::string(name) : head + "." + name;
    }
};

// A text as a JSON string, escaped as the JSON library escapes it: the short escapes, \\u00xx
// for the other control characters, everything else as it is.
void appendJsonText(std::string& out, const std::string& text) {
    static const char kHex[] = "0123456789abcdef";
    out += '"';
    for (size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c >= 0x80) {
            // A byte that starts no UTF-8 sequence is written as the character of its value, so
            // the file stays JSON that the next run can read.
            const size_t n = utf8SequenceLength(text, i);
            if (n == 0) {
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 0xF];
            } else {
                out.append(text, i, n);
                i += n - 1;
            }
            continue;
        }
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 0xF];
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
}

// A text of the state: itself when it is UTF-8, else an object of its bytes (JSON carries no
// others), laid out as the library lays out an object.
void appendStateText(std::string& out, size_t depth, const std::string& text) {
    if (isUtf8(text)) {
        appendJsonText(out, text);
        return;
    }
    out += "{\n";
    out.append(depth + 1, ' ');
    appendJsonText(out, kTextBytesKey);
    out += ": ";
    appendJsonText(out, bytesToHex(text));
    out += '\n';
    out.append(depth, ' ');
    out += '}';
}

// The same form as a JSON value, for the values that `set` is given.
Json textToJson(const std::string& text) {
    if (isUtf8(text))
        return text;
    Json o = Json::object();
    o[kTextBytesKey] = bytesToHex(text);
    return o;
}

// Reads a record from JSON through its describe() list; stops at the first bad field.
class Reader {
public:
    Reader(const JsonTape& tape, size_t object, const FieldPath* path, std::string& error)
        : tape_(tape), object_(object), path_(path), error_(error) {}

    template <class T>
    void field(const char* name, T& value) {
        if (!error_.empty())
            return;
        const size_t found = tape_.member(object_, name);
        if (found == JsonTape::npos)
            return;
        const FieldPath path = {path_, name, 0};
        read(found, path, value);
    }

private:
    void fail(const FieldPath& path, const char* what) {
        if (error_.empty())
            error_ = path.text() + ": " + what;
    }
    JsonTape::Kind kind(size_t v) const { return tape_.at(v).kind; }
    bool readUnsigned(size_t v, const FieldPath& path, uint64_t max, uint64_t& out) {
        if (kind(v) == JsonTape::Unsigned) {
            out = tape_.at(v).bits;
        } else if (kind(v) == JsonTape::Signed) {
            fail(path, "expected a number that is not negative");
            return false;
        } else if (kind(v) == JsonTape::Text) {
            // Opcodes and bit fields read best in hexadecimal.
            const std::string s = tape_.text(v);
            char* end = nullptr;
            errno = 0;
            out = strtoull(s.c_str(), &end, 0);
            if (s.empty() || *end != '\0' || errno != 0 || s[0] == '-') {
                fail(path, "expected a number");
                return false;
            }
        } else {
            fail(path, "expected a number");
            return false;
        }
        if (out > max) {
            fail(path, "number out of range");
            return false;
        }
        return true;
    }
    // A whole number of either sign; one past INT64_MAX is out of range, not a negative number.
    bool readWhole(size_t v, const FieldPath& path, int64_t min, int64_t max, int64_t& out) {
        const JsonTape::Value& value = tape_.at(v);
        if (value.kind != JsonTape::Unsigned && value.kind != JsonTape::Signed) {
            fail(path, "expected a whole number");
            return false;
        }
        const bool fits = value.kind == JsonTape::Signed ? static_cast<int64_t>(value.bits) >= min
                                                         : value.bits <= static_cast<uint64_t>(max);
        out = static_cast<int64_t>(value.bits);
        if (!fits || out > max) {
            fail(path, "number out of range");
            return false;
        }
        return true;
    }
    void read(size_t v, const FieldPath& path, uint32_t& out) {
        uint64_t n;
        if (readUnsigned(v, path, UINT32_MAX, n))
            out = static_cast<uint32_t>(n);
    }
    void read(size_t v, const FieldPath& path, uint64_t& out) {
        uint64_t n;
        if (readUnsigned(v, path, UINT64_MAX, n))
            out = n;
    }
    void read(size_t v, const FieldPath& path, int32_t& out) {
        int64_t n;
        if (readWhole(v, path, INT32_MIN, INT32_MAX, n))
            out = static_cast<int32_t>(n);
    }
    void read(size_t v, const FieldPath& path, int64_t& out) {
        int64_t n;
        if (readWhole(v, path, INT64_MIN, INT64_MAX, n))
            out = n;
    }
    void read(size_t v, const FieldPath& path, bool& out) {
        if (kind(v) != JsonTape::True && kind(v) != JsonTape::False)
            fail(path, "expected true or false");
        else
            out = kind(v) == JsonTape::True;
    }
    void read(size_t v, const FieldPath& path, std::string& out) {
        if (kind(v) == JsonTape::Text) {
            out = tape_.text(v);
            return;
        }
        size_t bytes = kind(v) == JsonTape::Object ? tape_.member(v, kTextBytesKey) : JsonTape::npos;
        if (bytes == JsonTape::npos || kind(bytes) != JsonTape::Text || !hexToBytes(tape_.text(bytes), out))
            fail(path, "expected a text");
    }
    template <class T>
    void read(size_t v, const FieldPath& path, std::vector<T>& out) {
        if (kind(v) != JsonTape::List) {
            fail(path, "expected a list");
            return;
        }
        std::vector<T> items(tape_.items(v));
        size_t i = 0;
        for (size_t item = tape_.firstItem(v); item != JsonTape::npos && error_.empty();
             item = tape_.nextItem(v, item), ++i) {
            const FieldPath place = {&path, nullptr, i};
            read(item, place, items[i]);
        }
        if (error_.empty())
            out.swap(items);
    }
    template <class T>
    void read(size_t v, const FieldPath& path, T& record) {
        if (kind(v) != JsonTape::Object) {
            fail(path, "expected an object");
            return;
        }
        Reader inner(tape_, v, &path, error_);
        describe(inner, record);
    }

    const JsonTape& tape_;
    size_t object_;
    const FieldPath* path_;
    std::string& error_;
};

// Writes a record as JSON through its describe() list straight into one text, in the layout of
// the JSON library's one-space indented form (members in name order), so a state written here and
// one written by the library read the same. No tree is built: a large host's save is mostly
// the time it takes to build one.
class Writer {
public:
    template <class T>
    void field(const char* name, const T& value) {
        fields_.push_back(Field{name, &value, &put<T>});
    }

    static void record(std::string& out, size_t depth, const void* value, void (*describeInto)(Writer&, const void*)) {
        Writer w;
        describeInto(w, value);
        std::sort(w.fields_.begin(), w.fields_.end(),
                  [](const Field& a, const Field& b) { return strcmp(a.name, b.name) < 0; });
        if (w.fields_.empty()) {
            out += "{}";
            return;
        }
        out += "{\n";
        for (size_t i = 0; i < w.fields_.size(); ++i) {
            out.append(depth + 1, ' ');
            appendJsonText(out, w.fields_[i].name);
            out += ": ";
            w.fields_[i].put(out, depth + 1, w.fields_[i].value);
            out += i + 1 < w.fields_.size() ? ",\n" : "\n";
        }
        out.append(depth, ' ');
        out += '}';
    }
    template <class T>
    static void put(std::string& out, size_t depth, const void* value) {
        putValue(out, depth, *static_cast<const T*>(value));
    }

private:
    struct Field {
        const char* name;
        const void* value;
        void (*put)(std::string&, size_t, const void*);
    };

    static void putValue(std::string& out, size_t, uint32_t v) { out += std::to_string(v); }
    static void putValue(std::string& out, size_t, uint64_t v) { out += std::to_string(v); }
    static void putValue(std::string& out, size_t, int32_t v) { out += std::to_string(v); }
    static void putValue(std::string& out, size_t, int64_t v) { out += std::to_string(v); }
    static void putValue(std::string& out, size_t, bool v) { out += v ? "true" : "false"; }
    static void putValue(std::string& out, size_t depth, const std::string& v) { appendStateText(out, depth, v); }
    template <class T>
    static void putValue(std::string& out, size_t depth, const std::vector<T>& v) {
        if (v.empty()) {
            out += "[]";
            return;
        }
        out += "[\n";
        for (size_t i = 0; i < v.size(); ++i) {
            out.append(depth + 1, ' ');
            putValue(out, depth + 1, v[i]);
            out += i + 1 < v.size() ? ",\n" : "\n";
        }
        out.append(depth, ' ');
        out += ']';
    }
    template <class T>
    static void putValue(std::string& out, size_t depth, const T& value) {
        record(out, depth, &value, &describeRecord<T>);
    }
    template <class T>
    static void describeRecord(Writer& w, const void* value) {
        describe(w, *const_cast<T*>(static_cast<const T*>(value)));
    }

    std::vector<Field> fields_;
};

std::string errnoText(const std::string& what, const std::string& file) {
    return what + " " + file + ": " + strerror(errno);
}

bool writeAll(int fd, const char* data, size_t len) {
    while (len > 0) {
        ssize_t n = write(fd, data, len);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        len -= static_cast<size_t>(n);
    }
    return true;
}

std::string dirOf(const std::string& file) {
    size_t slash = file.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : file.substr(0, slash);
}

} // namespace

std::string hostToJson(const Host& host) {
    std::string text;
    Writer::put<Host>(text, 0, &host);
    text += '\n';
    return text;
}

bool parseHost(const std::string& text, Host& host, std::string& error) {
    JsonTape tape;
    std::string why;
    if (!tape.parse(text, why)) {
        error = "not valid JSON (" + why + ")";
        return false;
    }
    if (tape.at(0).kind != JsonTape::Object) {
        error = "the top level is not an object";
        return false;
    }
    Host parsed;
    std::string fieldError;
    Reader r(tape, 0, nullptr, fieldError);
    describe(r, parsed);
    if (!fieldError.empty()) {
        error = fieldError;
        return false;
    }
    if (!eventAndStatisticsFit(parsed, error))
        return false;
    if (parsed.formatVersion != 1) {
        error = "formatVersion: this emulator reads version 1";
        return false;
    }
    if (!withinRecordBounds(parsed, error))
        return false;
    host = std::move(parsed);
    return true;
}

namespace {

std::string notRegularText(const std::string& file) { return "emulated host state " + file + " is not a regular file"; }

std::string joinedPath(const std::string& dir, const std::string& name) {
    return dir == "/" ? "/" + name : dir + "/" + name;
}

// The kernel's limit on the links one lookup follows.
const int kMaxLinks = 40;

} // namespace

bool resolveStateFile(const std::string& spelled, std::string& resolved, std::string& error) {
    std::string path = spelled;
    if (!path.empty() && path[0] != '/') {
        char cwd[PATH_MAX];
        if (!getcwd(cwd, sizeof cwd)) {
            error = errnoText("cannot find emulated host state", spelled);
            return false;
        }
        path = joinedPath(cwd, path);
    }
    // The links of the last part are followed here, not by realpath: a link may lead to a state
    // not written yet.
    for (int links = 0;; ++links) {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0) {
            if (errno != ENOENT) {
                error = errnoText("cannot find emulated host state", spelled);
                return false;
            }
            break;
        }
        if (!S_ISLNK(st.st_mode)) {
            if (!S_ISREG(st.st_mode)) {
                error = notRegularText(spelled);
                return false;
            }
            break;
        }
        char target[PATH_MAX];
        const ssize_t n = links < kMaxLinks ? readlink(path.c_str(), target, sizeof target - 1) : -1;
        if (links >= kMaxLinks)
            errno = ELOOP;
        if (n < 0) {
            error = errnoText("cannot find emulated host state", spelled);
            return false;
        }
        target[n] = '\0';
        path = target[0] == '/' ? std::string(target) : joinedPath(dirOf(path), target);
    }
    const size_t slash = path.rfind('/');
    const std::string name = path.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") {
        error = notRegularText(spelled);
        return false;
    }
    char dir[PATH_MAX];
    if (!realpath(dirOf(path).c_str(), dir)) {
        error = errnoText("cannot find emulated host state", spelled);
        return false;
    }
    resolved = joinedPath(dir, name);
    return true;
}

namespace {

std::string lockFileOf(const std::string& stateFile) { return stateFile + ".lock"; }

// The lock file says who holds the lock now, which state file the last save wrote and which one
// a save under way is about to put in its place, in a fixed layout so that a rewrite never leaves
// it shorter and a reader without the lock sees one or the other whole:
// "holder PID\nstate DEV INO\nnext DEV INO\n", PID 0 while no one holds it (the holder line every
// lock file of the host opens with, SideFiles.h). The next file is named before the rename and
// the state after it, so that a save killed between any two of its steps leaves a record that
// names the file at the path, whichever it is.
struct LockRecord {
    long holder = 0;
    unsigned long long dev = 0, ino = 0;         // 0 0: no save named its file yet
    unsigned long long nextDev = 0, nextIno = 0; // 0 0: no save under way
};
const char kLockRecordLayout[] = "holder %10ld\nstate %20llu %20llu\nnext %20llu %20llu\n";
const size_t kLockRecordSize = 6 + 1 + 10 + 1 + 5 + 1 + 20 + 1 + 20 + 1 + 4 + 1 + 20 + 1 + 20 + 1;

bool readLockRecord(int fd, LockRecord& record) {
    char text[kLockRecordSize + 1];
    const ssize_t n = pread(fd, text, kLockRecordSize, 0);
    if (n != static_cast<ssize_t>(kLockRecordSize))
        return false;
    text[n] = '\0';
    return sscanf(text, "holder %ld\nstate %llu %llu\nnext %llu %llu\n", &record.holder, &record.dev, &record.ino,
                  &record.nextDev, &record.nextIno) == 5;
}

// False (errno set) when the record could not be written whole. A lock file that cannot say who
// holds it still locks: the waiters and loads only learn less. One that cannot name the file a save
// puts in place fails the save (see saveHost).
bool writeLockRecord(int fd, const LockRecord& record) {
    HostFileWrites hostFiles;
    char text[kLockRecordSize + 1];
    snprintf(text, sizeof text, kLockRecordLayout, record.holder, record.dev, record.ino, record.nextDev,
             record.nextIno);
    const ssize_t written = pwrite(fd, text, kLockRecordSize, 0);
    if (written >= 0 && written != static_cast<ssize_t>(kLockRecordSize))
        errno = ENOSPC;
    return written == static_cast<ssize_t>(kLockRecordSize);
}

bool namesFile(unsigned long long dev, unsigned long long ino, const struct stat& st) {
    return dev == static_cast<unsigned long long>(st.st_dev) && ino == static_cast<unsigned long long>(st.st_ino);
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

std::string replacedText(const std::string& file) {
    return "emulated host state " + file + " was replaced while in use; its changes are not written over it";
}

} // namespace

bool StateMark::keptTo(const std::string& file, std::string& error) const {
    if (use_ != KeepsToItsFile || read_ == Unread || file != file_)
        return true;
    struct stat now;
    if (lstat(file.c_str(), &now) != 0) {
        if (errno != ENOENT || read_ == ReadAbsent)
            return true; // the load says what else keeps it from the file
        error = "emulated host state " + file + " was removed while in use; it is not made again";
        return false;
    }
    // The path was free of links when the run started: a link there now leads to another file.
    if (S_ISLNK(now.st_mode)) {
        error = replacedText(file);
        return false;
    }
    if (read_ == ReadFile && sameFile(now, seen_))
        return true;
    // Anything but the file the last save wrote came from elsewhere. A lock file that names no
    // file (made again since, or by an older writer) cannot tell, and the file is taken up.
    LockRecord record;
    const int fd = open(lockFileOf(file).c_str(), O_RDONLY | O_CLOEXEC);
    const bool named = fd >= 0 && readLockRecord(fd, record) && (record.dev != 0 || record.ino != 0);
    if (fd >= 0)
        close(fd);
    if (!named || namesFile(record.dev, record.ino, now) || namesFile(record.nextDev, record.nextIno, now))
        return true;
    error = replacedText(file);
    return false;
}

bool loadHost(const std::string& file, Host& host, bool& existed, std::string& error, StateMark* mark) {
    existed = false;
    if (mark) {
        if (!mark->keptTo(file, error))
            return false;
        mark->forget();
    }
    struct stat st;
    if (stat(file.c_str(), &st) != 0) {
        if (errno == ENOENT) {
            host = defaultHost();
            if (mark) {
                mark->read_ = StateMark::ReadAbsent;
                mark->file_ = file;
            }
            return true;
        }
        error = errnoText("cannot read emulated host state", file);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = notRegularText(file);
        return false;
    }
    // Without waiting: a FIFO or a device put there since the look above is refused, not read.
    int fd = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 || fstat(fd, &st) != 0) {
        error = errnoText("cannot read emulated host state", file);
        if (fd >= 0)
            close(fd);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        close(fd);
        error = notRegularText(file);
        return false;
    }
    existed = true;
    std::string text;
    text.reserve(static_cast<size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n == 0)
            break;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = errnoText("cannot read emulated host state", file);
            close(fd);
            return false;
        }
        text.append(buf, static_cast<size_t>(n));
    }
    std::string why;
    if (!parseHost(text, host, why)) {
        close(fd);
        error = unusableStateText(file, why);
        return false;
    }
    if (mark) {
        mark->fd_ = fd;
        mark->seen_ = st;
        mark->read_ = StateMark::ReadFile;
        mark->file_ = file;
    } else {
        close(fd);
    }
    return true;
}

bool StateMark::current(const std::string& file) const {
    struct stat now;
    // The size and time of change catch a writer that wrote into the file after all.
    return fd_ >= 0 && stat(file.c_str(), &now) == 0 && now.st_dev == seen_.st_dev && now.st_ino == seen_.st_ino &&
           now.st_size == seen_.st_size && now.st_mtim.tv_sec == seen_.st_mtim.tv_sec &&
           now.st_mtim.tv_nsec == seen_.st_mtim.tv_nsec;
}

void StateMark::take(const std::string& file) {
    forget();
    int fd = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return;
    }
    fd_ = fd;
    seen_ = st;
    read_ = ReadFile;
    file_ = file;
}

void StateMark::forget() {
    if (fd_ >= 0)
        close(fd_);
    fd_ = -1;
}

namespace {
// Locks are per open file: a second lock from this process would wait on the first, so nested
// holders (a norvemu change around its save) share the outer one.
int gLockFd = -1;
int gLockDepth = 0;
std::string gLockedFile; // the state file whose lock gLockFd holds
} // namespace

StateLock::StateLock(const std::string& file) : fd_(-1) {
    if (gLockDepth > 0) {
        ++gLockDepth;
        fd_ = gLockFd;
        return;
    }
    const std::string lockFile = lockFileOf(file);
    const SideAccess access(file);
    int fd = access.open(lockFile, O_RDWR | O_CREAT | O_CLOEXEC);
    if (fd < 0 || !access.adopt(fd) || !waitForLock(fd, LOCK_EX, lockFile)) {
        error_ = errnoText("cannot take emulated host lock", lockFile);
        if (fd >= 0)
            close(fd);
        return;
    }
    LockRecord record;
    if (!readLockRecord(fd, record))
        record = LockRecord();
    record.holder = static_cast<long>(getpid());
    writeLockRecord(fd, record);
    gLockFd = fd_ = fd;
    gLockDepth = 1;
    gLockedFile = file;
}

StateLock::~StateLock() {
    if (fd_ < 0)
        return;
    if (--gLockDepth == 0) {
        LockRecord record;
        if (readLockRecord(gLockFd, record)) {
            record.holder = 0;
            writeLockRecord(gLockFd, record);
        }
        close(gLockFd); // closing drops the lock
        gLockFd = -1;
    }
}

bool syncsToDisk() {
    const char* off = getenv("NORVEMU_NO_FSYNC");
    return !(off && *off && strcmp(off, "0") != 0);
}

namespace {

// Whether this process may change the state file ST describes. Root may write anything, so a file
// that no one may write is taken as one that is not to be changed, as careful programs do.
bool mayChange(const std::string& file, const struct stat& st) {
    if (geteuid() == 0) {
        errno = EACCES;
        return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
    }
    return access(file.c_str(), W_OK) == 0;
}

// The temporary FD takes over the owner and mode of the state file ST describes: owner first, as
// a change of owner drops the set-id bits.
bool takeOverOwnerAndMode(int fd, const struct stat& st) {
    struct stat now;
    if (fstat(fd, &now) != 0)
        return false;
    if ((now.st_uid != st.st_uid || now.st_gid != st.st_gid) && fchown(fd, st.st_uid, st.st_gid) != 0)
        return false;
    return fchmod(fd, st.st_mode & 07777) == 0;
}

} // namespace

bool mayChangeState(const std::string& file) {
    struct stat st;
    return lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || mayChange(file, st);
}

void passWriteStep() {
    const char* at = getenv("NORVEMU_CRASH_AFTER_STEP");
    if (!at || !*at)
        return;
    // Counted per process: a child forked in the middle of a count starts its own.
    static pid_t counter = 0;
    static long passed = 0;
    if (counter != getpid()) {
        counter = getpid();
        passed = 0;
    }
    if (++passed == atol(at))
        raise(SIGKILL);
}

bool saveHost(const std::string& file, const Host& host, std::string& error, const SaveInterrupt& interrupt) {
    auto stopAfter = [&](SaveStep step) {
        passWriteStep();
        return interrupt && !interrupt(step);
    };
    HostFileWrites hostFiles;
    StateLock lock(file);
    if (!lock.held()) {
        error = lock.error();
        return false;
    }
    if (stopAfter(SaveLocked))
        return false;
    struct stat old;
    const bool replacing = lstat(file.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    if (replacing && !mayChange(file, old)) {
        error = errnoText("cannot write emulated host state", file);
        return false;
    }
    // One fixed temporary name is safe under the lock, and a crash leaves at most that one behind.
    std::string temp = file + ".tmp";
    // What is left at the temporary's name is written over only when it is a plain file: a link
    // would send the state elsewhere, a FIFO would block the save. Until it has the state's own
    // mode, only its writer may read it.
    const int tempFlags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    int fd = open(temp.c_str(), tempFlags, replacing ? 0600 : 0644);
    // A temporary that a dead run of another user left (its own, only its writer's) is no wall:
    // the directory is the state's, and under the lock no one else writes the name.
    if (fd < 0 && (errno == EACCES || errno == EPERM) && unlink(temp.c_str()) == 0)
        fd = open(temp.c_str(), tempFlags, replacing ? 0600 : 0644);
    struct stat st;
    if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        close(fd);
        fd = -1;
        errno = EINVAL;
    }
    if (fd < 0) {
        error = errnoText("cannot write emulated host state", temp);
        return false;
    }
    if (stopAfter(SaveTempOpened)) {
        close(fd);
        return false;
    }
    if (replacing && !takeOverOwnerAndMode(fd, old)) {
        error = errnoText("cannot keep the owner and mode of emulated host state", file);
        close(fd);
        unlink(temp.c_str());
        return false;
    }
    std::string text = hostToJson(host);
    size_t half = text.size() / 2;
    bool ok = writeAll(fd, text.data(), half);
    if (ok && stopAfter(SaveHalfWritten)) {
        close(fd);
        return false;
    }
    ok = ok && writeAll(fd, text.data() + half, text.size() - half);
    if (ok && stopAfter(SaveWritten)) {
        close(fd);
        return false;
    }
    const bool sync = syncsToDisk();
    ok = ok && (!sync || fsync(fd) == 0);
    if (close(fd) != 0)
        ok = false;
    if (!ok) {
        error = errnoText("cannot write emulated host state", temp);
        unlink(temp.c_str());
        return false;
    }
    if (stopAfter(SaveSynced))
        return false;
    // The runs that read the file before tell by the record that the new one is a save, not another
    // host: it names the new file before the rename, and as the state once it is done.
    LockRecord record;
    const bool recorded = gLockedFile == file && readLockRecord(gLockFd, record);
    // A file put in place without its name there would be another host to the runs that read the
    // state before: a record that cannot name it fails the save.
    if (recorded) {
        record.holder = static_cast<long>(getpid());
        record.nextDev = static_cast<unsigned long long>(st.st_dev);
        record.nextIno = static_cast<unsigned long long>(st.st_ino);
        if (!writeLockRecord(gLockFd, record)) {
            error = errnoText("cannot write emulated host lock", lockFileOf(file));
            unlink(temp.c_str());
            return false;
        }
    }
    if (stopAfter(SaveNamed))
        return false;
    if (rename(temp.c_str(), file.c_str()) != 0) {
        error = errnoText("cannot replace emulated host state", file);
        unlink(temp.c_str());
        if (recorded) {
            record.nextDev = record.nextIno = 0;
            // A record left naming a file that never came still names the one in place.
            writeLockRecord(gLockFd, record);
        }
        return false;
    }
    if (stopAfter(SaveRenamed))
        return false;
    if (gLockedFile == file) {
        record.holder = static_cast<long>(getpid());
        record.dev = static_cast<unsigned long long>(st.st_dev);
        record.ino = static_cast<unsigned long long>(st.st_ino);
        record.nextDev = record.nextIno = 0;
        // Where this cannot be written, the record names the new file as the next one all the same.
        writeLockRecord(gLockFd, record);
    }
    if (stopAfter(SaveRecorded))
        return false;
    // The rename itself must reach the disk before the save counts as done.
    int dfd = sync ? open(dirOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    if (dfd >= 0) {
        fsync(dfd);
        close(dfd);
    }
    stopAfter(SaveDone);
    return true;
}

namespace {
const unsigned kFirstDriveId = 8;
const unsigned kFirstEnclosureId = 32;
const unsigned kMaxEnclosures = 8;
const unsigned kDrivesBeforeEnclosures = kFirstEnclosureId - kFirstDriveId;
} // namespace

namespace {

Json* walkTo(Json& root, const std::string& path) {
    Json* at = &root;
    size_t from = 0;
    while (true) {
        size_t dot = path.find('.', from);
        const std::string part = path.substr(from, dot == std::string::npos ? std::string::npos : dot - from);
        if (at->is_array()) {
            char* end = nullptr;
            unsigned long idx = strtoul(part.c_str(), &end, 10);
            if (part.empty() || *end || idx >= at->size())
                return nullptr;
            at = &(*at)[idx];
        } else if (at->is_object() && at->contains(part)) {
            at = &(*at)[part];
        } else {
            return nullptr;
        }
        if (dot == std::string::npos)
            return at;
        from = dot + 1;
    }
}

} // namespace

struct FieldReader::Tree {
    Json root;
};

FieldReader::FieldReader(const Host& host) : tree_(new Tree{Json::parse(hostToJson(host))}) {}

FieldReader::~FieldReader() { delete tree_; }

bool FieldReader::read(const std::string& path, std::string& out) const {
    const Json* v = walkTo(tree_->root, path);
    if (!v)
        return false;
    out = v->is_string() ? v->get<std::string>() : v->dump();
    return true;
}

bool readField(const Host& host, const std::string& path, std::string& out) {
    return FieldReader(host).read(path, out);
}

bool changeFields(Host& host, const std::vector<std::pair<std::string, std::string>>& pairs, std::string& error) {
    Json root = Json::parse(hostToJson(host));
    std::string paths;
    for (const auto& pair : pairs) {
        Json* v = walkTo(root, pair.first);
        if (!v) {
            error = "no such field: " + pair.first;
            return false;
        }
        try {
            *v = Json::parse(pair.second);
        } catch (const Json::parse_error&) {
            *v = textToJson(pair.second);
        }
        paths += (paths.empty() ? "" : ", ") + pair.first;
    }
    Host changed;
    if (!parseHost(root.dump(), changed, error)) {
        error = "cannot set " + paths + ": " + error;
        return false;
    }
    host = changed;
    return true;
}

namespace {
// Base-36 digits of N, WIDTH of them (the lowest), as serial numbers are spelled.
std::string base36(uint32_t n, size_t width) {
    static const char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string text(width, '0');
    for (size_t i = width; i > 0; --i, n /= 36)
        text[i - 1] = kDigits[n % 36];
    return text;
}
// A drive's world-wide name: NAA 5 and the emulated maker's id above the host's identity (20
// bits), the controller (5), the drive's number (8) and room for four paths (2).
const uint64_t kDriveWwnBase = 0x5000EEE000000000ULL;
const unsigned kWwnHostShift = 15, kWwnControllerShift = 10, kWwnDriveShift = 2;
const uint32_t kWwnHostMask = 0xFFFFF, kWwnControllerMask = 0x1F, kWwnDriveMask = 0xFF;
// Serial numbers: "Z", three characters of the host's identity, four of the drive's place.
const uint32_t kSerialHostSpan = 36 * 36 * 36;

uint64_t controllerWwnPrefix(uint32_t hostId, unsigned controller) {
    return kDriveWwnBase | (static_cast<uint64_t>(hostId & kWwnHostMask) << kWwnHostShift) |
           (static_cast<uint64_t>(controller & kWwnControllerMask) << kWwnControllerShift);
}
} // namespace

DriveNames driveNames(uint32_t hostId, unsigned controller, unsigned number) {
    DriveNames names;
    names.serial = "Z" + base36(hostId % kSerialHostSpan, 3) +
                   base36((controller & kWwnControllerMask) * kDriveNumbersPerController +
                              number % kDriveNumbersPerController,
                          4);
    names.sasAddress = controllerWwnPrefix(hostId, controller) |
                       (static_cast<uint64_t>(number & kWwnDriveMask) << kWwnDriveShift);
    return names;
}

bool freeDriveNumber(const Controller& c, uint32_t hostId, unsigned controller, unsigned& number) {
    const uint64_t prefix = controllerWwnPrefix(hostId, controller);
    const uint64_t numberBits = static_cast<uint64_t>(kWwnDriveMask) << kWwnDriveShift | 3;
    std::vector<bool> used(kDriveNumbersPerController, false);
    unsigned next = 0;
    for (const Drive& d : c.drives)
        if ((d.sasAddress & ~numberBits) == prefix) {
            const unsigned n = static_cast<unsigned>((d.sasAddress >> kWwnDriveShift) & kWwnDriveMask);
            used[n] = true;
            next = std::max(next, n + 1);
        }
    // After the highest, as a new drive's name would be; once the numbers run out, the lowest
    // that no drive present holds.
    if (next < kDriveNumbersPerController) {
        number = next;
        return true;
    }
    for (unsigned n = 0; n < kDriveNumbersPerController; ++n)
        if (!used[n]) {
            number = n;
            return true;
        }
    return false;
}

void populateController(Controller& c, unsigned index, unsigned nEnclosures, unsigned nDrives, uint32_t hostId) {
    char text[64];
    snprintf(text, sizeof text, "SV%08u", 52000001u + index);
    c.identity.serialNumber = text;
    c.identity.sasAddress = 0x5000ABCD00001200ULL + (static_cast<uint64_t>(index) << 8);
    c.enclosures.clear();
    c.drives.clear();
    // Device ids: the first 24 drives 8 to 31, the enclosures (at most 8) 32 to 39, further
    // drives from 40 on, so that no two devices of a controller share an id at any size.
    for (unsigned e = 0; e < nEnclosures; ++e) {
        Enclosure enc;
        enc.deviceId = kFirstEnclosureId + e;
        enc.connector = e;
        // Twelve slots at least; a larger share of drives gets a slot for each.
        const unsigned share = (nDrives + nEnclosures - 1) / nEnclosures;
        enc.slots = share > 12 ? share : 12;
        // Serial numbers fill the eight characters of the INQUIRY data's field, no more.
        snprintf(text, sizeof text, "NE%02u%04u", index % 100, e + 1);
        enc.serial = text;
        c.enclosures.push_back(enc);
    }
    // Four kinds in a fixed rotation: SAS and SATA hard disks of 1 TB, SAS and SATA SSDs of 400 GB.
    // Every text fits the INQUIRY data's fields, the narrower ones, so that a drive keeps valid
    // identification when only its interface is changed.
    static const struct {
        const char* iface;
        const char* media;
        uint64_t blocks;
        const char* vendor;
        const char* model;
        const char* firmware;
    } kinds[] = {
        // clang-format off
        {"SAS", "HDD", 1953525168ULL, "NORVDSK", "NV1000SAS7K2", "0006"},
        {"SAS", "HDD", 1953525168ULL, "NORVDSK", "NV1000SAS7K2", "0006"},
        {"SATA", "HDD", 1953525168ULL, "ATA", "QUILLON QH1000A", "1V02"},
        {"SAS", "SSD", 781422768ULL, "TARNEX", "TX400SSDSAS12", "A204"},
        {"SATA", "SSD", 781422768ULL, "ATA", "QUILLON QS400SSD", "G201"},
        // clang-format on
    };
    const unsigned nKinds = sizeof kinds / sizeof kinds[0];
    for (unsigned d = 0; d < nDrives; ++d) {
        Drive drv;
        const auto& k = kinds[d % nKinds];
        unsigned perEnclosure = nEnclosures ? (nDrives + nEnclosures - 1) / nEnclosures : nDrives;
        drv.deviceId = d < kDrivesBeforeEnclosures ? kFirstDriveId + d
                                                   : kFirstEnclosureId + kMaxEnclosures + (d - kDrivesBeforeEnclosures);
        drv.enclosureId = nEnclosures ? kFirstEnclosureId + d / perEnclosure : 0xFFFF;
        drv.slot = nEnclosures ? d % perEnclosure : d;
        drv.interface = k.iface;
        drv.media = k.media;
        drv.rawBlocks = k.blocks;
        drv.vendor = k.vendor;
        drv.model = k.model;
        drv.firmware = k.firmware;
        const DriveNames names = driveNames(hostId, index, d);
        drv.serial = names.serial;
        drv.sasAddress = names.sasAddress;
        drv.temperature = 28 + d % 7;
        c.drives.push_back(drv);
    }
    startEventLog(c);
}

Host defaultHost() {
    Host host;
    Controller c;
    populateController(c, 0, 1, 10);
    host.controllers.push_back(c);
    return host;
}

std::string sandboxDirOf(const std::string& stateFile) { return stateFile + ".sandbox"; }
std::string stateFileOfSandbox(const std::string& sandboxDir) {
    const std::string suffix = ".sandbox";
    const size_t n = sandboxDir.size();
    return n > suffix.size() && sandboxDir.compare(n - suffix.size(), suffix.size(), suffix) == 0
               ? sandboxDir.substr(0, n - suffix.size())
               : std::string();
}
std::string journalFileOf(const std::string& stateFile) { return stateFile + ".journal"; }

} // namespace emu
