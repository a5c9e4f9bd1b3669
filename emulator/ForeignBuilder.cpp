/*
 * Turns another controller's configuration into a foreign set on this one. Every array member and
 * spare of the source is collected, and each drive found there is copied into the same enclosure
 * and slot here under a free device id. A copy of the source configuration is then stored with its
 * ids rewritten to the new ones. All changes go to a copy of HERE that is assigned back only after
 * every step succeeds, so a failed call leaves HERE untouched.
 */
#include "ForeignBuilder.h"

#include "ConfigBuilder.h"

#include <algorithm>

namespace emu {

namespace {

// kMissing marks a lost member and also bounds the device-id search; new ids are sought from
// kFirstDriveId upward.
const uint32_t kMissing = 0xFFFF, kFirstDriveId = 8;

bool placeTaken(const Controller& c, uint32_t enclosureId, uint32_t slot) {
    return std::any_of(c.drives.begin(), c.drives.end(),
                       [&](const Drive& d) { return d.enclosureId == enclosureId && d.slot == slot; });
}

// Enclosure 0xFFFF means no enclosure and is always accepted; otherwise the slot must lie below
// the enclosure's slot count, so 12 slots accept 0 to 11.
bool placeExists(const Controller& c, uint32_t enclosureId, uint32_t slot) {
    if (enclosureId == 0xFFFF)
        return true;
    return std::any_of(c.enclosures.begin(), c.enclosures.end(),
                       [&](const Enclosure& e) { return e.deviceId == enclosureId && slot < e.slots; });
}

} // namespace

bool addForeignSet(Controller& here, const Controller& there, const std::string& keyDigest, std::string& error) {
    const Configuration& k = there.config;
    if (k.arrays.empty() && k.spares.empty()) {
        error = "the other controller has no configuration";
        return false;
    }
    if (here.foreignConfigs.size() >= kMaxForeignConfigs) {
        error = "no room for another foreign configuration";
        return false;
    }
    std::vector<uint32_t> members;
    for (const ConfigArray& a : k.arrays)
        members.insert(members.end(), a.drives.begin(), a.drives.end());
    for (const Spare& s : k.spares)
        members.push_back(s.deviceId);
    Controller result = here;
    std::vector<std::pair<uint32_t, uint32_t>> renamed;
    // An id listed again, for example as a member of two arrays, is placed once and keeps its
    // first mapping.
    for (uint32_t id : members) {
        if (id == kMissing || std::any_of(renamed.begin(), renamed.end(),
                                          [&](const std::pair<uint32_t, uint32_t>& r) { return r.first == id; }))
            continue;
        auto found = std::find_if(there.drives.begin(), there.drives.end(),
                                  [&](const Drive& d) { return d.deviceId == id; });
        // A member THERE does not have as a drive is recorded as missing, so it maps to kMissing
        // in the set.
        if (found == there.drives.end()) {
            renamed.push_back(std::make_pair(id, kMissing));
            continue;
        }
        if (!placeExists(result, found->enclosureId, found->slot) ||
            placeTaken(result, found->enclosureId, found->slot)) {
            error = "enclosure " + std::to_string(found->enclosureId) + " slot " + std::to_string(found->slot) +
                    " is taken or does not exist here";
            return false;
        }
        // Ids are tried upward from 8 against RESULT, which already holds the drives placed by
        // earlier iterations.
        uint32_t newId = kFirstDriveId;
        while (newId < kMissing && deviceIdTaken(result, newId))
            ++newId;
        if (newId >= kMissing) {
            error = "no free device id";
            return false;
        }
        Drive d = *found;
        d.deviceId = newId;
        d.state = "unconfigured-good";
        d.foreign = true;
        // Drives secured by a key this controller does not hold arrive locked.
        if (!keyDigest.empty())
            d.security |= DriveFdeCapable | DriveSecurityEnabled | DriveSecured | DriveLocked | DriveForeignKey;
        result.drives.push_back(d);
        renamed.push_back(std::make_pair(id, newId));
    }
    // Only kMissing has no entry here and it maps to itself.
    auto rename = [&](uint32_t id) {
        for (const auto& r : renamed)
            if (r.first == id)
                return r.second;
        return kMissing;
    };
    ForeignConfig set;
    set.config = k;
    for (ConfigArray& a : set.config.arrays) {
        for (uint32_t& id : a.drives)
            id = rename(id);
        // The slots the other controller's lost members sat in mean nothing here.
        a.vacated.clear();
    }
    for (Spare& s : set.config.spares)
        s.deviceId = rename(s.deviceId);
    set.keyDigest = keyDigest;
    result.foreignConfigs.push_back(set);
    here = result;
    return true;
}

} // namespace emu
