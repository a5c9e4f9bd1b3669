// The event log's write side: every change the firmware makes becomes an event with the next
// sequence number and the controller clock's time, and a line of the terminal log.
//
// The drives, logical drives and spares change through one set of calls that note each change as it
// is made (ConfigBuilder.h), and each note becomes its event in the order made: a drive that
// passes through two states in one command logs both. Long operations, patrol read and battery
// learn are found by comparing the state before and after each command, as is any change of drives,
// logical drives or spares that was not noted, so that whatever path made a change, or an
// operation the clock ran to its end, it is logged once. Changes a comparison cannot see (a
// configuration imported, a key changed) are logged by their handlers.

#include "Firmware.h"

#include "emulator/HostState.h"

#include "emulator/ConfigBuilder.h"

#include <algorithm>
#include <cstdio>

namespace emu {

namespace {

// Firmware times from here on count from the last boot.
const uint32_t kSinceBootTimes = 0xFF000000;

struct PhaseText {
    const char* text;
    int8_t eventClass;
};
const PhaseText kPhases[] = {
    {"started", EvInfo}, {"suspended", EvInfo}, {"resumed", EvInfo}, {"complete", EvInfo}, {"aborted", EvWarning},
};

// The long operations the log names: the operation engine's kind, whether its target is a drive,
// and the text of its events.
struct OperationEvents {
    const char* kind;
    bool onDrive;
    const char* name;
};
const OperationEvents kOperationEvents[] = {
    // clang-format off
    {"ld-check", false, "Consistency Check"},
    {"ld-bgi", false, "Background Initialization"},
    {"ld-init", false, "Initialization"},
    {"ld-recon", false, "Reconstruction"},
    {"pd-rebuild", true, "Rebuild"},
    {"pd-clear", true, "Clear"},
    {"pd-copyback", true, "Copyback"},
    {"pd-erase", true, "Secure Erase"},
    {"ld-erase", false, "Secure Erase"},
    {"ld-erase-deletevd", false, "Secure Erase"},
    {"patrol-read", true, "Patrol Read"}, // no engine operation: the patrol read's own state
    // clang-format on
};
const size_t kPatrolReadEvents = sizeof kOperationEvents / sizeof kOperationEvents[0] - 1;

const OperationEvents* operationEvents(const std::string& kind, uint32_t& base) {
    for (size_t i = 0; i < sizeof kOperationEvents / sizeof kOperationEvents[0]; ++i)
        if (kind == kOperationEvents[i].kind) {
            base = evcode::OperationBase + 0x10 * static_cast<uint32_t>(i);
            return &kOperationEvents[i];
        }
    return nullptr;
}

// Patrol read states (the state file's numbers).
enum : uint32_t { PrStopped = 0, PrReady = 1, PrActive = 2, PrSuspended = 3 };

std::string upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](char ch) { return ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch; });
    return s;
}

uint32_t firmwareNow(const Host& h, const Controller& c) {
    const int64_t t = static_cast<int64_t>(h.clock.bootEpoch + h.clock.seconds) + c.clockOffset - kFirmwareEpochSeconds;
    // A clock set before 2000 or past the firmware's range is logged at the ends of the range.
    return t < 0 ? 0 : t >= kSinceBootTimes ? kSinceBootTimes - 1 : static_cast<uint32_t>(t);
}

void logDriveEvent(const Host& h, Controller& c, uint32_t eventCode, int8_t eventClass, const Drive& d,
                   const std::string& what) {
    Record args(ArgAreaSize);
    putDriveAddress(args, 0, c, d);
    logEvent(h, c, eventCode, eventClass, LocalePd, ArgPd, args, what + ": " + driveEventName(c, d));
}

void logLdEvent(const Host& h, Controller& c, uint32_t eventCode, int8_t eventClass, uint32_t targetId,
                const std::string& what) {
    Record args(ArgAreaSize);
    putLdReference(args, 0, targetId);
    logEvent(h, c, eventCode, eventClass, LocaleLd, ArgLd, args, what + " " + ldEventName(targetId));
}

} // namespace

void logOperationEvent(const Host& h, Controller& c, const std::string& kind, uint32_t target, OperationPhase phase) {
    uint32_t base = 0;
    const OperationEvents* ev = operationEvents(kind, base);
    if (!ev)
        return;
    const PhaseText& p = kPhases[phase];
    const std::string what = std::string(ev->name) + " " + p.text;
    if (!ev->onDrive) {
        logLdEvent(h, c, base + phase, p.eventClass, target, what + " on");
        return;
    }
    if (const Drive* d = findDrive(c, target))
        logDriveEvent(h, c, base + phase, p.eventClass, *d, what + " on");
    else
        logControllerEvent(h, c, base + phase, p.eventClass, LocaleController, what);
}

namespace {

const Spare* findSpare(const std::vector<Spare>& spares, uint32_t deviceId) {
    for (const Spare& s : spares)
        if (s.deviceId == deviceId)
            return &s;
    return nullptr;
}

const Drive* findDrive(const EventSnapshot& s, uint32_t deviceId) {
    for (const Drive& d : s.drives)
        if (d.deviceId == deviceId)
            return &d;
    return nullptr;
}

template <class Pair>
const Pair* findByFirst(const std::vector<Pair>& list, uint32_t id) {
    for (const Pair& p : list)
        if (p.first == id)
            return &p;
    return nullptr;
}

// A state change of drive D, or (D null) of the logical drive with TARGETID.
void logStateChange(const Host& h, Controller& c, const Drive* d, uint32_t targetId, const std::string& from,
                    const std::string& to) {
    const bool drive = d != nullptr;
    const uint32_t was = drive ? driveStateCode(from) : ldStateCode(from);
    const uint32_t now = drive ? driveStateCode(to) : ldStateCode(to);
    Record args(ArgAreaSize);
    std::string name;
    if (drive) {
        putDriveAddress(args, 0, c, *d);
        name = driveEventName(c, *d);
    } else {
        putLdReference(args, 0, targetId);
        name = ldEventName(targetId);
    }
    args.put32(4, was);
    args.put32(8, now);
    const bool worse = drive ? (to == "failed" || to == "offline" || to == "missing" || to == "unconfigured-bad")
                             : (to != "optimal");
    char text[160];
    snprintf(text, sizeof text, "State change on %s from %s(%u) to %s(%u)", name.c_str(), upper(from).c_str(), was,
             upper(to).c_str(), now);
    logEvent(h, c, drive ? evcode::PdStateChanged : evcode::LdStateChanged, worse ? EvWarning : EvInfo,
             drive ? LocalePd : LocaleLd, drive ? ArgPdState : ArgLdState, args, text);
}

// D is the spare's drive, or null for the one the controller or BEFORE holds.
void logSpareEvent(const Host& h, Controller& c, const EventSnapshot& before, const Spare& s, bool made,
                   const Drive* d = nullptr) {
    if (!d)
        d = findDrive(c, s.deviceId);
    if (!d)
        d = findDrive(before, s.deviceId);
    if (!d)
        return;
    Record args(ArgAreaSize);
    putDriveAddress(args, 0, c, *d);
    // Spare block from argument offset 4: flags at +4, array count at +7, references from +8.
    const size_t block = 4;
    args.put8(block + 4, (s.dedicated ? 1 : 0) | (s.revertible ? 2 : 0) | (s.enclosureAffinity ? 4 : 0));
    const size_t room = (ArgAreaSize - block - 8) / 2;
    const size_t n = std::min(s.arrays.size(), room);
    args.put8(block + 7, static_cast<uint32_t>(n));
    for (size_t i = 0; i < n; ++i)
        args.put16(block + 8 + 2 * i, s.arrays[i]);
    const std::string kind = s.dedicated ? "Dedicated Hot Spare" : "Global Hot Spare";
    logEvent(h, c, made ? evcode::SpareCreated : evcode::SpareRemoved, EvInfo, LocalePd, ArgSpare, args,
             kind + (made ? " created: " : " removed: ") + driveEventName(c, *d));
}

bool sameOperation(const Operation& a, const Operation& b) { return a.kind == b.kind && a.target == b.target; }

// Logs one noted change, and brings SEEN, what the log has told so far, up to it.
void logNotedChange(const Host& h, Controller& c, EventSnapshot& seen, const ConfigChange& change) {
    std::vector<Drive>& drives = seen.drives;
    auto drive = std::find_if(drives.begin(), drives.end(),
                              [&](const Drive& d) { return d.deviceId == change.drive.deviceId; });
    auto ld = std::find_if(seen.logicalDrives.begin(), seen.logicalDrives.end(),
                           [&](const std::pair<uint32_t, std::string>& l) { return l.first == change.target; });
    auto spare = std::find_if(seen.spares.begin(), seen.spares.end(),
                              [&](const Spare& s) { return s.deviceId == change.spare.deviceId; });
    const bool spareDrive = change.drive.deviceId == change.spare.deviceId;
    switch (change.kind) {
        case ConfigChange::DriveState:
            logStateChange(h, c, &change.drive, 0, change.from, change.to);
            if (drive != drives.end())
                drive->state = change.to;
            break;
        case ConfigChange::DriveInserted:
            logDriveEvent(h, c, evcode::PdInserted, EvInfo, change.drive, "Inserted");
            if (drive == drives.end())
                drives.push_back(change.drive);
            break;
        case ConfigChange::DriveRemoved:
            logDriveEvent(h, c, evcode::PdRemoved, EvWarning, change.drive, "Removed");
            if (drive != drives.end())
                drives.erase(drive);
            break;
        case ConfigChange::LdCreated:
            logLdEvent(h, c, evcode::LdCreated, EvInfo, change.target, "Created");
            if (ld == seen.logicalDrives.end())
                seen.logicalDrives.emplace_back(change.target, change.to);
            break;
        case ConfigChange::LdState:
            logStateChange(h, c, nullptr, change.target, change.from, change.to);
            if (ld != seen.logicalDrives.end())
                ld->second = change.to;
            break;
        case ConfigChange::SpareMade:
            logSpareEvent(h, c, seen, change.spare, true, spareDrive ? &change.drive : nullptr);
            if (spare == seen.spares.end())
                seen.spares.push_back(change.spare);
            break;
        case ConfigChange::SpareRemoved:
            logSpareEvent(h, c, seen, change.spare, false, spareDrive ? &change.drive : nullptr);
            if (spare != seen.spares.end())
                seen.spares.erase(spare);
            break;
    }
}

} // namespace

void putDriveAddress(Record& args, size_t at, const Controller& c, const Drive& d) {
    uint32_t index = 0xFF;
    for (size_t i = 0; i < c.enclosures.size(); ++i)
        if (c.enclosures[i].deviceId == d.enclosureId)
            index = static_cast<uint32_t>(i);
    args.put16(at, d.deviceId);
    args.put8(at + 2, index);
    args.put8(at + 3, d.slot);
}

void putLdReference(Record& args, size_t at, uint32_t targetId) { args.put16(at, targetId); }

std::string driveEventName(const Controller&, const Drive& d) {
    char text[48];
    snprintf(text, sizeof text, "PD %02x(e0x%02x/s%u)", d.deviceId & 0xFFFF, d.enclosureId & 0xFFFF, d.slot);
    return text;
}

std::string ldEventName(uint32_t targetId) {
    char text[32];
    snprintf(text, sizeof text, "VD %02x/%u", targetId, targetId);
    return text;
}

void logEvent(const Host& h, Controller& c, uint32_t eventCode, int8_t eventClass, uint16_t locale, uint8_t argType,
              const Record& args, const std::string& description) {
    EventLog& log = c.eventLog;
    Event e;
    e.sequence = log.newest + 1;
    e.time = firmwareNow(h, c);
    e.code = eventCode;
    e.locale = locale;
    e.eventClass = static_cast<uint8_t>(eventClass);
    e.argType = argType;
    e.description = description.substr(0, 127);
    // The state keeps the argument area up to its last byte in use.
    size_t used = std::min<size_t>(args.size(), kEventArgBytes);
    while (used > 0 && args.data()[used - 1] == 0)
        --used;
    e.args.assign(args.data(), args.data() + used);
    c.events.push_back(e);
    log.newest = e.sequence;
    const size_t size = log.size ? log.size : 1;
    if (c.events.size() > size)
        c.events.erase(c.events.begin(), c.events.begin() + (c.events.size() - size));
    log.oldest = c.events.front().sequence;
    addTerminalLogLine(c, e);
}

void logControllerEvent(const Host& h, Controller& c, uint32_t eventCode, int8_t eventClass, uint16_t locale,
                        const std::string& description) {
    logEvent(h, c, eventCode, eventClass, locale, ArgNone, Record(ArgAreaSize), description);
}

EventSnapshot takeEventSnapshot(const Controller& c) {
    EventSnapshot s;
    s.drives = c.drives;
    for (const LogicalDrive& l : c.config.logicalDrives)
        s.logicalDrives.emplace_back(l.targetId, l.state);
    s.spares = c.config.spares;
    s.operations = c.operations;
    s.patrolReadState = c.patrolRead.state;
    s.batteryLearning = c.battery.learnEndsAt != 0;
    s.changesFrom = c.changes.size();
    return s;
}

void logChangesSince(const Host& h, Controller& c, const EventSnapshot& before) {
    // Completions first, so that a rebuild's end precedes the state changes it brought; aborts
    // after the state changes, which are what stops an operation that did not finish.
    std::vector<const Operation*> aborted;
    for (const Operation& op : before.operations) {
        auto now = std::find_if(c.operations.begin(), c.operations.end(),
                                [&](const Operation& o) { return sameOperation(o, op); });
        if (now != c.operations.end())
            continue;
        if (operationProgress(h, op) >= 0xFFFF)
            logOperationEvent(h, c, op.kind, op.target, PhaseCompleted);
        else
            aborted.push_back(&op);
    }
    for (const auto& was : before.logicalDrives)
        if (!findLogicalDrive(c, was.first))
            logLdEvent(h, c, evcode::LdDeleted, EvInfo, was.first, "Deleted");
    EventSnapshot seen = before;
    std::vector<ConfigChange> noted;
    if (before.changesFrom < c.changes.size())
        noted.assign(c.changes.begin() + static_cast<long>(before.changesFrom), c.changes.end());
    c.changes.clear();
    for (const ConfigChange& change : noted)
        logNotedChange(h, c, seen, change);
    for (const Drive& was : seen.drives)
        if (!findDrive(c, was.deviceId))
            logDriveEvent(h, c, evcode::PdRemoved, EvWarning, was, "Removed");
    const std::vector<Spare> spares = c.config.spares;
    for (const Spare& was : seen.spares)
        if (!findSpare(spares, was.deviceId))
            logSpareEvent(h, c, seen, was, false);
    std::vector<Drive> drives = c.drives;
    for (const Drive& d : drives) {
        const Drive* was = findDrive(seen, d.deviceId);
        if (!was)
            logDriveEvent(h, c, evcode::PdInserted, EvInfo, d, "Inserted");
        else if (was->state != d.state)
            logStateChange(h, c, &d, 0, was->state, d.state);
    }
    std::vector<LogicalDrive> lds = c.config.logicalDrives;
    for (const LogicalDrive& l : lds) {
        const auto* was = findByFirst(seen.logicalDrives, l.targetId);
        if (!was)
            logLdEvent(h, c, evcode::LdCreated, EvInfo, l.targetId, "Created");
        else if (was->second != l.state)
            logStateChange(h, c, nullptr, l.targetId, was->second, l.state);
    }
    for (const Operation* op : aborted)
        logOperationEvent(h, c, op->kind, op->target, PhaseAborted);
    for (const Spare& s : spares)
        if (!findSpare(seen.spares, s.deviceId))
            logSpareEvent(h, c, seen, s, true);
    std::vector<Operation> ops = c.operations;
    for (const Operation& op : ops) {
        auto was = std::find_if(before.operations.begin(), before.operations.end(),
                                [&](const Operation& o) { return sameOperation(o, op); });
        if (was == before.operations.end())
            logOperationEvent(h, c, op.kind, op.target, op.suspended ? PhaseSuspended : PhaseStarted);
        else if (was->suspended != op.suspended)
            logOperationEvent(h, c, op.kind, op.target, op.suspended ? PhaseSuspended : PhaseResumed);
    }
    const uint32_t prWas = before.patrolReadState, prNow = c.patrolRead.state;
    if (prWas != prNow) {
        const uint32_t base = evcode::OperationBase + 0x10 * static_cast<uint32_t>(kPatrolReadEvents);
        const OperationPhase phase = prNow == PrActive      ? (prWas == PrSuspended ? PhaseResumed : PhaseStarted)
                                     : prNow == PrSuspended ? PhaseSuspended
                                     : prNow == PrReady     ? PhaseCompleted
                                                            : PhaseAborted;
        const PhaseText& p = kPhases[phase];
        logControllerEvent(h, c, base + phase, p.eventClass, LocalePd, std::string("Patrol Read ") + p.text);
    }
    const bool learning = c.battery.learnEndsAt != 0;
    if (learning != before.batteryLearning)
        logControllerEvent(h, c, learning ? evcode::BatteryLearnStarted : evcode::BatteryLearnEnded, EvInfo,
                           LocaleBattery, learning ? "Battery relearn started" : "Battery relearn completed");
}

} // namespace emu
