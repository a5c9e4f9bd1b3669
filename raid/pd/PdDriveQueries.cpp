// Questions a drive (or an enclosure) answers itself, through the controller's SCSI pass-through:
// INQUIRY and its pages, ATA IDENTIFY through ATA PASS-THROUGH for SATA drives, and log pages.
#include "raid/pd/PdDataTgo.h"

#include "raid/manager/ConfigRecords.h"
#include "controller/Controller.h"
#include "controller/TgoDataProvider.h"

#include <ctype.h>
#include <string.h>

#include <string>

namespace {

const uint8_t kPhysicalDriveFrame = 4;
const uint8_t kFromDevice = 2;
const uint8_t kSenseLength = 32;
const uint32_t kInquiryLength = 256;
const uint32_t kAtaIdentifyLength = 512;

// ATA IDENTIFY strings: serial number, model and firmware revision, in the order they are shown.
struct AtaString {
    uint32_t offset;
    uint32_t width;
};
const AtaString kAtaStrings[] = {{20, 20}, {54, 40}, {46, 8}};
const uint8_t kAtaStringsLength = 68;

// The text between leading and trailing blanks of a fixed-width field.
std::string trimmedField(const uint8_t* field, size_t width) {
    size_t begin = 0, end = width;
    while (begin < end && (isspace(field[begin]) || field[begin] == 0))
        ++begin;
    while (end > begin && (isspace(field[end - 1]) || field[end - 1] == 0))
        --end;
    return std::string(reinterpret_cast<const char*>(field) + begin, end - begin);
}

// A field at its full width, each byte that is not printable shown as a blank.
string printableField(const uint8_t* field, size_t width) {
    std::string text(width, ' ');
    for (size_t i = 0; i < width; ++i)
        if (isprint(field[i]))
            text[i] = static_cast<char>(field[i]);
    return string(text.c_str());
}

} // namespace

int PdDataTgo::scsiQuery(uint16_t deviceId, const uint8_t* cdb, uint8_t cdbLength, void* buffer, uint32_t length) {
    // The pass-through frame names its target in one byte: a device id past it would reach the
    // drive whose id has the same low byte.
    if (!getController() || deviceId > 0xFF)
        return -1;
    uint8_t sense[kSenseLength];
    memset(sense, 0, sizeof sense);
    return getController()->sendPassThrough(kPhysicalDriveFrame, static_cast<uint8_t>(deviceId), cdb, cdbLength, buffer,
                                            length, kFromDevice, sense, kSenseLength);
}

int PdDataTgo::inquiry(uint8_t page, uint8_t* buffer) {
    uint16_t deviceId = 0;
    int status = getDeviceId(&deviceId);
    if (status != 0)
        return status;
    const uint8_t cdb[6] = {0x12, static_cast<uint8_t>(page ? 1 : 0), page, 0, 0xFF, 0};
    memset(buffer, 0, kInquiryLength);
    return scsiQuery(deviceId, cdb, sizeof cdb, buffer, kInquiryLength);
}

int PdDataTgo::getAtaIdentifyData(void* out) {
    if (!LinuxTgoDataProvider::getInstance())
        return -1;
    uint16_t deviceId = 0;
    int status = getDeviceId(&deviceId);
    if (status != 0)
        return status;
    const uint8_t cdb[12] = {0xA1, 0x08, 0x0B, 0, 0, 0, 0, 0, 0, 0xEC, 0, 0};
    return scsiQuery(deviceId, cdb, sizeof cdb, out, kAtaIdentifyLength);
}

int PdDataTgo::getAtaIdentifyStrings(char* out, uint8_t* length) {
    uint8_t identify[kAtaIdentifyLength];
    memset(identify, 0, sizeof identify);
    int status = getAtaIdentifyData(identify);
    if (status != 0)
        return status;
    char* at = out;
    for (const AtaString& s : kAtaStrings)
        for (uint32_t i = 0; i < s.width; ++i)
            *at++ = static_cast<char>(identify[s.offset + (i ^ 1)]);
    *length = kAtaStringsLength;
    return 0;
}

int PdDataTgo::getDriveFruInfo(uint8_t* found, void* out) {
    *found = 0;
    if (!LinuxTgoDataProvider::getInstance())
        return -1;
    uint8_t data[kInquiryLength];
    int status = inquiry(0, data);
    if (status != 0)
        return status;
    if (memcmp(data + 8, "VYL-QTRN", 8) == 0) {
        *found = 1;
        memcpy(out, data + 0x72, 12);
    }
    return 0;
}

int PdDataTgo::getEnclosureFruInfo(uint8_t* found, string& fru, string& partNumber, string& serialNumber,
                                   string& moduleSerialNumber, string& zoningMode) {
    *found = 0;
    if (loadRecord() != 0 || !LinuxTgoDataProvider::getInstance())
        return -1;
    uint8_t data[kInquiryLength];
    int status = inquiry(0, data);
    if (status != 0)
        return status;
    std::string vendor = trimmedField(data + 8, 8);
    std::string product = trimmedField(data + 16, 16);
    if (vendor != "Vyl" || (product != "VRN4836" && product != "VRN4848"))
        return 0;
    fru = printableField(data + 36, 8);
    status = inquiry(0x01, data);
    if (status != 0)
        return status;
    *found = 1;
    partNumber = printableField(data + 5, 3);
    serialNumber = printableField(data + 8, 8);
    moduleSerialNumber = printableField(data + 26, 6);
    status = inquiry(0xC3, data);
    if (status != 0)
        return status;
    zoningMode = printableField(data + 8, 4);
    return 0;
}

int PdDataTgo::readTemperatureLogPage(void* out) {
    uint16_t deviceId = 0;
    int status = getDeviceId(&deviceId);
    if (status != 0)
        return status;
    const uint8_t cdb[10] = {0x4D, 0, 0x4D, 0, 0, 0, 0, 0, 0x20, 0};
    return scsiQuery(deviceId, cdb, sizeof cdb, out, 32);
}

int PdDataTgo::readBridgeLogPage(void* out, uint16_t deviceId) {
    const uint8_t cdb[10] = {0x4D, 0, 0x75, 0, 0, 0, 0, 0, 0x9E, 0};
    return scsiQuery(deviceId, cdb, sizeof cdb, out, 158) & 0xFF;
}
