/*
 * Reads an enclosure's SES configuration page (page 1) and status page (page 2) through a
 * pass-through Receive Diagnostic Results command, and packs the element descriptors into one of
 * two fixed records: a basic one with six 32-bit kind counts, or an extended one with a byte count
 * for each element type 1 to 25. Each getter first reads page 1, takes the per-type element counts
 * from its type headers, rejects totals the record cannot hold, then reads page 2 and copies each
 * element's descriptor to its entry. SESEnclGetElemOffset turns a type and index into a page 2
 * byte offset using the page 1 headers. The printers lay the entries back out from the counts, so
 * a record must come from the matching getter.
 */
#include "CpMgmt/CmdPro/pd/EnclStatus.h"

#include "CpController.h"
#include "controller/Controller.h"
#include "controller/ControllerId.h"
#include "controller/DpParams.h"
#include "controller/LeBytes.h"
#include "controller/TgoDataProvider.h"
#include "core/CtMessage.h"
#include "core/MessageCatalog.h"

#include <stdio.h>
#include <string.h>

#include <new>
#include <vector>

namespace {

// Page 1 is read into this many bytes with a 1008-byte allocation, so the last 16 bytes stay zero
// after GetEnclConfigPage clears the record.
const uint32_t kConfigRecordSize = 1024;
const uint16_t kConfigAllocation = 1008;
const unsigned int MSG_DIAGNOSTIC_FAILED = 0x36025;
const unsigned int MSG_VOLTAGE_COUNT = 0x36026;
const unsigned int MSG_VOLTAGE_VALUE = 0x36027;
const unsigned int MSG_VOLTAGE_NEGATIVE = 0x36028;
const unsigned int MSG_VOLTAGE_SENSOR = 0x36029;

// Element type codes as they appear in byte 0 of a page 1 type header; ElemTypes is the highest
// type the extended record keeps a count for.
enum : uint8_t {
    ElemDevice = 1,
    ElemPowerSupply = 2,
    ElemCooling = 3,
    ElemTemperature = 4,
    ElemAlarm = 6,
    ElemSim = 7,
    ElemEnclosure = 14,
    ElemVoltage = 18,
    ElemArrayDevice = 23,
    ElemTypes = 25
};
// Every entry is 8 bytes: the element's 4-byte page 2 descriptor, then its status code (the
// descriptor's low nibble) as a little-endian 32-bit value.
const uint32_t kEntrySize = 8;

// Basic record: six 32-bit counts, then the entries kind after kind.
enum BasicKind { KindSlots, KindSupplies, KindFans, KindSensors, KindAlarms, KindSims, KindCount };
// Entries begin after the six 32-bit counts (6 × 4 = 24 bytes); 124 entries of 8 bytes end the
// record at 1016 bytes.
const uint32_t kBasicEntries = 24;
const uint32_t kBasicRoom = 124;
// Extended record: one 8-bit count per type 1 to 25, then the entries type after type.
const uint32_t kExtendedEntries = 28;
// The 25 count bytes are followed by entries from byte 28, so 239 entries end at 28 + 239 × 8 =
// 1940 bytes.
const uint32_t kExtendedRoom = 239;

// The type headers of page 1 that lie inside the configuration record.
uint32_t headerCount(const uint8_t* config, uint32_t* first) {
    *first = 12 + config[11];
    // The count is clamped to the headers that fit in the 1024-byte record: with config[11] = 36,
    // headers start at 48 and at most (1024 − 48) / 4 = 244 are read, whatever config[10] says.
    uint32_t count = config[10];
    uint32_t room = *first < kConfigRecordSize ? (kConfigRecordSize - *first) / 4 : 0;
    return count < room ? count : room;
}

// AT is the entry's byte offset in the record and POSITION the descriptor's byte offset in page 2.
void putEntry(uint8_t* record, uint32_t at, const uint8_t* page2, uint32_t page2Length, uint32_t position) {
    // A descriptor beyond the bytes that were read leaves its entry zero.
    if (position + 4 > page2Length)
        return;
    memcpy(record + at, page2 + position, 4);
    putU32(record, at + 4, page2[position] & 0x0F);
}

// Copies the descriptors of TYPE into the entries from FIRSTENTRY on; returns the element at
// which the type ended early (its position was 0), or COUNT.
uint32_t fillKind(const uint8_t* config, uint8_t* record, uint32_t firstEntry, uint8_t type, uint32_t count,
                  const uint8_t* page2, uint32_t page2Length) {
    // The index is passed as a byte, so a count above 255 wraps around to the first elements
    // again.
    for (uint32_t n = 0; n < count; ++n) {
        // A position of 0 means page 1 has no header of this type; every real position is at least
        // 12, so 0 cannot be a real one.
        uint32_t position = SESEnclGetElemOffset(config, type, static_cast<uint8_t>(n));
        if (position == 0)
            return n;
        putEntry(record, firstEntry + n * kEntrySize, page2, page2Length, position);
    }
    return count;
}

// Indexed by the 4-bit status code, and codes 8 to 15 fall outside this table.
const char* const kElementStatus[] = {
    "Unsupported\n",   "OK\n",      "Critical\n",     "Non Critical\n", "Unrecoverable\n",
    "Not Installed\n", "Unknown\n", "Not Available\n"};

void showElementStatus(uint32_t code) {
    CtMessage::print(MSG_TEXT, code < 8 ? kElementStatus[code] : "INVALID STATUS VALUE\n");
}

void printNumberLine(const char* label, uint32_t n, const char* end) {
    CtMessage::print(MSG_TEXT, label);
    CtMessage::print(MSG_NUMBER, n);
    CtMessage::print(MSG_TEXT, end);
}

// Names one bit of an entry's descriptor bytes and the line printed when it is set.
struct FlagLine {
    uint8_t byte;
    uint8_t bit;
    const char* text;
};

void printFlags(const uint8_t* entry, const FlagLine* flags, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if ((entry[flags[i].byte] >> flags[i].bit) & 1)
            CtMessage::print(MSG_TEXT, flags[i].text);
}

const FlagLine kSupplyFlags[] = {
    {3, 0, "Power Supply           : DC Failed \n"},
    {3, 1, "Power Supply           : AC Failed \n"},
    {3, 4, "Power Supply           : Device is Off \n"},
    {3, 3, "Power Supply           : Over Temperature Failed \n"},
    {2, 1, "Power Supply           : DC Over Current \n"},
    {2, 2, "Power Supply           : DC Under Voltage \n"},
    {2, 3, "Power Supply           : DC Over Voltage \n"},
};
const FlagLine kAlarmFlags[] = {
    {3, 6, "Alarm Status             :Alarm Muted\n"},
    {3, 1, "Alarm Status             :Critical Sound if Alarm Not Muted\n"},
    {3, 2, "Alarm Status             :Non Critical Sound if Alarm Not Muted\n"},
};
const FlagLine kSimFlags[] = {{2, 0, "SIM                          :Report set\n"}};
const FlagLine kVoltageFlags[] = {
    {1, 1, "Voltage Sensor                :Crit Over\n"},
    {1, 0, "Voltage Sensor                :Crit Under\n"},
    {1, 3, "voltage Sensor                :Warn Over\n"},
    {1, 2, "Voltage Sensor                :Warn Under\n"},
};

// Slots, power supplies, alarms, SIM modules and chassis: a number line, flag lines and the status line.
void printPlainKind(const uint8_t* entries, uint32_t count, const char* countLabel, const char* numberLabel,
                    const FlagLine* flags, size_t flagCount, const char* statusLabel) {
    // The element numbers printed start at 0.
    printNumberLine(countLabel, count, "\n\n");
    for (uint32_t n = 0; n < count; ++n) {
        const uint8_t* e = entries + n * kEntrySize;
        printNumberLine(numberLabel, n, "\n");
        printFlags(e, flags, flagCount);
        CtMessage::print(MSG_TEXT, statusLabel);
        showElementStatus(u32At(e, 4));
        CtMessage::print(MSG_NEWLINE);
    }
}

void printSupplies(const uint8_t* entries, uint32_t count) {
    printPlainKind(entries, count, "Number of Power Supplies     : ", "Power Supply                 : ", kSupplyFlags,
                   sizeof kSupplyFlags / sizeof kSupplyFlags[0], "Power Supply Status          : ");
}

void printFans(const uint8_t* entries, uint32_t count) {
    printNumberLine("Number of Fans               : ", count, "\n\n");
    for (uint32_t n = 0; n < count; ++n) {
        const uint8_t* e = entries + n * kEntrySize;
        printNumberLine("Fan                          : ", n, "\n");
        // Only codes 1, 4 and 7 of the low three bits print a speed line; the other codes print
        // none.
        switch (e[3] & 0x07) {
            case 1: CtMessage::print(MSG_TEXT, "Fan Speed              :Low Speed\n"); break;
            case 4: CtMessage::print(MSG_TEXT, "Fan Speed              :Medium Speed\n"); break;
            case 7: CtMessage::print(MSG_TEXT, "Fan Speed              :High Speed\n"); break;
            default: break;
        }
        CtMessage::print(MSG_TEXT, "Fan Status                   : ");
        showElementStatus(u32At(e, 4));
        CtMessage::print(MSG_NEWLINE);
    }
}

void printSensors(const uint8_t* entries, uint32_t count) {
    printNumberLine("Number of Temperature Sensors : ", count, "\n\n");
    for (uint32_t n = 0; n < count; ++n) {
        const uint8_t* e = entries + n * kEntrySize;
        uint32_t status = u32At(e, 4);
        printNumberLine("Temp Sensor                  : ", n, "\n");
        // The byte counts from -20 degrees Celsius; a sensor that is not installed reports it raw.
        int temperature = status == 5 ? e[2] : static_cast<int>(e[2]) - 20;
        printNumberLine("Temperature                  : ", static_cast<uint32_t>(temperature), "\n");
        CtMessage::print(MSG_TEXT, "Temperature Sensor Status    : ");
        showElementStatus(status);
        CtMessage::print(MSG_NEWLINE);
    }
}

// Sends the 6-byte Receive Diagnostic Results command for PAGE to the enclosure. On success it
// copies ALLOCATION bytes to DESTINATION, which must hold that many. On any failure DESTINATION is
// left as it was. A missing data provider or controller prints a message; a device id that does
// not fit in one byte fails silently.
int SESReceiveDiagnostic(CpController* context, uint16_t deviceId, uint8_t page, uint16_t allocation,
                         uint8_t* destination) {
    Controller* controller = context ? context->getController() : nullptr;
    if (!LinuxTgoDataProvider::getInstance() || !controller) {
        CtMessage::print(MSG_NO_TGO, controller ? controller->getControllerId()->getNumber() : 0);
        return -1;
    }
    // The pass-through frame names its target in one byte: a device id past it would reach the
    // device whose id has the same low byte.
    if (deviceId > 0xFF)
        return -1;
    // Byte 1 sets the page-code-valid bit only for a nonzero page, and bytes 3 and 4 hold the
    // allocation length high byte first.
    const uint8_t cdb[6] = {0x1C,
                            static_cast<uint8_t>(page ? 1 : 0),
                            page,
                            static_cast<uint8_t>(allocation >> 8),
                            static_cast<uint8_t>(allocation),
                            0};
    // The read goes into a zeroed scratch buffer, so a failed command never leaves part of a reply
    // in DESTINATION.
    uint8_t* data = new (std::nothrow) uint8_t[allocation];
    if (!data)
        return -1;
    memset(data, 0, allocation);
    uint8_t sense[32];
    memset(sense, 0, sizeof sense);
    int status = controller->sendPassThrough(4, static_cast<uint8_t>(deviceId), cdb, sizeof cdb, data, allocation, 2,
                                             sense, sizeof sense);
    if (status == 0)
        memcpy(destination, data, allocation);
    delete[] data;
    return status;
}

// Clears the whole 1024-byte record before reading into it, so bytes the enclosure does not return
// read as zero in headerCount and SESEnclGetElemOffset.
int GetEnclConfigPage(CpController* context, uint16_t deviceId, uint8_t* config) {
    memset(config, 0, kConfigRecordSize);
    int status = SESReceiveDiagnostic(context, deviceId, 1, kConfigAllocation, config);
    if (status != 0)
        CtMessage::print(MSG_DIAGNOSTIC_FAILED, 1, deviceId, status);
    return status;
}

} // namespace

// Gives the page 2 byte offset of element INDEX of TYPE. Each earlier header counts one leading
// descriptor plus its own elements, and 12 skips the 8-byte page header and this type's leading
// descriptor. For example, with TYPE at header 2 after headers of 3 and 4 elements, index 0 gives
// 12 + 4 × (2 + 7 + 0) = 48. Returns 0 when the type is absent or the record is not page 1.
uint32_t SESEnclGetElemOffset(const uint8_t* config, uint8_t type, uint8_t index) {
    if (config[0] != 1)
        return 0;
    uint32_t first = 0;
    uint32_t headers = headerCount(config, &first);
    uint32_t before = 0;
    for (uint32_t h = 0; h < headers; ++h) {
        const uint8_t* header = config + first + 4 * h;
        if (header[0] == type)
            return 12 + 4 * (h + before + index);
        // Only the first header of TYPE is ever matched; a later header of the same type only adds
        // to the running element count.
        before += header[1];
    }
    return 0;
}

// The record's six counts must already be set, as GetEnclStatusFunc does. Each kind's entries
// follow the previous kind's: with 12 slots and 2 supplies, slots start at 24, supplies at 24 + 96
// = 120 and fans at 120 + 16 = 136.
int FillEnclBasicStatus(const uint8_t* config, uint8_t* record, const uint8_t* page2, uint32_t page2Length) {
    // Slots have no single type, so their place holds 0 and the loop below starts after it.
    static const uint8_t kKindTypes[] = {0, ElemPowerSupply, ElemCooling, ElemTemperature, ElemAlarm, ElemSim};
    uint32_t firstEntry[KindCount];
    uint32_t at = kBasicEntries;
    for (int k = 0; k < KindCount; ++k) {
        firstEntry[k] = at;
        at += u32At(record, 4 * k) * kEntrySize;
    }
    for (int k = KindSupplies; k < KindCount; ++k)
        fillKind(config, record, firstEntry[k], kKindTypes[k], u32At(record, 4 * k), page2, page2Length);
    // Device elements come last so that they replace array device elements of the same slots.
    fillKind(config, record, firstEntry[KindSlots], ElemArrayDevice, u32At(record, 0), page2, page2Length);
    fillKind(config, record, firstEntry[KindSlots], ElemDevice, u32At(record, 0), page2, page2Length);
    return 0;
}

// The record's 25 count bytes must already be set, as GetEnclStatusExFunc does. Only these five
// types get descriptors, but every type's count still reserves room for its entries, so the other
// types' entries stay as the record held them.
int FillEnclStatus(const uint8_t* config, uint8_t* record, const uint8_t* page2, uint32_t page2Length) {
    struct Kind {
        uint8_t type;
        const char* missing; // printed when the type's position is 0
    };
    static const Kind kKinds[] = {
        {ElemPowerSupply, "FillEnclStatus: SESEnclGetElemOffset returned 0 for PowerSupply %d!!!\n"},
        {ElemCooling, "FillEnclStatus: SESEnclGetElemOffset returned 0 for Cooling fans %d!!!\n"},
        {ElemTemperature, "FillEnclStatus: SESEnclGetElemOffset returned 0 for temp sensor %d!!!\n"},
        {ElemVoltage, nullptr},
        {ElemEnclosure, "FillEnclStatus: SESEnclGetElemOffset returned 0 for SES Ctrl Electronics %d!!!\n"},
    };
    for (const Kind& kind : kKinds) {
        // A type's entries start after those of all lower types: power supplies (type 2) start at
        // 28 + 8 × the device count.
        uint32_t first = kExtendedEntries;
        for (uint8_t t = 1; t < kind.type; ++t)
            first += record[t - 1] * kEntrySize;
        uint32_t count = record[kind.type - 1];
        uint32_t ended = fillKind(config, record, first, kind.type, count, page2, page2Length);
        // Voltage sensors have no message; for the others, the number printed is the first element
        // index whose offset was 0.
        if (ended < count && kind.missing)
            printf(kind.missing, ended);
    }
    return 0;
}

// The adapter and length arguments are not used. Counts are written only for kinds found in page
// 1, so RECORD must arrive zeroed or absent kinds keep stale counts. Page 2 is read only when the
// counts fit, and kEnclElementsBeyondRecord reports that they do not.
int GetEnclStatusFunc(uint8_t, uint16_t deviceId, uint32_t, uint8_t* record, CpController* context) {
    uint8_t config[kConfigRecordSize];
    int status = GetEnclConfigPage(context, deviceId, config);
    if (status != 0) {
        printf("GetEnclStatusFunc: Receive Diagnostic for page code %d failed!!! Encl Dev Id %d, rval 0x%X\n", 1,
               deviceId, status);
        return status;
    }
    uint32_t first = 0;
    uint32_t headers = headerCount(config, &first);
    bool devices = false, arrayDevices = false;
    for (uint32_t h = 0; h < headers; ++h) {
        const uint8_t* header = config + first + 4 * h;
        int kind = -1;
        switch (header[0]) {
            case ElemDevice:
                kind = KindSlots;
                devices = true;
                break;
            case ElemArrayDevice:
                kind = KindSlots;
                arrayDevices = true;
                break;
            case ElemPowerSupply: kind = KindSupplies; break;
            case ElemCooling: kind = KindFans; break;
            case ElemTemperature: kind = KindSensors; break;
            case ElemAlarm: kind = KindAlarms; break;
            case ElemSim: kind = KindSims; break;
            default: break;
        }
        // Device and array device headers write the same slot count, so the one that comes later
        // in page 1 sets it, as does a repeated header of any kind.
        if (kind >= 0)
            putU32(record, 4 * kind, header[1]);
    }
    if (devices && arrayDevices)
        CtMessage::print(MSG_TEXT, "GetEnclStatusFunc: Both Array Device and Device Elements were found!! One will "
                                   "override the other depending upon occurrence in config struct");
    uint32_t total = 0;
    for (int k = 0; k < KindCount; ++k)
        total += u32At(record, 4 * k);
    // The check comes before page 2 is read, so an enclosure with too many elements costs only the
    // page 1 read.
    if (total > kBasicRoom) {
        printf("GetEnclStatusFunc: %u elements are more than the status record holds (%u)!!! Encl Dev Id %d\n", total,
               kBasicRoom, deviceId);
        return kEnclElementsBeyondRecord;
    }
    uint8_t* page2 = new (std::nothrow) uint8_t[kEnclBasicRecordSize];
    if (!page2)
        return -1;
    memset(page2, 0, kEnclBasicRecordSize);
    status = SESReceiveDiagnostic(context, deviceId, 2, kEnclBasicRecordSize, page2);
    if (status != 0) {
        printf("GetEnclStatusFunc: Receive Diagnostic for page code %d failed!!! Encl Dev Id %d, rval 0x%X\n", 2,
               deviceId, status);
        delete[] page2;
        return status;
    }
    FillEnclBasicStatus(config, record, page2, kEnclBasicRecordSize);
    delete[] page2;
    return 0;
}

// Mirrors GetEnclStatusFunc for the extended record, keeping a count for every type 1 to 25 rather
// than six kinds. The same zeroed-record precondition holds, and the total is limited to 239
// entries.
int GetEnclStatusExFunc(uint8_t, uint16_t deviceId, uint32_t, uint8_t* record, CpController* context) {
    uint8_t config[kConfigRecordSize];
    int status = GetEnclConfigPage(context, deviceId, config);
    if (status != 0) {
        CtMessage::print(MSG_DIAGNOSTIC_FAILED, 1, deviceId, status);
        return status;
    }
    uint32_t first = 0;
    uint32_t headers = headerCount(config, &first);
    bool devices = false, arrayDevices = false;
    for (uint32_t h = 0; h < headers; ++h) {
        const uint8_t* header = config + first + 4 * h;
        // Type 0 and types above 25 have no count byte, so their headers are skipped and do not
        // count toward the total.
        if (header[0] == 0 || header[0] > ElemTypes)
            continue;
        // A repeated header of one type overwrites the earlier count.
        record[header[0] - 1] = header[1];
        devices = devices || header[0] == ElemDevice;
        arrayDevices = arrayDevices || header[0] == ElemArrayDevice;
    }
    if (devices && arrayDevices)
        CtMessage::print(MSG_TEXT, "GetEnclStatusExFunc: Both Array Device and Device Elements were found!! One "
                                   "will override the other depending upon occurrence in config struct");
    uint32_t total = 0;
    for (uint8_t t = 0; t < ElemTypes; ++t)
        total += record[t];
    if (total > kExtendedRoom) {
        printf("GetEnclStatusExFunc: %u elements are more than the status record holds (%u)!!! Encl Dev Id %d\n", total,
               kExtendedRoom, deviceId);
        return kEnclElementsBeyondRecord;
    }
    uint8_t* page2 = new (std::nothrow) uint8_t[kEnclExtendedRecordSize];
    if (!page2) {
        CtMessage::print(MSG_TEXT, "GetEnclExStatusFunc : Memory Alloc failed\n");
        return -1;
    }
    memset(page2, 0, kEnclExtendedRecordSize);
    status = SESReceiveDiagnostic(context, deviceId, 2, kEnclExtendedRecordSize, page2);
    if (status != 0) {
        CtMessage::print(MSG_DIAGNOSTIC_FAILED, 2, deviceId, status);
        delete[] page2;
        return status;
    }
    FillEnclStatus(config, record, page2, kEnclExtendedRecordSize);
    delete[] page2;
    return 0;
}

// Works on a copy big enough for 255 entries of every kind, so a count larger than the record
// holds prints zeroed entries instead of reading past the caller's buffer. Always returns 0.
int PrintEnclStatus(const uint8_t* given) {
    // Counts beyond the record's room leave their entries unfilled: they print as zero entries
    // from a copy large enough for any count, never from past the record.
    std::vector<uint8_t> copy(kBasicEntries + KindCount * 255 * kEntrySize, 0);
    memcpy(copy.data(), given, kEnclBasicRecordSize);
    const uint8_t* record = copy.data();
    uint32_t counts[KindCount];
    const uint8_t* entries[KindCount];
    const uint8_t* at = record + kBasicEntries;
    for (int k = 0; k < KindCount; ++k) {
        // Counts are 32-bit but are clamped to 255, which keeps the last entry inside the copy: 24
        // + 6 × 255 × 8 = 12264 bytes.
        counts[k] = u32At(record, 4 * k) <= 255 ? u32At(record, 4 * k) : 255;
        entries[k] = at;
        at += counts[k] * kEntrySize;
    }
    CtMessage::print(MSG_TEXT, "\n\n");
    printPlainKind(entries[KindSlots], counts[KindSlots],
                   "Number of Slots              : ", "Slot                         : ", nullptr, 0,
                   "Slot Status                  : ");
    printSupplies(entries[KindSupplies], counts[KindSupplies]);
    printFans(entries[KindFans], counts[KindFans]);
    printSensors(entries[KindSensors], counts[KindSensors]);
    printPlainKind(entries[KindAlarms], counts[KindAlarms],
                   "Number of Alarms             : ", "Alarm                        : ", kAlarmFlags,
                   sizeof kAlarmFlags / sizeof kAlarmFlags[0], "Alarm Status                 : ");
    printPlainKind(entries[KindSims], counts[KindSims],
                   "Number of SIM Modules        : ", "SIM Module                   : ", kSimFlags, 1,
                   "SIM Module Status            :");
    return 0;
}

// Count bytes cannot exceed 255, so the copy of 28 + 25 × 255 × 8 bytes holds every offset. Prints
// voltage sensors, power supplies, fans, temperature sensors and chassis elements, in that order;
// other types are not shown.
int PrintEnclStatusEx(const uint8_t* given) {
    std::vector<uint8_t> copy(kExtendedEntries + ElemTypes * 255 * kEntrySize, 0);
    memcpy(copy.data(), given, kEnclExtendedRecordSize);
    const uint8_t* record = copy.data();
    // Indexed by the type code itself, so slot 0 is unused and type 25 fits.
    const uint8_t* entries[ElemTypes + 1];
    const uint8_t* at = record + kExtendedEntries;
    for (uint8_t t = 1; t <= ElemTypes; ++t) {
        entries[t] = at;
        at += record[t - 1] * kEntrySize;
    }
    uint32_t voltages = record[ElemVoltage - 1];
    CtMessage::print(MSG_VOLTAGE_COUNT, voltages);
    for (uint32_t n = 0; n < voltages; ++n) {
        const uint8_t* e = entries[ElemVoltage] + n * kEntrySize;
        CtMessage::print(MSG_VOLTAGE_SENSOR, n);
        printFlags(e, kVoltageFlags, sizeof kVoltageFlags / sizeof kVoltageFlags[0]);
        CtMessage::print(MSG_TEXT, "Voltage Sensor Status             :");
        showElementStatus(u32At(e, 4));
        // Bytes 2 and 3 are a signed value, high byte first: 0x01 0xF4 is 500 and prints 5000,
        // while 0xFF 0x9C is −100 and prints 1000 under the negative message.
        int16_t value = static_cast<int16_t>((e[2] << 8) | e[3]);
        if (value >= 0)
            CtMessage::print(MSG_VOLTAGE_VALUE, static_cast<unsigned int>(value) * 10);
        else
            CtMessage::print(MSG_VOLTAGE_NEGATIVE, static_cast<unsigned int>(-value) * 10);
    }
    // The extended count bytes are passed straight through, so these printers see at most 255
    // elements of a kind.
    printSupplies(entries[ElemPowerSupply], record[ElemPowerSupply - 1]);
    printFans(entries[ElemCooling], record[ElemCooling - 1]);
    printSensors(entries[ElemTemperature], record[ElemTemperature - 1]);
    printPlainKind(entries[ElemEnclosure], record[ElemEnclosure - 1],
                   "Number of Chassis             : ", "Chassis                      : ", nullptr, 0,
                   "Chassis Status               : ");
    return 0;
}
