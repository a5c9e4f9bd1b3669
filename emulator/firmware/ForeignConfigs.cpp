// Foreign configurations in the emulated firmware: configurations other controllers wrote on
// drives of this one. The scan counts them; a read gives one (or, with the all-at-once capability,
// all of them) in the configuration format, the preview as it would be after an import; an import
// makes a set part of the controller's configuration and a clear leaves its drives unconfigured
// good. Both take the set off the list, so the sets after it move down.
#include "DriveStates.h"
#include "Firmware.h"

#include "emulator/ConfigBuilder.h"

#include <algorithm>

namespace emu {

namespace {

enum : uint32_t {
    OpScan = 0x04060100,
    OpRead = 0x04060200,
    OpPreview = 0x04060300,
    OpImport = 0x04060400,
    OpClear = 0x04060500,
};

const size_t kScanSize = 196;
const uint8_t kAllSets = 255;
// The all-at-once capability: bit 4 of controller-information byte 0x5E2.
const uint32_t kAllAtOnceBit = 1u << 20;
// Refused imports: a locked set whose key was not given (the drives' security properties do not
// allow the import), a set that lost members it cannot do without.
const uint8_t FwForeignKeyNeeded = 78, FwIncompleteSet = 59;

bool allAtOnce(const Controller& c) { return (c.capabilities.controllerOps & kAllAtOnceBit) != 0; }

// The sets a request names: the one of its index, or every one for 255 where the controller acts
// on all at once; empty when it names none.
std::vector<size_t> selectedSets(const Controller& c, uint8_t index) {
    std::vector<size_t> sets;
    if (index == kAllSets && allAtOnce(c)) {
        for (size_t i = 0; i < c.foreignConfigs.size(); ++i)
            sets.push_back(i);
    } else if (index < c.foreignConfigs.size()) {
        sets.push_back(index);
    }
    return sets;
}

template <class T>
uint32_t lowestFree(const std::vector<uint32_t>& used, T limit) {
    uint32_t v = 0;
    while (v < limit && std::find(used.begin(), used.end(), v) != used.end())
        ++v;
    return v;
}

// What SETS become once imported beside what the controller holds: every logical drive takes the
// lowest free target id, every array the lowest free reference. A logical drive past the
// controller's limit gets no target id (255) and FITS turns false.
Configuration importedForm(const Controller& c, const std::vector<size_t>& sets, bool& fits) {
    Configuration out;
    std::vector<uint32_t> targets(c.reservedTargetIds), refs;
    for (const LogicalDrive& l : c.config.logicalDrives)
        targets.push_back(l.targetId);
    for (const ConfigArray& a : c.config.arrays)
        refs.push_back(a.ref);
    size_t lds = c.config.logicalDrives.size();
    fits = true;
    for (size_t s : sets) {
        const Configuration& k = c.foreignConfigs[s].config;
        std::vector<std::pair<uint32_t, uint32_t>> renamed;
        for (const ConfigArray& a : k.arrays) {
            ConfigArray copy = a;
            copy.ref = lowestFree(refs, 0xFFFFu);
            refs.push_back(copy.ref);
            renamed.push_back(std::make_pair(a.ref, copy.ref));
            out.arrays.push_back(copy);
        }
        auto rename = [&](uint32_t ref) {
            for (const auto& r : renamed)
                if (r.first == ref)
                    return r.second;
            return ref;
        };
        for (const LogicalDrive& l : k.logicalDrives) {
            LogicalDrive copy = l;
            if (lds < c.limits.maxLds) {
                copy.targetId = lowestFree(targets, 255u);
                targets.push_back(copy.targetId);
                ++lds;
            } else {
                copy.targetId = 255;
                fits = false;
            }
            for (LdSpan& span : copy.spans)
                span.array = rename(span.array);
            out.logicalDrives.push_back(copy);
        }
        for (const Spare& sp : k.spares) {
            Spare copy = sp;
            for (uint32_t& ref : copy.arrays)
                ref = rename(ref);
            out.spares.push_back(copy);
        }
    }
    return out;
}

// The members a set lost, missing from the start or pulled since, are not brought back by the
// import: a mirror comes in degraded on the arms it keeps in every span, any other logical drive
// not at all.
uint8_t takeLostMembers(const Controller& c, Configuration& form) {
    for (LogicalDrive& l : form.logicalDrives) {
        bool lost = false, spanGone = false;
        for (const LdSpan& span : l.spans) {
            size_t kept = 0, members = 0;
            for (const ConfigArray& a : form.arrays)
                if (a.ref == span.array)
                    for (uint32_t id : a.drives) {
                        ++members;
                        kept += findDrive(c, id) ? 1 : 0;
                    }
            lost = lost || kept < members;
            spanGone = spanGone || kept == 0;
        }
        if (!lost)
            continue;
        const bool mirror = l.raidLevel == 1 || l.raidLevel == 10;
        if (!mirror || spanGone)
            return FwIncompleteSet;
        l.state = "degraded";
    }
    return FwOk;
}

std::vector<uint32_t> outdatedOf(const Controller& c, const std::vector<size_t>& sets) {
    std::vector<uint32_t> out;
    for (size_t s : sets)
        out.insert(out.end(), c.foreignConfigs[s].outdated.begin(), c.foreignConfigs[s].outdated.end());
    return out;
}

uint8_t answerSets(FirmwareContext& ctx, DcmdRequest& rq, bool preview) {
    const Controller& c = ctx.controller;
    std::vector<size_t> sets = selectedSets(c, rq.mailbox[0]);
    if (sets.empty())
        return FwInvalidParameter;
    Controller view = c;
    bool fits = true;
    view.config = preview || sets.size() > 1 ? importedForm(c, sets, fits) : c.foreignConfigs[sets[0]].config;
    std::vector<uint32_t> outdated = outdatedOf(c, sets);
    return answer(rq, configurationBlob(view, &outdated));
}

uint8_t scan(FirmwareContext& ctx, DcmdRequest& rq) {
    Record r(kScanSize);
    r.put32(0, std::min(ctx.controller.foreignConfigs.size(), kMaxForeignConfigs));
    return answer(rq, r);
}

uint8_t readSet(FirmwareContext& ctx, DcmdRequest& rq) { return answerSets(ctx, rq, false); }
uint8_t previewSet(FirmwareContext& ctx, DcmdRequest& rq) { return answerSets(ctx, rq, true); }

void dropSets(Controller& c, std::vector<size_t> sets) {
    std::sort(sets.rbegin(), sets.rend());
    for (size_t s : sets)
        c.foreignConfigs.erase(c.foreignConfigs.begin() + s);
}

uint8_t importSets(FirmwareContext& ctx, DcmdRequest& rq) {
    Controller& c = ctx.controller;
    std::vector<size_t> sets = selectedSets(c, rq.mailbox[0]);
    if (sets.empty())
        return FwInvalidParameter;
    for (size_t s : sets)
        if (!c.foreignConfigs[s].keyDigest.empty() && !c.foreignConfigs[s].unlocked)
            return FwForeignKeyNeeded;
    bool fits = true;
    Configuration form = importedForm(c, sets, fits);
    // The same limits an added configuration meets: logical drives, then arrays.
    if (!fits)
        return FwTooManyLds;
    if (c.config.arrays.size() + form.arrays.size() > c.limits.maxArrays)
        return FwResourceInUse;
    uint8_t refusal = takeLostMembers(c, form);
    if (refusal != FwOk)
        return refusal;
    // A logical drive that arrives secured stays secured, with this controller's key.
    for (const LogicalDrive& l : form.logicalDrives) {
        if (l.encryption == kEncryptionNone && !l.secured)
            continue;
        std::vector<uint32_t> drives;
        for (const LdSpan& span : l.spans)
            for (const ConfigArray& a : form.arrays)
                if (a.ref == span.array)
                    drives.insert(drives.end(), a.drives.begin(), a.drives.end());
        refusal = securingRefusal(c, drives);
        if (refusal != FwOk)
            return refusal;
    }
    for (const ConfigArray& a : form.arrays) {
        for (uint32_t id : a.drives) {
            if (Drive* d = findDrive(c, id)) {
                setDriveState(c, *d, "online");
                d->foreign = false;
            }
        }
        c.config.arrays.push_back(a);
    }
    for (const LogicalDrive& l : form.logicalDrives) {
        c.config.logicalDrives.push_back(l);
        // It works with this controller's battery now, not the one it was made beside.
        c.config.logicalDrives.back().currentCachePolicy = currentCachePolicy(c.battery, l.defaultCachePolicy);
        noteLdCreated(c, c.config.logicalDrives.back());
    }
    for (const Spare& sp : form.spares) {
        if (Drive* d = findDrive(c, sp.deviceId)) {
            setDriveState(c, *d, "hot-spare");
            d->foreign = false;
        }
        addSpareEntry(c, sp);
    }
    dropSets(c, sets);
    // A mirror that comes in without an arm is rebuilt as any other: a usable spare takes its row.
    takeOverLostRows(ctx);
    Record args(ArgAreaSize);
    args.put32(4, static_cast<uint32_t>(form.logicalDrives.size()));
    if (!form.logicalDrives.empty())
        putLdReference(args, 0, form.logicalDrives.front().targetId);
    logEvent(ctx.host, c, evcode::ConfigImported, EvInfo, LocaleConfig, ArgLdCount, args,
             "Foreign configuration imported, " + std::to_string(form.logicalDrives.size()) + " VDs");
    ctx.changed = true;
    return FwOk;
}

uint8_t clearSet(FirmwareContext& ctx, DcmdRequest& rq) {
    Controller& c = ctx.controller;
    uint8_t index = rq.mailbox[0];
    if (index >= c.foreignConfigs.size())
        return FwInvalidParameter;
    const Configuration& k = c.foreignConfigs[index].config;
    for (const ConfigArray& a : k.arrays)
        for (uint32_t id : a.drives)
            if (Drive* d = findDrive(c, id))
                d->foreign = false;
    for (const Spare& sp : k.spares)
        if (Drive* d = findDrive(c, sp.deviceId))
            d->foreign = false;
    dropSets(c, std::vector<size_t>(1, index));
    ctx.changed = true;
    return FwOk;
}

const DcmdRow kForeignCommands[] = {
    // clang-format off
    {OpScan, Transfer::ToHost, scan},
    {OpRead, Transfer::ToHost, readSet},
    {OpPreview, Transfer::ToHost, previewSet},
    {OpImport, Transfer::None, importSets},
    {OpClear, Transfer::None, clearSet},
    // clang-format on
};
DcmdTableRegistration registerForeignCommands(kForeignCommands, sizeof kForeignCommands / sizeof kForeignCommands[0]);

} // namespace

} // namespace emu
