// The security key of the emulated firmware: create, change, verify, apply and destroy it, the
// key ids, the instant secure erase of a drive, and making a logical drive secure. The key store
// keeps digests of the key and pass phrase only: the texts leave these handlers nowhere.
#include "Firmware.h"

#include <algorithm>

namespace emu {

namespace {

enum : uint32_t {
    OpSetKey = 0x01150100,
    OpGetKeyId = 0x01150301,
    OpSetKeyId = 0x01150302,
    OpVerifyKey = 0x01150500,
    OpApplyKey = 0x01150700,
    OpEscrowKey = 0x01150800,
    OpDestroyKey = 0x01150900,
    OpEraseForeignLocked = 0x020C0100,
    OpInstantSecureErase = 0x020C0300,
    OpMakeSecure = 0x030C0000,
};

// Key block of the set request (364 bytes).
namespace kb {
enum : size_t { Size = 364, Key = 0x000, KeyWidth = 36, Passphrase = 0x024, PassphraseWidth = 72, KeyId = 0x06C };
}
const size_t kKeyRecordSize = 104;
const uint32_t kControllerItself = 0xFFFF;
const uint8_t kModeCreate = 0, kModeChange = 4, kModeExternalCreate = 16, kModeExternalChange = 20;
const uint32_t kKeyAssigned = 0x02; // controller information 1528 bit 1
const uint32_t kExternalBinding = 4;

// Firmware statuses of the key commands.
const uint8_t FwKeyAlreadyPresent = 67, FwKeyNotValid = 70, FwKeyAuthenticationFailed = 72, FwSecureVdsPresent = 75;

const uint32_t kInstantSecureEraseAllowed = 1u << 17;
const uint32_t kMakeSecureAllowed = 1u << 6;

std::string textAt(const uint8_t* data, size_t width) {
    size_t n = 0;
    while (n < width && data[n])
        ++n;
    return std::string(reinterpret_cast<const char*>(data), n);
}

// A text field of the request; empty when the request is too short to hold it.
std::string secretAt(DcmdRequest& rq, size_t offset, size_t width) {
    if (!rq.data || rq.length < offset + width)
        return std::string();
    return textAt(rq.data + offset, width);
}

// 64-bit FNV-1a, salted, in hex: enough to compare, nothing to read back.
std::string digest(const std::string& text) {
    if (text.empty())
        return std::string();
    uint64_t h = 1469598103934665603ull;
    const std::string salted = "norvemu-key-store:" + text;
    for (unsigned char ch : salted) {
        h ^= ch;
        h *= 1099511628211ull;
    }
    char out[17];
    snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
    return out;
}

bool keyAssigned(const Controller& c) { return c.capabilities.statusBits & kKeyAssigned; }

void wipe(std::string& s) {
    std::fill(s.begin(), s.end(), '\0');
    s.clear();
}

std::vector<uint32_t> memberIds(const Controller& c, const LogicalDrive& l) {
    std::vector<uint32_t> ids;
    for (const LdSpan& s : l.spans)
        for (const ConfigArray& a : c.config.arrays)
            if (a.ref == s.array)
                for (uint32_t id : a.drives)
                    if (std::find(ids.begin(), ids.end(), id) == ids.end())
                        ids.push_back(id);
    return ids;
}

// The key id an event names (never the key itself).
std::string keyIdNote(const std::string& keyId) { return keyId.empty() ? "" : ", key id " + keyId; }

uint8_t setKey(FirmwareContext& ctx, DcmdRequest& rq) {
    Controller& c = ctx.controller;
    KeyStore& k = c.keyStore;
    if (!rq.data || rq.length < kb::Size)
        return FwInvalidParameter;
    const uint8_t mode = rq.mailbox[0];
    std::string key = secretAt(rq, kb::Key, kb::KeyWidth);
    std::string passphrase = secretAt(rq, kb::Passphrase, kb::PassphraseWidth);
    std::string keyId = textAt(rq.data + kb::KeyId, kKeyIdWidth);
    uint8_t status = FwOk;
    if (mode == kModeCreate || mode == kModeExternalCreate) {
        if (keyAssigned(c)) {
            status = FwKeyAlreadyPresent;
        } else if (mode == kModeCreate && key.empty()) {
            status = FwKeyNotValid;
        } else {
            k = KeyStore();
            k.external = mode == kModeExternalCreate;
            k.keyDigest = digest(key);
            k.passphraseDigest = digest(passphrase);
            k.keyId = keyId;
            c.capabilities.statusBits |= kKeyAssigned;
            logControllerEvent(ctx.host, c, evcode::KeyCreated, EvInfo, LocaleSecurity,
                               "Controller security key created" + keyIdNote(keyId));
            ctx.changed = true;
        }
    } else if (mode == kModeChange || mode == kModeExternalChange) {
        if (!keyAssigned(c)) {
            status = FwKeyNotValid;
        } else if (mode == kModeChange && key.empty()) {
            status = FwKeyNotValid;
        } else {
            // The new key takes effect when the apply request proves the old one.
            k.changePending = true;
            k.pendingExternal = mode == kModeExternalChange;
            k.pendingKeyDigest = digest(key);
            k.pendingPassphraseDigest = digest(passphrase);
            k.pendingKeyId = keyId;
            ctx.changed = true;
        }
    } else {
        status = FwInvalidParameter;
    }
    wipe(key);
    wipe(passphrase);
    return status;
}

uint8_t verifyKey(FirmwareContext& ctx, DcmdRequest& rq) {
    const KeyStore& k = ctx.controller.keyStore;
    if (!keyAssigned(ctx.controller))
        return FwKeyNotValid;
    std::string key = secretAt(rq, 0, kKeyRecordSize);
    bool match = !key.empty() && (digest(key) == k.keyDigest || digest(key) == k.passphraseDigest);
    wipe(key);
    return match ? static_cast<uint8_t>(FwOk) : FwKeyAuthenticationFailed;
}

uint8_t applyKey(FirmwareContext& ctx, DcmdRequest& rq) {
    Controller& c = ctx.controller;
    KeyStore& k = c.keyStore;
    std::string key = secretAt(rq, 0, kKeyRecordSize);
    // An all-zero record leaves the proof to the external key manager the key is bound to.
    bool proven = key.empty() ? c.capabilities.lockKeyBinding == kExternalBinding
                              : digest(key) == k.keyDigest || (k.keyDigest.empty() && k.external);
    wipe(key);
    if (!k.changePending)
        return proven ? static_cast<uint8_t>(FwOk) : FwKeyAuthenticationFailed;
    if (proven) {
        k.keyDigest = k.pendingKeyDigest;
        k.passphraseDigest = k.pendingPassphraseDigest;
        k.keyId = k.pendingKeyId;
        k.external = k.pendingExternal;
        logControllerEvent(ctx.host, c, evcode::KeyChanged, EvInfo, LocaleSecurity,
                           "Controller security key changed" + keyIdNote(k.keyId));
    }
    k.changePending = false;
    k.pendingKeyDigest.clear();
    k.pendingPassphraseDigest.clear();
    k.pendingKeyId.clear();
    k.pendingExternal = false;
    ctx.changed = true;
    return proven ? static_cast<uint8_t>(FwOk) : FwKeyAuthenticationFailed;
}

// The drives of a foreign set whose key was given can be read: they are no longer locked.
void unlockSetDrives(Controller& c, const Configuration& set) {
    std::vector<uint32_t> ids;
    for (const ConfigArray& a : set.arrays)
        ids.insert(ids.end(), a.drives.begin(), a.drives.end());
    for (const Spare& s : set.spares)
        ids.push_back(s.deviceId);
    for (uint32_t id : ids)
        if (Drive* d = findDrive(c, id))
            d->security &= ~static_cast<uint32_t>(DriveLocked);
}

// A key for foreign drives: unlocks the foreign sets secured by the key it carries. Where no
// foreign set is secured the emulated firmware keeps no digest to compare, so it only checks that
// a key was given.
uint8_t escrowKey(FirmwareContext& ctx, DcmdRequest& rq) {
    std::string key = secretAt(rq, 0, kKeyRecordSize);
    bool given = !key.empty();
    std::string keyDigest = digest(key);
    wipe(key);
    if (!given)
        return FwKeyNotValid;
    bool secured = false, matched = false;
    for (ForeignConfig& f : ctx.controller.foreignConfigs) {
        if (f.keyDigest.empty())
            continue;
        secured = true;
        if (f.keyDigest == keyDigest && !f.unlocked) {
            f.unlocked = true;
            unlockSetDrives(ctx.controller, f.config);
            ctx.changed = true;
        }
        matched |= f.keyDigest == keyDigest;
    }
    return !secured || matched ? static_cast<uint8_t>(FwOk) : FwKeyAuthenticationFailed;
}

uint8_t destroyKey(FirmwareContext& ctx, DcmdRequest&) {
    Controller& c = ctx.controller;
    if (!keyAssigned(c))
        return FwKeyNotValid;
    for (const LogicalDrive& l : c.config.logicalDrives)
        if (l.secured)
            return FwSecureVdsPresent;
    c.keyStore = KeyStore();
    c.capabilities.statusBits &= ~kKeyAssigned;
    logControllerEvent(ctx.host, c, evcode::KeyDestroyed, EvInfo, LocaleSecurity, "Controller security key destroyed");
    ctx.changed = true;
    return FwOk;
}

uint8_t getKeyId(FirmwareContext& ctx, DcmdRequest& rq) {
    Controller& c = ctx.controller;
    uint32_t id = le16(rq.mailbox);
    const std::string* text = &c.keyStore.keyId;
    if (id != kControllerItself) {
        Drive* d = findDrive(c, id);
        if (!d)
            return FwDeviceNotFound;
        text = &d->keyId;
    }
    Record r(kKeyIdWidth);
    // A key id of the field's full width goes without its terminator.
    r.putBytes(0, reinterpret_cast<const uint8_t*>(text->data()), std::min(text->size(), kKeyIdWidth));
    return answer(rq, r);
}

uint8_t setKeyId(FirmwareContext& ctx, DcmdRequest& rq) {
    if (!rq.data || rq.length < kKeyIdWidth)
        return FwInvalidParameter;
    ctx.controller.keyStore.keyId = textAt(rq.data, kKeyIdWidth);
    ctx.changed = true;
    return FwOk;
}

// Both erases name the drive by device id and sequence number; the erased drive keeps its
// encryption capability and loses its key.
uint8_t erase(FirmwareContext& ctx, DcmdRequest& rq, bool foreignLocked) {
    Drive* d = findDrive(ctx.controller, le16(rq.mailbox));
    if (!d)
        return FwDeviceNotFound;
    if (d->sequence != le16(rq.mailbox + 2))
        return FwInvalidParameter;
    bool allowed = foreignLocked ? (d->security & (DriveForeignKey | DriveLocked)) == (DriveForeignKey | DriveLocked)
                                 : (driveSecurityAllowedOps(*d) & kInstantSecureEraseAllowed) != 0;
    if (!allowed)
        return FwInvalidParameter;
    d->security = DriveFdeCapable;
    d->keyId.clear();
    ctx.changed = true;
    return FwOk;
}

uint8_t instantSecureErase(FirmwareContext& ctx, DcmdRequest& rq) { return erase(ctx, rq, false); }
uint8_t eraseForeignLocked(FirmwareContext& ctx, DcmdRequest& rq) { return erase(ctx, rq, true); }

uint8_t makeSecure(FirmwareContext& ctx, DcmdRequest& rq) {
    Controller& c = ctx.controller;
    LogicalDrive* l = findLogicalDrive(c, rq.mailbox[0]);
    if (!l)
        return FwDeviceNotFound;
    if (l->sequence != le16(rq.mailbox + 2) || l->secured)
        return FwInvalidParameter;
    uint8_t refusal = securingRefusal(c, memberIds(c, *l));
    if (refusal != FwOk)
        return refusal;
    if (!ldMakeSecureAllowed(c, *l))
        return FwInvalidParameter;
    secureLogicalDrive(c, *l);
    ctx.changed = true;
    return FwOk;
}

const DcmdRow kRows[] = {
    {OpSetKey, Transfer::FromHost, setKey},
    {OpGetKeyId, Transfer::ToHost, getKeyId},
    {OpSetKeyId, Transfer::FromHost, setKeyId},
    {OpVerifyKey, Transfer::FromHost, verifyKey},
    {OpApplyKey, Transfer::FromHost, applyKey},
    {OpEscrowKey, Transfer::FromHost, escrowKey},
    {OpDestroyKey, Transfer::None, destroyKey},
    {OpEraseForeignLocked, Transfer::None, eraseForeignLocked},
    {OpInstantSecureErase, Transfer::None, instantSecureErase},
    {OpMakeSecure, Transfer::None, makeSecure},
};
DcmdTableRegistration gSecurityKeyRows(kRows, sizeof kRows / sizeof kRows[0]);

} // namespace

std::string keyTextDigest(const std::string& text) { return digest(text); }

void secureLogicalDrive(Controller& c, LogicalDrive& l) {
    l.secured = true;
    // The drives encrypt: the logical drive's security is drive based unless it already named one.
    if (l.encryption == kEncryptionNone)
        l.encryption = kEncryptionFde;
    for (uint32_t id : memberIds(c, l)) {
        if (Drive* d = findDrive(c, id)) {
            d->security |= DriveSecured;
            d->keyId = c.keyStore.keyId;
        }
    }
}

uint32_t driveSecurityAllowedOps(const Drive& d) {
    bool erasable = (d.security & DriveFdeCapable) && !((d.security & DriveForeignKey) && (d.security & DriveLocked));
    return erasable ? kInstantSecureEraseAllowed : 0;
}

uint8_t securingRefusal(const Controller& c, const std::vector<uint32_t>& deviceIds) {
    if (!keyAssigned(c))
        return FwSecurityNotEnabled;
    for (uint32_t id : deviceIds) {
        const Drive* d = findDrive(c, id);
        if (d && !(d->security & DriveFdeCapable))
            return FwDriveUnsuitable;
    }
    return FwOk;
}

bool ldMakeSecureAllowed(const Controller& c, const LogicalDrive& l) {
    const std::vector<uint32_t> ids = memberIds(c, l);
    if (l.secured || ids.empty() || securingRefusal(c, ids) != FwOk)
        return false;
    return std::all_of(ids.begin(), ids.end(), [&](uint32_t id) { return findDrive(c, id) != nullptr; });
}

uint32_t ldAllowedOps(const Controller& c, const LogicalDrive& l) {
    return (l.allowedOps & ~kMakeSecureAllowed) | (ldMakeSecureAllowed(c, l) ? kMakeSecureAllowed : 0);
}

} // namespace emu
