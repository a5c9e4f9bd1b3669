// norvemu: makes, shows and changes the state of an emulated host, injects its faults and reads
// its journal of firmware commands.

#include "emulator/ClockPace.h"
#include "emulator/ConfigBuilder.h"
#include "emulator/ForeignBuilder.h"
#include "emulator/HostBounds.h"
#include "emulator/HostState.h"
#include "emulator/Sandbox.h"
#include "emulator/StateText.h"
#include "emulator/firmware/FlashImage.h"
#include "emulator/firmware/DriveStates.h"
#include "emulator/firmware/Firmware.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Json = nlohmann::json;
using emu::Host;

const char* const kUsage =
    "Usage: norvemu --state FILE COMMAND [OPTIONS]\n"
    "\n"
    "Commands:\n"
    "  create [OPTIONS]            write a new host (replaces FILE, clears the journal)\n"
    "      --controllers N         number of controllers (default 1)\n"
    "      --driver K[,K...]       driver of each controller: sas or swr (default sas)\n"
    "      --hosts H[,H...]        SCSI host number of each controller (default 0, 1, ...)\n"
    "      --pci B:D.F[,...]       PCI location of each controller, hexadecimal (default 02:00.0, 03:00.0, ...)\n"
    "      --oem-id N[,N...]       OEM id of each controller (default 0)\n"
    "      --enclosures N[,N...]   enclosures of each controller (default 1)\n"
    "      --drives N[,N...]       drives of each controller (default 10), shared out over its enclosures,\n"
    "                              each with a slot for every drive it holds (at least 12)\n"
    "      --no-battery            controllers without a battery\n"
    "      --mixed-drives          controllers whose defaults let hard disks and solid-state drives of\n"
    "                              either interface share a logical drive (set before --lds)\n"
    "      --lds L:N[:S[:P]][,...] logical drives on every controller, made in order from free drives:\n"
    "                              RAID level L (0, 1, 5, 6, 10, 50, 60, 17), N drives per span, S spans\n"
    "                              (default 1; 2 for the spanned levels), P percent of each array (default 100)\n"
    "      --sscd L:N[:T+T...][,...]\n"
    "                              SSD caching volumes of RAID level L (0, 1, 5) on N free drives (made\n"
    "                              solid-state), caching the logical drives with target ids T\n"
    "      --ld-ops K:T:P[,...]    operation K (ld-check, ld-bgi, ld-init, ld-recon, ld-erase,\n"
    "                              ld-erase-deletevd: a secure erase that deletes it) running on the\n"
    "                              logical drive with target id T, P of 65535 done, started now\n"
    "      --spares K[,K...]       spares from free drives: global, or dedicated=I (to logical drive I's\n"
    "                              arrays); either followed by /revertible and /affinity as wanted\n"
    "      --foreign N             the next N free drives carry a foreign configuration\n"
    "      --drive-states I=STATE[,...]\n"
    "                              drive I (0-based) is in STATE: unconfigured-good, unconfigured-bad,\n"
    "                              jbod, unconfigured-shielded (set before the logical drives are made);\n"
    "                              online, offline, failed, rebuild, copyback, configured-shielded (only a\n"
    "                              member of an array made here); hot-spare, hot-spare-shielded (only a\n"
    "                              spare made here)\n"
    "      --pull I[,I...]         logical drive I loses the first member of its first array\n"
    "      --host-id N             the host's identity, 0 to 46655, from which its drives' world-wide\n"
    "                              names and serial numbers are made (default one derived from FILE)\n"
    "      --kernel RELEASE        kernel release (default a current one)\n"
    "      --old-kernel            a 2.4 kernel: the driver's /proc files instead of sysfs\n"
    "      --driver-unloaded       the driver is not loaded\n"
    "  show                        print the whole state as JSON (the default host when FILE is missing)\n"
    "  get PATH                    print one value; PATH is dotted, e.g. controllers.0.identity.oemId\n"
    "  set PATH VALUE [PATH VALUE...]\n"
    "                              change values (VALUE is JSON, or else a text), all or none\n"
    "  foreign add --from OTHER [--controller I] [--key TEXT]\n"
    "                              the configuration of controller I (default 0) of the host state OTHER\n"
    "                              becomes a foreign configuration here (of controller J with --to J),\n"
    "                              its drives in the places they had there; TEXT secures it with a key\n"
    "  clock show                  print the virtual clock (seconds since boot)\n"
    "  clock advance N             move the virtual clock N seconds on\n"
    "  clock pace [N|jump]         print or set the clock's pace: N virtual seconds per wall second (the\n"
    "                              clock runs on its own and a sleep waits in wall time), or jump (a sleep\n"
    "                              moves the clock on at once; the clock stands still between runs)\n"
    "  drive fail E:S [--controller I]\n"
    "                              the drive in slot S of enclosure E (65535: without an enclosure) fails;\n"
    "                              a hot spare takes a lost member's place unless automatic rebuild is off\n"
    "  drive pull E:S [--controller I]\n"
    "                              the drive is pulled out of its slot, with the same takeover\n"
    "  drive insert E:S [--controller I] [--like E:S]\n"
    "                              a new unconfigured drive in the free slot, of the make and size of the\n"
    "                              drive at --like (default the controller's first drive); where a spare\n"
    "                              took the slot's member's place and copyback is on, the data copies back\n"
    "  fault driver-failure [--count N] [--errno E]\n"
    "                              the next N driver calls fail (N < 0: all; default 1, errno 5)\n"
    "  fault status --opcode OP --status S [--count N] [--host H] [--after K]\n"
    "                              the next N commands of OP (on host H) answer firmware status S,\n"
    "                              once the first K of them have been served (default 0)\n"
    "  fault scsi --device D --cdb-opcode OP [--scsi-status S] [--sense HEX] [--count N] [--host H]\n"
    "                              the next N pass-through commands of operation code OP (the CDB's first\n"
    "                              byte) to device D (on host H) end with SCSI status S (default 2, CHECK\n"
    "                              CONDITION) and the sense bytes HEX (default a medium error); N < 0: all\n"
    "  fault info-unreadable --host H [--status S]\n"
    "                              the controller information of host H cannot be read\n"
    "  fault node-major --major M [--node PATH]\n"
    "                              a device node with a wrong major number (default the SAS node)\n"
    "  fault driver-unloaded       the driver is not loaded\n"
    "  fault clear                 remove every armed fault\n"
    "  journal show                print the journal of firmware commands, shell commands and the\n"
    "                              operating-system steps among them (os write PATH TEXT, os sleep N)\n"
    "  journal count [--opcode OP] [--host H]\n"
    "                              print how many firmware commands (of OP, on host H) were received\n"
    "  journal clear               empty the journal\n"
    "  sandbox                     print the directory that holds the host's /proc, /sys and /dev\n"
    "  image OUT [--component NAME:VERSION]... [--package VERSION] [--signature controller|other]\n"
    "            [--size BYTES] [--broken KIND]\n"
    "                              write a controller firmware image file: components APP, BIOS or ZEVC\n"
    "                              (default one APP), the signature of the first controller (default) or\n"
    "                              another one, BYTES long (default what the components take, a multiple\n"
    "                              of 65536); KIND damages it: zero-size, many-headers, version-offset,\n"
    "                              key-offset, long-version, short-probe\n";

// A watchable pace is a few dozen at most; a day per second still shows something.
const uint64_t kMaxPace = 86400;

struct UsageError {
    std::string text;
};

// A state no controller could be in, named by the field that holds it.
struct Unusable {
    std::string why;
};

// Host identities: three base-36 characters of a drive's serial number.
const uint64_t kMaxHostId = 36 * 36 * 36 - 1;

[[noreturn]] void usageError(const std::string& text) { throw UsageError{text}; }

uint64_t number(const std::string& text, const char* what, uint64_t max = UINT32_MAX) {
    char* end = nullptr;
    errno = 0;
    unsigned long long v = strtoull(text.c_str(), &end, 0);
    if (text.empty() || *end || errno || text[0] == '-' || v > max)
        usageError(std::string("invalid ") + what + ": " + text);
    return v;
}

int32_t signedNumber(const std::string& text, const char* what) {
    char* end = nullptr;
    errno = 0;
    long v = strtol(text.c_str(), &end, 0);
    if (text.empty() || *end || errno || v < INT32_MIN || v > INT32_MAX)
        usageError(std::string("invalid ") + what + ": " + text);
    return static_cast<int32_t>(v);
}

std::vector<std::string> split(const std::string& text, char sep) {
    std::vector<std::string> out;
    std::string item;
    std::istringstream in(text);
    while (std::getline(in, item, sep))
        out.push_back(item);
    return out;
}

// Options of one subcommand: "--name value" pairs and bare "--flag"s.
class Options {
public:
    Options(const std::vector<std::string>& args, size_t from, const std::vector<std::string>& flags) {
        for (size_t i = from; i < args.size(); ++i) {
            const std::string& a = args[i];
            if (a.compare(0, 2, "--") != 0)
                usageError("unexpected argument: " + a);
            bool isFlag = false;
            for (const std::string& f : flags)
                isFlag |= f == a;
            if (isFlag) {
                values_[a] = "";
            } else {
                if (i + 1 >= args.size())
                    usageError(a + " needs a value");
                values_[a] = args[++i];
            }
        }
    }
    bool has(const std::string& name) const { return values_.count(name) != 0; }
    std::string get(const std::string& name, const std::string& fallback = "") const {
        auto it = values_.find(name);
        return it == values_.end() ? fallback : it->second;
    }
    std::string required(const std::string& name) const {
        if (!has(name))
            usageError("missing " + name);
        return get(name);
    }
    // Accepts only the given names.
    void only(const std::vector<std::string>& names) const {
        for (const auto& kv : values_) {
            bool known = false;
            for (const std::string& n : names)
                known |= n == kv.first;
            if (!known)
                usageError("unknown option: " + kv.first);
        }
    }

private:
    std::map<std::string, std::string> values_;
};

// The value for controller I of a comma list (the last one repeats).
std::string perController(const Options& o, const std::string& name, size_t i, const std::string& fallback) {
    if (!o.has(name))
        return fallback;
    std::vector<std::string> items = split(o.get(name), ',');
    if (items.empty())
        usageError(name + " needs a value");
    return items[i < items.size() ? i : items.size() - 1];
}

emu::PciLocation parsePci(const std::string& text) {
    // [DOMAIN:]BUS:DEVICE.FUNCTION, hexadecimal as lspci shows it.
    unsigned domain = 0, bus = 0, device = 0, function = 0;
    char tail;
    if (sscanf(text.c_str(), "%x:%x:%x.%x%c", &domain, &bus, &device, &function, &tail) != 4) {
        domain = 0;
        if (sscanf(text.c_str(), "%x:%x.%x%c", &bus, &device, &function, &tail) != 3)
            usageError("invalid PCI location: " + text);
    }
    if (bus > 0xFF || device > 0x1F || function > 7 || domain > 0xFFFF)
        usageError("invalid PCI location: " + text);
    emu::PciLocation p;
    p.domain = domain;
    p.bus = bus;
    p.device = device;
    p.function = function;
    return p;
}

class Tool {
public:
    explicit Tool(const std::string& stateFile) : file_(stateFile) {}

    int run(const std::vector<std::string>& a) {
        if (a.empty())
            usageError("missing command");
        const std::string& cmd = a[0];
        if (cmd == "create")
            return create(Options(a, 1, {"--no-battery", "--old-kernel", "--driver-unloaded", "--mixed-drives"}));
        if (cmd == "show") {
            Host h = load();
            fputs(emu::hostToJson(h).c_str(), stdout);
            return 0;
        }
        if (cmd == "get" && a.size() == 2)
            return get(a[1]);
        if (cmd == "set" && a.size() >= 3 && a.size() % 2 == 1)
            return set(std::vector<std::string>(a.begin() + 1, a.end()));
        if (cmd == "clock" && a.size() == 2 && a[1] == "show") {
            printf("%llu\n", static_cast<unsigned long long>(load().clock.seconds));
            return 0;
        }
        if (cmd == "clock" && a.size() == 3 && a[1] == "advance") {
            uint64_t n = number(a[2], "seconds");
            return change([&](Host& h) { h.clock.seconds += n; });
        }
        if (cmd == "clock" && a.size() == 2 && a[1] == "pace") {
            uint32_t pace = load().clock.pace;
            printf("%s\n", pace == 0 ? "jump" : std::to_string(pace).c_str());
            return 0;
        }
        if (cmd == "clock" && a.size() == 3 && a[1] == "pace") {
            uint32_t pace = a[2] == "jump" ? 0 : number(a[2], "pace", kMaxPace);
            return change([&](Host& h) { emu::setPace(h.clock, pace, emu::wallClockMs()); });
        }
        if (cmd == "drive" && a.size() >= 3)
            return drive(a[1], a[2], Options(a, 3, {}));
        if (cmd == "foreign" && a.size() >= 2 && a[1] == "add")
            return foreignAdd(Options(a, 2, {}));
        if (cmd == "fault" && a.size() >= 2)
            return fault(a[1], Options(a, 2, {}));
        if (cmd == "journal" && a.size() >= 2)
            return journal(a[1], Options(a, 2, {}));
        if (cmd == "image" && a.size() >= 2)
            return image(a);
        if (cmd == "sandbox" && a.size() == 1) {
            Host h = load();
            buildSandbox(h);
            printf("%s\n", emu::sandboxDirOf(file_).c_str());
            return 0;
        }
        usageError("unknown command: " + cmd);
    }

private:
    struct Failure {
        std::string text;
    };

    Host load() {
        Host h;
        bool existed;
        std::string error;
        if (!emu::loadHost(file_, h, existed, error))
            throw Failure{error};
        emu::followWallClock(h.clock, emu::wallClockMs());
        return h;
    }

    // ENCLOSURE:SLOT of a drive.
    static std::pair<uint32_t, uint32_t> slotOf(const std::string& text) {
        size_t colon = text.find(':');
        if (colon == std::string::npos)
            usageError("invalid slot: " + text + " (E:S)");
        return {static_cast<uint32_t>(number(text.substr(0, colon), "enclosure", 0xFFFF)),
                static_cast<uint32_t>(number(text.substr(colon + 1), "slot", 0xFF))};
    }
    static emu::Drive* driveIn(emu::Controller& c, const std::string& text) {
        std::pair<uint32_t, uint32_t> at = slotOf(text);
        for (emu::Drive& d : c.drives)
            if (d.enclosureId == at.first && d.slot == at.second)
                return &d;
        throw Failure{"no drive in slot " + text};
    }

    int drive(const std::string& kind, const std::string& slot, const Options& o) {
        o.only({"--controller", "--like"});
        if (kind != "fail" && kind != "pull" && kind != "insert")
            usageError("unknown drive change: " + kind);
        if (kind != "insert" && o.has("--like"))
            usageError("--like belongs to drive insert");
        size_t index = number(o.get("--controller", "0"), "controller");
        return change([&](Host& h) {
            if (index >= h.controllers.size())
                throw Failure{"no controller " + std::to_string(index)};
            emu::Controller& c = h.controllers[index];
            emu::FirmwareContext ctx{h, c, false};
            // Operations that ended by now are over before the drive changes, as the firmware has
            // it; the event log gets what ended, the drive's change and what the firmware did about it.
            const emu::EventSnapshot before = emu::takeEventSnapshot(c);
            emu::settleOperations(h, c);
            if (kind == "fail") {
                emu::failDrive(ctx, *driveIn(c, slot));
            } else if (kind == "pull") {
                emu::pullDrive(ctx, driveIn(c, slot)->deviceId);
            } else {
                if (c.drives.empty() && !o.has("--like"))
                    throw Failure{"no drive to take the make of; give --like"};
                const emu::Drive like = o.has("--like") ? *driveIn(c, o.get("--like")) : c.drives.front();
                std::pair<uint32_t, uint32_t> at = slotOf(slot);
                std::string error;
                if (!emu::insertDrive(ctx, like, at.first, at.second, error))
                    throw Failure{error};
            }
            emu::logChangesSince(h, c, before);
        });
    }
    void save(const Host& h) {
        std::string error;
        if (!emu::saveHost(file_, h, error))
            throw Failure{error};
        buildSandbox(h);
    }
    void buildSandbox(const Host& h) {
        std::string error;
        emu::Sandbox box(emu::sandboxDirOf(file_));
        if (!box.build(h, error))
            throw Failure{error};
    }
    int change(const std::function<void(Host&)>& edit) {
        emu::StateLock lock(file_);
        Host h = load();
        edit(h);
        save(h);
        return 0;
    }

    int create(const Options& o) {
        o.only({"--controllers", "--driver", "--hosts", "--pci", "--oem-id", "--enclosures", "--drives",
                "--no-battery", "--kernel", "--old-kernel", "--driver-unloaded", "--lds", "--spares", "--foreign",
                "--drive-states", "--pull", "--sscd", "--ld-ops", "--host-id", "--mixed-drives"});
        Host h;
        h.controllers.clear();
        h.hostId = o.has("--host-id") ? static_cast<uint32_t>(number(o.get("--host-id"), "host id", kMaxHostId))
                                      : defaultHostId();
        size_t n = number(o.get("--controllers", "1"), "controller count", 32);
        for (size_t i = 0; i < n; ++i) {
            emu::Controller c;
            c.driver = perController(o, "--driver", i, "sas");
            if (c.driver != "sas" && c.driver != "swr")
                usageError("invalid driver: " + c.driver);
            c.hostNumber = number(perController(o, "--hosts", i, std::to_string(i)), "host number", 0xFFFF);
            char pci[16];
            snprintf(pci, sizeof pci, "%02zx:00.0", i + 2);
            c.pci = parsePci(perController(o, "--pci", i, pci));
            unsigned enclosures = number(perController(o, "--enclosures", i, "1"), "enclosure count", 8);
            unsigned drives = number(perController(o, "--drives", i, "10"), "drive count", 240);
            emu::populateController(c, static_cast<unsigned>(i), enclosures, drives, h.hostId);
            c.identity.oemId = number(perController(o, "--oem-id", i, "0"), "OEM id", 0xFF);
            c.battery.present = !o.has("--no-battery");
            if (o.has("--mixed-drives"))
                c.defaults.allowHddSsdMix = c.defaults.allowHddSasSataMix = c.defaults.allowSsdSasSataMix = 1;
            configure(c, "controllers[" + std::to_string(i) + "]", o);
            h.controllers.push_back(c);
        }
        for (size_t i = 0; i < n; ++i)
            for (size_t j = i + 1; j < n; ++j)
                if (h.controllers[i].hostNumber == h.controllers[j].hostNumber)
                    usageError("two controllers share host number " + std::to_string(h.controllers[i].hostNumber));
        if (o.has("--kernel"))
            h.kernelRelease = o.get("--kernel");
        if (o.has("--old-kernel"))
            h.kernelRelease = "2.4.21-4.EL";
        h.driver.loaded = !o.has("--driver-unloaded");
        emu::StateLock lock(file_);
        save(h);
        truncateJournal();
        return 0;
    }

    // The identity of a host made without --host-id: from the state file's name, so that hosts of
    // different files differ and a test made again gets the same drives.
    uint32_t defaultHostId() const {
        uint32_t hash = 2166136261u; // FNV-1a
        for (char ch : file_) {
            hash ^= static_cast<uint8_t>(ch);
            hash *= 16777619u;
        }
        return hash % (kMaxHostId + 1);
    }

    // The configuration knobs of create, applied to one controller (at PATH in the state) in a
    // fixed order: unconfigured drive states, logical drives, SSD caching volumes, running
    // operations, spares, the states of members and spares, foreign drives, pulled members.
    static void configure(emu::Controller& c, const std::string& path, const Options& o) {
        std::string error;
        // Drive I by device id: pulling a member later renumbers the list.
        std::vector<std::pair<uint32_t, std::string>> configuredStates;
        for (const std::string& item : o.has("--drive-states") ? split(o.get("--drive-states"), ',')
                                                               : std::vector<std::string>()) {
            size_t eq = item.find('=');
            if (eq == std::string::npos)
                usageError("invalid drive state: " + item);
            size_t index = number(item.substr(0, eq), "drive index");
            std::string state = item.substr(eq + 1);
            if (index >= c.drives.size() || emu::driveStateCode(state) == 0xFFFF)
                usageError("invalid drive state: " + item);
            if (emu::driveStateEntry(state) == emu::DriveEntry::None)
                c.drives[index].state = state;
            else
                configuredStates.push_back(std::make_pair(static_cast<uint32_t>(index), state));
        }
        for (const std::string& item : o.has("--lds") ? split(o.get("--lds"), ',') : std::vector<std::string>()) {
            std::vector<std::string> f = split(item, ':');
            if (f.size() < 2 || f.size() > 4)
                usageError("invalid logical drive: " + item);
            if (c.config.logicalDrives.size() >= c.limits.maxLds)
                throw Unusable{path + ".config.logicalDrives: more than the controller's " +
                               std::to_string(c.limits.maxLds) + " logical drives"};
            uint32_t level = number(f[0], "RAID level", 255);
            uint32_t perSpan = number(f[1], "drives per span", 255);
            uint32_t spans = f.size() > 2 ? number(f[2], "span count", 255) : (level >= 10 && level != 17 ? 2 : 1);
            uint32_t percent = f.size() > 3 ? number(f[3], "percent", 100) : 100;
            if (!emu::addLogicalDrive(c, level, perSpan, spans, percent, error))
                usageError(error);
        }
        // LEVEL:DRIVES[:T1+T2...]
        for (const std::string& item : o.has("--sscd") ? split(o.get("--sscd"), ',') : std::vector<std::string>()) {
            std::vector<std::string> f = split(item, ':');
            if (f.size() < 2 || f.size() > 3)
                usageError("invalid SSD caching volume: " + item);
            std::vector<uint32_t> targets;
            for (const std::string& t : f.size() > 2 ? split(f[2], '+') : std::vector<std::string>())
                targets.push_back(number(t, "target id", 255));
            if (!emu::addSscd(c, number(f[0], "RAID level", 255), number(f[1], "drive count", 32), targets, error))
                usageError(error);
        }
        // KIND:TARGET:PROGRESS, progress of 65535
        for (const std::string& item : o.has("--ld-ops") ? split(o.get("--ld-ops"), ',') : std::vector<std::string>()) {
            std::vector<std::string> f = split(item, ':');
            if (f.size() != 3)
                usageError("invalid logical-drive operation: " + item);
            if (!emu::startLdOperation(c, f[0], number(f[1], "target id", 255), number(f[2], "progress", 0xFFFF), 0,
                                       error))
                usageError(error);
        }
        for (const std::string& item : o.has("--spares") ? split(o.get("--spares"), ',') : std::vector<std::string>()) {
            std::vector<std::string> f = split(item, '/');
            bool dedicated = f[0].compare(0, 10, "dedicated=") == 0;
            if (!dedicated && f[0] != "global")
                usageError("invalid spare: " + item);
            bool revertible = false, affinity = false;
            for (size_t i = 1; i < f.size(); ++i) {
                if (f[i] != "revertible" && f[i] != "affinity")
                    usageError("invalid spare: " + item);
                revertible |= f[i] == "revertible";
                affinity |= f[i] == "affinity";
            }
            uint32_t ld = dedicated ? number(f[0].substr(10), "logical drive") : 0;
            if (!emu::addSpare(c, dedicated, ld, revertible, affinity, error))
                usageError(error);
        }
        // A state the firmware holds only for a drive with an array or spare entry is given only
        // to a drive that got one above.
        for (const auto& item : configuredStates) {
            emu::Drive& d = c.drives[item.first];
            const std::string why = emu::driveStateEntryMissing(c, d, item.second);
            if (!why.empty())
                throw Unusable{path + ".drives[" + std::to_string(item.first) + "].state: " + why};
            d.state = item.second;
        }
        if (o.has("--foreign") && !emu::markForeign(c, number(o.get("--foreign"), "foreign drive count", 240), error))
            usageError(error);
        for (const std::string& item : o.has("--pull") ? split(o.get("--pull"), ',') : std::vector<std::string>())
            if (!emu::pullMember(c, number(item, "logical drive"), error))
                usageError(error);
    }

    int foreignAdd(const Options& o) {
        o.only({"--from", "--controller", "--to", "--key"});
        Host other;
        bool existed = false;
        std::string error;
        if (!emu::loadHost(o.required("--from"), other, existed, error))
            throw Failure{error};
        if (!existed)
            throw Failure{"no host state in " + o.get("--from")};
        size_t from = number(o.get("--controller", "0"), "controller");
        size_t to = number(o.get("--to", "0"), "controller");
        if (from >= other.controllers.size())
            usageError("no controller " + std::to_string(from) + " in " + o.get("--from"));
        // Only a digest of the key is kept, as the key store keeps its own.
        std::string digest = emu::keyTextDigest(o.get("--key"));
        return change([&](Host& h) {
            if (to >= h.controllers.size())
                throw Failure{"no controller " + std::to_string(to)};
            std::string why;
            if (!emu::addForeignSet(h.controllers[to], other.controllers[from], digest, why))
                throw Failure{why};
        });
    }

    int get(const std::string& path) {
        std::string value;
        if (!emu::readField(load(), path, value))
            throw Failure{"no such field: " + path};
        printf("%s\n", value.c_str());
        return 0;
    }

    // PATH VALUE pairs, applied in order to one load of the state and saved once: either every
    // change is made or none is (the state is checked as a whole after the last).
    int set(const std::vector<std::string>& args) {
        emu::StateLock lock(file_);
        Host h = load();
        std::vector<std::pair<std::string, std::string>> pairs;
        for (size_t i = 0; i + 1 < args.size(); i += 2)
            pairs.push_back(std::make_pair(args[i], args[i + 1]));
        std::string error;
        if (!emu::changeFields(h, pairs, error))
            throw Failure{error};
        save(h);
        return 0;
    }

    int fault(const std::string& kind, const Options& o) {
        if (kind == "driver-failure") {
            o.only({"--count", "--errno"});
            int32_t count = signedNumber(o.get("--count", "1"), "count");
            int32_t err = signedNumber(o.get("--errno", "5"), "errno");
            return change([&](Host& h) {
                h.faults.driverFailures = count;
                h.faults.driverErrno = err;
            });
        }
        if (kind == "status" || kind == "info-unreadable") {
            emu::StatusFault f;
            if (kind == "status") {
                o.only({"--opcode", "--status", "--count", "--host", "--after"});
                f.opcode = number(o.required("--opcode"), "opcode");
                f.status = number(o.required("--status"), "status", 0xFF);
                f.count = signedNumber(o.get("--count", "1"), "count");
                f.host = o.has("--host") ? static_cast<int32_t>(number(o.get("--host"), "host", 0xFFFF)) : -1;
                f.after = number(o.get("--after", "0"), "after");
            } else {
                o.only({"--host", "--status"});
                f.opcode = 0x01010000;
                f.status = number(o.get("--status", "1"), "status", 0xFF);
                f.count = -1;
                f.host = static_cast<int32_t>(number(o.required("--host"), "host", 0xFFFF));
            }
            return change([&](Host& h) { h.faults.statuses.push_back(f); });
        }
        if (kind == "scsi") {
            o.only({"--device", "--cdb-opcode", "--scsi-status", "--sense", "--count", "--host"});
            emu::ScsiFault f;
            f.deviceId = number(o.required("--device"), "device id", 0xFFFF);
            f.cdbOpcode = number(o.required("--cdb-opcode"), "CDB operation code", 0xFF);
            f.scsiStatus = number(o.get("--scsi-status", std::to_string(f.scsiStatus)), "SCSI status", 0xFF);
            if (o.has("--sense")) {
                std::string bytes;
                if (!emu::hexToBytes(o.get("--sense"), bytes) || bytes.size() > emu::kMaxSenseBytes)
                    usageError("invalid sense data: " + o.get("--sense"));
                f.sense.assign(bytes.begin(), bytes.end());
                for (uint32_t& b : f.sense)
                    b &= 0xFF;
            }
            f.count = signedNumber(o.get("--count", "1"), "count");
            f.host = o.has("--host") ? static_cast<int32_t>(number(o.get("--host"), "host", 0xFFFF)) : -1;
            return change([&](Host& h) { h.faults.scsi.push_back(f); });
        }
        if (kind == "node-major") {
            o.only({"--major", "--node"});
            uint32_t major = number(o.required("--major"), "major", 4095);
            std::string node = o.get("--node", "/dev/norvraid_sas_ioctl_node");
            if (node.compare(0, 5, "/dev/") != 0)
                usageError("a node lies in /dev: " + node);
            return change([&](Host& h) {
                emu::DeviceNode* found = nullptr;
                for (emu::DeviceNode& n : h.deviceNodes)
                    if (n.path == node)
                        found = &n;
                if (!found) {
                    h.deviceNodes.push_back(emu::DeviceNode());
                    found = &h.deviceNodes.back();
                    found->path = node;
                }
                found->major = major;
                found->minor = 0;
                found->mode = 0400;
            });
        }
        if (kind == "driver-unloaded") {
            o.only({});
            return change([](Host& h) { h.driver.loaded = false; });
        }
        if (kind == "clear") {
            o.only({});
            return change([](Host& h) { h.faults = emu::Faults(); });
        }
        usageError("unknown fault: " + kind);
    }

    // image OUT [--component NAME:VERSION]... [--package V] [--signature controller|other]
    // [--size BYTES] [--broken KIND]; --component may be given several times.
    int image(const std::vector<std::string>& a) {
        emu::ImageSpec spec;
        std::string signature = "controller";
        bool sizeGiven = false;
        for (size_t i = 2; i < a.size(); i += 2) {
            if (i + 1 >= a.size())
                usageError(a[i] + " needs a value");
            const std::string& name = a[i];
            const std::string& value = a[i + 1];
            if (name == "--component") {
                size_t colon = value.find(':');
                if (colon == std::string::npos)
                    usageError("invalid component: " + value);
                spec.components.push_back({value.substr(0, colon), value.substr(colon + 1)});
            } else if (name == "--package") {
                spec.package = value;
            } else if (name == "--signature") {
                if (value != "controller" && value != "other")
                    usageError("invalid signature: " + value);
                signature = value;
            } else if (name == "--size") {
                spec.size = number(value, "image size", 64u << 20);
                sizeGiven = true;
            } else if (name == "--broken") {
                spec.broken = value;
            } else {
                usageError("unknown option: " + name);
            }
        }
        if (sizeGiven && spec.size == 0)
            usageError("an image has at least one byte");
        if (spec.components.empty())
            spec.components.push_back({"APP", "9.900.00-0001"});
        if (signature == "other") {
            spec.signature = emu::kOtherImageSignature;
        } else {
            Host h = load();
            spec.signature = h.controllers.empty() ? emu::ControllerIdentity().imageSignature
                                                   : h.controllers[0].identity.imageSignature;
        }
        std::vector<uint8_t> bytes;
        std::string error;
        if (!emu::buildFlashImage(spec, bytes, error))
            usageError(error);
        FILE* f = fopen(a[1].c_str(), "wb");
        if (!f)
            throw Failure{"cannot write " + a[1] + ": " + strerror(errno)};
        bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        ok = fclose(f) == 0 && ok;
        if (!ok)
            throw Failure{"cannot write " + a[1] + ": " + strerror(errno)};
        return 0;
    }

    void truncateJournal() {
        FILE* f = fopen(emu::journalFileOf(file_).c_str(), "w");
        if (!f)
            throw Failure{"cannot write " + emu::journalFileOf(file_) + ": " + strerror(errno)};
        fclose(f);
    }

    int journal(const std::string& what, const Options& o) {
        if (what == "clear") {
            o.only({});
            truncateJournal();
            return 0;
        }
        std::ifstream in(emu::journalFileOf(file_));
        std::string line;
        if (what == "show") {
            o.only({});
            while (std::getline(in, line))
                printf("%s\n", line.c_str());
            return 0;
        }
        if (what == "count") {
            o.only({"--opcode", "--host"});
            char opcode[16] = "", host[16] = "";
            if (o.has("--opcode"))
                snprintf(opcode, sizeof opcode, "0x%08llx",
                         static_cast<unsigned long long>(number(o.get("--opcode"), "opcode")));
            if (o.has("--host"))
                snprintf(host, sizeof host, "%llu",
                         static_cast<unsigned long long>(number(o.get("--host"), "host", 0xFFFF)));
            unsigned count = 0;
            while (std::getline(in, line)) {
                std::istringstream words(line);
                std::string hostWord, hostValue, opWord, opValue;
                if (!(words >> hostWord >> hostValue >> opWord >> opValue) || hostWord != "host")
                    continue;
                if ((*opcode && opValue != opcode) || (*host && hostValue != host))
                    continue;
                ++count;
            }
            printf("%u\n", count);
            return 0;
        }
        usageError("unknown journal command: " + what);
    }

    std::string file_;

public:
    static int main(const std::vector<std::string>& args) {
        if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
            fputs(kUsage, stdout);
            return 0;
        }
        try {
            if (args.size() < 3 || args[0] != "--state" || args[1].empty())
                usageError("the first arguments are --state FILE");
            Tool tool(args[1]);
            return tool.run(std::vector<std::string>(args.begin() + 2, args.end()));
        } catch (const UsageError& e) {
            fprintf(stderr, "norvemu: %s\n%s", e.text.c_str(), kUsage);
            return 2;
        } catch (const Failure& e) {
            fprintf(stderr, "norvemu: %s\n", e.text.c_str());
            return 1;
        } catch (const Unusable& e) {
            fprintf(stderr, "norvemu: %s\n", emu::unusableStateText(args[1], e.why).c_str());
            return 1;
        }
    }
};

} // namespace

int main(int argc, char** argv) {
    return Tool::main(std::vector<std::string>(argv + 1, argv + argc));
}
