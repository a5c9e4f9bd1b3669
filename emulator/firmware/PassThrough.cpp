// The devices behind the emulated controller as SCSI targets: the drives answer INQUIRY (standard
// data and the pages they list), ATA IDENTIFY through ATA PASS-THROUGH (SATA drives only) and the
// temperature log page; the enclosures answer INQUIRY and their enclosure services pages 1
// (configuration) and 2 (enclosure status), laid out from the enclosure's element lists.
#include "Firmware.h"

#include <algorithm>

namespace emu {

namespace {

// runScsi switches on these SCSI opcodes in CDB byte 0. The two ATA command codes are compared
// with CDB byte kAtaCommand instead.
enum : uint8_t {
    OpInquiry = 0x12,
    OpReadDefectData12 = 0xB7,
    OpReceiveDiagnostic = 0x1C,
    OpLogSense = 0x4D,
    OpAtaPassThrough12 = 0xA1,
    AtaIdentifyDevice = 0xEC,
    OpWriteBuffer = 0x3B,
    AtaDownloadMicrocode = 0x92,
};
const size_t kAtaCommand = 9; // the ATA command byte of ATA PASS-THROUGH (12)
// Peripheral device type written into byte 0 of every enclosure INQUIRY reply and VPD page.
const uint8_t kTypeEnclosure = 0x0D;

// Standard INQUIRY data (96 bytes).
namespace inq {
// Byte offsets within standard INQUIRY data. FruNumber and its width lie past Size, so
// driveInquiry must grow the buffer before writing there: 0x72 + 12 = 126 bytes.
enum : size_t {
    Size = 96,
    DeviceType = 0,
    Version = 2,
    Format = 3,
    AdditionalLength = 4,
    Vendor = 8,
    Product = 16,
    Revision = 32,
    Serial = 36,
    FruNumber = 0x72,
    FruNumberWidth = 12
};
}

// ATA IDENTIFY DEVICE data (512 bytes): strings as 16-bit words, first character in the high byte.
namespace ata {
enum : size_t {
    Size = 512,
    Serial = 20,
    SerialWidth = 20,
    Firmware = 46,
    FirmwareWidth = 8,
    Model = 54,
    ModelWidth = 40
};
}

// Element types of the enclosure services pages, in the order the enclosures list them.
enum : uint8_t {
    ElemPowerSupply = 2,
    ElemCooling = 3,
    ElemTemperature = 4,
    ElemAlarm = 6,
    ElemSim = 7,
    ElemEnclosure = 14,
    ElemVoltage = 18,
    ElemArrayDevice = 23
};
enum : uint8_t { StatusOk = 1, StatusCritical = 2, StatusNonCritical = 3, StatusNotInstalled = 5 };
const size_t kEnclosureDescriptorLength = 36; // logical id, vendor, product, revision

// Big-endian 16-bit field, the form in which CDBs hold allocation lengths. For example, bytes 0x01
// 0x00 give 256.
uint32_t be16(const uint8_t* p) { return (p[0] << 8) | p[1]; }

// Blank-padded text field, as SCSI identification strings are.
void putPadded(std::vector<uint8_t>& b, size_t off, size_t width, const std::string& text) {
    // Writes exactly width bytes: longer text is cut and shorter text is filled with spaces, so
    // the field never carries a terminator. The buffer must already hold off + width bytes.
    for (size_t i = 0; i < width; ++i)
        b[off + i] = i < text.size() ? static_cast<uint8_t>(text[i]) : ' ';
}

// ATA strings swap the two characters of every word.
void putAtaString(std::vector<uint8_t>& b, size_t off, size_t width, const std::string& text) {
    // Index i ^ 1 swaps each even/odd byte pair, so "AB" lands as 'B','A' and the first character
    // sits in the high byte of a little-endian word. Every width used here is even.
    for (size_t i = 0; i < width; ++i)
        b[off + (i ^ 1)] = i < text.size() ? static_cast<uint8_t>(text[i]) : ' ';
}

// Copies the shortest of the built reply, the CDB allocation length and the host buffer. For
// example, 96 INQUIRY bytes with allocation 36 and a 255-byte buffer copy 36. It reports success
// even when nothing is copied, so callers return its result directly.
uint8_t answerBytes(ScsiRequest& rq, const std::vector<uint8_t>& bytes, size_t allocation) {
    size_t n = bytes.size();
    if (allocation < n)
        n = allocation;
    if (rq.length < n)
        n = rq.length;
    if (n > 0 && rq.data)
        memcpy(rq.data, bytes.data(), n);
    return FwOk;
}

bool isVylEnclosure(const Enclosure& e) { return e.vendor == "Vyl"; }

// Version 6 and response format 2 are fixed. The additional length counts the bytes after byte 4,
// here 96 - 5 = 91.
std::vector<uint8_t> standardInquiry(uint8_t type, const std::string& vendor, const std::string& product,
                                     const std::string& revision, const std::string& serial) {
    std::vector<uint8_t> b(inq::Size, 0);
    b[inq::DeviceType] = type;
    b[inq::Version] = 6;
    b[inq::Format] = 2;
    b[inq::AdditionalLength] = inq::Size - 5;
    putPadded(b, inq::Vendor, 8, vendor);
    putPadded(b, inq::Product, 16, product);
    putPadded(b, inq::Revision, 4, revision);
    putPadded(b, inq::Serial, 8, serial);
    return b;
}

// Four-byte VPD header (device type, page code, payload length in byte 3) followed by the payload
// bytes.
std::vector<uint8_t> vpdPage(uint8_t type, uint8_t page, const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> b(4, 0);
    b[0] = type;
    b[1] = page;
    b[3] = static_cast<uint8_t>(payload.size());
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}

std::vector<uint8_t> textPayload(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

uint8_t driveInquiry(ScsiRequest& rq, const Drive& d) {
    // The allocation length comes from CDB bytes 3-4.
    size_t allocation = be16(rq.cdb + 3);
    uint8_t type = static_cast<uint8_t>(d.scsiType);
    // With bit 0 of CDB byte 1 (EVPD) clear, standard data is returned; with it set, byte 2 names
    // the VPD page.
    if ((rq.cdb[1] & 1) == 0) {
        std::vector<uint8_t> data = standardInquiryData(d);
        // The maker's own drives carry their FRU number in the vendor-specific bytes.
        if (d.vendor == "VYL-QTRN") {
            // Growing to 126 bytes and recounting gives an additional length of 121. The bytes
            // between 96 and the FRU field stay zero.
            data.resize(inq::FruNumber + inq::FruNumberWidth, 0);
            data[inq::AdditionalLength] = static_cast<uint8_t>(data.size() - 5);
            putPadded(data, inq::FruNumber, inq::FruNumberWidth, d.fru);
        }
        return answerBytes(rq, data, allocation);
    }
    switch (rq.cdb[2]) {
        // Page 0 lists exactly the three pages this switch answers; any other page code is
        // refused.
        case 0x00: return answerBytes(rq, vpdPage(type, 0x00, {0x00, 0x80, 0x83}), allocation);
        case 0x80: return answerBytes(rq, vpdPage(type, 0x80, textPayload(d.serial)), allocation);
        case 0x83: return answerBytes(rq, driveIdentificationPage(d), allocation);
        default: return FwScsiError;
    }
}

uint8_t enclosureInquiry(ScsiRequest& rq, const Enclosure& e) {
    size_t allocation = be16(rq.cdb + 3);
    if ((rq.cdb[1] & 1) == 0)
        return answerBytes(rq, standardInquiryData(e), allocation);
    // Only enclosures matching isVylEnclosure offer pages 0x01 and 0xC3, and page 0 lists those
    // pages only for them.
    bool vyl = isVylEnclosure(e);
    switch (rq.cdb[2]) {
        case 0x00:
            return answerBytes(
                rq,
                vpdPage(kTypeEnclosure, 0x00,
                        vyl ? std::vector<uint8_t>{0x00, 0x01, 0x80, 0xC3} : std::vector<uint8_t>{0x00, 0x80}),
                allocation);
        case 0x80: return answerBytes(rq, vpdPage(kTypeEnclosure, 0x80, textPayload(e.serial)), allocation);
        case 0x01: {
            if (!vyl)
                return FwScsiError;
            // Part number prefix at 5-7, FRU part number at 8-15, module serial number at 26-31.
            std::vector<uint8_t> b(32, 0);
            // The page is 32 bytes, with length 28 = 32 - 4. The same fruPartNumber fills both
            // part fields, so bytes 5-7 hold its first three characters and bytes 8-15 its first
            // eight.
            b[0] = kTypeEnclosure;
            b[1] = 0x01;
            b[3] = 28;
            putPadded(b, 5, 3, e.fruPartNumber);
            putPadded(b, 8, 8, e.fruPartNumber);
            putPadded(b, 26, 6, e.moduleSerial);
            return answerBytes(rq, b, allocation);
        }
        case 0xC3: {
            if (!vyl)
                return FwScsiError;
            // Twelve bytes with length 8. Bytes 4-7 stay zero and the zoning mode text fills bytes
            // 8-11.
            std::vector<uint8_t> b(12, 0);
            b[0] = kTypeEnclosure;
            b[1] = 0xC3;
            b[3] = 8;
            putPadded(b, 8, 4, e.zoningMode);
            return answerBytes(rq, b, allocation);
        }
        default: return FwScsiError;
    }
}

uint8_t ataIdentify(ScsiRequest& rq, const Drive& d) {
    // Only SATA drives answer, and only the IDENTIFY DEVICE command in byte 9. The rest of the ATA
    // CDB is not examined.
    if (d.interface != "SATA" || rq.cdb[9] != AtaIdentifyDevice)
        return FwScsiError;
    std::vector<uint8_t> b(ata::Size, 0);
    putAtaString(b, ata::Serial, ata::SerialWidth, d.serial);
    putAtaString(b, ata::Firmware, ata::FirmwareWidth, d.firmware);
    putAtaString(b, ata::Model, ata::ModelWidth, d.model);
    // The 512-byte block is capped by the host buffer alone. Every field other than the three
    // strings stays zero.
    return answerBytes(rq, b, ata::Size);
}

uint8_t logSense(ScsiRequest& rq, const Drive& d) {
    // The low six bits of CDB byte 2 select the page. The page-control bits are ignored, so every
    // control value yields the same current values.
    if ((rq.cdb[2] & 0x3F) != 0x0D)
        return FwScsiError;
    // Temperature page: parameter 0 holds the current temperature in its sixth byte.
    std::vector<uint8_t> b(16, 0);
    // A four-byte header with length 12, then two six-byte parameters: code 0 carries the
    // temperature at byte 9, code 1 the reference at byte 15, each with parameter length 2 (bytes
    // 7 and 13).
    b[0] = 0x0D;
    b[3] = 12;
    b[7] = 2;
    // A drive whose powerState is not 0 reports temperature 0.
    b[9] = static_cast<uint8_t>(d.powerState == 0 ? d.temperature : 0);
    b[10] = 0x00;
    b[11] = 1;
    b[13] = 2;
    b[15] = 60; // reference temperature
    // Here the allocation length is in CDB bytes 7-8.
    return answerBytes(rq, b, be16(rq.cdb + 7));
}

// One element type of an enclosure, with its element descriptors of page 2.
struct ElementGroup {
    uint8_t type;
    std::vector<std::vector<uint8_t>> descriptors;
};

// Four-byte element descriptor: the low four bits of the status go in byte 0, followed by the
// three element-specific bytes.
std::vector<uint8_t> descriptor(uint32_t status, uint8_t b1 = 0, uint8_t b2 = 0, uint8_t b3 = 0) {
    return {static_cast<uint8_t>(status & 0x0F), b1, b2, b3};
}

// Builds the groups in a fixed order: slots, power supplies, cooling, temperature, alarms, SIMs,
// one enclosure element, voltages. That is eight groups every time, empty lists included.
// configurationPage and statusPage both walk this order, which is what lines each type header up
// with its descriptors.
std::vector<ElementGroup> elementGroups(const Controller& c, const Enclosure& e) {
    std::vector<ElementGroup> groups;
    ElementGroup slots{ElemArrayDevice, {}};
    for (uint32_t s = 0; s < e.slots; ++s) {
        uint32_t status = StatusNotInstalled;
        // Drives are matched by enclosure device id and slot number. If several drives claim one
        // slot, the last in c.drives decides; a slot with no drive stays not installed.
        for (const Drive& d : c.drives)
            if (d.enclosureId == e.deviceId && d.slot == s)
                status = d.state == "failed" || d.state == "unconfigured-bad" ? StatusCritical : StatusOk;
        slots.descriptors.push_back(descriptor(status));
    }
    groups.push_back(slots);
    ElementGroup supplies{ElemPowerSupply, {}};
    for (uint32_t status : e.powerSupplies)
        // A failed supply reports its DC and AC sides failed.
        supplies.descriptors.push_back(descriptor(status, 0, 0, status == StatusCritical ? 0x03 : 0));
    groups.push_back(supplies);
    ElementGroup fans{ElemCooling, {}};
    for (uint32_t status : e.fans)
        fans.descriptors.push_back(
            descriptor(status, 0, 0, status == StatusOk ? static_cast<uint8_t>(e.fanSpeed & 7) : 0));
    groups.push_back(fans);
    ElementGroup sensors{ElemTemperature, {}};
    for (uint32_t t : e.temperatures)
        sensors.descriptors.push_back(descriptor(StatusOk, 0, static_cast<uint8_t>(t + 20)));
    groups.push_back(sensors);
    ElementGroup alarms{ElemAlarm, {}};
    for (uint32_t status : e.alarms)
        alarms.descriptors.push_back(descriptor(status));
    groups.push_back(alarms);
    ElementGroup sims{ElemSim, {}};
    for (uint32_t status : e.sims)
        sims.descriptors.push_back(descriptor(status, 0, 0x01));
    groups.push_back(sims);
    // Exactly one enclosure element, always OK.
    groups.push_back(ElementGroup{ElemEnclosure, {descriptor(StatusOk)}});
    ElementGroup voltages{ElemVoltage, {}};
    for (int32_t v : e.voltages)
        voltages.descriptors.push_back(
            descriptor(StatusOk, 0, static_cast<uint8_t>((v >> 8) & 0xFF), static_cast<uint8_t>(v & 0xFF)));
    groups.push_back(voltages);
    return groups;
}

// Stores the length of everything after the four-byte header, big-endian in bytes 2-3. It must run
// after the last insert.
void putPageLength(std::vector<uint8_t>& b) {
    size_t length = b.size() - 4;
    b[2] = static_cast<uint8_t>(length >> 8);
    b[3] = static_cast<uint8_t>(length);
}

std::vector<uint8_t> configurationPage(const std::vector<ElementGroup>& groups, const Enclosure& e) {
    // An eight-byte page header, the four-byte enclosure descriptor header and the 36-byte
    // descriptor make 48 bytes, then four bytes follow per type header. With the eight groups that
    // is 80 bytes and page length 76.
    std::vector<uint8_t> b(8 + 4 + kEnclosureDescriptorLength, 0);
    b[0] = 1;
    b[8] = 0x11;
    // Number of type headers that follow. Each header gives the type and its element count, which
    // tells the reader how to index page 2.
    b[10] = static_cast<uint8_t>(groups.size());
    b[11] = kEnclosureDescriptorLength;
    // Vendor, product and revision sit 8, 16 and 32 bytes into the enclosure descriptor that
    // starts at byte 12. Its first eight bytes stay zero.
    putPadded(b, 12 + 8, 8, e.vendor);
    putPadded(b, 12 + 16, 16, e.product);
    putPadded(b, 12 + 32, 4, e.revision);
    for (const ElementGroup& g : groups) {
        uint8_t header[4] = {g.type, static_cast<uint8_t>(g.descriptors.size()), 0, 0};
        b.insert(b.end(), header, header + 4);
    }
    putPageLength(b);
    return b;
}

// An eight-byte header, then for each group a zeroed overall descriptor followed by its elements.
// For example, 12 slots, 2 supplies, 3 fans, 2 sensors, 1 alarm, 1 SIM, the enclosure and 2
// voltages give 8 + 8*4 + 24*4 = 136 bytes.
std::vector<uint8_t> statusPage(const std::vector<ElementGroup>& groups) {
    std::vector<uint8_t> b(8, 0);
    b[0] = 2;
    for (const ElementGroup& g : groups) {
        // The overall descriptor of the type comes first.
        b.insert(b.end(), 4, 0);
        for (const std::vector<uint8_t>& d : g.descriptors) {
            b.insert(b.end(), d.begin(), d.end());
            // Any critical element sets bit 0x02 of byte 1 and any non-critical one sets bit 0x04;
            // both can be set together.
            if ((d[0] & 0x0F) == StatusCritical)
                b[1] |= 0x02;
            if ((d[0] & 0x0F) == StatusNonCritical)
                b[1] |= 0x04;
        }
    }
    putPageLength(b);
    return b;
}

uint8_t receiveDiagnostic(FirmwareContext& ctx, ScsiRequest& rq, const Enclosure& e) {
    // Only an enclosure of type 2 answers. The groups are rebuilt on every request, so slot status
    // follows the current drive states.
    if (e.type != 2)
        return FwScsiError;
    std::vector<ElementGroup> groups = elementGroups(ctx.controller, e);
    size_t allocation = be16(rq.cdb + 3);
    // CDB byte 2 is the page code.
    switch (rq.cdb[2]) {
        case 1: return answerBytes(rq, configurationPage(groups, e), allocation);
        case 2: return answerBytes(rq, statusPage(groups), allocation);
        default: return FwScsiError;
    }
}

} // namespace

std::vector<uint8_t> standardInquiryData(const Drive& d) {
    // A SATA drive behind the controller identifies itself as the SCSI-ATA translation does.
    bool sata = d.interface == "SATA";
    // The vendor field then reads "ATA" whatever vendor the drive has.
    return standardInquiry(static_cast<uint8_t>(d.scsiType), sata ? "ATA" : d.vendor, d.model, d.firmware, d.serial);
}

std::vector<uint8_t> standardInquiryData(const Enclosure& e) {
    return standardInquiry(kTypeEnclosure, e.vendor, e.product, e.revision, e.serial);
}

std::vector<uint8_t> driveIdentificationPage(const Drive& d) {
    std::vector<uint8_t> b(4, 0);
    b[0] = static_cast<uint8_t>(d.scsiType);
    b[1] = 0x83;
    // NAA designator: binary, the drive's world-wide name.
    uint8_t naa[12] = {0x01, 0x03, 0x00, 0x08};
    for (int i = 0; i < 8; ++i)
        naa[4 + i] = static_cast<uint8_t>(d.sasAddress >> (8 * (7 - i)));
    b.insert(b.end(), naa, naa + 12);
    // SCSI name string designator: "naa." and the same name in hexadecimal, zero-padded.
    char name[24] = {};
    // "naa." plus 16 hex digits is 20 characters. With the terminator and zero fill the designator
    // is 24 bytes, matching the header length. The page comes to 4 + 12 + 28 = 44 bytes, length
    // 40.
    snprintf(name, sizeof name, "naa.%016llX", static_cast<unsigned long long>(d.sasAddress));
    uint8_t header[4] = {0x03, 0x08, 0x00, sizeof name};
    b.insert(b.end(), header, header + 4);
    b.insert(b.end(), name, name + sizeof name);
    putPageLength(b);
    return b;
}

// READ DEFECT DATA (12): the header of the list the CDB asks for (byte 1 bit 4 primary, bit 3
// grown), with the list's length in bytes at 2-3 (eight bytes an entry in physical-sector format)
// and as many entries as the allocation takes. A drive whose count is negative cannot read it.
uint8_t readDefectData(ScsiRequest& rq, const Drive& d) {
    const bool primary = (rq.cdb[1] & 0x10) != 0;
    const bool grown = (rq.cdb[1] & 0x08) != 0;
    int64_t entries = 0;
    if (primary && d.primaryDefects < 0)
        return FwScsiError;
    if (grown && d.grownDefects < 0)
        return FwScsiError;
    entries = (primary ? d.primaryDefects : 0) + (grown ? d.grownDefects : 0);
    // For example, 3 primary and 2 grown entries with both bits set give 40 bytes and a 48-byte
    // reply. The list length is held to 0xFFF8 (8191 entries) to fit bytes 2-3, and the entries
    // themselves are zeros.
    const uint32_t bytes = entries * 8 > 0xFFF8 ? 0xFFF8 : static_cast<uint32_t>(entries * 8);
    std::vector<uint8_t> reply(8 + bytes, 0);
    // Byte 1 echoes the request's list bits and format field.
    reply[1] = static_cast<uint8_t>(rq.cdb[1] & 0x1F);
    reply[2] = static_cast<uint8_t>(bytes >> 8);
    reply[3] = static_cast<uint8_t>(bytes);
    // The allocation length is a 32-bit big-endian value in CDB bytes 6-9.
    const size_t allocation = (static_cast<size_t>(rq.cdb[6]) << 24) | (static_cast<size_t>(rq.cdb[7]) << 16) |
                              (static_cast<size_t>(rq.cdb[8]) << 8) | rq.cdb[9];
    return answerBytes(rq, reply, allocation);
}

// True when any drive or enclosure has exactly this device id; the full id is compared.
bool answersPassThrough(const Controller& c, uint32_t deviceId) {
    return std::any_of(c.drives.begin(), c.drives.end(), [&](const Drive& d) { return d.deviceId == deviceId; }) ||
           std::any_of(c.enclosures.begin(), c.enclosures.end(),
                       [&](const Enclosure& e) { return e.deviceId == deviceId; });
}

uint8_t runScsi(FirmwareContext& ctx, ScsiRequest& rq) {
    const Controller& c = ctx.controller;
    // Only frame command 4 addressed to LUN 0 reaches the devices; any other frame finds no
    // device.
    if (rq.frameCommand != 4 || rq.lun != 0)
        return FwDeviceNotFound;
    Drive* drive = nullptr;
    // Targets are matched on the low byte of the device id, and the first match wins. A drive is
    // tried before an enclosure with the same target id.
    for (Drive& d : ctx.controller.drives)
        if ((d.deviceId & 0xFF) == rq.targetId && !drive)
            drive = &d;
    const Enclosure* enclosure = nullptr;
    for (const Enclosure& e : c.enclosures)
        if ((e.deviceId & 0xFF) == rq.targetId && !enclosure)
            enclosure = &e;
    uint8_t op = rq.cdb[0];
    if (drive) {
        switch (op) {
            case OpInquiry: return driveInquiry(rq, *drive);
            case OpAtaPassThrough12:
                // A microcode download goes to its own handler. Every other ATA command goes to
                // ataIdentify, which refuses all but IDENTIFY DEVICE.
                if (rq.cdb[kAtaCommand] == AtaDownloadMicrocode)
                    return driveDownloadMicrocode(ctx, rq, *drive);
                return ataIdentify(rq, *drive);
            case OpWriteBuffer: return driveWriteBuffer(ctx, rq, *drive);
            case OpLogSense: return logSense(rq, *drive);
            case OpReadDefectData12: return readDefectData(rq, *drive);
            default: return FwScsiError;
        }
    }
    if (enclosure) {
        switch (op) {
            case OpInquiry: return enclosureInquiry(rq, *enclosure);
            case OpReceiveDiagnostic: return receiveDiagnostic(ctx, rq, *enclosure);
            default: return FwScsiError;
        }
    }
    return FwDeviceNotFound;
}

} // namespace emu
