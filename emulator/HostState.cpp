#include "HostState.h"

#include "HostBounds.h"
#include "StateText.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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

// A text as JSON: itself when it is UTF-8, else an object of its bytes (JSON carries no others).
Json textToJson(const std::string& text) {
    if (isUtf8(text))
        return text;
    Json o = Json::object();
    o[kTextBytesKey] = bytesToHex(text);
    return o;
}

bool readText(const Json& v, std::string& out) {
    if (v.is_string()) {
        out = v.get<std::string>();
        return true;
    }
    Json::const_iterator bytes = v.is_object() && v.size() == 1 ? v.find(kTextBytesKey) : v.end();
    return bytes != v.end() && bytes->is_string() && hexToBytes(bytes->get<std::string>(), out);
}

// Reads a record from JSON through its describe() list; stops at the first bad field.
class Reader {
public:
    Reader(const Json& j, const FieldPath* path, std::string& error) : j_(j), path_(path), error_(error) {}

    template <class T> void field(const char* name, T& value) {
        if (!error_.empty())
            return;
        Json::const_iterator found = j_.find(name);
        if (found == j_.end())
            return;
        const FieldPath path = {path_, name, 0};
        read(*found, path, value);
    }

private:
    void fail(const FieldPath& path, const char* what) {
        if (error_.empty())
            error_ = path.text() + ": " + what;
    }
    bool readUnsigned(const Json& v, const FieldPath& path, uint64_t max, uint64_t& out) {
        if (v.is_number_unsigned()) {
            out = v.get<uint64_t>();
        } else if (v.is_number_integer()) {
            fail(path, "expected a number that is not negative");
            return false;
        } else if (v.is_string()) {
            // Opcodes and bit fields read best in hexadecimal.
            const std::string& s = v.get_ref<const std::string&>();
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
    void read(const Json& v, const FieldPath& path, uint32_t& out) {
        uint64_t n;
        if (readUnsigned(v, path, UINT32_MAX, n))
            out = static_cast<uint32_t>(n);
    }
    void read(const Json& v, const FieldPath& path, uint64_t& out) {
        uint64_t n;
        if (readUnsigned(v, path, UINT64_MAX, n))
            out = n;
    }
    void read(const Json& v, const FieldPath& path, int32_t& out) {
        if (!v.is_number_integer()) {
            fail(path, "expected a whole number");
            return;
        }
        int64_t n = v.get<int64_t>();
        if (n < INT32_MIN || n > INT32_MAX)
            fail(path, "number out of range");
        else
            out = static_cast<int32_t>(n);
    }
    void read(const Json& v, const FieldPath& path, int64_t& out) {
        if (!v.is_number_integer())
            fail(path, "expected a whole number");
        else
            out = v.get<int64_t>();
    }
    void read(const Json& v, const FieldPath& path, bool& out) {
        if (!v.is_boolean())
            fail(path, "expected true or false");
        else
            out = v.get<bool>();
    }
    void read(const Json& v, const FieldPath& path, std::string& out) {
        if (!readText(v, out))
            fail(path, "expected a text");
    }
    template <class T> void read(const Json& v, const FieldPath& path, std::vector<T>& out) {
        if (!v.is_array()) {
            fail(path, "expected a list");
            return;
        }
        std::vector<T> items(v.size());
        for (size_t i = 0; i < v.size() && error_.empty(); ++i) {
            const FieldPath place = {&path, nullptr, i};
            read(v[i], place, items[i]);
        }
        if (error_.empty())
            out.swap(items);
    }
    template <class T> void read(const Json& v, const FieldPath& path, T& record) {
        if (!v.is_object()) {
            fail(path, "expected an object");
            return;
        }
        Reader inner(v, &path, error_);
        describe(inner, record);
    }

    const Json& j_;
    const FieldPath* path_;
    std::string& error_;
};

class Writer {
public:
    explicit Writer(Json& j) : j_(j) {}
    template <class T> void field(const char* name, const T& value) { j_[name] = toJson(value); }

private:
    static Json toJson(uint32_t v) { return v; }
    static Json toJson(uint64_t v) { return v; }
    static Json toJson(int32_t v) { return v; }
    static Json toJson(int64_t v) { return v; }
    static Json toJson(bool v) { return v; }
    static Json toJson(const std::string& v) { return textToJson(v); }
    template <class T> static Json toJson(const std::vector<T>& v) {
        Json a = Json::array();
        for (const T& item : v)
            a.push_back(toJson(item));
        return a;
    }
    template <class T> static Json toJson(const T& record) {
        Json o = Json::object();
        Writer w(o);
        describe(w, const_cast<T&>(record));
        return o;
    }
    Json& j_;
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
    Json j = Json::object();
    Writer w(j);
    describe(w, const_cast<Host&>(host));
    return j.dump(1) + "\n";
}

bool parseHost(const std::string& text, Host& host, std::string& error) {
    Json j;
    try {
        j = Json::parse(text);
    } catch (const Json::parse_error& e) {
        error = std::string("not valid JSON (") + e.what() + ")";
        return false;
    }
    if (!j.is_object()) {
        error = "the top level is not an object";
        return false;
    }
    Host parsed;
    std::string fieldError;
    Reader r(j, nullptr, fieldError);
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
    host = parsed;
    return true;
}

bool loadHost(const std::string& file, Host& host, bool& existed, std::string& error) {
    existed = false;
    FILE* f = fopen(file.c_str(), "rb");
    if (!f) {
        if (errno == ENOENT) {
            host = defaultHost();
            return true;
        }
        error = errnoText("cannot read emulated host state", file);
        return false;
    }
    existed = true;
    std::string text;
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        text.append(buf, n);
    bool readFailed = ferror(f) != 0;
    fclose(f);
    if (readFailed) {
        error = errnoText("cannot read emulated host state", file);
        return false;
    }
    std::string why;
    if (!parseHost(text, host, why)) {
        error = unusableStateText(file, why);
        return false;
    }
    return true;
}

namespace {
// Locks are per open file: a second lock from this process would wait on the first, so nested
// holders (a norvemu change around its save) share the outer one.
int gLockFd = -1;
int gLockDepth = 0;
}

StateLock::StateLock(const std::string& file) : fd_(-1) {
    if (gLockDepth > 0) {
        ++gLockDepth;
        fd_ = gLockFd;
        return;
    }
    int fd = open((file + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    while (flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            close(fd);
            return;
        }
    }
    gLockFd = fd_ = fd;
    gLockDepth = 1;
}

StateLock::~StateLock() {
    if (fd_ < 0)
        return;
    if (--gLockDepth == 0) {
        close(gLockFd); // closing drops the lock
        gLockFd = -1;
    }
}

bool syncsToDisk() {
    const char* off = getenv("NORVEMU_NO_FSYNC");
    return !(off && *off && strcmp(off, "0") != 0);
}

bool saveHost(const std::string& file, const Host& host, std::string& error, const SaveInterrupt& interrupt) {
    auto stopAfter = [&](SaveStep step) { return interrupt && !interrupt(step); };
    StateLock lock(file);
    if (!lock.held()) {
        error = errnoText("cannot lock emulated host state", file);
        return false;
    }
    if (stopAfter(SaveLocked))
        return false;
    // One fixed temporary name is safe under the lock, and a crash leaves at most that one behind.
    std::string temp = file + ".tmp";
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = errnoText("cannot write emulated host state", temp);
        return false;
    }
    if (stopAfter(SaveTempOpened)) {
        close(fd);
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
    if (rename(temp.c_str(), file.c_str()) != 0) {
        error = errnoText("cannot replace emulated host state", file);
        unlink(temp.c_str());
        return false;
    }
    if (stopAfter(SaveRenamed))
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
// bits), the controller (5), the drive (8) and room for four paths (2).
const uint64_t kDriveWwnBase = 0x5000EEE000000000ULL;
const unsigned kWwnHostShift = 15, kWwnControllerShift = 10, kWwnDriveShift = 2;
const uint32_t kWwnHostMask = 0xFFFFF, kWwnControllerMask = 0x1F;
// Serial numbers: "Z", three characters of the host's identity, four of the drive's place.
const uint32_t kSerialHostSpan = 36 * 36 * 36;
const unsigned kMaxDrivesPerController = 240;
} // namespace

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
    static const struct { const char* iface; const char* media; uint64_t blocks; const char* vendor;
                          const char* model; const char* firmware; } kinds[] = {
        {"SAS", "HDD", 1953525168ULL, "NORVDSK", "NV1000SAS7K2", "0006"},
        {"SAS", "HDD", 1953525168ULL, "NORVDSK", "NV1000SAS7K2", "0006"},
        {"SATA", "HDD", 1953525168ULL, "ATA", "QUILLON QH1000A", "1V02"},
        {"SAS", "SSD", 781422768ULL, "TARNEX", "TX400SSDSAS12", "A204"},
        {"SATA", "SSD", 781422768ULL, "ATA", "QUILLON QS400SSD", "G201"},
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
        drv.serial = "Z" + base36(hostId % kSerialHostSpan, 3) + base36(index * kMaxDrivesPerController + d, 4);
        drv.sasAddress = kDriveWwnBase | (static_cast<uint64_t>(hostId & kWwnHostMask) << kWwnHostShift) |
                         (static_cast<uint64_t>(index & kWwnControllerMask) << kWwnControllerShift) |
                         (static_cast<uint64_t>(d) << kWwnDriveShift);
        drv.temperature = 28 + d % 7;
        c.drives.push_back(drv);
    }
    addDefaultEventLog(c);
}

Host defaultHost() {
    Host host;
    Controller c;
    populateController(c, 0, 1, 10);
    host.controllers.push_back(c);
    return host;
}

std::string sandboxDirOf(const std::string& stateFile) { return stateFile + ".sandbox"; }
std::string journalFileOf(const std::string& stateFile) { return stateFile + ".journal"; }

} // namespace emu
