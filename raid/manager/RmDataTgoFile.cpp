// The configuration file: an 88-byte header, the configuration blob as the firmware gave it and
// the 64-byte controller properties, back to back. A file is user input: the whole of it is read
// and checked (lengths, structure name, checksum, the blob as a configuration read is checked)
// before the controller is touched, and nothing sized from it is allocated before its length has
// been bounded.
#include "controller/Opcodes.h"
#include "raid/manager/RmDataTgo.h"

#include "raid/adapter/Adapter.h"
#include "raid/manager/ConfigRecords.h"
#include "raid/pd/PhysicalDevice.h"
#include "raid/manager/TgoData.h"
#include "controller/Controller.h"
#include "controller/LeBytes.h"
#include "controller/LinExpLd.h"
#include "core/FileIO.h"
#include "core/TesError.h"

#include <new>
#include <string.h>

namespace {

// File header (88 bytes).
namespace cfgfile {
enum : uint32_t {
    HeaderSize = 88,
    Version = 0,
    VersionWidth = 8,
    Name = 8,
    NameWidth = 32,
    BlobSize = 40,
    Checksum = 44,
    FileLength = 48,
    PropertiesSize = 64,
    Overhead = HeaderSize + PropertiesSize,
    // The largest blob a configuration read can give: every record at the firmware's limits.
    MaxBlob = cfgrec::Header + cfgrec::MaxArrays * cfgrec::ArrayEntry + cfgrec::MaxLds * cfgrec::LdEntry +
              cfgrec::MaxSpares * cfgrec::SpareEntry,
};
const char kVersion[] = "1.00.00";
const char kStructureName[] = "KELSASCONFIGSTRUCT";
} // namespace cfgfile

uint64_t u64At(const uint8_t* b, uint32_t off) {
    return static_cast<uint64_t>(u32At(b, off)) | (static_cast<uint64_t>(u32At(b, off + 4)) << 32);
}

void putU64(uint8_t* b, uint32_t off, uint64_t v) {
    putU32(b, off, static_cast<uint32_t>(v));
    putU32(b, off + 4, static_cast<uint32_t>(v >> 32));
}

// The value that brings the sum of the blob's whole 32-bit words to 0.
uint32_t checksumOf(const uint8_t* blob, uint32_t size) {
    uint32_t sum = 0;
    for (uint32_t i = 0; i + 4 <= size; i += 4)
        sum += u32At(blob, i);
    return 0u - sum;
}

bool hasArray(const BlobLayout& layout, uint16_t ref) {
    for (uint32_t a = 0; a < layout.arrays; ++a)
        if (u16At(layout.arrayRecords + a * cfgrec::ArrayEntry, arrayrec::ArrayRef) == ref)
            return true;
    return false;
}

// Beyond what a configuration read is checked for: every span and every dedicated spare names
// an array the blob holds.
bool referencesHold(const BlobLayout& layout) {
    for (uint32_t l = 0; l < layout.lds; ++l) {
        const uint8_t* rec = layout.ldRecords + l * cfgrec::LdEntry;
        for (uint32_t s = 0; s < rec[ldrec::SpanDepth]; ++s)
            if (!hasArray(layout, u16At(rec, ldrec::Spans + s * ldrec::SpanEntrySize + spanrec::ArrayRef)))
                return false;
    }
    for (uint32_t k = 0; k < layout.spares; ++k) {
        const uint8_t* rec = layout.spareRecords + k * cfgrec::SpareEntry;
        if (!(rec[sparerec::Flags] & sparerec::Dedicated))
            continue;
        for (uint32_t r = 0; r < rec[sparerec::ArrayCount]; ++r)
            if (!hasArray(layout, u16At(rec, sparerec::Arrays + 2 * r)))
                return false;
    }
    return true;
}

// The file read whole and checked; BLOB (new[]) and PROPERTIES are the caller's on success (0),
// else one of the kCfgFile refusals.
int readConfigFile(const char* fileName, uint8_t** blob, uint32_t* size, uint8_t* properties) {
    FileIO* io = FileIO::getInstance();
    FileHandle* file = io->open(fileName, "rb");
    if (!file)
        return kCfgFileUnreadable;
    uint8_t header[cfgfile::HeaderSize];
    uint8_t* data = nullptr;
    int refusal = kCfgFileUnreadable;
    bool ok = io->seek(file, 0, SEEK_END) == 0;
    int32_t length = ok ? io->tell(file) : -1;
    ok = ok && length >= 0 && io->seek(file, 0, SEEK_SET) == 0;
    // Bounded before anything is sized from the file.
    if (ok && (static_cast<uint32_t>(length) < cfgfile::Overhead + cfgrec::Header ||
               static_cast<uint32_t>(length) > cfgfile::Overhead + cfgfile::MaxBlob)) {
        ok = false;
        refusal = kCfgFileNotConfiguration;
    }
    ok = ok && io->read(header, sizeof header, 1, file) == 1;
    uint32_t blobSize = ok ? u32At(header, cfgfile::BlobSize) : 0;
    if (ok && (u64At(header, cfgfile::FileLength) != static_cast<uint64_t>(length) ||
               blobSize + cfgfile::Overhead != static_cast<uint32_t>(length) ||
               !memchr(header + cfgfile::Name, 0, cfgfile::NameWidth) ||
               strcmp(reinterpret_cast<const char*>(header + cfgfile::Name), cfgfile::kStructureName) != 0)) {
        ok = false;
        refusal = kCfgFileNotConfiguration;
    }
    if (ok) {
        data = new (std::nothrow) uint8_t[blobSize];
        ok = data && io->read(data, blobSize, 1, file) == 1;
    }
    BlobLayout layout;
    if (ok && (u32At(data, cfgrec::TotalSize) != blobSize || !checkBlob(data, blobSize, &layout) ||
               !referencesHold(layout) || checksumOf(data, blobSize) != u32At(header, cfgfile::Checksum))) {
        ok = false;
        refusal = kCfgFileDamaged;
    }
    ok = ok && io->read(properties, cfgfile::PropertiesSize, 1, file) == 1;
    io->close(file);
    if (!ok) {
        delete[] data;
        return refusal;
    }
    *blob = data;
    *size = blobSize;
    return 0;
}

// The drive of DRIVES with DEVICEID into *OUT: 0; else the status of the first drive whose id could
// not be read (it may be the one), or kCfgFileDriveMissing when every id was read.
int driveWithId(PdList* drives, uint16_t deviceId, PhysicalDevice** out) {
    int unread = 0;
    uint32_t unreadLastStatus = 0;
    for (unsigned char i = 0; i < drives->getCount(); ++i) {
        uint16_t id = 0;
        const int status = drives->get(i) ? drives->get(i)->getDeviceId(&id) : 0;
        if (status != 0 && unread == 0) {
            unread = status;
            unreadLastStatus = TesError::peekLastStatus();
        }
        if (drives->get(i) && status == 0 && id == deviceId) {
            *out = drives->get(i);
            return 0;
        }
    }
    if (unread == 0)
        return kCfgFileDriveMissing;
    // The reads of the drives after it went through: the run describes the one refused.
    TesError::setLastStatus(unreadLastStatus);
    return unread;
}

// DRIVES' member DEVICEID and its sequence number: 0, or the status of the read that failed.
int sequenceOf(PdList* drives, uint16_t deviceId, PhysicalDevice** drive, uint16_t* sequence) {
    int status = driveWithId(drives, deviceId, drive);
    return status != 0 ? status : (*drive)->getSequenceNumber(sequence);
}

// The blob brought up to date with the drives present: members and spares carry the drives'
// current sequence numbers (members are spun up on the way), logical drives sequence number 0.
int refreshBlob(const BlobLayout& layout, PdList* drives) {
    for (uint32_t a = 0; a < layout.arrays; ++a) {
        uint8_t* rec = const_cast<uint8_t*>(layout.arrayRecords) + a * cfgrec::ArrayEntry;
        for (uint32_t d = 0; d < rec[arrayrec::DriveCount]; ++d) {
            uint8_t* entry = rec + arrayrec::Drives + d * arrayrec::DriveEntrySize;
            uint16_t deviceId = u16At(entry, arrayrec::DriveId);
            if (deviceId == arrayrec::kNoDrive)
                continue;
            PhysicalDevice* drive = nullptr;
            uint16_t sequence = 0;
            int status = sequenceOf(drives, deviceId, &drive, &sequence);
            if (status != 0)
                return status;
            putU16(entry, arrayrec::DriveSequence, sequence);
            status = drive->spinUp();
            if (status != 0)
                return status;
        }
    }
    for (uint32_t l = 0; l < layout.lds; ++l)
        putU16(layout.ldRecords + l * cfgrec::LdEntry, ldrec::SequenceNumber, 0);
    for (uint32_t k = 0; k < layout.spares; ++k) {
        uint8_t* rec = const_cast<uint8_t*>(layout.spareRecords) + k * cfgrec::SpareEntry;
        PhysicalDevice* drive = nullptr;
        uint16_t sequence = 0;
        const int status = sequenceOf(drives, u16At(rec, sparerec::DeviceId), &drive, &sequence);
        if (status != 0)
            return status;
        putU16(rec, sparerec::SequenceNumber, sequence);
    }
    return 0;
}

} // namespace

int RmDataTgo::saveConfiguration(const char* fileName) {
    uint8_t* blob = nullptr;
    int status = tgoData_ ? tgoData_->getConfig(&blob, 0) : -1;
    if (status != 0)
        return status;
    // Only a size the blob held can be written: a larger size field would copy memory past it.
    uint32_t size = u32At(blob, cfgrec::TotalSize);
    BlobLayout layout;
    if (size > tgoData_->getConfigLength() || !checkBlob(blob, size, &layout))
        return -1;
    uint8_t properties[cfgfile::PropertiesSize];
    memset(properties, 0, sizeof properties);
    status = sendDcmd(getController(), opcode::PropertiesRead, 0, properties, sizeof properties);
    if (status != 0)
        return status;
    uint8_t header[cfgfile::HeaderSize];
    memset(header, 0, sizeof header);
    memcpy(header + cfgfile::Version, cfgfile::kVersion, sizeof cfgfile::kVersion);
    memcpy(header + cfgfile::Name, cfgfile::kStructureName, sizeof cfgfile::kStructureName);
    putU32(header, cfgfile::BlobSize, size);
    putU32(header, cfgfile::Checksum, checksumOf(blob, size));
    putU64(header, cfgfile::FileLength, static_cast<uint64_t>(size) + cfgfile::Overhead);
    FileIO* io = FileIO::getInstance();
    FileHandle* file = io->open(fileName, "wb");
    if (!file)
        return kCfgFileUnwritable;
    if (io->write(header, sizeof header, 1, file) != 1 || io->write(blob, size, 1, file) != 1) {
        io->close(file);
        return kCfgFileUnwritable;
    }
    bool written = io->write(properties, sizeof properties, 1, file) == 1;
    // A buffered write shows its failure only when the file is closed.
    bool closed = io->closeWritten(file) == 0;
    return written && closed ? 0 : kCfgFileUnwritable;
}

int RmDataTgo::restoreConfiguration(const char* fileName) {
    uint8_t* blob = nullptr;
    uint32_t size = 0;
    uint8_t properties[cfgfile::PropertiesSize];
    forgetFailedStep();
    if (!fileName)
        return kCfgFileUnreadable;
    const int refusal = readConfigFile(fileName, &blob, &size, properties);
    if (refusal != 0)
        return refusal;
    BlobLayout layout;
    checkBlob(blob, size, &layout);
    RaidManager* manager = RaidManager::getInstance(getController());
    Adapter* adapter = nullptr;
    PdList* drives = nullptr;
    failedStep_ = "Restore Drive Read";
    int status = manager ? manager->refresh() : -1;
    // The blob is matched against every drive: one whose record the refresh could not read would
    // be matched as whatever its empty record says.
    if (status == 0)
        status = manager->refreshFailure();
    if (status == 0)
        status = manager->getAdapter(&adapter) == 0 && adapter && getAllDrives(&drives) == 0 ? 0 : -1;
    if (status == 0)
        status = refreshBlob(layout, drives);
    if (status == 0) {
        failedStep_ = "Restore Config Add";
        status = sendDcmd(getController(), opcode::ConfigAdd, 0, blob, size);
    }
    if (status == 0) {
        // The operating system not told of the restored drives is reported once the properties
        // are written too, with the status of what kept it from being told.
        int exposed = LinExpLd::getInstance()->expose(getController(), 0, kExposeAdd);
        const uint32_t exposeStatus = TesError::peekLastStatus();
        uint16_t sequence = 0;
        failedStep_ = "Restore Properties Read";
        status = adapter->getPropertiesSequenceNumber(&sequence);
        if (status == 0) {
            putU16(properties, 0, sequence);
            failedStep_ = "Restore Properties Write";
            status = sendDcmd(getController(), opcode::PropertiesWrite, 0, properties, sizeof properties);
        }
        if (status == 0 && exposed != 0) {
            TesError::setLastStatus(exposeStatus);
            status = kOsStepFailed;
        }
    }
    for (unsigned char i = 0; drives && i < drives->getCount(); ++i)
        delete drives->get(i);
    delete drives;
    delete[] blob;
    return status;
}
