/*
 * Checks the host-caching section of a host state against the widths of the library record fields
 * that will carry it, and stops at the first value that does not fit. The Check functor compares
 * one value with its field's maximum. On failure it writes into the caller's WHY a message naming
 * the field by path, such as "hostCaching.cards[0].images[2].name". The checks run in member
 * order.
 */
#include "HostBounds.h"

namespace emu {

namespace {

// Check holds a reference to the caller's WHY, so it must not outlive that string. When every
// value fits, WHY is left untouched.
struct Check {
    std::string& why;
    bool operator()(const std::string& path, uint64_t value, uint64_t max) {
        if (value <= max)
            return true;
        // For value 300 against max 256 the message ends ": 300 is more than its record holds
        // (256)". A text exactly as long as its width passes, since the field needs no end mark.
        why = path + ": " + std::to_string(value) + " is more than its record holds (" + std::to_string(max) + ")";
        return false;
    }
};

// The list's count is checked before any device, so every index named afterwards lies within the
// list's slots. A device's state must fit in one byte.
bool devicesFit(Check& check, const std::string& path, const std::vector<CachingDevice>& devices) {
    if (!check(path, devices.size(), kCachingListSlots))
        return false;
    for (size_t i = 0; i < devices.size(); ++i) {
        const CachingDevice& d = devices[i];
        const std::string at = path + "[" + std::to_string(i) + "]";
        if (!check(at + ".scsiId", d.scsiId.size(), kCachingScsiIdWidth) ||
            !check(at + ".node", d.node.size(), kCachingNodeWidth) ||
            !check(at + ".identifier", d.identifier.size(), kCachingIdentifierWidth) ||
            !check(at + ".mappedPath", d.mappedPath.size(), kCachingPathWidth) ||
            !check(at + ".vendor", d.vendor.size(), kCachingVendorWidth) ||
            !check(at + ".model", d.model.size(), kCachingModelWidth) || !check(at + ".state", d.state, 0xFF))
            return false;
    }
    return true;
}

} // namespace

bool hostCachingWithinBounds(const Host& host, std::string& why) {
    Check check{why};
    const HostCaching& hc = host.hostCaching;
    const std::string path = "hostCaching";
    // Major and minor share one version byte, 5 bits and 3 bits, which gives the limits 31 and 7.
    if (!check(path + ".driverMajor", hc.driverMajor, 31) || !check(path + ".driverMinor", hc.driverMinor, 7) ||
        !check(path + ".groupName", hc.groupName.size(), kCachingGroupNameWidth) ||
        !devicesFit(check, path + ".cacheDevices", hc.cacheDevices) || !devicesFit(check, path + ".vds", hc.vds))
        return false;
    for (size_t i = 0; i < hc.cards.size(); ++i) {
        const FlashCard& c = hc.cards[i];
        const std::string at = path + ".cards[" + std::to_string(i) + "]";
        if (!check(at + ".vendorId", c.vendorId, 0xFFFF) || !check(at + ".deviceId", c.deviceId, 0xFFFF) ||
            !check(at + ".subVendorId", c.subVendorId, 0xFFFF) ||
            !check(at + ".productName", c.productName.size(), kCardProductWidth) ||
            !check(at + ".serialNumber", c.serialNumber.size(), kCardSerialWidth) ||
            !check(at + ".packageVersion", c.packageVersion.size(), kCardPackageWidth) ||
            !check(at + ".hostInterface", c.hostInterface, 0xFF) || !check(at + ".portCount", c.portCount, 0xFF) ||
            !check(at + ".backendSasAddresses", c.backendSasAddresses.size(), kCardMaxPorts) ||
            !check(at + ".images", c.images.size(), kCardMaxImages) ||
            !check(at + ".coercionMode", c.coercionMode, 0xFF) ||
            !check(at + ".metadataSizeMb", c.metadataSizeMb, 0xFFFF) ||
            !check(at + ".auxiliaryPower", c.auxiliaryPower, 0xFFFF) ||
            !check(at + ".lifeCurveStatus", c.lifeCurveStatus, 0xFFFF))
            return false;
        // The images count was checked just above, so this loop visits at most kCardMaxImages
        // entries.
        for (size_t k = 0; k < c.images.size(); ++k) {
            const std::string img = at + ".images[" + std::to_string(k) + "]";
            if (!check(img + ".name", c.images[k].name.size(), kCardImageNameWidth) ||
                !check(img + ".version", c.images[k].version.size(), kCardImageVersionWidth) ||
                !check(img + ".buildTime", c.images[k].buildTime.size(), kCardImageBuildWidth))
                return false;
        }
    }
    return true;
}

} // namespace emu
