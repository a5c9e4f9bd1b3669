// The drive reports' texts: identity, state and sizes, security and links. Each text is whole
// lines; a line whose value cannot be had is left out, the rest still printed.
#include "raid/pd/PdDataTgo.h"

#include "raid/adapter/Adapter.h"
#include "raid/manager/Array.h"
#include "raid/manager/ConfigRecords.h"
#include "raid/manager/DiskGroup.h"
#include "raid/pd/PhysicalDevice.h"
#include "raid/pd/PdStates.h"
#include "raid/manager/RaidManager.h"
#include "controller/LeBytes.h"
#include "core/SizeFormat.h"

#include <ctype.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

namespace {

// Offsets of the record that only the printer reads.
enum : uint32_t {
    // kRecIdentification and kRecIdentificationTail are the two 64-byte halves of one
    // identification area, which getWwn joins into 128 bytes. The other offsets are single bytes
    // or fixed-width texts that the reports below read.
    kRecIdentification = 0x064,
    kRecIdentificationTail = 0x126,
    kIdentificationHalf = 64,
    kRecSataWwn = 0x06C,
    kRecPorts = 0x0A6,
    kRecInterface = 0x191,
    kRecPassiveSpeed = 0x1A5,
    kRecDiagnostics = 0x19C,
    kRecShieldCounter = 0x1A4,
    kRecBridgeVendor = 0x174,
    kRecBridgeProduct = 0x17C,
    kRecBridgeRevision = 0x18C,
};
// A drive of this device type gets the short tape report from print(), and the other two reports
// return empty text for it.
const uint8_t kScsiTape = 1;
// The record holds the SAS addresses of four paths (the raw size follows them), and the passive
// flags of four; a larger path count names paths the record says nothing about.
const uint8_t kRecordedPaths = (pdrec::RawSize - pdrec::SasAddresses) / 8;
// Interface codes as the record keeps them, both in its interface byte and in the high nibble of
// its PD type byte; they match the SAS and SATA rows of kInterfaces.
const uint8_t kInterfaceSas = 2, kInterfaceSata = 3;

// One row of a code-to-name table. lookup searches the rows in order, so the first row with a code
// wins.
struct NameRow {
    uint32_t code;
    const char* name;
};

// Returns the name of the first row whose code matches, or OTHERWISE when none does; a count of
// zero returns OTHERWISE at once. stateName passes nullptr as OTHERWISE to learn whether a state
// is one of the powered states.
const char* lookup(const NameRow* rows, size_t count, uint32_t code, const char* otherwise) {
    for (size_t i = 0; i < count; ++i)
        if (rows[i].code == code)
            return rows[i].name;
    return otherwise;
}

// Link and device speed codes. Any other code, 0 included, prints as "Unknown" through speedName.
const NameRow kSpeeds[] = {{1, "1.5Gb/s"}, {2, "3.0Gb/s"}, {3, "6.0Gb/s"}, {4, "12.0Gb/s"}};
const NameRow kInterfaces[] = {{1, "Parallel SCSI"}, {2, "SAS"}, {3, "SATA"}, {4, "FC"}};
// States whose name does not depend on the power state.
const NameRow kStates[] = {
    {pdstate::UnconfiguredBad, "Unconfigured(bad)"},
    {pdstate::Offline, "Offline"},
    {pdstate::Failed, "Failed"},
    {pdstate::Rebuild, "Rebuild"},
    {pdstate::Copyback, "Copyback"},
    {pdstate::Jbod, "JBOD"},
    {pdstate::UnconfiguredShielded, "UnConfigured - shielded"},
    {pdstate::HotSpareShielded, "Hot Spare - shielded"},
    {pdstate::ConfiguredShielded, "Configured - shielded"},
};
// States named with their power state.
const NameRow kPoweredStates[] = {
    {pdstate::UnconfiguredGood, "Unconfigured(good)"}, {pdstate::HotSpare, "Hotspare"}, {pdstate::Online, "Online"}};

const char* speedName(uint8_t code) { return lookup(kSpeeds, sizeof kSpeeds / sizeof kSpeeds[0], code, "Unknown"); }
const char* interfaceName(uint8_t code) {
    return lookup(kInterfaces, sizeof kInterfaces / sizeof kInterfaces[0], code, "Unknown");
}

// Formats one piece of text into a 512-byte buffer and appends it. vsnprintf truncates longer
// output, so one call adds at most 511 characters.
void appendf(string& out, const char* format, ...) {
    char line[512];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    out += string(line);
}

// WIDTH bytes, printable ones as they are and any other as a blank.
void appendPrintable(string& out, const uint8_t* bytes, size_t width) {
    for (size_t i = 0; i < width; ++i)
        out += isprint(bytes[i]) ? static_cast<char>(bytes[i]) : ' ';
}

// Converts a block count to KB. A 512-byte sector halves the count, and so does a sector size of
// 0, which is taken as 512: 2,000,000 blocks give 1,000,000 KB. A 4096-byte sector multiplies by
// 4: 1,000 blocks give 4,000 KB.
uint64_t sizeKb(uint64_t blocks, uint16_t sectorSize) {
    if (sectorSize == 0 || sectorSize == 512)
        return blocks / 2;
    return blocks * (sectorSize / 1024);
}

} // namespace

// configState_ takes precedence; only its value 0xFFFF sends the lookup to the firmware state in
// the loaded record. Online, Hotspare and Unconfigured(good) get a suffix from the record's power
// byte: 0 is spun up, 0xFF is transition, and any other value is spun down. For example, Online
// with power 1 gives "Online, Spun down". Codes found in neither table give "Unknown".
string PdDataTgo::stateName() {
    uint16_t state = configState_;
    if (state == 0xFFFF)
        state = u16At(record_, pdrec::FirmwareState);
    const char* powered = lookup(kPoweredStates, sizeof kPoweredStates / sizeof kPoweredStates[0], state, nullptr);
    if (powered) {
        uint8_t power = record_[pdrec::PowerState];
        const char* suffix = power == 0 ? ", Spun Up" : power == 0xFF ? ", Transition" : ", Spun down";
        return string(powered) + string(suffix);
    }
    return string(lookup(kStates, sizeof kStates / sizeof kStates[0], state, "Unknown"));
}

// Searches the RAID manager's disk groups, then their arrays, then their drive lists for the
// device id in record_. On a match it gives the group, array (printed as span) and drive (arm)
// indices and returns 0. It returns -1 without a manager, and 255 when there is no match, no group
// list or a null array. Groups or arrays whose lists cannot be read are skipped. record_ is read
// without being loaded, so the caller loads it first, as print() does.
int PdDataTgo::getDrivePosition(uint8_t* diskGroup, uint8_t* span, uint8_t* arm) {
    RaidManager* manager = RaidManager::getInstance(getController());
    if (!manager)
        return -1;
    ArrayList<DiskGroup*>* groups = nullptr;
    if (manager->getDiskGroups(&groups) != 0 || !groups)
        return 255;
    uint16_t self = u16At(record_, pdrec::DeviceId);
    for (uint8_t g = 0; g < groups->getCount(); ++g) {
        ArrayList<Array*>* arrays = nullptr;
        if (groups->get(g)->getArrays(&arrays) != 0 || !arrays)
            continue;
        for (uint8_t a = 0; a < arrays->getCount(); ++a) {
            ArrayList<PhysicalDevice*>* drives = nullptr;
            if (!arrays->get(a))
                return 255;
            if (arrays->get(a)->getDrives(&drives) != 0 || !drives)
                continue;
            for (uint8_t d = 0; d < drives->getCount(); ++d) {
                uint16_t id = 0;
                if (drives->get(d) && drives->get(d)->getDeviceId(&id) == 0 && id == self) {
                    *diskGroup = g;
                    *span = a;
                    *arm = d;
                    return 0;
                }
            }
        }
    }
    return 255;
}

// For a SATA drive, the 8 bytes at kRecSataWwn become 16 lowercase hex digits. For a SAS drive,
// the joined 128-byte area is walked as a list of designators. Any other interface leaves OUT
// untouched, so the caller's zeroed buffer prints as an empty WWN.
void PdDataTgo::getWwn(char* out) {
    uint8_t area[2 * kIdentificationHalf];
    memcpy(area, record_ + kRecIdentification, kIdentificationHalf);
    memcpy(area + kIdentificationHalf, record_ + kRecIdentificationTail, kIdentificationHalf);
    uint8_t interfaceCode = record_[kRecInterface];
    if (interfaceCode == kInterfaceSata) {
        for (int i = 0; i < 8; ++i)
            snprintf(out + 2 * i, 3, "%02x", record_[kRecSataWwn + i]);
        return;
    }
    if (interfaceCode != kInterfaceSas)
        return;
    // Byte 3 holds the list length, and the designators start at byte 4. Each designator has a
    // 4-byte header: the low nibble of byte 1 is its type and byte 3 is its length.
    int remaining = area[3];
    size_t at = 4;
    // Each designator is walked only while its header and its bytes lie inside the area.
    while (remaining > 0 && at + 4 <= sizeof area) {
        uint8_t type = area[at + 1] & 0x0F;
        size_t length = area[at + 3];
        remaining -= static_cast<int>(length + 4);
        // For a type-8 designator, the bytes after its first 4 data bytes are copied, clamped to
        // the end of the area, and then zero-terminated. For example, length 20 at offset 4 copies
        // 16 bytes from offset 12. A later type-8 designator overwrites an earlier one.
        if (type == 8 && length > 4) {
            size_t from = at + 8;
            size_t n = length - 4;
            if (from > sizeof area)
                n = 0;
            else if (n > sizeof area - from)
                n = sizeof area - from;
            memcpy(out, area + from, n);
            out[n] = 0;
        }
        // The walk ends when the declared list length is used up or no further header fits inside
        // the area.
        at += length + 4;
    }
}

// Builds the identity report from a freshly loaded record; when the load fails the text is empty.
// A tape device gets only its id, inquiry text, device type, interface and link speed.
string PdDataTgo::print() {
    string out("");
    if (loadRecord() != 0)
        return out;
    const uint8_t* inquiryBytes = record_ + pdrec::Inquiry;
    uint16_t deviceId = u16At(record_, pdrec::DeviceId);
    if (record_[pdrec::ScsiType] == kScsiTape) {
        appendf(out, "Device Id: %d\n", deviceId);
        out += string("Inquiry Data: ");
        appendPrintable(out, inquiryBytes + 8, 48);
        out += string("\n");
        out += string("SCSI Device Type : Tape\n");
        appendf(out, "Interface Type: %s\n", interfaceName(record_[kRecInterface]));
        appendf(out, "Link Speed: %s \n", speedName(record_[pdrec::LinkSpeed]));
        return out;
    }
    // The value 0xFFFF in the enclosure field prints as N/A.
    uint16_t enclosure = u16At(record_, pdrec::EnclosureDeviceId);
    if (enclosure == 0xFFFF)
        appendf(out, "Enclosure Device ID: %s\n", "N/A");
    else
        appendf(out, "Enclosure Device ID: %d\n", enclosure);
    appendf(out, "Slot Number: %d\n", record_[pdrec::Slot]);
    uint8_t group = 0, span = 0, arm = 0;
    // The position line appears only when getDrivePosition finds the drive in a disk group.
    if (getDrivePosition(&group, &span, &arm) == 0)
        appendf(out, "Drive's position: DiskGroup: %d, Span: %d, Arm: %d\n", group, span, arm);
    // Which record holds the position depends on the controller's connectors: where they cannot
    // be read the position is not known, rather than taken from a record that may not hold it.
    uint8_t position = 0, inside = 0;
    // If inEnclosure fails, the position prints as "Unknown". Inside an enclosure, the position
    // comes from getEnclosurePosition, and a failure there counts as 0. Otherwise it comes from
    // the record. A position of 0 prints as N/A.
    const int located = inEnclosure(&inside);
    if (located == 0 && inside == 1) {
        if (getEnclosurePosition(&position) != 0)
            position = 0;
    } else if (located == 0) {
        position = record_[pdrec::EnclosurePosition];
    }
    if (located != 0)
        appendf(out, "Enclosure position: %s\n", "Unknown");
    else if (position != 0)
        appendf(out, "Enclosure position: %d\n", position);
    else
        appendf(out, "Enclosure position: %s\n", "N/A");
    // The extra byte after the 128-byte area leaves room for the terminating zero. Zeroing the
    // buffer first makes the WWN empty when getWwn writes nothing.
    char wwn[2 * kIdentificationHalf + 1];
    memset(wwn, 0, sizeof wwn);
    getWwn(wwn);
    appendf(out, "Device Id: %d\n", deviceId);
    appendf(out, "WWN: %s\n", wwn);
    appendf(out, "Sequence Number: %d\n", u16At(record_, pdrec::SequenceNumber));
    appendf(out, "Media Error Count: %lu\n", static_cast<unsigned long>(u32At(record_, pdrec::MediaErrors)));
    appendf(out, "Other Error Count: %lu\n", static_cast<unsigned long>(u32At(record_, pdrec::OtherErrors)));
    appendf(out, "Predictive Failure Count: %lu\n",
            static_cast<unsigned long>(u32At(record_, pdrec::PredictiveFailures)));
    appendf(out, "Last Predictive Failure Event Seq Number: %lu\n",
            static_cast<unsigned long>(u32At(record_, pdrec::LastPredictiveEvent)));
    // The high nibble of the PD type byte holds the interface code, named through the same table
    // as the interface byte.
    appendf(out, "PD Type: %s\n", interfaceName(record_[pdrec::PdType] >> 4));
    return out;
}

// A SATA drive whose ATA identify strings can be read shows those 68 characters: serial number,
// model and firmware revision. If the strings hold "Vyl" at offset 56, near the end of the model
// field, the 8 bytes at offset 40 become the FRU; the rest of the caller's 12-byte buffer stays
// blank. SAS drives ask getDriveFruInfo instead. Other drive types, and SATA drives whose read
// fails, fall back to the 48 inquiry bytes stored in the record after its first 8.
string PdDataTgo::inquiryText(uint8_t* fruFound, char* fru) {
    string out("");
    uint8_t pdType = record_[pdrec::PdType] >> 4;
    if (pdType == kInterfaceSata) {
        char strings[68];
        uint8_t length = 0;
        if (getAtaIdentifyStrings(strings, &length) == 0) {
            appendPrintable(out, reinterpret_cast<const uint8_t*>(strings), length);
            if (memcmp(strings + 56, "Vyl", 3) == 0) {
                *fruFound = 1;
                memcpy(fru, strings + 40, 8);
            }
            return out;
        }
    } else if (pdType == kInterfaceSas) {
        // A failed query clears the flag, so no FRU line is printed.
        if (getDriveFruInfo(fruFound, fru) != 0)
            *fruFound = 0;
    }
    appendPrintable(out, record_ + pdrec::Inquiry + 8, 48);
    return out;
}

// Returns empty text for a tape drive or when the record cannot be loaded.
string PdDataTgo::printStateAndSize() {
    string out("");
    if (loadRecord() != 0 || record_[pdrec::ScsiType] == kScsiTape)
        return out;
    uint16_t sectorSize = u16At(record_, pdrec::SectorSize);
    struct SizeLine {
        const char* label;
        uint32_t offset;
    };
    const SizeLine sizes[] = {{"Raw Size: %s", pdrec::RawSize},
                              {"Non Coerced Size: %s", pdrec::NonCoercedSize},
                              {"Coerced Size: %s", pdrec::CoercedSize}};
    for (const SizeLine& line : sizes) {
        // Each size is a 64-bit block count kept as two 32-bit words, low word first. It prints
        // both as KB text and as a hex sector count.
        uint64_t blocks = static_cast<uint64_t>(u32At(record_, line.offset)) |
                          (static_cast<uint64_t>(u32At(record_, line.offset + 4)) << 32);
        char text[NUMBER_TEXT_LEN];
        formatSizeKb(sizeKb(blocks, sectorSize), text);
        appendf(out, line.label, text);
        appendf(out, " [0x%llx Sectors]\n", static_cast<unsigned long long>(blocks));
    }
    out += string("Sector Size: ");
    appendf(out, " %d\n", sectorSize);
    Adapter* adapter = getAdapter();
    uint8_t supported = 0;
    if (adapter && adapter->isEmulatedDriveSupported(&supported) == 0 && supported) {
        out += string("Logical Sector Size: ");
        appendf(out, " %d\n", sectorSize);
        out += string("Physical Sector Size: ");
        // The physical sector size is the sector size shifted by the record's exponent: 512
        // shifted by 3 gives 4096.
        appendf(out, " %d\n", sectorSize << record_[pdrec::PhysicalSectorShift]);
    }
    appendf(out, "%s%s\n", "Firmware state: ", stateName().c_str());
    supported = 0;
    // The spare lines appear only when the adapter supports emergency spares, no configuration
    // state overrides the record, and bit 1 of the record's config-use byte is set.
    if (adapter && adapter->isEmergencySpareSupported(&supported) == 0 && supported == 1 && configState_ == 0xFFFF &&
        (record_[pdrec::ConfigUse] & 0x02)) {
        appendf(out, "Commissioned Spare : %s\n", (record_[pdrec::PiFlags] & 0x80) ? "Yes" : "No");
        appendf(out, "Emergency Spare : %s\n", (record_[pdrec::SpareFlags] & 0x01) ? "Yes" : "No");
    }
    appendf(out, "%s", "Device Firmware Level: ");
    appendPrintable(out, record_ + pdrec::Inquiry + 32, 4);
    appendf(out, "\n%s%d\n", "Shield Counter: ", record_[kRecShieldCounter]);
    const uint8_t* diag = record_ + kRecDiagnostics;
    // Diagnostics time: the year as 16 bits, then month (0: never run), day, hour, minute, second.
    if (diag[2] == 0)
        appendf(out, "%s %s\n", "Successful diagnostics completion on : ", "N/A");
    else
        appendf(out, "%s %d%s%d%s%d%s %d%s%d%s%d\n", "Successful diagnostics completion on (MM-DD-YYYY): ", diag[2],
                "-", diag[3], "-", u16At(diag, 0), " ", diag[4], ":", diag[5], ":", diag[6]);
    // The path count is clamped so that no SAS address is read past the addresses the record
    // holds.
    uint8_t paths = record_[pdrec::PathCount];
    if (paths > kRecordedPaths)
        paths = kRecordedPaths;
    for (uint8_t i = 0; i < paths; ++i) {
        uint64_t address = static_cast<uint64_t>(u32At(record_, pdrec::SasAddresses + 8 * i)) |
                           (static_cast<uint64_t>(u32At(record_, pdrec::SasAddresses + 8 * i + 4)) << 32);
        appendf(out, "SAS Address(%d): 0x%llx\n", i, static_cast<unsigned long long>(address));
    }
    uint8_t morePhys = 0;
    // The port line appears only when the adapter answers the query. With 8 phys or fewer, the
    // byte is a bitmask: 0x05 prints "0 2 ". Otherwise its low and high nibbles are the ports of
    // path 0 and path 1, each printed only when that path's SAS address is nonzero.
    if (adapter && adapter->isMoreThan8PhysSupported(&morePhys) == 0) {
        out += string("Connected Port Number: ");
        uint8_t ports = record_[kRecPorts];
        if (morePhys == 0) {
            for (int i = 0; i < 8; ++i)
                if ((ports >> i) & 1)
                    appendf(out, "%d ", i);
        } else {
            const uint8_t* sas = record_ + pdrec::SasAddresses;
            if (u32At(sas, 0) || u32At(sas, 4))
                appendf(out, "%d(path0) ", ports & 0x0F);
            if (u32At(sas, 8) || u32At(sas, 12))
                appendf(out, "%d(path1) ", ports >> 4);
        }
        out += string("\n");
    }
    out += string("Inquiry Data: ");
    uint8_t fruFound = 0;
    // 12 bytes, the size getDriveFruInfo copies. They start as blanks so that bytes left unwritten
    // print as spaces.
    char fru[12];
    memset(fru, ' ', sizeof fru);
    out += inquiryText(&fruFound, fru);
    if (fruFound) {
        out += string("\n");
        out += string("Vyl FRU/CRU: ");
        appendPrintable(out, reinterpret_cast<const uint8_t*>(fru), sizeof fru);
    }
    // The text ends on the inquiry data (or the FRU) without a line end: the facade closes it.
    return out;
}

// Returns empty text for a tape drive or when the record cannot be loaded. Bits 0 to 5 of the
// security byte give FDE capable, FDE enabled, secured, locked, secured by a foreign key, and
// needs key-manager attention.
string PdDataTgo::printSecurityAndLink() {
    string out("");
    if (loadRecord() != 0 || record_[pdrec::ScsiType] == kScsiTape)
        return out;
    uint8_t security = record_[pdrec::Security];
    appendf(out, "FDE Capable: %s\n", (security & 0x01) ? "Capable" : "Not Capable");
    appendf(out, "FDE Enable: %s\n", (security & 0x02) ? "Enable" : "Disable");
    appendf(out, "Secured: %s\n", (security & 0x04) ? "Secured" : "Unsecured");
    appendf(out, "Locked: %s\n", (security & 0x08) ? "Locked" : "Unlocked");
    appendf(out, "Needs EKM Attention: %s\n", (security & 0x20) ? "Yes" : "No");
    out += string("Foreign State: ");
    // A drive is shown as foreign only when no configuration state overrides the record and the
    // record's foreign bit is set.
    if (configState_ == 0xFFFF && (record_[pdrec::ConfigUse] & pdrec::kConfigForeign)) {
        appendf(out, "%s", "Foreign \n");
        appendf(out, "Foreign Secure: %s\n",
                (security & 0x10) ? "Drive is secured by a foreign lock key"
                                  : "Drive is not secured by a foreign lock key");
    } else {
        appendf(out, "%s", "None \n");
    }
    appendf(out, "Device Speed: %s \n", speedName(record_[pdrec::DeviceSpeed]));
    appendf(out, "Link Speed: %s \n", speedName(record_[pdrec::LinkSpeed]));
    appendf(out, "Media Type: %s\n", record_[pdrec::MediaType] ? "Solid State Device" : "Hard Disk Device");
    if (record_[pdrec::NotSupported])
        out += string("Drive:  Not Supported\n");
    else if (record_[pdrec::NotCertified])
        out += string("Drive:  Not Certified\n");
    Adapter* adapter = getAdapter();
    uint8_t supported = 0;
    // The record's temperature is used when the adapter supports it and the value is neither 0 nor
    // 0xFF. Otherwise a drive that is not spun up prints N/A without a query, and a spun-up drive
    // uses byte 9 of its temperature log page, where 0 means no reading. Fahrenheit is C times 1.8
    // plus 32, so 40 C gives 104.00 F.
    uint8_t temperature = record_[pdrec::Temperature];
    if (adapter && adapter->isPdTemperatureSupported(&supported) == 0 && supported == 1 && temperature != 0 &&
        temperature != 0xFF) {
        appendf(out, "Drive Temperature :%dC (%.2f F)\n", temperature, temperature * 1.8f + 32);
    } else if (record_[pdrec::PowerState] != 0) {
        out += string("Drive Temperature : N/A\n");
    } else {
        uint8_t page[32];
        memset(page, 0, sizeof page);
        if (readTemperatureLogPage(page) == 0 && page[9] != 0)
            appendf(out, "Drive Temperature :%dC (%.2f F)\n", page[9], page[9] * 1.8f + 32);
        else
            out += string("Drive Temperature : N/A\n");
    }
    // In the PI byte, bit 4 is eligibility, bit 3 means formatted for PI, bits 0 to 2 are the PI
    // type and bit 5 is NCQ. Bit 7, the commissioned spare flag, is read in the state report.
    uint8_t pi = record_[pdrec::PiFlags];
    if (pi & 0x10) {
        out += string("PI Eligibility:  Yes \n");
        appendf(out, "Number of bytes of user data in LBA: %u \n", u16At(record_, pdrec::SectorSize));
    } else {
        out += string("PI Eligibility:  No \n");
    }
    if (pi & 0x08)
        out += string("Drive is formatted for PI information:  Yes \n");
    else
        out += string("Drive is formatted for PI information:  No\n");
    if ((pi & 0x07) == 0)
        appendf(out, "PI: %s\n", "No PI");
    else
        appendf(out, "PI: PI with type %d\n", pi & 0x07);
    if (record_[kRecInterface] == kInterfaceSata) {
        if (adapter && adapter->isPdNcqSettingSupported())
            appendf(out, "Drive's NCQ setting : %s\n", (pi & 0x20) ? "Enabled" : "Disabled");
        else
            appendf(out, "Drive's NCQ setting : %s\n", "N/A");
    }
    uint8_t paths = record_[pdrec::PathCount];
    if (paths > kRecordedPaths)
        paths = kRecordedPaths;
    // Each of the low four bits marks the path with that index as passive, and a passive port
    // shows the passive speed. An active port 1, when no path is passive, also shows the speed at
    // kRecPassiveSpeed; every other active port shows the link speed.
    uint8_t passive = record_[pdrec::PathFlags] & 0x0F;
    for (uint8_t i = 0; i < paths; ++i) {
        appendf(out, "Port-%d :\n", i);
        uint8_t speed;
        if ((passive >> i) & 1) {
            appendf(out, "Port status: %s\n", "Passive");
            speed = record_[kRecPassiveSpeed];
        } else {
            appendf(out, "Port status: %s\n", "Active");
            speed = i == 1 && passive == 0 ? record_[kRecPassiveSpeed] : record_[pdrec::LinkSpeed];
        }
        out += string("Port's Linkspeed: ");
        appendf(out, "%s \n", speedName(speed));
    }
    appendf(out, "Drive has flagged a S.M.A.R.T alert : %s\n",
            u32At(record_, pdrec::PredictiveFailures) ? "Yes" : "No");
    // The vendor, product and revision texts come from the record. The versions come from the
    // bridge log page, read by the record's device id, and those lines are left out when the page
    // cannot be read. The %.12s and %.8s bounds stop each read at the field width even without a
    // terminating zero.
    if (record_[pdrec::Bridge]) {
        out += string("SasSataBridge Vendor :  ");
        appendPrintable(out, record_ + kRecBridgeVendor, 8);
        out += string("\nSasSataBridge Product Id :  ");
        appendPrintable(out, record_ + kRecBridgeProduct, 8);
        out += string("\nSasSataBridge Product Revision Level :  ");
        appendPrintable(out, record_ + kRecBridgeRevision, 8);
        uint8_t page[158];
        memset(page, 0, sizeof page);
        if (readBridgeLogPage(page, u16At(record_, pdrec::DeviceId)) == 0) {
            // The versions are shown as raw characters, as the bridge reports them.
            appendf(out, "%s%.12s", "\nSasSataBridge FW Version: ", reinterpret_cast<const char*>(page + 0x7E));
            appendf(out, "%s%.12s", "\nSasSataBridge BTLDR Ver: ", reinterpret_cast<const char*>(page + 0x8A));
            appendf(out, "%s%.8s", "\nSasSataBridge CFG Ver: ", reinterpret_cast<const char*>(page + 0x96));
        }
    }
    // Bit 7 of the path flags marks a wide-port capable drive.
    if (record_[pdrec::PathFlags] & 0x80)
        out += string("Wide Port Capable\n");
    // The report closes with a blank line after its last line.
    out += string("\n\n");
    return out;
}
