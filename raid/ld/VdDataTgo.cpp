/*
 * Holds one logical drive's configuration data and answers the virtual-disk data interface from
 * it. For an existing drive the information record is read once from the controller with an LdInfo
 * command, and the properties and parameters blocks become views into that record. For a new drive
 * the second constructor allocates both blocks itself. Most getters go through property or
 * parameter, which attach the blocks on first use; most setters write whichever block is already
 * attached and mark it dirty, and saveProperties sends the properties block back with an
 * LdProperties command. Sizes and start block come from the Span objects added with addSpan, which
 * this object owns and deletes.
 */
#include "raid/ld/VdDataTgo.h"

#include "controller/Opcodes.h"
#include "raid/manager/Array.h"
#include "raid/manager/ConfigRecords.h"
#include "raid/pd/PhysicalDevice.h"
#include "raid/manager/RaidManager.h"
#include "raid/manager/Span.h"
#include "controller/Controller.h"
#include "controller/LeBytes.h"

#include <new>
#include <string.h>

namespace {

// Allocates without throwing and returns null on failure; each caller checks for null before use.
uint8_t* newZeroed(uint32_t size) {
    uint8_t* b = new (std::nothrow) uint8_t[size];
    if (b)
        memset(b, 0, size);
    return b;
}

} // namespace

// Starts with nothing attached: the info record and both blocks are read lazily on first use, and
// spans are added later.
VdDataTgo::VdDataTgo(Controller* controller, VdIdTgo* id)
    : VdData(controller, id), recordOptional_(0), foreign_(0), dirty_(0), properties_(nullptr), parameters_(nullptr),
      infoRecord_(nullptr), allowedOps_(0), spans_(nullptr), vdId_(id) {}

VdDataTgo::VdDataTgo(Controller* controller, VdIdTgo* id, uint8_t raidLevel, uint8_t stripSize,
                     uint8_t currentCachePolicy, uint8_t defaultCachePolicy, uint8_t encryption,
                     uint8_t powerSavingPolicy)
    : VdDataTgo(controller, id) {
    // Both blocks are laid out at their offsets within a whole entry, so that one offset table
    // serves a new drive and a configured one alike.
    parameters_ = newZeroed(ldrec::PropertiesSize);
    properties_ = newZeroed(ldrec::PropertiesSize);
    if (parameters_) {
        // Parameter offsets are whole-entry offsets, so this block is indexed relative to
        // ldrec::Parameters, just as it is when parameters_ points into a loaded record.
        parameters_[ldrec::RaidLevel - ldrec::Parameters] = raidLevel;
        parameters_[ldrec::StripSize - ldrec::Parameters] = stripSize;
        parameters_[ldrec::Encryption - ldrec::Parameters] = encryption;
    }
    if (properties_) {
        properties_[ldrec::DefaultCachePolicy] = defaultCachePolicy;
        properties_[ldrec::CurrentCachePolicy] = currentCachePolicy;
        properties_[ldrec::PowerSavingPolicy] = powerSavingPolicy;
    }
}

// A new drive carries the placeholder id: target id low byte 0xFF and sequence number 0xFFFF. For
// example, target 0x2FF with sequence 0xFFFF counts as new.
bool VdDataTgo::isNew() const {
    return vdId_ && (vdId_->getFirmwareTargetId() & 0xFF) == 0xFF && vdId_->getSequenceNumber() == 0xFFFF;
}

// For a configured drive both blocks point into infoRecord_, so freeing that record frees them
// too. Only a new drive's own blocks are deleted separately, which avoids deleting the same memory
// twice.
VdDataTgo::~VdDataTgo() {
    delete[] infoRecord_;
    if (isNew()) {
        delete[] properties_;
        delete[] parameters_;
    }
    // The spans added with addSpan belong to this object and are deleted with it.
    for (unsigned char i = 0; spans_ && i < spans_->getCount(); ++i)
        delete spans_->get(i);
    delete spans_;
}

// Loads at most once per success. A failed load leaves infoRecord_ null, so the next call tries
// again.
int VdDataTgo::loadInfoRecord() {
    if (infoRecord_)
        return 0;
    if (!vdId_)
        return -1;
    infoRecord_ = newZeroed(ldrec::InfoSize);
    if (!infoRecord_)
        return -1;
    // What the controller would answer for a foreign drive's target id is another drive's record
    // or none: the drive's own figures come from its configuration entry, and nothing runs on it.
    if (foreign_)
        return 0;
    // The firmware knows the drive by the low byte of its target id; a null controller fails as
    // -1.
    int status = getController() ? getController()->sendDcmd(opcode::LdInfo, vdId_->getFirmwareTargetId() & 0xFF, 0, 0,
                                                             infoRecord_, ldrec::InfoSize)
                                 : -1;
    if (status != 0) {
        // After setRecordOptional, a failed read still leaves a usable all-zero record, so getters
        // return zeros instead of an error.
        if (recordOptional_) {
            memset(infoRecord_, 0, ldrec::InfoSize);
            return 0;
        }
        delete[] infoRecord_;
        infoRecord_ = nullptr;
    }
    return status;
}

int VdDataTgo::attachProperties() {
    if (!properties_) {
        int status = loadInfoRecord();
        if (status != 0)
            return status;
        // The properties block starts at the record's start, so property offsets index it
        // directly.
        properties_ = infoRecord_;
    }
    return 0;
}

int VdDataTgo::attachParameters() {
    if (!parameters_) {
        int status = loadInfoRecord();
        if (status != 0)
            return status;
        // Parameters live inside the same record from ldrec::Parameters on; parameter subtracts
        // that base again.
        parameters_ = infoRecord_ + ldrec::Parameters;
    }
    return 0;
}

template <class T>
int VdDataTgo::property(uint32_t offset, T* out) {
    int status = attachProperties();
    if (status == 0)
        *out = static_cast<T>(properties_[offset]);
    return status;
}

int VdDataTgo::parameter(uint32_t offset, uint8_t* out) {
    int status = attachParameters();
    if (status == 0)
        *out = parameters_[offset - ldrec::Parameters];
    return status;
}

// Writes only a block that is already attached and attaches nothing itself. On a configured drive,
// a property must first be read (or loadProperties called), or the result is -1.
int VdDataTgo::setProperty(uint32_t offset, uint8_t value) {
    dirty_ = 1;
    if (!properties_)
        return -1;
    properties_[offset] = value;
    return 0;
}

int VdDataTgo::getName(char** out) {
    int status = attachProperties();
    if (status == 0)
        *out = reinterpret_cast<char*>(properties_ + ldrec::Name);
    return status;
}

int VdDataTgo::getDefaultCachePolicy(uint8_t* out) { return property(ldrec::DefaultCachePolicy, out); }
int VdDataTgo::getAccessPolicy(uint8_t* out) { return property(ldrec::AccessPolicy, out); }
int VdDataTgo::getDiskCachePolicy(uint8_t* out) { return property(ldrec::DiskCachePolicy, out); }
int VdDataTgo::getCurrentCachePolicy(uint8_t* out) { return property(ldrec::CurrentCachePolicy, out); }

int VdDataTgo::getRaidLevel(uint8_t* out) {
    uint8_t level = 0;
    int status = parameter(ldrec::RaidLevel, &level);
    if (status == 0)
        *out = level == ldrec::kRaid1E ? 1 : level;
    return status;
}

int VdDataTgo::getRaidLevelQualifier(uint8_t* out) { return parameter(ldrec::RaidQualifier, out); }
int VdDataTgo::getSecondaryRaidLevel(uint8_t* out) { return parameter(ldrec::SecondaryRaidLevel, out); }
int VdDataTgo::getStripSize(uint8_t* out) { return parameter(ldrec::StripSize, out); }
int VdDataTgo::getDrivesPerSpan(uint8_t* out) { return parameter(ldrec::DrivesPerSpan, out); }
int VdDataTgo::getSpanDepth(uint8_t* out) { return parameter(ldrec::SpanDepth, out); }
int VdDataTgo::getState(uint8_t* out) { return parameter(ldrec::State, out); }
int VdDataTgo::isConsistent(uint8_t* out) { return parameter(ldrec::Consistent, out); }
int VdDataTgo::isBgiDisabled(uint8_t* out) { return property(ldrec::BgiDisabled, out); }

// Sums over SpanDepth spans, each made of DrivesPerSpan drives that give that span's block count.
// For example, RAID 5 with 4 drives per span and 2 spans of 1000 blocks gives data 6000 and
// redundancy 2000. RAID 1 with 2 drives and 1000 blocks gives 1000 and 1000. Any level other than
// 0, 1, 5 or 6 fails with -1.
int VdDataTgo::sizes(uint64_t* data, uint64_t* redundancy) {
    uint8_t n = 0, depth = 0, level = 0;
    int status = getDrivesPerSpan(&n);
    if (status == 0)
        status = getSpanDepth(&depth);
    if (status == 0)
        status = getRaidLevel(&level);
    if (status != 0)
        return status;
    *data = 0;
    *redundancy = 0;
    for (uint8_t i = 0; i < depth; ++i) {
        uint64_t b = 0;
        // A span missing from the list, or one unable to count its blocks, fails the whole sum.
        if (getSpanBlockCount(&b, i) != 0)
            return -1;
        switch (level) {
            case 0: *data += n * b; break;
            case 1:
                *data += n * b / 2;
                *redundancy += n * b / 2;
                break;
            // A span with fewer drives than its level's parity holds no data: it adds nothing
            // rather than an underflowed count.
            case 5:
                *data += n >= 1 ? (n - 1) * b : 0;
                *redundancy += b;
                break;
            case 6:
                *data += n >= 2 ? (n - 2) * b : 0;
                *redundancy += 2 * b;
                break;
            default: return -1;
        }
    }
    return 0;
}

int VdDataTgo::getSize(uint64_t* out) {
    uint64_t redundancy = 0;
    // The redundancy share is computed and then dropped.
    return sizes(out, &redundancy);
}

int VdDataTgo::getDataAndRedundancySize(uint64_t* data, uint64_t* redundancy) { return sizes(data, redundancy); }

int VdDataTgo::getSpans(ArrayList<Span*>** out) {
    if (!spans_)
        return -1;
    *out = spans_;
    return 0;
}

int VdDataTgo::getStartBlock(uint64_t* out) {
    // The drive starts where its first span does.
    if (!spans_ || spans_->getCount() == 0 || !spans_->get(0))
        return -1;
    return spans_->get(0)->getStartBlock(out);
}

int VdDataTgo::getSpanBlockCount(uint64_t* out, uint8_t spanIndex) {
    if (!spans_ || spanIndex >= spans_->getCount() || !spans_->get(spanIndex))
        return -1;
    return spans_->get(spanIndex)->getBlockCount(out);
}

int VdDataTgo::isSecured(uint8_t* out) { return parameter(ldrec::Encryption, out); }
int VdDataTgo::hasBadBlocks(uint8_t* out) { return parameter(ldrec::BadBlocks, out); }

int VdDataTgo::setName(const char* name) {
    if (!properties_)
        return -1;
    // The field holds 16 bytes; a shorter name ends with its NUL, a longer one is cut to 15.
    memset(properties_ + ldrec::Name, 0, ldrec::NameWidth);
    size_t n = name ? strlen(name) : 0;
    memcpy(properties_ + ldrec::Name, name, n < ldrec::NameWidth ? n : ldrec::NameWidth - 1);
    dirty_ = 1;
    return 0;
}

int VdDataTgo::setDefaultCachePolicy(uint8_t policy) { return setProperty(ldrec::DefaultCachePolicy, policy); }
int VdDataTgo::setAccessPolicy(uint8_t policy) { return setProperty(ldrec::AccessPolicy, policy); }
int VdDataTgo::setDiskCachePolicy(uint8_t policy) { return setProperty(ldrec::DiskCachePolicy, policy); }
int VdDataTgo::setCurrentCachePolicy(uint8_t policy) { return setProperty(ldrec::CurrentCachePolicy, policy); }
int VdDataTgo::setBgiDisabled(uint8_t value) { return setProperty(ldrec::BgiDisabled, value); }
int VdDataTgo::loadProperties() { return attachProperties(); }

int VdDataTgo::saveProperties() {
    if (!dirty_)
        return 0;
    // Dirty is cleared before sending, so a failed send is not repeated by a later call unless a
    // setter marks the block again.
    dirty_ = 0;
    // A setter that found nothing attached left nothing to send.
    if (!properties_ || !vdId_)
        return -1;
    // The target id's low byte goes in bits 0–7 and the sequence number in bits 16–31: target 3
    // with sequence 5 gives 0x00050003.
    uint32_t ref = (vdId_->getFirmwareTargetId() & 0xFF) | (static_cast<uint32_t>(vdId_->getSequenceNumber()) << 16);
    return getController()
               ? getController()->sendDcmd(opcode::LdProperties, ref, 0, 0, properties_, ldrec::PropertiesSize)
               : -1;
}

// The list is created with the first span, with room for 4; added spans are deleted along with
// this object.
int VdDataTgo::addSpan(Span* span) {
    if (!spans_)
        spans_ = new ArrayList<Span*>(4);
    return spans_ && spans_->add(span) ? 0 : -1;
}

int VdDataTgo::noOperation() { return 0; }
// Makes a failed LdInfo read acceptable on the next load that reaches the firmware; a record
// already loaded stays as it is.
int VdDataTgo::setRecordOptional() {
    recordOptional_ = 1;
    return 0;
}

// Returns 0 or 1 from bit 0 of the record's SizeOnly byte on success, otherwise the load's status.
int VdDataTgo::hasSizeOnlyFlag() {
    int status = loadInfoRecord();
    return status != 0 ? status : (infoRecord_[ldrec::SizeOnly] & 1);
}

int VdDataTgo::getSizeOnlyFlag() { return hasSizeOnlyFlag(); }

int VdDataTgo::setPropertyFlag0(uint8_t value) {
    dirty_ = 1;
    if (!properties_)
        return -1;
    // Replaces only bit 0 with the value's lowest bit: flags 0x06 and value 3 give 0x07.
    properties_[ldrec::PropertyFlags] = (properties_[ldrec::PropertyFlags] & ~1) | (value & 1);
    return 0;
}

int VdDataTgo::getPropertyFlag0(uint8_t* out) {
    uint8_t flags = 0;
    int status = property(ldrec::PropertyFlags, &flags);
    if (status == 0)
        *out = flags & 1;
    return status;
}

int VdDataTgo::setPropertyFlag1(uint8_t value) {
    // Unlike setPropertyFlag0, this loads the info record first and binds the properties block to
    // it before writing.
    int status = loadInfoRecord();
    if (status != 0)
        return status;
    dirty_ = 1;
    if (!properties_)
        return -1;
    properties_ = infoRecord_;
    // The value's lowest bit goes to bit 1 and the other bits are kept: flags 0x05 and value 1
    // give 0x07.
    properties_[ldrec::PropertyFlags] = (properties_[ldrec::PropertyFlags] & ~2) | ((value & 1) << 1);
    return 0;
}

int VdDataTgo::getPropertyFlag1(uint8_t* out) {
    uint8_t flags = 0;
    int status = property(ldrec::PropertyFlags, &flags);
    if (status == 0)
        *out = (flags >> 1) & 1;
    return status;
}

int VdDataTgo::isSnapshotEnabled() {
    int status = loadInfoRecord();
    // Any nonzero byte counts as enabled.
    return status != 0 ? status : (infoRecord_[ldrec::SnapshotEnabled] != 0 ? 1 : 0);
}

int VdDataTgo::isSscd() {
    uint8_t v = 0;
    return parameter(ldrec::Sscd, &v) != 0 || v == 1 ? 1 : 0;
}

int VdDataTgo::getSizeFromInfo(uint64_t* out) {
    int status = loadInfoRecord();
    if (status != 0)
        return status;
    uint64_t v = 0;
    // The block count is stored little-endian in 8 bytes starting at ldrec::InfoBlocks. The loop
    // starts at the top byte, so each shift moves earlier bytes up: bytes 00 10 00 … give 0x1000.
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | infoRecord_[ldrec::InfoBlocks + i];
    *out = v;
    return 0;
}

int VdDataTgo::getPowerSavingPolicy(uint8_t* out) { return property(ldrec::PowerSavingPolicy, out); }
int VdDataTgo::setPowerSavingPolicy(uint8_t policy) { return setProperty(ldrec::PowerSavingPolicy, policy); }
int VdDataTgo::getCurrentPowerSavingPolicy(uint8_t* out) { return property(ldrec::CurrentPowerSavingPolicy, out); }
int VdDataTgo::isPiEnabled(uint8_t* out) { return parameter(ldrec::PiType, out); }

// Like setProperty, this writes only a parameters block that is already attached.
int VdDataTgo::setPiEnabled(uint8_t value) {
    dirty_ = 1;
    if (!parameters_)
        return -1;
    parameters_[ldrec::PiType - ldrec::Parameters] = value;
    return 0;
}

int VdDataTgo::getCurrentAccessPolicy(uint8_t* out) { return parameter(ldrec::CurrentAccessPolicy, out); }
int VdDataTgo::isSscdOffline(uint8_t* out) { return parameter(ldrec::SscdOffline, out); }

// Appends the drives of every span's array, skipping spans with no array or no drive list. It
// fails only when the list cannot take a drive.
int VdDataTgo::spanDrives(ArrayList<PhysicalDevice*>* drives) {
    for (unsigned char s = 0; spans_ && s < spans_->getCount(); ++s) {
        Array* array = nullptr;
        ArrayList<PhysicalDevice*>* members = nullptr;
        if (!spans_->get(s) || spans_->get(s)->getArray(&array) != 0 || array->getDrives(&members) != 0 || !members)
            continue;
        for (unsigned char d = 0; d < members->getCount(); ++d)
            if (members->get(d) && !drives->add(members->get(d)))
                return -1;
    }
    return 0;
}

// Reports through *out only. The result is always 0, and *out stays 0 when the drive list cannot
// be obtained or no drive qualifies.
int VdDataTgo::firstDrive(bool sectorSize, uint16_t* out) {
    *out = 0;
    RaidManager* manager = RaidManager::getInstance(getController());
    PdList drives(32);
    int status = -1;
    // A foreign drive is not looked up by target id through the manager; its drives come from its
    // own spans.
    if (foreign_)
        status = spanDrives(&drives);
    else if (manager && vdId_)
        status = manager->getVdDrives(&drives, vdId_->getFirmwareTargetId() & 0xFF);
    if (status != 0)
        return 0;
    for (unsigned char i = 0; i < drives.getCount(); ++i) {
        PhysicalDevice* drive = drives.get(i);
        if (!drive)
            continue;
        if (sectorSize) {
            // A drive whose missing state cannot be read starts out counted as missing and is
            // passed over.
            uint8_t missing = 1;
            drive->isMissing(&missing);
            if (missing != 1) {
                drive->getSectorSize(out);
                return 0;
            }
        } else {
            uint8_t shift = 0;
            // Takes the first drive that reports a nonzero shift; a failed query or a zero moves
            // on to the next drive.
            if (drive->getPhysicalSectorShift(&shift) == 0 && shift != 0) {
                *out = shift;
                return 0;
            }
        }
    }
    return 0;
}

int VdDataTgo::getDriveSectorSize(uint16_t* out) { return firstDrive(true, out); }
int VdDataTgo::getDrivePhysicalSectorShift(uint16_t* out) { return firstDrive(false, out); }
