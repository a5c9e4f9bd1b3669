/*
 * Shared helpers for the logical-drive configuration commands: printing refusals, turning typed
 * strip sizes, levels, encryption and policies into the RAID model's settings, checking the
 * adapter's limits, and tying a new logical drive to the SSD cache. takeRaidManager sets the
 * raidManager member, which the other helpers read afterwards; checkCreationAllowed uses it
 * without a null check, so it must come after a successful takeRaidManager. applySsdWriteCacheRule
 * also reads the anyDriveSsd member, which the caller sets first. Most helpers print their own
 * message and return the status that ends the command.
 */
#include "CpMgmt/CmdPro/ld/ConfigurationCp.h"

#include "controller/Opcodes.h"
#include "raid/adapter/Adapter.h"
#include "raid/manager/Array.h"
#include "CpController.h"
#include "CpMgmt/CmdPro/common/DriveReport.h"
#include "CpMgmt/CmdPro/common/LdReportSupport.h"
#include "raid/pd/PhysicalDevice.h"
#include "ParsedObjectBases.h"
#include "raid/manager/RaidManager.h"
#include "raid/ld/UnConfiguredVd.h"
#include "raid/ld/VirtualDisk.h"
#include "controller/LeBytes.h"
#include "core/CtMessage.h"
#include "core/FirmwareStatusTexts.h"
#include "core/Logs.h"
#include "core/MessageCatalog.h"
#include "core/TesError.h"
#include "core/TextFormat.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

namespace {

// Logged when the manufacturing defaults, which restrict the power-saving policies, are unreadable.
const uint32_t kLoggedOpcode = opcode::DefaultSettingsRead;
// Restrictions on choosing a policy (0xFF: none).
const uint8_t kNoRestrictions = 0xFF;
// Bits of the adapter's restrictions byte: one forbids choosing a policy per logical drive, the
// other forbids the maximum policies.
const uint8_t kNoPerLdPolicy = 0x08;
const uint8_t kNoMaxPolicy = 0x10;

// Power-saving policies as typed.
const uint8_t kPolicyDefault = 0;
const uint8_t kPolicyMaximum = 2;
const uint8_t kPolicyMaximumWithoutCaching = 6;
const uint8_t kPolicyNone = 254;
// The value left when no policy was typed; applyPowerSavingPolicy replaces it with the default or
// with none.
const uint8_t kPolicyNotGiven = 25;

// Controllers whose own policy leaves the drives' write cache alone on solid-state drives.
const int32_t kOemKeepsSsdWriteCacheA = 7;
const int32_t kOemKeepsSsdWriteCacheB = 9;

// SSD-cache association list: size, count, then one target id per byte from offset 11.
const uint32_t kSscListCount = 4;
// Each listed id adds 12 bytes to the record's size, but only one byte, at offset 11 plus its
// index, carries the id.
const uint32_t kSscListIds = 11;
const uint32_t kSscEntrySize = 12;

struct LevelCode {
    uint8_t typed;
    uint8_t code;
};
// raidLevelCode scans this table; a typed level not in it gets kNewVdRaidUnset.
const LevelCode kLevelCodes[] = {
    {0, kNewVdRaid0},   {1, kNewVdRaid1},   {5, kNewVdRaid5},   {6, kNewVdRaid6},
    {10, kNewVdRaid10}, {50, kNewVdRaid50}, {60, kNewVdRaid60},
};

// The drive type of a SAS drive; every other type counts as SATA, as the drive-mix policy has it.
const uint8_t kPdTypeSas = 2;

// The RAID model's answer when none of the unconfigured drives is available for a logical drive.
const int kNoDriveAvailable = 11;

// A refusal's reason is one short line.
const size_t kReasonBufferSize = 256;

bool isMaximumPolicy(uint8_t policy) { return policy == kPolicyMaximum || policy == kPolicyMaximumWithoutCaching; }

} // namespace

// The reason is cut to 256 bytes, given a newline and printed as text; RESULT comes back
// unchanged, so callers can write "return refuseCreation(status, ...)".
int ConfigurationCp::refuseCreation(int result, const char* format, ...) {
    va_list values;
    va_start(values, format);
    const string reason = formatBounded(kReasonBufferSize, format, values) + string("\n");
    va_end(values);
    CtMessage::print(MSG_TEXT, reason.c_str());
    return result;
}

// Gives "EnclId-<enclosure> SlotId-<slot>"; the enclosure starts at 0xFFFF and the slot at 0, and
// those are the values printed if the getters leave them unwritten.
string ConfigurationCp::drivePlace(PhysicalDevice* drive) {
    uint16_t enclosure = 0xFFFF;
    uint8_t slot = 0;
    drive->getEnclosureDeviceId(&enclosure);
    drive->getSlotNumber(&slot);
    char place[48];
    snprintf(place, sizeof place, "EnclId-%s SlotId-%d", formatEnclosureId(enclosure), slot);
    return string(place);
}

// Any type other than 2 counts as SATA and any non-zero media as SSD, giving for example "SAS SSD"
// or "SATA HDD"; if either read fails, the text is just "drive".
string ConfigurationCp::driveKind(PhysicalDevice* drive) {
    uint8_t type = 0;
    uint8_t media = 0;
    if (drive->getPdType(&type) != 0 || drive->getMediaType(&media) != 0)
        return string("drive");
    return string(type == kPdTypeSas ? "SAS " : "SATA ") + string(media != 0 ? "SSD" : "HDD");
}

// Compares each drive, by pointer, with every position before it in reading order: all of the
// earlier spans, then the first d drives of its own span. For spans {A,B},{C,A}, the check at s=1,
// d=1 finds A at t=0, e=0 and refuses with RESULT. Null spans are skipped, and no repeat gives 0.
int ConfigurationCp::refuseRepeatedDrive(ArrayList<ArrayList<PhysicalDevice*>*>* spans, int result) {
    for (unsigned char s = 0; spans && s < spans->getCount(); ++s)
        for (unsigned char d = 0; spans->get(s) && d < spans->get(s)->getCount(); ++d)
            for (unsigned char t = 0; t <= s; ++t)
                for (unsigned char e = 0; spans->get(t) && e < (t == s ? d : spans->get(t)->getCount()); ++e)
                    if (spans->get(t)->get(e) == spans->get(s)->get(d))
                        return refuseCreation(result, "Physical Drive at %s is named twice.",
                                              drivePlace(spans->get(s)->get(d)).c_str());
    return 0;
}

// The code is log2 of the strip in blocks. For example, 64 KB on 512-byte blocks gives 65536/512 =
// 128 = 2^7, so code 7; on 4096-byte blocks it gives 16, so code 4. A status of 3 means the size
// cannot be expressed.
int ConfigurationCp::getStripSizeCode(const CfgParsedObject* po, uint8_t* code, uint16_t* blockSize) {
    *code = 0xFF;
    if (!po)
        return -1;
    // A block size of 0 is written back as 512, so the caller's message shows the size that was
    // actually used.
    if (*blockSize == 0)
        *blockSize = 512;
    // 0xFFFF means no strip size was typed: the code stays 0xFF with status 0, and the caller
    // falls back to the adapter's default.
    if (po->stripSize == 0xFFFF)
        return 0;
    // Computed in 32 bits and never cut: a quotient that is not a power of two, or is 0, is
    // refused rather than halved forever or read as another strip size. A typed 0 is such a
    // size too, not a request for the default.
    uint32_t sectors = static_cast<uint32_t>(po->stripSize) * 1024u / *blockSize;
    // For example, 1 KB on 4096-byte sectors gives 1024/4096 = 0.
    if (sectors == 0)
        return 3;
    uint8_t exponent = 0;
    while (sectors != 1) {
        // An odd quotient above 1, such as 48 from 24 KB on 512-byte blocks, is not a power of
        // two.
        if (sectors & 1)
            return 3;
        sectors >>= 1;
        ++exponent;
    }
    *code = exponent;
    return 0;
}

// Copies the typed value as it is, 0xFF included; it fails only on a null PO.
int ConfigurationCp::getEncryption(const CfgParsedObject* po, uint8_t* out) {
    if (!po)
        return -1;
    *out = po->encryption;
    return 0;
}

uint8_t ConfigurationCp::raidLevelCode(uint8_t typedLevel) {
    for (const LevelCode& level : kLevelCodes)
        if (level.typed == typedLevel)
            return level.code;
    return kNewVdRaidUnset;
}

int ConfigurationCp::freeSpaceSegments(ArrayList<ArraySpaceInfo*>* segments) {
    deleteSegments(segments);
    return 0;
}

// A STATUS of 0 means the caller has none to give: the low 16 bits of a pending firmware status
// are used if there is one, otherwise -1. The value printed and logged is the value returned.
int ConfigurationCp::reportDefaultsUnread(int status, int logLine, const char* logSource) {
    if (status == 0) {
        const uint32_t last = TesError::peekLastStatus();
        status = isPendingFirmwareStatus(last) ? static_cast<int>(last & 0xFFFF) : -1;
    }
    CtMessage::print(MSG_TEXT, "\nFailed to read MFC default data from adapter\n");
    // With no source given, the log line is filed under the LdAdd command's source name.
    AppLog::logFirmwareFailure(logSource ? logSource : "CpMgmt/CmdPro/LdAddCp", logLine, kLoggedOpcode, status);
    // The read's status ends the command, so that its end describes the refusal.
    return status;
}

// The checks run in this order: read the defaults, check the adapter supports power saving, the
// per-drive restriction, the maximum restriction, then how maximum is mapped. Only then is the
// not-given value resolved and the policy stored. On any refusal the logical drive is left as it
// was.
int ConfigurationCp::applyPowerSavingPolicy(UnConfiguredVd* vd, uint8_t policy, int logLine) {
    Adapter* adapter = nullptr;
    int status = raidManager ? raidManager->getAdapter(&adapter) : -1;
    uint8_t restrictions = 0;
    if (status == 0)
        status = adapter ? adapter->getDefaultPowerSavingOptions(&restrictions) : -1;
    if (status != 0) {
        reportDefaultsUnread(status, logLine);
        // The result comes from describedFailure, after the failed read has been printed and
        // logged.
        return describedFailure(-1);
    }
    // A controller information that cannot be read offers no power saving, which refuses a
    // typed policy.
    uint8_t supported = 0;
    uint8_t maximumTakenAsIs = 0;
    // A failed read counts as not supported, so a typed policy is refused rather than applied
    // blindly.
    if (adapter->isLdPowerSavingSupported(&supported) != 0)
        supported = 0;
    if (adapter->isMaxPowerSavingWithoutCacheSupported(&maximumTakenAsIs) != 0)
        maximumTakenAsIs = 0;
    // Typed means 0 to 6 or 254; the not-given value 25 falls outside, so an adapter without
    // support still accepts it and ends with none.
    const bool typed = policy <= kPolicyMaximumWithoutCaching || policy == kPolicyNone;
    if (!supported && typed) {
        CtMessage::print(MSG_TEXT, "Adapter does not support Power savings on logical drives.\n");
        return -1;
    }
    if (restrictions != kNoRestrictions && (restrictions & kNoPerLdPolicy) && policy != kPolicyNotGiven) {
        CtMessage::print(MSG_TEXT, "Power savings level cannot be selected on per logical drive basis.\n");
        return -1;
    }
    if ((restrictions & kNoMaxPolicy) && isMaximumPolicy(policy)) {
        CtMessage::print(MSG_TEXT, "Maximum power saving on logical drives is not allowed\n");
        return -1;
    }
    // Without that support, a typed 6 is refused and a typed 2 is stored as 6.
    if (!maximumTakenAsIs) {
        if (policy == kPolicyMaximumWithoutCaching) {
            CtMessage::print(MSG_TEXT, "Invalid power savings level input.\n");
            return -1;
        }
        if (policy == kPolicyMaximum)
            policy = kPolicyMaximumWithoutCaching;
    }
    if (policy == kPolicyNotGiven)
        policy = supported ? kPolicyDefault : kPolicyNone;
    vd->setPowerSavingPolicy(policy);
    return 0;
}

// Nothing changes unless the adapter blocks SSD write-cache changes and the caller has marked an
// SSD in the drive. In that case, for any OEM id other than 7 and 9, the disk cache policy is set
// to 0. A failed bit read returns its raw status; a failed OEM read goes through refusalStatus.
int ConfigurationCp::applySsdWriteCacheRule(UnConfiguredVd* vd) {
    Adapter* adapter = nullptr;
    int status = raidManager ? raidManager->getAdapter(&adapter) : -1;
    uint8_t blocked = 0;
    if (status == 0)
        status = adapter ? adapter->isSsdWriteCacheChangeBlocked(&blocked) : -1;
    if (status != 0) {
        CtMessage::print(MSG_TEXT, "Fail To Get Adapter blockSSDWriteCacheChange bit.");
        CtMessage::print(MSG_NEWLINE);
        return status;
    }
    if (!blocked || !anyDriveSsd)
        return 0;
    // Whether the controller keeps the drives' own write cache cannot be told without its OEM id:
    // the logical drive is not made on a guess.
    int32_t oemId = 0;
    status = adapter->getOemId(&oemId);
    if (status != 0) {
        CtMessage::print(MSG_TEXT, "Fail To Get Adapter OEM id.");
        CtMessage::print(MSG_NEWLINE);
        return refusalStatus(status);
    }
    if (oemId != kOemKeepsSsdWriteCacheA && oemId != kOemKeepsSsdWriteCacheB)
        vd->setDiskCachePolicy(0);
    return 0;
}

// Runs in order: check SSC support and that manual association is allowed, find the cache logical
// drive, read its current id list, and confirm the target exists. Then TARGETID joins the ids read
// and the whole list is written back. Each refusal prints why and returns -1 or the failing
// status.
int ConfigurationCp::associateVdWithCache(uint8_t targetId, uint8_t adapterNumber) {
    Adapter* adapter = nullptr;
    if (!raidManager || raidManager->getAdapter(&adapter) != 0 || !adapter)
        return -1;
    uint8_t supported = 0;
    // Only the low byte of the query's status is tested.
    if ((adapter->isSscSupported(&supported) & 0xFF) != 0)
        return -1;
    if (!supported) {
        CtMessage::print(MSG_TEXT, "VeltaMore is not supported \n");
        return -1;
    }
    uint8_t manual = 0;
    if (adapter->isManualSscAssociationAllowed(&manual) != 0 || !manual) {
        CtMessage::print(MSG_TEXT, "Vd association is not supported \n");
        return -1;
    }
    VirtualDisk* cacheVd = nullptr;
    int found = findCacheVd(&cacheVd);
    if (found != 0)
        return found;
    uint16_t cacheSize = 0;
    adapter->getCurrentSscSize(&cacheSize);
    if (!cacheVd || cacheSize == 0) {
        CtMessage::print(MSG_TEXT, "Failed to associate the VD as there is no VeltaMore\n");
        return -1;
    }
    ArrayList<unsigned char> ids(4);
    int read = readCacheIds(adapter, static_cast<uint8_t>(cacheVd->getTargetId()), &ids);
    if (read != 0)
        return read;
    int unread = 0;
    // An unreadable model returns the status the lookup left; a target that is not there ends with
    // -1.
    switch (ldreport::lookUpVd(raidManager, adapterNumber, targetId, 1, &unread)) {
        case ldreport::Lookup::Unread: return unread;
        case ldreport::Lookup::Missing: return -1;
        default: break;
    }
    ids.addUnique(targetId, true);
    int status = writeCacheIds(adapter, ids);
    CtMessage::print(MSG_TEXT, status != 0 ? "Association failed ! \n" : "Successfully assigned VD to Cache  \n");
    return status;
}

// Deletes each inner span list and then the outer list; a null SPANS deletes nothing.
void ConfigurationCp::deleteSpanLists(ArrayList<ArrayList<PhysicalDevice*>*>* spans) {
    for (unsigned char i = 0; spans && i < spans->getCount(); ++i)
        delete spans->get(i);
    delete spans;
}

// ADAPTER is cleared first, so it is null on every failure; raidManager stays null when the
// context has none.
int ConfigurationCp::takeRaidManager(CpController* context, Adapter** adapter) {
    const uint8_t adapterNo = adapterNumberOf(context);
    *adapter = nullptr;
    raidManager = context ? RaidManager::getInstance(context->getController()) : nullptr;
    if (!raidManager) {
        CtMessage::print(MSG_NO_RAID_MANAGER, adapterNo);
        return -1;
    }
    // The command context refreshed the model just before this run: no second refresh here.
    if (raidManager->getAdapter(adapter) != 0 || !*adapter) {
        CtMessage::print(MSG_ADAPTER_UNREACHABLE, adapterNo);
        return -1;
    }
    return 0;
}

// Only values 1, 2 and 3 ask for encryption; any other value, 0xFF included, passes without
// reading the OEM id. OEM id 2 accepts only 3, and every other OEM id accepts only 1 and 2. For
// example, 3 on OEM id 7 prints "Invalid input" and gives -1.
int ConfigurationCp::checkEncryptionForOem(const CfgParsedObject* po, Adapter* adapter) {
    const int32_t kOemSecureOnly = 2;
    const uint8_t kEncryptionFde = 1, kEncryptionCtrlBased = 2, kEncryptionSecure = 3;
    uint8_t encryption = 0;
    getEncryption(po, &encryption);
    // Only an encryption asked for hangs on the OEM id; one that cannot be read refuses it.
    if (encryption != kEncryptionSecure && encryption != kEncryptionFde && encryption != kEncryptionCtrlBased)
        return 0;
    int32_t oemId = 0;
    int status = adapter->getOemId(&oemId);
    if (status != 0) {
        CtMessage::print(MSG_OPERATION_FAILED, po->getAdapter(), "get OEM id");
        return refusalStatus(status);
    }
    if ((encryption == kEncryptionSecure && oemId != kOemSecureOnly) ||
        ((encryption == kEncryptionFde || encryption == kEncryptionCtrlBased) && oemId == kOemSecureOnly)) {
        CtMessage::print(MSG_TEXT, "Invalid input\n");
        return -1;
    }
    return 0;
}

// The message is printed only on failure; the model's status is returned through refusalStatus.
int ConfigurationCp::setNewVdLevel(UnConfiguredVd* vd, uint8_t level, uint8_t adapterNo) {
    const int status = vd->setRaidLevel(level);
    if (status != 0)
        CtMessage::print(MSG_OPERATION_FAILED, adapterNo, "get OEM id");
    return refusalStatus(status);
}

// When the model's status carries no pending firmware status, a readable reason is printed before
// the generic failure. An answer that allows nothing without an error returns 11, the same value
// kNoDriveAvailable holds.
int ConfigurationCp::checkCreationAllowed(uint8_t adapterNo) {
    uint8_t allowed = 0;
    uint8_t someDriveNotPi = 0;
    int status = raidManager->canCreateVdOnDrives(&allowed, &someDriveNotPi);
    if (status != 0) {
        // The model's own answers carry no firmware status whose description would say why.
        if (!isPendingFirmwareStatus(TesError::peekLastStatus())) {
            if (status == kFwStatusLdLimit)
                refuseCreation(0, "The adapter holds as many Virtual Drives as it can.");
            else if (status == kNoDriveAvailable && !allowed)
                refuseCreation(0, "None of the unconfigured drives is available for a new Virtual Drive.");
        }
        CtMessage::print(MSG_OPERATION_FAILED, adapterNo, "configuration");
        return status;
    }
    if (!allowed) {
        CtMessage::print(0x35078, adapterNo);
        return 11;
    }
    return 0;
}

// 0xFF means the policy was not typed, so the adapter's default stays.
void ConfigurationCp::applyTypedPolicies(const CfgParsedObject* po, UnConfiguredVd* vd) {
    const uint8_t kNotGiven = 0xFF;
    if (po->writePolicy != kNotGiven)
        vd->setWritePolicy(po->writePolicy);
    if (po->readPolicy != kNotGiven)
        vd->setReadPolicy(po->readPolicy);
    if (po->ioPolicy != kNotGiven)
        vd->setIoPolicy(po->ioPolicy);
    if (po->cachedBadBbu != kNotGiven)
        vd->setCachedBadBbu(po->cachedBadBbu);
}

// The list is sorted and the first SSC logical drive is taken. Finding none still returns 0 with
// OUT null, and associateVdWithCache then refuses.
int ConfigurationCp::findCacheVd(VirtualDisk** out) {
    *out = nullptr;
    ArrayList<VirtualDisk*>* vds = nullptr;
    int status = raidManager ? raidManager->getVirtualDisks(&vds) : -1;
    if (status != 0 || !vds) {
        CtMessage::print(ldreport::MSG_VD_LIST_FAILED);
        return status != 0 ? status : -1;
    }
    raidManager->sortVirtualDisks(vds);
    for (unsigned char i = 0; i < vds->getCount(); ++i)
        if (vds->get(i) && vds->get(i)->isSscd()) {
            *out = vds->get(i);
            break;
        }
    return 0;
}

// The buffer holds a count byte at offset 4 and one id byte each from offset 11. It is freed here
// as a byte array, and a null buffer gives no ids with status 0.
int ConfigurationCp::readCacheIds(Adapter* adapter, uint8_t cacheTarget, ArrayList<unsigned char>* ids) {
    void* current = nullptr;
    int status = adapter->getSscAssociations(&current, cacheTarget);
    if (status != 0) {
        CtMessage::print(MSG_FAILED_TO_GET, "VeltaMore association list");
        return status;
    }
    const uint8_t count = current ? u8At(current, kSscListCount) : 0;
    for (uint8_t i = 0; i < count; ++i)
        ids->add(u8At(current, kSscListIds + i));
    delete[] static_cast<uint8_t*>(current);
    return 0;
}

// The record is size/4 words, zero-filled, with the size at offset 0, the count at offset 4 and
// the ids from offset 11. For example, 3 ids give 36 bytes, or 9 words, with the ids at 11, 12 and
// 13. An empty list still sends 12 bytes with a count of 0.
int ConfigurationCp::writeCacheIds(Adapter* adapter, const ArrayList<unsigned char>& ids) {
    const uint32_t n = ids.getCount();
    const uint32_t size = n == 0 ? kSscEntrySize : n * kSscEntrySize;
    int32_t* record = new int32_t[size / 4];
    if (!record)
        return -1;
    memset(record, 0, size);
    putU32(record, 0, size);
    putU32(record, kSscListCount, n);
    for (uint32_t i = 0; i < n; ++i)
        putU8(record, kSscListIds + i, ids.get(static_cast<unsigned char>(i)));
    int status = adapter->setSscAssociations(record);
    delete[] record;
    return status;
}

// A failed query returns its own status; without a request for PI, an adapter lacking PI support
// passes.
int ConfigurationCp::checkPiSupport(Adapter* adapter, uint8_t piRequested) {
    uint8_t piSupported = 0;
    int status = adapter->isPiSupported(&piSupported);
    if (status != 0)
        return status;
    if (piRequested && !piSupported) {
        CtMessage::print(MSG_TEXT, "Adapter Doesn't support PI\n");
        return -1;
    }
    return 0;
}
