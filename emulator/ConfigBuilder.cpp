/*
 * Builds and edits the emulated controller's RAID configuration: drive and logical-drive states,
 * arrays, spares, foreign sets and background operations. Each state change it makes through
 * setDriveState, setLdState and the note helpers is appended as a ConfigChange to the controller's
 * change list. Logical drives are made by addLogicalDrive, which checks the shape and the limits,
 * picks free drives that obey the drive-mix rules, and only then marks them online and appends
 * arrays; addSscd and markForeign build on it. A logical drive's state is derived from the rows of
 * its arrays that hold no online drive, and refreshLdStates reapplies that after a drive changes.
 * pullMember and carryOn hand the rest to firmware routines through a FirmwareContext over a fresh
 * Host.
 */
#include "ConfigBuilder.h"

#include "firmware/DriveStates.h"

#include <algorithm>
#include <iterator>

namespace emu {

namespace {

// Whether a row of A names DEVICEID.
bool holds(const ConfigArray& a, uint32_t deviceId) {
    // This also matches emptied rows when asked for kNoDrive, which refreshLdStates relies on
    // after pullMember.
    return std::find(a.drives.begin(), a.drives.end(), deviceId) != a.drives.end();
}

// Logical-drive states use None for the entry, since a logical drive has no row or spare entry.
struct StateName {
    const char* name;
    uint32_t code;
    DriveEntry entry; // the configuration entry a drive in the state has
};

// A failed drive stays failed until its replacement holds its data; released, it is
// unconfigured bad.
const StateName kDriveStates[] = {
    {"unconfigured-good", 0x00, DriveEntry::None},
    {"unconfigured-bad", 0x01, DriveEntry::None},
    {"hot-spare", 0x02, DriveEntry::Spare},
    {"offline", 0x10, DriveEntry::Array},
    {"failed", 0x11, DriveEntry::Array},
    {"rebuild", 0x14, DriveEntry::Array},
    {"online", 0x18, DriveEntry::Array},
    // The drive a copyback writes to takes the member's row only once it holds its data.
    {"copyback", 0x20, DriveEntry::None},
    {"jbod", 0x40, DriveEntry::None},
    {"unconfigured-shielded", 0x80, DriveEntry::None},
    {"hot-spare-shielded", 0x82, DriveEntry::Spare},
    {"configured-shielded", 0x90, DriveEntry::Array},
};

const StateName kLdStates[] = {
    {"offline", 0, DriveEntry::None},
    {"partially-degraded", 1, DriveEntry::None},
    {"degraded", 2, DriveEntry::None},
    {"optimal", 3, DriveEntry::None},
};

// Searches the drive states only, so a name found only among the logical-drive states gives null.
const StateName* findState(const std::string& name) {
    for (const StateName& s : kDriveStates)
        if (name == s.name)
            return &s;
    return nullptr;
}

// Returns 0xFFFF for an unknown name, a code no entry of either table has, so callers can tell it
// apart.
template <size_t N>
uint32_t lookup(const StateName (&table)[N], const std::string& name) {
    for (const StateName& s : table)
        if (name == s.name)
            return s.code;
    return 0xFFFF;
}

// A drive the firmware's own add takes: unconfigured good, a disk, not foreign nor locked, with
// room for an array once coerced.
bool placeable(const Controller& c, const Drive& d) {
    // Each test must pass: the state, SCSI type 0, not foreign, not locked, some blocks left after
    // coercion, and no row or spare entry in the active configuration.
    return d.state == "unconfigured-good" && d.scsiType == 0 && !d.foreign && !(d.security & DriveLocked) &&
           coercedBlocks(d) > 0 && !driveInConfiguration(c, d.deviceId);
}

// COUNT free drives the firmware lets form one logical drive (its drive-mix rules), in drive
// order from the first free drive whose class can gather them all; empty when none can.
std::vector<const Drive*> freeDrivesTogether(const Controller& c, size_t count) {
    // Each placeable drive is tried in turn as the seed. Later drives join greedily, one at a
    // time, and stay only if the mix still passes. For example, if the seed is a SAS hard disk and
    // SAS/SATA hard-disk mixing is off, every SATA hard disk is skipped. If fewer than COUNT
    // drives gather, the next seed is tried.
    for (const Drive& seed : c.drives) {
        if (!placeable(c, seed))
            continue;
        std::vector<const Drive*> members(1, &seed);
        for (const Drive& d : c.drives) {
            // With COUNT 1 this breaks at once and the seed alone is returned.
            if (members.size() == count)
                break;
            if (&d == &seed || !placeable(c, d))
                continue;
            members.push_back(&d);
            // A drive that breaks the mix is dropped, and the scan goes on with the drives already
            // taken.
            if (!driveMixAllowed(c, members))
                members.pop_back();
        }
        if (members.size() == count)
            return members;
    }
    return std::vector<const Drive*>();
}

} // namespace

namespace {

ConfigChange driveChange(ConfigChange::Kind kind, const Drive& d) {
    ConfigChange change;
    change.kind = kind;
    change.drive = d;
    return change;
}

} // namespace

// When the state is unchanged, nothing is written, so no change with equal from and to is ever
// recorded. The change keeps a copy of the drive taken before the new state is set.
void setDriveState(Controller& c, Drive& d, const std::string& state) {
    if (d.state == state)
        return;
    ConfigChange change = driveChange(ConfigChange::DriveState, d);
    change.from = d.state;
    change.to = state;
    d.state = state;
    c.changes.push_back(change);
}

void noteDriveInserted(Controller& c, const Drive& d) {
    c.changes.push_back(driveChange(ConfigChange::DriveInserted, d));
}

// The change copies the drive, so callers note it before erasing it from c.drives, as pullMember
// does.
void noteDriveRemoved(Controller& c, const Drive& d) {
    c.changes.push_back(driveChange(ConfigChange::DriveRemoved, d));
}

// Only the target and the first state are recorded; a creation has no "from".
void noteLdCreated(Controller& c, const LogicalDrive& l) {
    ConfigChange change;
    change.kind = ConfigChange::LdCreated;
    change.target = l.targetId;
    change.to = l.state;
    c.changes.push_back(change);
}

void setLdState(Controller& c, LogicalDrive& l, const std::string& state) {
    if (l.state == state)
        return;
    ConfigChange change;
    change.kind = ConfigChange::LdState;
    change.target = l.targetId;
    change.from = l.state;
    change.to = state;
    l.state = state;
    c.changes.push_back(change);
}

namespace {

// The change carries a copy of the drive that has the spare's device id. With no such drive, the
// drive stays default-made; with several, the last one wins.
void noteSpare(Controller& c, const Spare& s, ConfigChange::Kind kind) {
    ConfigChange change;
    change.kind = kind;
    change.spare = s;
    for (const Drive& d : c.drives)
        if (d.deviceId == s.deviceId)
            change.drive = d;
    c.changes.push_back(change);
}

} // namespace

// Only the entry and its change are added. The drive's state is set apart by the caller, as
// addSpare does before calling this.
void addSpareEntry(Controller& c, const Spare& s) {
    c.config.spares.push_back(s);
    noteSpareMade(c, s);
}

void noteSpareMade(Controller& c, const Spare& s) { noteSpare(c, s, ConfigChange::SpareMade); }

void noteSpareRemoved(Controller& c, const Spare& s) { noteSpare(c, s, ConfigChange::SpareRemoved); }

uint32_t driveStateCode(const std::string& state) { return lookup(kDriveStates, state); }

DriveEntry driveStateEntry(const std::string& state) {
    const StateName* s = findState(state);
    return s ? s->entry : DriveEntry::None;
}

// Returns a message when the drive's place in the configuration disagrees with what STATE
// requires, or empty when they agree. An unknown state counts as None, so a member of an array in
// an unknown state is reported. For example, "online" for a drive in no array gives "online is the
// state of an array's member, and the drive is in no array".
std::string driveStateEntryMissing(const Controller& c, const Drive& d, const std::string& state) {
    const DriveEntry entry = driveStateEntry(state);
    bool member = false, spare = false;
    for (const ConfigArray& a : c.config.arrays)
        member |= holds(a, d.deviceId);
    for (const Spare& s : c.config.spares)
        spare |= s.deviceId == d.deviceId;
    if (entry == DriveEntry::Array && !member)
        return state + " is the state of an array's member, and the drive is in no array";
    if (entry == DriveEntry::Spare && !spare)
        return state + " is the state of a spare, and the drive is no spare";
    if (entry == DriveEntry::None && (member || spare))
        return state + " is the state of a drive outside the configuration, and the drive is in it";
    return std::string();
}

// Each drive is classed by media (SSD or not) and interface (SATA or not; any other interface
// counts as SAS). A set is refused only when both sides of a pair are present and the controller's
// defaults forbid that pair, so an empty or single-drive set always passes.
bool driveMixAllowed(const Controller& c, const std::vector<const Drive*>& drives) {
    bool hdd = false, ssd = false, sasHdd = false, sataHdd = false, sasSsd = false, sataSsd = false;
    for (const Drive* d : drives) {
        bool solid = d->media == "SSD", sata = d->interface == "SATA";
        (solid ? ssd : hdd) = true;
        if (solid)
            (sata ? sataSsd : sasSsd) = true;
        else
            (sata ? sataHdd : sasHdd) = true;
    }
    const DefaultSettings& s = c.defaults;
    return !(hdd && ssd && !s.allowHddSsdMix) && !(sasHdd && sataHdd && !s.allowHddSasSataMix) &&
           !(sasSsd && sataSsd && !s.allowSsdSasSataMix);
}

// The checks run in order: rows naming no known drive, and D's own row, are skipped. A sector size
// differing from any other member makes it Unsuitable before the mix is checked. Size is judged
// last, D's coerced blocks against the array's sizeBlocks.
RowFit rowFitOf(const Controller& c, const ConfigArray& a, const Drive& d) {
    std::vector<const Drive*> together(1, &d);
    for (uint32_t id : a.drives) {
        auto member = std::find_if(c.drives.begin(), c.drives.end(), [&](const Drive& x) { return x.deviceId == id; });
        if (member == c.drives.end() || &*member == &d)
            continue;
        if (member->sectorSize != d.sectorSize)
            return RowFit::Unsuitable;
        together.push_back(&*member);
    }
    if (!driveMixAllowed(c, together))
        return RowFit::Unsuitable;
    return coercedBlocks(d) < a.sizeBlocks ? RowFit::TooSmall : RowFit::Fits;
}

// Levels of 10 and above, except 17, are spanned, and their primary level is the tens digit: 50
// gives 5, 60 gives 6, 10 gives 1. Allowed shapes are 1 to 8 spans of 1 to 32 drives, with at
// least 2 spans exactly when spanned. For example, RAID 50 as 2 spans of 3 is valid, RAID 5 with 2
// spans is not, and 100 gives primary 10, which is refused.
bool validLevel(uint32_t level, uint32_t perSpan, uint32_t spans) {
    uint32_t primary = level >= 10 && level != 17 ? level / 10 : level;
    bool spanned = level >= 10 && level != 17;
    if (spans == 0 || spans > 8 || perSpan == 0 || perSpan > 32 || (spanned ? spans < 2 : spans != 1))
        return false;
    switch (primary) {
        case 0: return true;
        // A mirror of more drives is RAID 1E, which the firmware takes only unspanned.
        case 1: return perSpan == 2;
        case 17: return perSpan >= 3;
        case 5: return perSpan >= 3;
        case 6: return perSpan >= 4;
        default: return false;
    }
}

// Looks only at the active configuration, unlike deviceIdTaken, which also reads mirrors and
// foreign sets.
bool driveInConfiguration(const Controller& c, uint32_t deviceId) {
    for (const ConfigArray& a : c.config.arrays)
        if (holds(a, deviceId))
            return true;
    for (const Spare& s : c.config.spares)
        if (s.deviceId == deviceId)
            return true;
    return false;
}
namespace {

bool namedBy(const Configuration& k, uint32_t id) {
    for (const ConfigArray& a : k.arrays)
        if (holds(a, id))
            return true;
    return std::any_of(k.spares.begin(), k.spares.end(), [&](const Spare& s) { return s.deviceId == id; });
}

} // namespace

// An id is taken when any drive or enclosure has it, or when any configuration names it: active,
// mirrored or foreign. So a new id cannot meet a row left by an absent drive.
bool deviceIdTaken(const Controller& c, uint32_t id) {
    return std::any_of(c.drives.begin(), c.drives.end(), [&](const Drive& d) { return d.deviceId == id; }) ||
           std::any_of(c.enclosures.begin(), c.enclosures.end(),
                       [&](const Enclosure& e) { return e.deviceId == id; }) ||
           namedBy(c.config, id) ||
           std::any_of(c.mirrors.begin(), c.mirrors.end(), [&](const LdMirror& m) { return namedBy(m.config, id); }) ||
           std::any_of(c.foreignConfigs.begin(), c.foreignConfigs.end(),
                       [&](const ForeignConfig& f) { return namedBy(f.config, id); });
}

// Dropping the row's vacated record keeps at most one such record per row and none on a filled
// row.
void fillRow(ConfigArray& a, size_t row, uint32_t deviceId) {
    a.drives[row] = deviceId;
    a.vacated.erase(
        std::remove_if(a.vacated.begin(), a.vacated.end(), [&](const VacatedRow& v) { return v.row == row; }),
        a.vacated.end());
}

// Each row holding the drive becomes kNoDrive and records the enclosure and slot it sat in.
// fillRow runs first, so an older record of that row is replaced, not duplicated.
void vacateMemberRows(Controller& c, uint32_t deviceId, uint32_t enclosureId, uint32_t slot) {
    for (ConfigArray& a : c.config.arrays)
        for (size_t row = 0; row < a.drives.size(); ++row) {
            if (a.drives[row] != deviceId)
                continue;
            fillRow(a, row, kNoDrive);
            VacatedRow v;
            v.row = static_cast<uint32_t>(row);
            v.enclosureId = enclosureId;
            v.slot = slot;
            a.vacated.push_back(v);
        }
}

uint32_t ldStateCode(const std::string& state) { return lookup(kLdStates, state); }

namespace {

// Rows of A whose drive does not serve data: missing, offline, failed or rebuilding.
uint32_t lostRows(const Controller& c, const ConfigArray& a) {
    // A row counts as lost when no drive has its id (kNoDrive included) or when its drive is not
    // "online".
    uint32_t lost = 0;
    for (uint32_t id : a.drives) {
        auto d = std::find_if(c.drives.begin(), c.drives.end(), [&](const Drive& x) { return x.deviceId == id; });
        lost += d == c.drives.end() || d->state != "online" ? 1 : 0;
    }
    return lost;
}

} // namespace

// Only the worst array counts, so a spanned drive tolerates a loss in each span. The tolerated
// count is 0 for RAID 0, 2 for primary 6, and 1 otherwise (17 included). For example, RAID 60 with
// one lost row in its worst array is partially degraded; with two rows it is degraded; with three
// it is offline.
const char* ldStateOf(const Controller& c, const LogicalDrive& l) {
    uint32_t worst = 0;
    for (const LdSpan& span : l.spans)
        for (const ConfigArray& a : c.config.arrays)
            if (a.ref == span.array)
                worst = std::max(worst, lostRows(c, a));
    uint32_t primary = l.raidLevel >= 10 && l.raidLevel != 17 ? l.raidLevel / 10 : l.raidLevel;
    uint32_t tolerated = primary == 0 ? 0 : primary == 6 ? 2 : 1;
    if (worst == 0)
        return "optimal";
    if (worst > tolerated)
        return "offline";
    return primary == 6 && worst == 1 ? "partially-degraded" : "degraded";
}

// Only logical drives with a span over an array holding the id are recomputed, and setLdState
// records nothing when the state stays.
void refreshLdStates(Controller& c, uint32_t deviceId) {
    for (LogicalDrive& l : c.config.logicalDrives) {
        bool touched = false;
        for (const LdSpan& span : l.spans)
            for (const ConfigArray& a : c.config.arrays)
                touched = touched || (a.ref == span.array && holds(a, deviceId));
        if (touched)
            setLdState(c, l, ldStateOf(c, l));
    }
}

// Judged from the stored state, not recomputed. Levels other than 0, 6 and 60 need "optimal"; RAID
// 6 and 60 also keep redundancy when partially degraded.
bool keepsRedundancy(const LogicalDrive& l) {
    if (l.raidLevel == 0)
        return false;
    const bool doubleParity = l.raidLevel == 6 || l.raidLevel == 60;
    return l.state == "optimal" || (doubleParity && l.state == "partially-degraded");
}

namespace {

// A check and a background initialisation need redundancy. Reconstruction and erase need only data
// that is not offline. Any other kind, "ld-init" included, needs neither.
bool needsRedundancy(const std::string& kind) { return kind == "ld-check" || kind == "ld-bgi"; }

bool needsData(const std::string& kind) {
    return kind == "ld-recon" || kind == "ld-erase" || kind == "ld-erase-deletevd";
}

} // namespace

bool ldOperationCanRun(const LogicalDrive& l, const std::string& kind) {
    if (needsRedundancy(kind))
        return keepsRedundancy(l);
    return !needsData(kind) || l.state != "offline";
}

// Reports only the first logical drive with the target that cannot run the kind. A target that
// matches no logical drive gives an empty string.
std::string ldOperationMissing(const Controller& c, const Operation& op) {
    for (const LogicalDrive& l : c.config.logicalDrives)
        if (l.targetId == op.target && !ldOperationCanRun(l, op.kind))
            return op.kind + (needsRedundancy(op.kind) ? " needs redundancy" : " needs the data") +
                   ", which the logical drive with target id " + std::to_string(l.targetId) + " (RAID " +
                   std::to_string(l.raidLevel) + ", " + l.state + ") does not have";
    return std::string();
}

// On any failure, ERROR is set and C is left as it was. Checks run in order: shape and percent,
// the logical-drive limit, then the array limit (each span adds an array), then drive choice and
// span sizes. Only after all of them are drives set online and arrays and the logical drive
// appended.
bool addLogicalDrive(Controller& c, uint32_t level, uint32_t drivesPerSpan, uint32_t spans, uint32_t percent,
                     std::string& error) {
    if (!validLevel(level, drivesPerSpan, spans) || percent == 0 || percent > 100) {
        error = "no such logical drive: RAID " + std::to_string(level) + " of " + std::to_string(spans) + " spans of " +
                std::to_string(drivesPerSpan) + " drives";
        return false;
    }
    if (c.config.logicalDrives.size() >= c.limits.maxLds) {
        error = "the controller holds at most " + std::to_string(c.limits.maxLds) + " logical drives";
        return false;
    }
    if (c.config.arrays.size() + spans > c.limits.maxArrays) {
        error = "the controller holds at most " + std::to_string(c.limits.maxArrays) + " arrays";
        return false;
    }
    LogicalDrive ld;
    // Counts up past every target id in use, so with ids 0, 1 and 3 taken, the new drive takes 2
    // if it starts from 0.
    while (std::any_of(c.config.logicalDrives.begin(), c.config.logicalDrives.end(),
                       [&](const LogicalDrive& other) { return other.targetId == ld.targetId; }))
        ++ld.targetId;
    ld.raidLevel = level;
    // Spans that leave room on their arrays are alike (secondary level 0); only spans that take
    // their arrays whole are recorded as such, and then the arrays show no free space.
    ld.secondaryLevel = percent == 100 ? 3 : 0;
    ld.name = "LD" + std::to_string(ld.targetId);
    ld.currentCachePolicy = currentCachePolicy(c.battery, ld.defaultCachePolicy);
    // The drives of every span together obey the controller's drive-mix rules, as the firmware
    // checks them when the configuration is added back.
    const std::vector<const Drive*> members = freeDrivesTogether(c, static_cast<size_t>(drivesPerSpan) * spans);
    if (members.empty()) {
        error = "not enough free drives";
        return false;
    }
    std::vector<ConfigArray> arrays;
    for (uint32_t s = 0; s < spans; ++s) {
        ConfigArray array;
        array.ref = 0;
        // The ref is one past the highest among existing arrays and those built so far. With refs
        // 0 and 2 in use, two new spans get 3 and 4.
        for (const std::vector<ConfigArray>* list : {&c.config.arrays, &arrays})
            for (const ConfigArray& a : *list)
                array.ref = std::max(array.ref, a.ref + 1);
        uint64_t smallest = 0;
        for (uint32_t d = 0; d < drivesPerSpan; ++d) {
            const Drive* drive = members[s * drivesPerSpan + d];
            array.drives.push_back(drive->deviceId);
            smallest = d == 0 ? coercedBlocks(*drive) : std::min(smallest, coercedBlocks(*drive));
        }
        array.sizeBlocks = smallest;
        LdSpan span;
        span.array = array.ref;
        // A partial span takes PERCENT of the smallest member, rounded down to a multiple of 0x800
        // blocks. For example, a smallest member of 10000000 blocks at 50 percent gives 5000000,
        // which rounds to 4999168. At 100 percent, the span takes the whole size unrounded.
        span.blocks = percent == 100 ? smallest : (smallest * percent / 100) & ~static_cast<uint64_t>(0x7FF);
        if (span.blocks == 0) {
            error = "the drives are too small for " + std::to_string(percent) + " percent of an array";
            return false;
        }
        ld.spans.push_back(span);
        arrays.push_back(array);
    }
    // The target id is checked only here, after drive choice, but still before anything in C
    // changes.
    if (ld.targetId >= c.limits.maxLds) {
        error = "no free target id below " + std::to_string(c.limits.maxLds);
        return false;
    }
    // Nothing is taken until the whole logical drive fits.
    for (const ConfigArray& array : arrays) {
        for (uint32_t id : array.drives)
            for (Drive& d : c.drives)
                if (d.deviceId == id)
                    setDriveState(c, d, "online");
        c.config.arrays.push_back(array);
    }
    // Every span of a logical drive holds as many blocks as the smallest.
    uint64_t spanBlocks = ld.spans[0].blocks;
    for (const LdSpan& span : ld.spans)
        spanBlocks = std::min(spanBlocks, span.blocks);
    for (LdSpan& span : ld.spans)
        span.blocks = spanBlocks;
    c.config.logicalDrives.push_back(ld);
    noteLdCreated(c, ld);
    return true;
}

// Targets are checked before the level, and each must be an existing logical drive that is not
// itself a caching volume. The cache is a one-span, whole-array logical drive made by
// addLogicalDrive, then marked, renamed and given its targets.
bool addSscd(Controller& c, uint32_t level, uint32_t drives, const std::vector<uint32_t>& targets, std::string& error) {
    for (uint32_t t : targets) {
        if (std::none_of(c.config.logicalDrives.begin(), c.config.logicalDrives.end(),
                         [&](const LogicalDrive& l) { return l.targetId == t && !l.sscd; })) {
            error = "no logical drive with target id " + std::to_string(t) + " to cache";
            return false;
        }
    }
    if (level != 0 && level != 1 && level != 5) {
        error = "an SSD caching volume is RAID 0, 1 or 5";
        return false;
    }
    if (!addLogicalDrive(c, level, drives, 1, 100, error))
        return false;
    // addLogicalDrive appends the new logical drive last, so back() is the cache just made.
    LogicalDrive& cache = c.config.logicalDrives.back();
    cache.sscd = true;
    cache.name = "SSCD" + std::to_string(cache.targetId);
    cache.cachedTargets = targets;
    // Hard disks that may share an array need not share an interface; solid-state drives must.
    std::string interface;
    // Every drive in the cache's array becomes an SSD and takes the interface of the first of them
    // in drive order.
    for (const ConfigArray& a : c.config.arrays)
        if (a.ref == cache.spans[0].array)
            for (Drive& d : c.drives)
                if (holds(a, d.deviceId)) {
                    if (interface.empty())
                        interface = d.interface;
                    d.media = "SSD";
                    d.interface = interface;
                }
    return true;
}

// The kind must be listed and the progress must fit 16 bits. The target must exist, and
// ldOperationMissing must find nothing lacking. Only then is the operation appended with NOW as
// its start.
bool startLdOperation(Controller& c, const std::string& kind, uint32_t targetId, uint32_t progress, uint64_t now,
                      std::string& error) {
    static const char* const kKinds[] = {"ld-check", "ld-bgi", "ld-init", "ld-recon", "ld-erase", "ld-erase-deletevd"};
    if (std::find(std::begin(kKinds), std::end(kKinds), kind) == std::end(kKinds) || progress > 0xFFFF) {
        error = "invalid logical-drive operation: " + kind;
        return false;
    }
    if (std::none_of(c.config.logicalDrives.begin(), c.config.logicalDrives.end(),
                     [&](const LogicalDrive& l) { return l.targetId == targetId; })) {
        error = "no logical drive with target id " + std::to_string(targetId);
        return false;
    }
    Operation op;
    op.kind = kind;
    op.target = targetId;
    op.progress = progress;
    op.startedAt = now;
    error = ldOperationMissing(c, op);
    if (!error.empty())
        return false;
    c.operations.push_back(op);
    return true;
}

namespace {

// The arrays of L.
std::vector<const ConfigArray*> arraysOf(const Controller& c, const LogicalDrive& l) {
    std::vector<const ConfigArray*> arrays;
    for (const LdSpan& span : l.spans)
        for (const ConfigArray& a : c.config.arrays)
            if (a.ref == span.array)
                arrays.push_back(&a);
    return arrays;
}

// The free drive that may take a row of the most of ARRAYS, the first in drive order among equals;
// with no array to serve, the first free drive. Null when none may take a row of any.
Drive* spareFor(Controller& c, const std::vector<const ConfigArray*>& arrays) {
    Drive* best = nullptr;
    size_t bestServed = 0;
    for (Drive& d : c.drives) {
        if (!placeable(c, d))
            continue;
        if (arrays.empty())
            return &d;
        const size_t served = static_cast<size_t>(std::count_if(
            arrays.begin(), arrays.end(), [&](const ConfigArray* a) { return rowFitOf(c, *a, d) == RowFit::Fits; }));
        if (served > bestServed) {
            best = &d;
            bestServed = served;
        }
    }
    return best;
}

} // namespace

// A dedicated spare serves only its logical drive's arrays and records their refs. A global one
// serves the arrays of every logical drive not at RAID 0 and records none. With no such array to
// serve, the first free drive is taken. The drive is set to hot-spare before its entry is added,
// so the drive-state change precedes SpareMade.
bool addSpare(Controller& c, bool dedicated, uint32_t ldIndex, bool revertible, bool affinity, std::string& error) {
    if (dedicated && ldIndex >= c.config.logicalDrives.size()) {
        error = "no logical drive " + std::to_string(ldIndex) + " to dedicate a spare to";
        return false;
    }
    // A spare serves only as a drive of a kind and size that may replace a member: a dedicated one
    // its logical drive's arrays, a global one those of every logical drive a rebuild can restore.
    std::vector<const ConfigArray*> served;
    if (dedicated) {
        served = arraysOf(c, c.config.logicalDrives[ldIndex]);
    } else {
        for (const LogicalDrive& l : c.config.logicalDrives)
            if (l.raidLevel != 0) {
                const std::vector<const ConfigArray*> more = arraysOf(c, l);
                served.insert(served.end(), more.begin(), more.end());
            }
    }
    Drive* drive = spareFor(c, served);
    if (!drive) {
        // The two failures are told apart: no free drive at all, or free drives of which none
        // fits.
        bool anyFree = std::any_of(c.drives.begin(), c.drives.end(), [&](const Drive& d) { return placeable(c, d); });
        if (!anyFree)
            error = "no free drive for a spare";
        else if (dedicated)
            error = "no free drive can serve logical drive " + std::to_string(ldIndex) +
                    " as its spare: none of a kind and size that may replace one of its members";
        else
            error = "no free drive can serve as a global spare: none of a kind and size that may replace a "
                    "member of a redundant logical drive";
        return false;
    }
    Spare spare;
    spare.deviceId = drive->deviceId;
    spare.dedicated = dedicated;
    spare.revertible = revertible;
    spare.enclosureAffinity = affinity;
    for (const ConfigArray* a : dedicated ? served : std::vector<const ConfigArray*>())
        spare.arrays.push_back(a->ref);
    setDriveState(c, *drive, "hot-spare");
    addSpareEntry(c, spare);
    return true;
}

// A count of zero succeeds without change. The set is built on a copy of the controller with an
// empty configuration; drives already configured stay out because their state is not
// unconfigured-good. Only the foreign flag and the new configuration reach C; the copy's online
// states and changes are dropped. Any failure of addLogicalDrive is reported with one message.
bool markForeign(Controller& c, uint32_t n, std::string& error) {
    if (n == 0)
        return true;
    if (c.foreignConfigs.size() >= kMaxForeignConfigs) {
        error = "no room for another foreign configuration";
        return false;
    }
    // The drives bring the configuration of the controller they came from: one logical drive
    // across all of them, at the most redundant level their number allows.
    Controller there = c;
    there.config = Configuration();
    // One drive gives RAID 0, two give RAID 1, and three or more give RAID 5.
    const uint32_t level = n >= 3 ? 5 : n == 2 ? 1 : 0;
    if (!addLogicalDrive(there, level, n, 1, 100, error)) {
        error = "not enough free drives to make foreign";
        return false;
    }
    for (uint32_t id : there.config.arrays.front().drives)
        for (Drive& d : c.drives)
            if (d.deviceId == id)
                d.foreign = true;
    ForeignConfig set;
    set.config = there.config;
    c.foreignConfigs.push_back(set);
    return true;
}

// Pulls the drive in the first row of the first span's array. It vacates that drive's rows,
// records the removal, then erases the drive from C. Logical drives are recomputed before the
// firmware is left to replace the loss.
bool pullMember(Controller& c, uint32_t ldIndex, std::string& error) {
    if (ldIndex >= c.config.logicalDrives.size() || c.config.logicalDrives[ldIndex].spans.empty()) {
        error = "no logical drive " + std::to_string(ldIndex) + " to pull a drive from";
        return false;
    }
    LogicalDrive& ld = c.config.logicalDrives[ldIndex];
    for (ConfigArray& a : c.config.arrays) {
        if (a.ref != ld.spans[0].array || a.drives.empty())
            continue;
        auto pulled = std::find_if(c.drives.begin(), c.drives.end(),
                                   [&](const Drive& d) { return d.deviceId == a.drives[0]; });
        if (pulled != c.drives.end()) {
            vacateMemberRows(c, pulled->deviceId, pulled->enclosureId, pulled->slot);
            noteDriveRemoved(c, *pulled);
            c.drives.erase(pulled);
        }
        // Emptied here as well, for a row whose id named no drive, which vacateMemberRows did not
        // reach.
        a.drives[0] = kNoDrive;
        // Asking for kNoDrive recomputes every logical drive with an emptied row, this one
        // included.
        refreshLdStates(c, kNoDrive);
        // The firmware meets the loss as it meets any: a spare that may serve takes the row and
        // rebuilds it, from the clock of a new host.
        Host fresh;
        FirmwareContext ctx{fresh, c, false};
        takeOverLostRows(ctx);
        return true;
    }
    error = "the logical drive's array is not in the configuration";
    return false;
}

namespace {

bool spareEntry(const Controller& c, uint32_t deviceId) {
    return std::any_of(c.config.spares.begin(), c.config.spares.end(),
                       [&](const Spare& s) { return s.deviceId == deviceId; });
}

// The first online member whose data DESTINATION can hold and whose logical drives serve it.
Drive* copyBackSource(Controller& c, const Drive& destination) {
    for (const ConfigArray& a : c.config.arrays)
        for (uint32_t id : a.drives) {
            Drive* d = findDrive(c, id);
            if (d && d != &destination && d->state == "online" && d->sectorSize == destination.sectorSize &&
                coercedBlocks(destination) >= coercedBlocks(*d) && rebuildsFromData(c, d->deviceId) &&
                !runsDriveOperation(c, d->deviceId))
                return d;
        }
    return nullptr;
}

// D must be an element of c.drives, since its index is the pointer difference from the vector's
// start.
std::string driveField(const Controller& c, const Drive& d) {
    return "drives[" + std::to_string(&d - c.drives.data()) + "].state: ";
}

} // namespace

// Starts the work that stored drive states imply but that has no operation yet. First rebuilds,
// then copybacks from a found source, then any takeover of lost rows. It returns false at the
// first drive that cannot resume, naming that drive's state field.
bool carryOn(Controller& c, std::string& error) {
    Host fresh;
    FirmwareContext ctx{fresh, c, false};
    for (Drive& d : c.drives) {
        if (d.state != "rebuild" || runsDriveOperation(c, d.deviceId))
            continue;
        if (!rebuildsFromData(c, d.deviceId)) {
            error = driveField(c, d) + "rebuild needs the data of the drive's logical drive, which is offline";
            return false;
        }
        beginRebuild(ctx, d);
    }
    for (Drive& d : c.drives) {
        if (d.state != "copyback" || runsDriveOperation(c, d.deviceId))
            continue;
        Drive* source = copyBackSource(c, d);
        if (!source) {
            error = driveField(c, d) +
                    "copyback needs an online member of a logical drive that is not offline, whose data the drive "
                    "can hold, and there is none";
            return false;
        }
        // The destination's earlier state, hot-spare if it has a spare entry, is read before
        // beginCopyBack. It is written to the last operation in the list.
        const std::string was = spareEntry(c, d.deviceId) ? "hot-spare" : "unconfigured-good";
        beginCopyBack(ctx, *source, d);
        c.operations.back().partnerState = was;
    }
    takeOverLostRows(ctx);
    return true;
}

} // namespace emu
