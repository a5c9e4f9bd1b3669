#include "HostState.h"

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

// Reads a record from JSON through its describe() list; stops at the first bad field.
class Reader {
public:
    Reader(const Json& j, const std::string& path, std::string& error) : j_(j), path_(path), error_(error) {}

    template <class T> void field(const char* name, T& value) {
        if (!error_.empty() || !j_.contains(name))
            return;
        read(j_.at(name), path_ + (path_.empty() ? "" : ".") + name, value);
    }

private:
    void fail(const std::string& path, const char* what) {
        if (error_.empty())
            error_ = path + ": " + what;
    }
    bool readUnsigned(const Json& v, const std::string& path, uint64_t max, uint64_t& out) {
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
    void read(const Json& v, const std::string& path, uint32_t& out) {
        uint64_t n;
        if (readUnsigned(v, path, UINT32_MAX, n))
            out = static_cast<uint32_t>(n);
    }
    void read(const Json& v, const std::string& path, uint64_t& out) {
        uint64_t n;
        if (readUnsigned(v, path, UINT64_MAX, n))
            out = n;
    }
    void read(const Json& v, const std::string& path, int32_t& out) {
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
    void read(const Json& v, const std::string& path, bool& out) {
        if (!v.is_boolean())
            fail(path, "expected true or false");
        else
            out = v.get<bool>();
    }
    void read(const Json& v, const std::string& path, std::string& out) {
        if (!v.is_string())
            fail(path, "expected a text");
        else
            out = v.get<std::string>();
    }
    template <class T> void read(const Json& v, const std::string& path, std::vector<T>& out) {
        if (!v.is_array()) {
            fail(path, "expected a list");
            return;
        }
        std::vector<T> items(v.size());
        for (size_t i = 0; i < v.size() && error_.empty(); ++i)
            read(v[i], path + "[" + std::to_string(i) + "]", items[i]);
        if (error_.empty())
            out.swap(items);
    }
    template <class T> void read(const Json& v, const std::string& path, T& record) {
        if (!v.is_object()) {
            fail(path, "expected an object");
            return;
        }
        Reader inner(v, path, error_);
        describe(inner, record);
    }

    const Json& j_;
    std::string path_;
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
    static Json toJson(bool v) { return v; }
    static Json toJson(const std::string& v) { return v; }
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
    Reader r(j, "", fieldError);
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
    // Lists laid out in fixed records: no more items than the record has room for.
    for (size_t i = 0; i < parsed.controllers.size(); ++i) {
        const Controller& c = parsed.controllers[i];
        const struct {
            const char* path;
            size_t count, room;
        } bounded[] = {
            {"ccSchedule.excludedTargets", c.ccSchedule.excludedTargets.size(), kCcScheduleMaxExcluded},
            {"ccSchedule.carried", c.ccSchedule.carried.size(), kCcScheduleCarriedBytes},
            {"patrolRead.carried", c.patrolRead.carried.size(), kPatrolReadCarriedBytes},
            {"keyStore.keyId", c.keyStore.keyId.size(), kKeyIdWidth},
            {"keyStore.pendingKeyId", c.keyStore.pendingKeyId.size(), kKeyIdWidth},
        };
        for (const auto& b : bounded) {
            if (b.count > b.room) {
                error = "controllers[" + std::to_string(i) + "]." + b.path + ": the record holds " + std::to_string(b.room);
                return false;
            }
        }
        for (size_t d = 0; d < c.drives.size(); ++d) {
            if (c.drives[d].keyId.size() > kKeyIdWidth) {
                error = "controllers[" + std::to_string(i) + "].drives[" + std::to_string(d) +
                        "].keyId: the record holds " + std::to_string(kKeyIdWidth);
                return false;
            }
        }
    }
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
        error = "emulated host state " + file + " is unusable: " + why;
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
    ok = ok && fsync(fd) == 0;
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
    int dfd = open(dirOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        fsync(dfd);
        close(dfd);
    }
    stopAfter(SaveDone);
    return true;
}

void populateController(Controller& c, unsigned index, unsigned nEnclosures, unsigned nDrives) {
    char text[64];
    snprintf(text, sizeof text, "SV%08u", 52000001u + index);
    c.identity.serialNumber = text;
    c.identity.sasAddress = 0x5000ABCD00001200ULL + (static_cast<uint64_t>(index) << 8);
    c.enclosures.clear();
    c.drives.clear();
    for (unsigned e = 0; e < nEnclosures; ++e) {
        Enclosure enc;
        enc.deviceId = 32 + e;
        enc.connector = e;
        enc.slots = 12;
        c.enclosures.push_back(enc);
    }
    // Four kinds in a fixed rotation: SAS and SATA hard disks of 1 TB, SAS and SATA SSDs of 400 GB.
    static const struct { const char* iface; const char* media; uint64_t blocks; const char* vendor;
                          const char* model; const char* firmware; } kinds[] = {
        {"SAS", "HDD", 1953525168ULL, "NORVDSK", "NV1000SAS7K2", "0006"},
        {"SAS", "HDD", 1953525168ULL, "NORVDSK", "NV1000SAS7K2", "0006"},
        {"SATA", "HDD", 1953525168ULL, "ATA", "QUILLON QH1000A", "01.01V02"},
        {"SAS", "SSD", 781422768ULL, "TARNEX", "TX400SSDSAS12", "A204"},
        {"SATA", "SSD", 781422768ULL, "ATA", "QUILLON QS400SSD", "G2010150"},
    };
    const unsigned nKinds = sizeof kinds / sizeof kinds[0];
    for (unsigned d = 0; d < nDrives; ++d) {
        Drive drv;
        const auto& k = kinds[d % nKinds];
        unsigned perEnclosure = nEnclosures ? (nDrives + nEnclosures - 1) / nEnclosures : nDrives;
        drv.deviceId = 8 + d;
        drv.enclosureId = nEnclosures ? 32 + d / perEnclosure : 0xFFFF;
        drv.slot = nEnclosures ? d % perEnclosure : d;
        drv.interface = k.iface;
        drv.media = k.media;
        drv.rawBlocks = k.blocks;
        drv.vendor = k.vendor;
        drv.model = k.model;
        drv.firmware = k.firmware;
        snprintf(text, sizeof text, "Z%u%03u%04u", index, d, 4711 + d * 7);
        drv.serial = text;
        drv.sasAddress = 0x5000EEEE00A10000ULL + (static_cast<uint64_t>(index) << 12) + d * 4;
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
