// norvemu: makes, shows and changes the state of an emulated host, injects its faults and reads
// its journal of firmware commands.

#include "emulator/norvemu/Tool.h"

#include "emulator/ClockPace.h"
#include "emulator/ConfigBuilder.h"
#include "emulator/ForeignBuilder.h"
#include "emulator/HostBounds.h"
#include "emulator/HostState.h"
#include "emulator/Journal.h"
#include "emulator/Sandbox.h"
#include "emulator/StateText.h"
#include "emulator/firmware/FlashImage.h"
#include "emulator/firmware/DriveStates.h"
#include "emulator/firmware/Firmware.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Json = nlohmann::json;
using emu::Host;

// A watchable pace is a few dozen at most; a day per second still shows something.
const uint64_t kMaxPace = 86400;

// Thrown by usageError for a command line the tool cannot read; dispatch prints its text followed
// by the whole usage and ends with status 2.
struct UsageError {
    std::string text;
};

// A state no controller could be in, named by the field that holds it.
struct Unusable {
    // Text that follows the field's path; dispatch passes it, together with the --state name as
    // typed, to unusableStateText and ends with status 1.
    std::string why;
};

// The capability bits of the mixes a logical drive may hold: SAS/SATA hard disks (3), SAS/SATA
// solid-state drives (5), hard disks with solid-state drives (6).
const uint32_t kMixedDriveCapabilities = 1u << 3 | 1u << 5 | 1u << 6;

// Host identities: three base-36 characters of a drive's serial number.
const uint64_t kMaxHostId = 36 * 36 * 36 - 1;

// Every argument check goes through here, so a bad word anywhere unwinds straight to dispatch,
// which prints the usage once.
[[noreturn]] void usageError(const std::string& text) { throw UsageError{text}; }

// Parses an unsigned number in any base strtoull's base 0 accepts: "0x1f" is 31, "010" is 8 and
// "10" is 10. Empty text, trailing characters, overflow, a leading minus (which strtoull would
// otherwise wrap into a huge value) and anything above MAX are usage errors. MAX defaults to the
// 32-bit limit.
uint64_t number(const std::string& text, const char* what, uint64_t max = UINT32_MAX) {
    char* end = nullptr;
    // Cleared first because strtoull sets errno only on overflow; a value left from an earlier
    // call would refuse good input.
    errno = 0;
    unsigned long long v = strtoull(text.c_str(), &end, 0);
    if (text.empty() || *end || errno || text[0] == '-' || v > max)
        usageError(std::string("invalid ") + what + ": " + text);
    return v;
}

// Signed counterpart of number: "-1" passes, and the result must fit in 32 bits. Where long is 64
// bits the range test refuses larger values; where it is 32 bits, errno does.
int32_t signedNumber(const std::string& text, const char* what) {
    char* end = nullptr;
    errno = 0;
    long v = strtol(text.c_str(), &end, 0);
    if (text.empty() || *end || errno || v < INT32_MIN || v > INT32_MAX)
        usageError(std::string("invalid ") + what + ": " + text);
    return static_cast<int32_t>(v);
}

// Splits the way std::getline does. "a,,b" gives three items with an empty middle one, "a,b,"
// gives two, and empty text gives none at all, which callers use to spot a missing value.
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
    // An empty set, as a Call carries for verbs whose tail takes no options.
    Options() = default;
    // Reads ARGS from FROM on. A name listed in FLAGS stores an empty value. Any other "--name"
    // takes the next word as its value whatever it looks like, so "--count --every" gives --count
    // the value "--every". A word not starting with "--" where a name belongs is refused, and a
    // repeated name keeps its last value.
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
    // A flag is stored with an empty value, so whether a flag was given is told by presence, not
    // by value.
    bool has(const std::string& name) const { return values_.count(name) != 0; }
    std::string get(const std::string& name, const std::string& fallback = "") const {
        auto it = values_.find(name);
        return it == values_.end() ? fallback : it->second;
    }
    // For options a verb cannot do without; the error names the option as the user would type it.
    std::string required(const std::string& name) const {
        if (!has(name))
            usageError("missing " + name);
        return get(name);
    }
    // Accepts only the given names.
    void only(const std::vector<std::string>& names) const {
        // Runs after parsing, so a name that is not allowed is reported even when it has already
        // consumed a value.
        for (const auto& kv : values_) {
            bool known = false;
            for (const std::string& n : names)
                known |= n == kv.first;
            if (!known)
                usageError("unknown option: " + kv.first);
        }
    }

private:
    // Keyed by the option as typed, dashes included; std::map keeps one value per name.
    std::map<std::string, std::string> values_;
};

// The value for controller I of a comma list (the last one repeats).
std::string perController(const Options& o, const std::string& name, size_t i, const std::string& fallback) {
    // With the option absent, FALLBACK serves every controller. Otherwise the item is picked by
    // index and the last one repeats: --drives 4,8 over three controllers gives 4, 8 and 8.
    if (!o.has(name))
        return fallback;
    std::vector<std::string> items = split(o.get(name), ',');
    // An option given as an empty word splits into nothing and is refused here, before an empty
    // list is indexed.
    if (items.empty())
        usageError(name + " needs a value");
    return items[i < items.size() ? i : items.size() - 1];
}

emu::PciLocation parsePci(const std::string& text) {
    // [DOMAIN:]BUS:DEVICE.FUNCTION, hexadecimal as lspci shows it.
    unsigned domain = 0, bus = 0, device = 0, function = 0;
    // TAIL catches anything after the function number. With trailing text sscanf fills TAIL and
    // returns one more than the expected count, so such a form is refused.
    char tail;
    // The four-field form is tried first. For "02:00.0" it stops at the '.' where a second ':' is
    // expected and returns 2, so the three-field form is tried, with the domain reset to 0.
    if (sscanf(text.c_str(), "%x:%x:%x.%x%c", &domain, &bus, &device, &function, &tail) != 4) {
        domain = 0;
        if (sscanf(text.c_str(), "%x:%x.%x%c", &bus, &device, &function, &tail) != 3)
            usageError("invalid PCI location: " + text);
    }
    // Bounds of a PCI address: an 8-bit bus, a 5-bit device, a 3-bit function and a 16-bit domain.
    if (bus > 0xFF || device > 0x1F || function > 7 || domain > 0xFFFF)
        usageError("invalid PCI location: " + text);
    emu::PciLocation p;
    p.domain = domain;
    p.bus = bus;
    p.device = device;
    p.function = function;
    return p;
}

// What may follow a verb's own words.
enum class Tail {
    Exact,      // leastArgs to mostArgs arguments, nothing else
    Options,    // leastArgs arguments, then the verb's options
    AnyOptions, // leastArgs arguments, then options of any name: a fallback that names the wrong word
    Pairs,      // one or more PATH VALUE pairs
    Free,       // at least leastArgs words, which the verb reads itself
};

// An option of a verb: a flag where it takes no value. Those with a help text are listed under the
// verb in the usage; the others stand in the verb's arguments.
struct OptionSpec {
    // The option as typed, with its dashes; Options matches it exactly.
    const char* name;
    // Null for a flag. run passes such names to Options as flags, and the usage prints no value
    // after them.
    const char* value;
    // Null keeps the option out of the usage; in the table only create's options carry one.
    const char* help;
};

// The words after a verb's own: its arguments and, for a verb that takes them, its options.
struct Call {
    // Under the Options and AnyOptions tails, exactly leastArgs words; under the others, every
    // word after the verb's own.
    std::vector<std::string> args;
    // Filled only under the Options and AnyOptions tails; left empty otherwise.
    Options options;
};

// Declared ahead so that Verb can hold a pointer to a Tool member function.
class Tool;

// One row a verb: the words that name it, its arguments as the usage shows them (none: a fallback
// the usage does not list), what may follow, its handler and its help. Rows are tried in order, so
// a group's fallback follows the group.
struct Verb {
    // Space-separated. run compares them word for word with the start of the command line, so
    // "drive fail" needs both words.
    const char* words;
    // Null marks a fallback that usageOf skips; an empty string is a listed verb with no
    // arguments.
    const char* arguments;
    Tail tail;
    size_t leastArgs;
    // Read by fits only under the Exact tail; the other rows leave it 0.
    size_t mostArgs;
    std::vector<OptionSpec> options;
    // Called on the one Tool that dispatch made, with the verb's own words already split off.
    int (Tool::*handler)(const Call&);
    const char* help;
};

// The usage prints a verb's help from this column on; a synopsis that reaches it puts the help on
// a line of its own.
const size_t kHelpColumn = 30;

// Appends SYNOPSIS, pads it to kHelpColumn measured from the synopsis's last line, then appends
// HELP with each continuation line indented to the same column. "  get PATH" is 10 wide and gets
// 20 spaces. A synopsis 30 or more wide ends its line, and the help starts on the next line, 30
// spaces in.
void appendEntry(std::string& out, const std::string& synopsis, const std::string& help) {
    out += synopsis;
    size_t lineStart = synopsis.rfind('\n');
    // With no newline, rfind gives npos and the whole synopsis counts as the last line.
    size_t lastLine = synopsis.size() - (lineStart == std::string::npos ? 0 : lineStart + 1);
    if (lastLine < kHelpColumn)
        out.append(kHelpColumn - lastLine, ' ');
    else
        out += "\n" + std::string(kHelpColumn, ' ');
    // Each newline in the help is followed by the indent, so the table's help texts use a bare
    // "\n" between lines.
    for (char ch : help) {
        out += ch;
        if (ch == '\n')
            out.append(kHelpColumn, ' ');
    }
    out += '\n';
}

// Fallback rows (null arguments) are left out. A row's options are listed beneath it, six spaces
// in, only where they carry a help text.
std::string usageOf(const std::vector<Verb>& verbs) {
    std::string out = "Usage: norvemu --state FILE COMMAND [OPTIONS]\n\nCommands:\n";
    for (const Verb& v : verbs) {
        if (!v.arguments)
            continue;
        // No space goes between the words and an empty argument string, so "  show" has no
        // trailing blank before the padding.
        appendEntry(out, std::string("  ") + v.words + (*v.arguments ? " " : "") + v.arguments, v.help);
        for (const OptionSpec& o : v.options)
            if (o.help)
                appendEntry(out, std::string("      ") + o.name + (o.value ? " " : "") + (o.value ? o.value : ""),
                            o.help);
    }
    return out;
}

class Tool {
public:
    // FILE has already been resolved by dispatch; every load, save, lock, journal and sandbox call
    // of this Tool uses it.
    explicit Tool(const std::string& stateFile) : file_(stateFile) {}

    // Takes the words after "--state FILE". Rows are tried in table order, and the first whose
    // words open the command and whose tail fits the remaining count wins. A fallback such as
    // "drive" therefore catches only what no "drive ..." row above it accepted.
    int run(const std::vector<std::string>& a) {
        if (a.empty())
            usageError("missing command");
        for (const Verb& v : verbs()) {
            const std::vector<std::string> words = split(v.words, ' ');
            // fits sees only the count of words after the verb's own. "drive fail 1:2 --controller
            // 1" leaves 3 words, which fits that row's least of 1.
            if (a.size() < words.size() || !std::equal(words.begin(), words.end(), a.begin()) ||
                !fits(v, a.size() - words.size()))
                continue;
            const bool takesOptions = v.tail == Tail::Options || v.tail == Tail::AnyOptions;
            // With options, the arguments end after leastArgs words, and everything from there on
            // is parsed as options: the example above gives args ["1:2"] and --controller "1".
            // Other tails take every remaining word as an argument.
            const size_t argsEnd = takesOptions ? words.size() + v.leastArgs : a.size();
            Call call;
            call.args.assign(a.begin() + words.size(), a.begin() + argsEnd);
            if (takesOptions) {
                std::vector<std::string> flags, names;
                for (const OptionSpec& o : v.options) {
                    names.push_back(o.name);
                    if (!o.value)
                        flags.push_back(o.name);
                }
                // The Options constructor itself refuses stray positional words, so extra
                // arguments surface as "unexpected argument".
                call.options = Options(a, argsEnd, flags);
                // Only the Options tail restricts names. AnyOptions accepts every name, so its
                // fallback can report the unknown word rather than an unknown option.
                if (v.tail == Tail::Options)
                    call.options.only(names);
            }
            return (this->*v.handler)(call);
        }
        // Reached when no row matched; usageError does not return, so the function needs no return
        // after it.
        usageError("unknown command: " + a[0]);
    }

    // Built once, on first use, from the same table run dispatches on, so the usage lists exactly
    // the rows run accepts.
    static const std::string& usage() {
        static const std::string text = usageOf(verbs());
        return text;
    }

private:
    // A failure of the state or of an operation on it. dispatch prints only its text, without the
    // usage, and ends with status 1.
    struct Failure {
        std::string text;
    };

    // Whether the file existed is not consulted here: a missing state loads as whatever loadHost
    // makes of it. The clock is then passed the current wall-clock milliseconds, so each handler
    // sees the clock as followWallClock leaves it for now.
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
        // "1:3" gives enclosure 1 and slot 3. The enclosure may go up to 65535, which the help
        // uses for a drive without an enclosure, and the slot up to 255.
        size_t colon = text.find(':');
        if (colon == std::string::npos)
            usageError("invalid slot: " + text + " (E:S)");
        return {static_cast<uint32_t>(number(text.substr(0, colon), "enclosure", 0xFFFF)),
                static_cast<uint32_t>(number(text.substr(colon + 1), "slot", 0xFF))};
    }
    // Returns the first drive at that enclosure and slot. The pointer points into c.drives and
    // holds only while that vector is not changed.
    static emu::Drive* driveIn(emu::Controller& c, const std::string& text) {
        std::pair<uint32_t, uint32_t> at = slotOf(text);
        for (emu::Drive& d : c.drives)
            if (d.enclosureId == at.first && d.slot == at.second)
                return &d;
        throw Failure{"no drive in slot " + text};
    }

    // failDrive is handed the drive itself; drivePull below passes its device id instead.
    int driveFail(const Call& call) {
        // kDriveOptions lets --like through for all three drive verbs, so fail and pull refuse it
        // themselves.
        refuseLike(call);
        return changeDrive(call, [&](emu::FirmwareContext& ctx, emu::Controller& c) {
            emu::failDrive(ctx, *driveIn(c, call.args[0]));
        });
    }

    int drivePull(const Call& call) {
        refuseLike(call);
        return changeDrive(call, [&](emu::FirmwareContext& ctx, emu::Controller& c) {
            emu::pullDrive(ctx, driveIn(c, call.args[0])->deviceId);
        });
    }

    // No refuseLike call here: --like belongs to this verb.
    int driveInsert(const Call& call) {
        const Options& o = call.options;
        return changeDrive(call, [&](emu::FirmwareContext& ctx, emu::Controller& c) {
            // With no drive on the controller and no --like, there is no drive to copy a make
            // from.
            if (c.drives.empty() && !o.has("--like"))
                throw Failure{"no drive to take the make of; give --like"};
            // Copied rather than held as a pointer, so nothing insertDrive does to c.drives can
            // change the drive it copies from.
            const emu::Drive like = o.has("--like") ? *driveIn(c, o.get("--like")) : c.drives.front();
            std::pair<uint32_t, uint32_t> at = slotOf(call.args[0]);
            std::string error;
            // insertDrive's reason is passed on unchanged; change then unwinds before save, so the
            // state stays as it was.
            if (!emu::insertDrive(ctx, like, at.first, at.second, error))
                throw Failure{error};
        });
    }

    // A log of any length without a command for each event: N events of a drive inserted, the
    // controller's drives in turn, logged as the firmware logs them. The log keeps its newest
    // eventLog.size events.
    int eventsAdd(const Call& call) {
        // The count may go up to the 32-bit limit, and the controller index defaults to 0. Both
        // are parsed before the lock, so a bad word never touches the state.
        uint64_t count = number(call.args[0], "event count");
        size_t index = number(call.options.get("--controller", "0"), "controller");
        return change([&](Host& h) {
            if (index >= h.controllers.size())
                throw Failure{"no controller " + std::to_string(index)};
            emu::Controller& c = h.controllers[index];
            if (c.drives.empty())
                throw Failure{"controller " + std::to_string(index) + " has no drive"};
            for (uint64_t i = 0; i < count; ++i) {
                // Drives are taken in turn: with 3 drives and a count of 5, the events name drives
                // 0, 1, 2, 0 and 1.
                const emu::Drive& d = c.drives[i % c.drives.size()];
                // Each event gets a fresh argument area holding the drive's address at offset 0.
                emu::Record args(emu::ArgAreaSize);
                emu::putDriveAddress(args, 0, c, d);
                emu::logEvent(h, c, emu::evcode::PdInserted, emu::EvInfo, emu::LocalePd, emu::ArgPd, args,
                              "Inserted: " + emu::driveEventName(c, d));
            }
        });
    }

    // Fallback for a "drive" word no row knows. Its row asks for at least two words after "drive",
    // so call.args[0] is the unknown word.
    int driveUnknown(const Call& call) { usageError("unknown drive change: " + call.args[0]); }

    // The drive verbs share their options, so that a --like given to the wrong one is named.
    static void refuseLike(const Call& call) {
        if (call.options.has("--like"))
            usageError("--like belongs to drive insert");
    }

    int changeDrive(const Call& call, const std::function<void(emu::FirmwareContext&, emu::Controller&)>& act) {
        // Parsed before the lock; the index is checked inside change against the state as loaded
        // under it.
        size_t index = number(call.options.get("--controller", "0"), "controller");
        return change([&](Host& h) {
            if (index >= h.controllers.size())
                throw Failure{"no controller " + std::to_string(index)};
            emu::Controller& c = h.controllers[index];
            emu::FirmwareContext ctx{h, c, false};
            // Operations that ended by now are over before the drive changes, as the firmware has
            // it; the event log gets what ended, the drive's change and what the firmware did about it.
            emu::settleOperations(h, c);
            // The snapshot is taken after settling, so logChangesSince reports what ACT and
            // endStrandedOperations change.
            const emu::EventSnapshot before = emu::takeEventSnapshot(c);
            act(ctx, c);
            // Runs before logChangesSince, so whatever it ends is logged along with the drive's
            // change.
            emu::endStrandedOperations(c);
            emu::logChangesSince(h, c, before);
        });
    }

    // H written as the state, with its files. The files come first: a run makes them again from
    // whatever state it finds, so those made for a state that could not be written are put back
    // (from OLD, the state as it was, where there is one) and the host stays as it was.
    bool save(const Host& h, const Host* old, std::string& error) {
        emu::Sandbox box(emu::sandboxDirOf(file_));
        if (box.build(h, error) && emu::saveHost(file_, h, error))
            return true;
        // The rebuild from OLD is best effort. Its error is dropped, and ERROR keeps the text of
        // the first failure.
        std::string ignored;
        if (old)
            box.build(*old, ignored);
        return false;
    }
    // The throwing form, for handlers that end the run on any save error.
    void save(const Host& h, const Host* old) {
        std::string error;
        if (!save(h, old, error))
            throw Failure{error};
    }
    // Writes only the files derived from H; the state file is not saved.
    void buildSandbox(const Host& h) {
        std::string error;
        emu::Sandbox box(emu::sandboxDirOf(file_));
        if (!box.build(h, error))
            throw Failure{error};
    }
    // Load, EDIT and save all happen under one StateLock, so two runs on one file cannot
    // interleave. OLD stays untouched for save to rebuild the files from. An exception from EDIT
    // leaves before save, so nothing is written.
    int change(const std::function<void(Host&)>& edit) {
        emu::StateLock lock(file_);
        const Host old = load();
        Host h = old;
        edit(h);
        save(h, &old);
        return 0;
    }

    // The whole host is built in memory first, so any usage error ends the run before the state
    // file is locked or touched.
    int create(const Call& call) {
        const Options& o = call.options;
        Host h;
        // Any controller a default Host carries is dropped, leaving only those the options
        // describe.
        h.controllers.clear();
        // An explicit id is bounded by kMaxHostId, 46655; without one the id comes from the file
        // name.
        h.hostId = o.has("--host-id") ? static_cast<uint32_t>(number(o.get("--host-id"), "host id", kMaxHostId))
                                      : defaultHostId();
        // At most 32 controllers.
        size_t n = number(o.get("--controllers", "1"), "controller count", 32);
        for (size_t i = 0; i < n; ++i) {
            emu::Controller c;
            c.driver = perController(o, "--driver", i, "sas");
            if (c.driver != "sas" && c.driver != "swr")
                usageError("invalid driver: " + c.driver);
            // The default host number is the controller's index, up to 65535.
            c.hostNumber = number(perController(o, "--hosts", i, std::to_string(i)), "host number", 0xFFFF);
            char pci[16];
            // The default PCI location is bus i+2 in hexadecimal: controller 0 gets "02:00.0" and
            // controller 10 "0c:00.0". It goes through parsePci like a given one.
            snprintf(pci, sizeof pci, "%02zx:00.0", i + 2);
            c.pci = parsePci(perController(o, "--pci", i, pci));
            // Up to 8 enclosures and 240 drives per controller.
            unsigned enclosures = number(perController(o, "--enclosures", i, "1"), "enclosure count", 8);
            unsigned drives = number(perController(o, "--drives", i, "10"), "drive count", 240);
            // The host id is passed in so that the drives made here depend on it.
            emu::populateController(c, static_cast<unsigned>(i), enclosures, drives, h.hostId);
            c.identity.oemId = number(perController(o, "--oem-id", i, "0"), "OEM id", 0xFF);
            c.battery.present = !o.has("--no-battery");
            // The firmware checks a mix against its defaults and the tool against the capabilities:
            // a host that allows mixes says so in both.
            if (o.has("--mixed-drives")) {
                c.defaults.allowHddSsdMix = c.defaults.allowHddSasSataMix = c.defaults.allowSsdSasSataMix = 1;
                c.capabilities.driveMix |= kMixedDriveCapabilities;
            }
            // The configuration is made as an administrator would have made it on the bare
            // controller, and logged as the firmware logs it: at the host's clock, from sequence 1.
            const emu::EventSnapshot bare = emu::takeEventSnapshot(c);
            // The path "controllers[I]" prefixes every Unusable text configure throws, as in
            // controllers[0].drives[3].state.
            configure(c, "controllers[" + std::to_string(i) + "]", o);
            emu::logChangesSince(h, c, bare);
            h.controllers.push_back(c);
        }
        // Checked once every controller is made, pair by pair; the first clash ends the run with a
        // usage error.
        for (size_t i = 0; i < n; ++i)
            for (size_t j = i + 1; j < n; ++j)
                if (h.controllers[i].hostNumber == h.controllers[j].hostNumber)
                    usageError("two controllers share host number " + std::to_string(h.controllers[i].hostNumber));
        if (o.has("--kernel"))
            h.kernelRelease = o.get("--kernel");
        // Tested after --kernel, so --old-kernel wins when both are given.
        if (o.has("--old-kernel"))
            h.kernelRelease = "2.4.21-4.EL";
        h.driver.loaded = !o.has("--driver-unloaded");
        // The lock is taken only now, after everything that can be refused has been checked.
        emu::StateLock lock(file_);
        // The host replaced is put back where the new one cannot be written; one that cannot be
        // read is replaced all the same, that being what create is for.
        Host old;
        bool existed = false;
        std::string error;
        // oldRead is false both for an unreadable state and for whatever loadHost refuses; existed
        // is not consulted.
        const bool oldRead = emu::loadHost(file_, old, existed, error);
        // The journal goes with the host it tells of: the new host is written only once the journal
        // is known to be one that can be emptied, and a create that fails leaves both as they were.
        const auto replace = [&](const emu::JournalMark& mark, std::string& why) {
            h.journal = mark;
            return save(h, oldRead ? &old : nullptr, why);
        };
        // Given the old host's journal mark where that host was read, and a default JournalMark
        // otherwise.
        if (!emu::replaceWithJournal(file_, error, replace, oldRead ? old.journal : emu::JournalMark()))
            throw Failure{error};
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
        // Reduced to 0..46655, the range --host-id accepts. It depends only on the text of the
        // resolved path, so the same path always gives the same id.
        return hash % (kMaxHostId + 1);
    }

    // The configuration knobs of create, applied to one controller (at PATH in the state) in a
    // fixed order: unconfigured drive states, logical drives, SSD caching volumes, running
    // operations, spares, the states of members and spares, foreign drives, pulled members.
    static void configure(emu::Controller& c, const std::string& path, const Options& o) {
        // Shared by the emu calls below; each one's failure text becomes a usage error or an
        // Unusable.
        std::string error;
        // Drive I by device id: pulling a member later renumbers the list.
        std::vector<std::pair<uint32_t, std::string>> configuredStates;
        // Each item is INDEX=STATE, with INDEX counting from 0 in c.drives as populateController
        // left it. States that need no array or spare entry are set at once, before any logical
        // drive is made; the rest wait in configuredStates until arrays and spares exist.
        for (const std::string& item :
             o.has("--drive-states") ? split(o.get("--drive-states"), ',') : std::vector<std::string>()) {
            size_t eq = item.find('=');
            if (eq == std::string::npos)
                usageError("invalid drive state: " + item);
            size_t index = number(item.substr(0, eq), "drive index");
            std::string state = item.substr(eq + 1);
            // driveStateCode's 0xFFFF is taken as an unknown state name, refused like an index
            // past the last drive.
            if (index >= c.drives.size() || emu::driveStateCode(state) == 0xFFFF)
                usageError("invalid drive state: " + item);
            if (emu::driveStateEntry(state) == emu::DriveEntry::None)
                emu::setDriveState(c, c.drives[index], state);
            else
                configuredStates.push_back(std::make_pair(static_cast<uint32_t>(index), state));
        }
        for (const std::string& item : o.has("--lds") ? split(o.get("--lds"), ',') : std::vector<std::string>()) {
            // L:N[:S[:P]]: two to four fields.
            std::vector<std::string> f = split(item, ':');
            if (f.size() < 2 || f.size() > 4)
                usageError("invalid logical drive: " + item);
            // More logical drives than the controller's own limit make a state no controller could
            // be in, so it is reported as Unusable with the field's path rather than as a usage
            // error.
            if (c.config.logicalDrives.size() >= c.limits.maxLds)
                throw Unusable{path + ".config.logicalDrives: more than the controller's " +
                               std::to_string(c.limits.maxLds) + " logical drives"};
            uint32_t level = number(f[0], "RAID level", 255);
            uint32_t perSpan = number(f[1], "drives per span", 255);
            // Spans default to 2 for level 10 and above, except 17, and to 1 otherwise: "10:2"
            // makes 2 spans of 2 drives, while "5:4" and "17:3" make one span each.
            uint32_t spans = f.size() > 2 ? number(f[2], "span count", 255) : (level >= 10 && level != 17 ? 2 : 1);
            uint32_t percent = f.size() > 3 ? number(f[3], "percent", 100) : 100;
            if (!emu::addLogicalDrive(c, level, perSpan, spans, percent, error))
                usageError(error);
        }
        // LEVEL:DRIVES[:T1+T2...]
        for (const std::string& item : o.has("--sscd") ? split(o.get("--sscd"), ',') : std::vector<std::string>()) {
            // "1:2:0+1" makes a RAID 1 caching volume on 2 drives that caches targets 0 and 1;
            // without a third field no target is given.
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
            // "ld-check:0:32768" starts a check on target 0 with 32768 of 65535 done.
            std::vector<std::string> f = split(item, ':');
            if (f.size() != 3)
                usageError("invalid logical-drive operation: " + item);
            if (!emu::startLdOperation(c, f[0], number(f[1], "target id", 255), number(f[2], "progress", 0xFFFF), 0,
                                       error))
                usageError(error);
        }
        for (const std::string& item : o.has("--spares") ? split(o.get("--spares"), ',') : std::vector<std::string>()) {
            // Accepts "global", "dedicated=1" or "global/revertible/affinity"; a repeated modifier
            // changes nothing.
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
            // The number after "dedicated=" names the logical drive; a global spare passes 0.
            uint32_t ld = dedicated ? number(f[0].substr(10), "logical drive") : 0;
            if (!emu::addSpare(c, dedicated, ld, revertible, affinity, error))
                usageError(error);
        }
        // A state the firmware holds only for a drive with an array or spare entry is given only
        // to a drive that got one above.
        for (const auto& item : configuredStates) {
            // The deferred states are applied only now, once arrays and spares exist, and still
            // before --foreign and --pull change the drives.
            emu::Drive& d = c.drives[item.first];
            // Empty text means the drive has the entry the state needs. Otherwise the reason
            // becomes an Unusable naming controllers[I].drives[J].state.
            const std::string why = emu::driveStateEntryMissing(c, d, item.second);
            if (!why.empty())
                throw Unusable{path + ".drives[" + std::to_string(item.first) + "].state: " + why};
            emu::setDriveState(c, d, item.second);
            // A member that no longer serves data degrades its logical drives as on a controller.
            emu::refreshLdStates(c, d.deviceId);
        }
        // Up to 240 foreign drives.
        if (o.has("--foreign") && !emu::markForeign(c, number(o.get("--foreign"), "foreign drive count", 240), error))
            usageError(error);
        // Each item is a logical drive index.
        for (const std::string& item : o.has("--pull") ? split(o.get("--pull"), ',') : std::vector<std::string>())
            if (!emu::pullMember(c, number(item, "logical drive"), error))
                usageError(error);
        // carryOn's error text begins with the field it names, hence the "." that joins it to
        // PATH.
        if (!emu::carryOn(c, error))
            throw Unusable{path + "." + error};
        // A pull or a drive's state may take from an operation what it runs on.
        for (const emu::Operation& op : c.operations)
            if (!(error = emu::ldOperationMissing(c, op)).empty())
                usageError(error);
    }

    // OTHER is read without its lock, once, before this state's lock is taken, and a missing OTHER
    // is a failure rather than a default host. The source controller is checked against OTHER at
    // once; the target controller is checked inside change, against the state as locked.
    int foreignAdd(const Call& call) {
        const Options& o = call.options;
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
            // addForeignSet's reason ends the run before save, so a refused set leaves the state
            // as it was.
            if (!emu::addForeignSet(h.controllers[to], other.controllers[from], digest, why))
                throw Failure{why};
        });
    }

    int show(const Call&) {
        // load has already applied followWallClock, so the clock printed is the current one.
        fputs(emu::hostToJson(load()).c_str(), stdout);
        return 0;
    }

    int get(const Call& call) {
        const std::string& path = call.args[0];
        std::string value;
        // PATH is dotted, as the table's help shows; a path readField does not know is a failure,
        // not a usage error.
        if (!emu::readField(load(), path, value))
            throw Failure{"no such field: " + path};
        printf("%s\n", value.c_str());
        return 0;
    }

    // PATH VALUE pairs, applied in order to one load of the state and saved once: either every
    // change is made or none is (the state is checked as a whole after the last).
    int set(const Call& call) {
        // The lock is held across load, changes and save. run guarantees an even count of at least
        // two words, so the loop below takes every pair.
        emu::StateLock lock(file_);
        Host h = load();
        std::vector<std::pair<std::string, std::string>> pairs;
        for (size_t i = 0; i + 1 < call.args.size(); i += 2)
            pairs.push_back(std::make_pair(call.args[i], call.args[i + 1]));
        std::string error;
        // The state as loaded, kept for save to rebuild the files from if writing fails.
        const Host old = h;
        if (!emu::changeFields(h, pairs, error))
            throw Failure{error};
        save(h, &old);
        return 0;
    }

    // Only one driver-failure fault stands at a time: count and errno replace whatever was armed,
    // whereas status and SCSI faults are appended.
    int faultDriverFailure(const Call& call) {
        const Options& o = call.options;
        int32_t count = signedNumber(o.get("--count", "1"), "count");
        int32_t err = signedNumber(o.get("--errno", "5"), "errno");
        return change([&](Host& h) {
            h.faults.driverFailures = count;
            h.faults.driverErrno = err;
        });
    }

    int faultStatus(const Call& call) {
        const Options& o = call.options;
        emu::StatusFault f;
        f.opcode = number(o.required("--opcode"), "opcode");
        // The test is true both when both are given and when neither is, so exactly one of
        // --status and --errno must be given.
        if (o.has("--errno") == o.has("--status"))
            usageError("fault status needs either --status or --errno");
        if (o.has("--status"))
            f.status = number(o.get("--status"), "status", 0xFF);
        else if ((f.errnoValue = signedNumber(o.get("--errno"), "errno")) <= 0)
            usageError("errno must be positive");
        if (o.has("--every") && o.has("--count"))
            usageError("fault status takes either --every or --count");
        // A read that a later caller retries absorbs one failure: --every fails each one.
        f.count = o.has("--every") ? -1 : signedNumber(o.get("--count", "1"), "count");
        // Without --host this is -1; with it, a host number up to 65535.
        f.host = o.has("--host") ? static_cast<int32_t>(number(o.get("--host"), "host", 0xFFFF)) : -1;
        f.after = number(o.get("--after", "0"), "after");
        // Appended, so several status faults can stand together until fault clear.
        return change([&](Host& h) { h.faults.statuses.push_back(f); });
    }

    int faultInfoUnreadable(const Call& call) {
        const Options& o = call.options;
        emu::StatusFault f;
        // A fixed opcode, failed every time (count -1) and only on the given host; the status
        // defaults to 1.
        f.opcode = 0x01010000;
        f.status = number(o.get("--status", "1"), "status", 0xFF);
        f.count = -1;
        f.host = static_cast<int32_t>(number(o.required("--host"), "host", 0xFFFF));
        return change([&](Host& h) { h.faults.statuses.push_back(f); });
    }

    int faultScsi(const Call& call) {
        const Options& o = call.options;
        emu::ScsiFault f;
        // The device id may go up to 65535, the CDB operation code is one byte.
        f.deviceId = number(o.required("--device"), "device id", 0xFFFF);
        f.cdbOpcode = number(o.required("--cdb-opcode"), "CDB operation code", 0xFF);
        // The default is the value ScsiFault starts with, turned into text and parsed back, so
        // leaving the option out keeps the struct's own default.
        f.scsiStatus = number(o.get("--scsi-status", std::to_string(f.scsiStatus)), "SCSI status", 0xFF);
        if (o.has("--sense")) {
            std::string bytes;
            if (!emu::hexToBytes(o.get("--sense"), bytes) || bytes.size() > emu::kMaxSenseBytes)
                usageError("invalid sense data: " + o.get("--sense"));
            // Each char widens to uint32_t. Where char is signed, a byte 0x80 becomes 0xFFFFFF80,
            // and the mask below brings it back to 0x80.
            f.sense.assign(bytes.begin(), bytes.end());
            for (uint32_t& b : f.sense)
                b &= 0xFF;
        }
        // Signed, so a negative count is stored as given; the help reads it as all commands.
        f.count = signedNumber(o.get("--count", "1"), "count");
        f.host = o.has("--host") ? static_cast<int32_t>(number(o.get("--host"), "host", 0xFFFF)) : -1;
        return change([&](Host& h) { h.faults.scsi.push_back(f); });
    }

    int faultNodeMajor(const Call& call) {
        const Options& o = call.options;
        // Major numbers up to 4095; the node must lie under /dev/.
        uint32_t major = number(o.required("--major"), "major", 4095);
        std::string node = o.get("--node", "/dev/norvraid_sas_ioctl_node");
        if (node.compare(0, 5, "/dev/") != 0)
            usageError("a node lies in /dev: " + node);
        return change([&](Host& h) {
            emu::DeviceNode* found = nullptr;
            // The loop does not stop at a match, so the last node with that path is the one
            // changed; with none, a new node with that path is appended.
            for (emu::DeviceNode& n : h.deviceNodes)
                if (n.path == node)
                    found = &n;
            if (!found) {
                h.deviceNodes.push_back(emu::DeviceNode());
                found = &h.deviceNodes.back();
                found->path = node;
            }
            // Whichever node is chosen ends with the given major, minor 0 and mode 0400.
            found->major = major;
            found->minor = 0;
            found->mode = 0400;
        });
    }

    int faultDriverUnloaded(const Call&) {
        // Does what create --driver-unloaded does, on an existing state.
        return change([](Host& h) { h.driver.loaded = false; });
    }

    int faultClear(const Call&) {
        // Every armed fault goes at once, replaced by a default Faults.
        return change([](Host& h) { h.faults = emu::Faults(); });
    }

    // Fallback for "fault" words no row knows; its AnyOptions tail lets options of any name
    // through so the error names args[0].
    int faultUnknown(const Call& call) { usageError("unknown fault: " + call.args[0]); }

    // image OUT [--component NAME:VERSION]... [--package V] [--signature controller|other]
    // [--size BYTES] [--broken KIND]; --component may be given several times.
    int image(const Call& call) {
        // A Free verb, so it reads its own options: args[0] is OUT, then NAME VALUE pairs in any
        // order. A name without a value, or an unknown name, is a usage error, and --component may
        // repeat.
        const std::vector<std::string>& a = call.args;
        const std::string& out = a[0];
        emu::ImageSpec spec;
        std::string signature = "controller";
        bool sizeGiven = false;
        for (size_t i = 1; i < a.size(); i += 2) {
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
                // At most 64 << 20 = 67108864 bytes.
                spec.size = number(value, "image size", 64u << 20);
                sizeGiven = true;
            } else if (name == "--broken") {
                spec.broken = value;
            } else {
                usageError("unknown option: " + name);
            }
        }
        // Only an explicit --size 0 is refused; leaving --size out keeps ImageSpec's own size.
        if (sizeGiven && spec.size == 0)
            usageError("an image has at least one byte");
        if (spec.components.empty())
            spec.components.push_back({"APP", "9.900.00-0001"});
        // The state is read only for the controller signature, so "--signature other" needs no
        // readable state. With no controllers, a default ControllerIdentity's signature is used.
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
        // OUT is replaced as a whole, or left as it was.
        writeReplacing(out, bytes);
        return 0;
    }

    // OUT is there whole or as it was: the bytes go to a temporary beside it, which replaces OUT
    // only once it is written (and on the disk, where saves wait for it), and is removed otherwise.
    static void writeReplacing(const std::string& out, const std::vector<uint8_t>& bytes) {
        // mkstemp replaces the six X characters with a unique name and creates the file. Lying
        // beside OUT puts it on the same file system, where rename replaces OUT in one step.
        std::string temp = out + ".XXXXXX";
        int fd = mkstemp(&temp[0]);
        if (fd < 0)
            throw Failure{"cannot write " + out + ": " + strerror(errno)};
        FILE* f = fdopen(fd, "wb");
        // mkstemp creates the file readable only by its owner, so fchmod gives it 0644 first. The
        // chain stops at the first step that fails, leaving that step's errno, and fsync runs only
        // where syncsToDisk says so.
        bool ok = f && fchmod(fd, 0644) == 0 && fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() &&
                  fflush(f) == 0 && (!emu::syncsToDisk() || fsync(fd) == 0);
        // Captured before fclose or close can overwrite errno.
        int error = errno;
        // fclose also closes FD; close is used only where fdopen failed. A close error is reported
        // only when every earlier step succeeded, so the first error is the one named.
        if (f ? fclose(f) != 0 : close(fd) != 0) {
            error = ok ? errno : error;
            ok = false;
        }
        // Renamed only after every step succeeded; until then OUT is untouched.
        if (ok && rename(temp.c_str(), out.c_str()) != 0) {
            error = errno;
            ok = false;
        }
        if (!ok) {
            // On any failure the temporary is removed and OUT stays as it was.
            unlink(temp.c_str());
            throw Failure{"cannot write " + out + ": " + strerror(error)};
        }
    }

    // The whole lines of the journal; a torn last line, as a crash leaves it, is left out and
    // said so.
    std::vector<std::string> journalLines() {
        // readJournal reports whether the last line was torn. The warning goes to standard error,
        // so the lines a script reads stay unchanged.
        std::vector<std::string> lines;
        bool torn = false;
        std::string error;
        if (!emu::readJournal(file_, lines, torn, error))
            throw Failure{error};
        if (torn)
            fprintf(stderr, "norvemu: %s ends in an incomplete line, left out\n", emu::journalFileOf(file_).c_str());
        return lines;
    }

    int journalShow(const Call&) {
        for (const std::string& line : journalLines())
            printf("%s\n", line.c_str());
        return 0;
    }

    int journalCount(const Call& call) {
        const Options& o = call.options;
        // Empty buffers mean no filter. --opcode becomes "0x" and eight lowercase hex digits, so
        // 16 and 0x10 both give "0x00000010"; --host is printed in decimal.
        char opcode[16] = "", host[16] = "";
        if (o.has("--opcode"))
            snprintf(opcode, sizeof opcode, "0x%08llx",
                     static_cast<unsigned long long>(number(o.get("--opcode"), "opcode")));
        if (o.has("--host"))
            snprintf(host, sizeof host, "%llu",
                     static_cast<unsigned long long>(number(o.get("--host"), "host", 0xFFFF)));
        unsigned count = 0;
        // Only lines whose first word is "host" count: the second word is compared with --host and
        // the fourth with --opcode, and the third is not checked. Lines with fewer than four words
        // are skipped.
        for (const std::string& line : journalLines()) {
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

    int journalClear(const Call&) {
        std::string error;
        // clearJournal's error ends the run with status 1.
        if (!emu::clearJournal(file_, error))
            throw Failure{error};
        return 0;
    }

    // Fallback for "journal" words no row knows; args[0] is the unknown word.
    int journalUnknown(const Call& call) { usageError("unknown journal command: " + call.args[0]); }

    int clockShow(const Call&) {
        // Seconds after followWallClock has brought the clock up to date in load.
        printf("%llu\n", static_cast<unsigned long long>(load().clock.seconds));
        return 0;
    }

    int clockAdvance(const Call& call) {
        // Up to the 32-bit limit, added to the clock's seconds under the lock.
        uint64_t n = number(call.args[0], "seconds");
        return change([&](Host& h) { h.clock.seconds += n; });
    }

    // Without an argument the pace is printed; 0 stands for jump.
    int clockPace(const Call& call) {
        // With no argument the pace is only read; 0 is printed as "jump".
        if (call.args.empty()) {
            uint32_t pace = load().clock.pace;
            printf("%s\n", pace == 0 ? "jump" : std::to_string(pace).c_str());
            return 0;
        }
        // "jump" and a numeric 0 both store 0; other paces go up to kMaxPace, 86400.
        uint32_t pace = call.args[0] == "jump" ? 0 : number(call.args[0], "pace", kMaxPace);
        // setPace also gets the wall-clock milliseconds of the change.
        return change([&](Host& h) { emu::setPace(h.clock, pace, emu::wallClockMs()); });
    }

    int sandbox(const Call&) {
        // The files are rebuilt from the current state without the lock and without saving it;
        // then their directory is printed.
        buildSandbox(load());
        printf("%s\n", emu::sandboxDirOf(file_).c_str());
        return 0;
    }

    // Exact: "clock pace" takes 0 or 1 words. Pairs: "set a 1 b 2" leaves 4 words and fits, 3 do
    // not. Options, AnyOptions and Free need only leastArgs words; what follows is checked
    // elsewhere.
    static bool fits(const Verb& v, size_t rest) {
        switch (v.tail) {
            case Tail::Exact: return rest >= v.leastArgs && rest <= v.mostArgs;
            case Tail::Pairs: return rest >= v.leastArgs && rest % 2 == 0;
            case Tail::Options:
            case Tail::AnyOptions:
            case Tail::Free: break;
        }
        return rest >= v.leastArgs;
    }

    // Defined after kDriveOptions, below the class.
    static const std::vector<Verb>& verbs();

    // The resolved state path.
    std::string file_;

public:
    // A script reads what a verb prints: output that did not all reach standard output fails the
    // verb, whatever the verb itself made of it.
    static int main(const std::vector<std::string>& args) {
        // clearerr makes only this run's errors count. fflush pushes buffered output out before
        // the test, and its errno is kept. A nonzero code from the verb is kept; otherwise a write
        // failure gives 1.
        clearerr(stdout);
        const int code = dispatch(args);
        const int error = fflush(stdout) != 0 ? errno : 0;
        if (!ferror(stdout))
            return code;
        clearerr(stdout);
        fprintf(stderr, "norvemu: cannot write standard output%s%s\n", error ? ": " : "", error ? strerror(error) : "");
        return code != 0 ? code : 1;
    }

private:
    // --help or -h alone prints the usage to standard output and returns 0. Anything else must
    // begin with --state FILE and a command word. Usage errors end with 2, Failure and Unusable
    // with 1, and otherwise the handler's own code is returned.
    static int dispatch(const std::vector<std::string>& args) {
        if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
            fputs(usage().c_str(), stdout);
            return 0;
        }
        try {
            if (args.size() < 3 || args[0] != "--state" || args[1].empty())
                usageError("the first arguments are --state FILE");
            std::string file, error;
            // resolveStateFile turns FILE into the path used from here on; Unusable texts still
            // quote FILE as typed.
            if (!emu::resolveStateFile(args[1], file, error))
                throw Failure{error};
            Tool tool(file);
            return tool.run(std::vector<std::string>(args.begin() + 2, args.end()));
        } catch (const UsageError& e) {
            fprintf(stderr, "norvemu: %s\n%s", e.text.c_str(), usage().c_str());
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

// Shared by all drive rows so that --like passes Options::only on each, letting refuseLike name
// it. Neither option has help text, so neither is listed in the usage.
const std::vector<OptionSpec> kDriveOptions = {{"--controller", "I", nullptr}, {"--like", "E:S", nullptr}};

const std::vector<Verb>& Tool::verbs() {
    // Built once. Order matters: each fallback row ("drive", "fault", "journal") follows its
    // group, so it catches only words the rows above refused. Only create lists its options under
    // it; the other rows show theirs in the arguments column.
    static const std::vector<Verb> table = {
        {"create",
         "[OPTIONS]",
         Tail::Options,
         0,
         0,
         {{"--controllers", "N", "number of controllers (default 1)"},
          {"--driver", "K[,K...]", "driver of each controller: sas or swr (default sas)"},
          {"--hosts", "H[,H...]", "SCSI host number of each controller (default 0, 1, ...)"},
          {"--pci", "B:D.F[,...]", "PCI location of each controller, hexadecimal (default 02:00.0, 03:00.0, ...)"},
          {"--oem-id", "N[,N...]", "OEM id of each controller (default 0)"},
          {"--enclosures", "N[,N...]", "enclosures of each controller (default 1)"},
          {"--drives", "N[,N...]",
           "drives of each controller (default 10), shared out over its enclosures,\n"
           "each with a slot for every drive it holds (at least 12)"},
          {"--no-battery", nullptr, "controllers without a battery"},
          {"--mixed-drives", nullptr,
           "controllers whose defaults let hard disks and solid-state drives of\n"
           "either interface share a logical drive (set before --lds)"},
          {"--lds", "L:N[:S[:P]][,...]",
           "logical drives on every controller, made in order from free drives:\n"
           "RAID level L (0, 1, 5, 6, 10, 50, 60, 17), N drives per span, S spans\n"
           "(default 1; 2 for the spanned levels), P percent of each array (default 100)"},
          {"--sscd", "L:N[:T+T...][,...]",
           "SSD caching volumes of RAID level L (0, 1, 5) on N free drives (made\n"
           "solid-state), caching the logical drives with target ids T"},
          {"--ld-ops", "K:T:P[,...]",
           "operation K (ld-check, ld-bgi, ld-init, ld-recon, ld-erase,\n"
           "ld-erase-deletevd: a secure erase that deletes it) running on the\n"
           "logical drive with target id T, P of 65535 done, started now; a check\n"
           "or background initialisation only where the drive keeps its redundancy,\n"
           "a reconstruction or secure erase only where it is not offline"},
          {"--spares", "K[,K...]",
           "spares from free drives: global, or dedicated=I (to logical drive I's\n"
           "arrays); either followed by /revertible and /affinity as wanted"},
          {"--foreign", "N", "the next N free drives carry a foreign configuration"},
          {"--drive-states", "I=STATE[,...]",
           "drive I (0-based) is in STATE: unconfigured-good, unconfigured-bad,\n"
           "jbod, unconfigured-shielded, copyback (set before the logical drives\n"
           "are made; a copyback takes the data of the first online member it can\n"
           "hold); online, offline, failed, rebuild, configured-shielded (only a\n"
           "member of an array made here; a rebuild needs its logical drive's\n"
           "data); hot-spare, hot-spare-shielded (only a spare made here). The\n"
           "host starts as its firmware carries it on: rebuilds and copybacks run,\n"
           "and a usable spare takes the row of an offline or failed member"},
          {"--pull", "I[,I...]", "logical drive I loses the first member of its first array"},
          {"--host-id", "N",
           "the host's identity, 0 to 46655, from which its drives' world-wide\n"
           "names and serial numbers are made (default one derived from FILE)"},
          {"--kernel", "RELEASE", "kernel release (default a current one)"},
          {"--old-kernel", nullptr, "a 2.4 kernel: the driver's /proc files instead of sysfs"},
          {"--driver-unloaded", nullptr, "the driver is not loaded"}},
         &Tool::create,
         "write a new host (replaces FILE, clears the journal)"},
        {"show",
         "",
         Tail::Free,
         0,
         0,
         {},
         &Tool::show,
         "print the whole state as JSON (the default host when FILE is missing)"},
        {"get",
         "PATH",
         Tail::Exact,
         1,
         1,
         {},
         &Tool::get,
         "print one value; PATH is dotted, e.g. controllers.0.identity.oemId"},
        {"set",
         "PATH VALUE [PATH VALUE...]",
         Tail::Pairs,
         2,
         0,
         {},
         &Tool::set,
         "change values (VALUE is JSON, or else a text), all or none"},
        {"foreign add",
         "--from OTHER [--controller I] [--key TEXT]",
         Tail::Options,
         0,
         0,
         {{"--from", "OTHER", nullptr},
          {"--controller", "I", nullptr},
          {"--to", "J", nullptr},
          {"--key", "TEXT", nullptr}},
         &Tool::foreignAdd,
         "the configuration of controller I (default 0) of the host state OTHER\n"
         "becomes a foreign configuration here (of controller J with --to J),\n"
         "its drives in the places they had there; TEXT secures it with a key"},
        {"clock show", "", Tail::Exact, 0, 0, {}, &Tool::clockShow, "print the virtual clock (seconds since boot)"},
        {"clock advance", "N", Tail::Exact, 1, 1, {}, &Tool::clockAdvance, "move the virtual clock N seconds on"},
        {"clock pace",
         "[N|jump]",
         Tail::Exact,
         0,
         1,
         {},
         &Tool::clockPace,
         "print or set the clock's pace: N virtual seconds per wall second (the\n"
         "clock runs on its own and a sleep waits in wall time), or jump (a sleep\n"
         "moves the clock on at once; the clock stands still between runs)"},
        {"drive fail", "E:S [--controller I]", Tail::Options, 1, 0, kDriveOptions, &Tool::driveFail,
         "the drive in slot S of enclosure E (65535: without an enclosure) fails;\n"
         "a failed member stays in its rows until it is replaced, and a hot spare\n"
         "takes its place unless automatic rebuild is off"},
        {"drive pull", "E:S [--controller I]", Tail::Options, 1, 0, kDriveOptions, &Tool::drivePull,
         "the drive is pulled out of its slot: a member's rows are missing from\n"
         "then on, with the same takeover"},
        {"drive insert", "E:S [--controller I] [--like E:S]", Tail::Options, 1, 0, kDriveOptions, &Tool::driveInsert,
         "a new unconfigured drive in the free slot, of the make and size of the\n"
         "drive at --like (default the controller's first drive), with a device id\n"
         "no drive, row or spare holds; where a spare took the slot's member's\n"
         "place and copyback is on, the data copies back; where the slot's member\n"
         "left a missing row and automatic rebuild is on, it takes the row and\n"
         "rebuilds it"},
        {"drive", nullptr, Tail::Options, 2, 0, kDriveOptions, &Tool::driveUnknown, nullptr},
        {"events add",
         "N [--controller I]",
         Tail::Options,
         1,
         0,
         {{"--controller", "I", nullptr}},
         &Tool::eventsAdd,
         "log N events (a drive inserted, the drives in turn) at the clock's time;\n"
         "the log keeps its newest eventLog.size events"},
        {"fault driver-failure",
         "[--count N] [--errno E]",
         Tail::Options,
         0,
         0,
         {{"--count", "N", nullptr}, {"--errno", "E", nullptr}},
         &Tool::faultDriverFailure,
         "the next N driver calls fail (N < 0: all; default 1, errno 5)"},
        {"fault status",
         "--opcode OP (--status S | --errno E) [--count N | --every] [--host H] [--after K]",
         Tail::Options,
         0,
         0,
         // clang-format off
         {{"--opcode", "OP", nullptr},
          {"--status", "S", nullptr},
          {"--errno", "E", nullptr},
          {"--count", "N", nullptr},
          {"--every", nullptr, nullptr},
          {"--host", "H", nullptr},
          {"--after", "K", nullptr}},
         // clang-format on
         &Tool::faultStatus,
         "the next N commands of OP (on host H) answer firmware status S, or\n"
         "their driver calls fail with errno E, once the first K of them have\n"
         "been served (default 0); with --every, every one of them after the\n"
         "first K, for as long as the fault stands"},
        {"fault scsi",
         "--device D --cdb-opcode OP [--scsi-status S] [--sense HEX] [--count N] [--host H]",
         Tail::Options,
         0,
         0,
         {{"--device", "D", nullptr},
          {"--cdb-opcode", "OP", nullptr},
          {"--scsi-status", "S", nullptr},
          {"--sense", "HEX", nullptr},
          {"--count", "N", nullptr},
          {"--host", "H", nullptr}},
         &Tool::faultScsi,
         "the next N pass-through commands of operation code OP (the CDB's first\n"
         "byte) to device D, a drive or an enclosure (on host H), end with SCSI\n"
         "status S (default 2, CHECK CONDITION) and the sense bytes HEX (default a\n"
         "medium error); N < 0: all"},
        {"fault info-unreadable",
         "--host H [--status S]",
         Tail::Options,
         0,
         0,
         {{"--host", "H", nullptr}, {"--status", "S", nullptr}},
         &Tool::faultInfoUnreadable,
         "the controller information of host H cannot be read"},
        {"fault node-major",
         "--major M [--node PATH]",
         Tail::Options,
         0,
         0,
         {{"--major", "M", nullptr}, {"--node", "PATH", nullptr}},
         &Tool::faultNodeMajor,
         "a device node with a wrong major number (default the SAS node)"},
        {"fault driver-unloaded", "", Tail::Options, 0, 0, {}, &Tool::faultDriverUnloaded, "the driver is not loaded"},
        {"fault clear", "", Tail::Options, 0, 0, {}, &Tool::faultClear, "remove every armed fault"},
        {"fault", nullptr, Tail::AnyOptions, 1, 0, {}, &Tool::faultUnknown, nullptr},
        {"journal show",
         "",
         Tail::Options,
         0,
         0,
         {},
         &Tool::journalShow,
         "print the journal of firmware commands, shell commands and the\n"
         "operating-system steps among them (os write PATH TEXT, os sleep N)"},
        {"journal count",
         "[--opcode OP] [--host H]",
         Tail::Options,
         0,
         0,
         {{"--opcode", "OP", nullptr}, {"--host", "H", nullptr}},
         &Tool::journalCount,
         "print how many firmware commands (of OP, on host H) were received"},
        {"journal clear", "", Tail::Options, 0, 0, {}, &Tool::journalClear, "empty the journal"},
        {"journal", nullptr, Tail::AnyOptions, 1, 0, {}, &Tool::journalUnknown, nullptr},
        {"sandbox",
         "",
         Tail::Exact,
         0,
         0,
         {},
         &Tool::sandbox,
         "print the directory that holds the host's /proc, /sys and /dev"},
        {"image",
         "OUT [--component NAME:VERSION]... [--package VERSION] [--signature controller|other]\n"
         "            [--size BYTES] [--broken KIND]",
         Tail::Free,
         1,
         0,
         {},
         &Tool::image,
         "write a controller firmware image file: components APP, BIOS or ZEVC\n"
         "(default one APP), the signature of the first controller (default) or\n"
         "another one, BYTES long (default what the components take, a multiple\n"
         "of 65536); KIND damages it: zero-size, many-headers, version-offset,\n"
         "key-offset, long-version, short-probe"},
    };
    return table;
}

} // namespace

namespace emu {

// ARGS are the words after the program name: dispatch reads ARGS[0] as --state. The result is the
// process's exit status.
int norvemuMain(const std::vector<std::string>& args) { return Tool::main(args); }

} // namespace emu
