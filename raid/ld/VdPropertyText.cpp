// The property text of one logical drive: one form for an SSD caching volume, one for every
// other logical drive. The reports print it unchanged.
#include "raid/ld/VdPropertyText.h"

#include "raid/adapter/Adapter.h"
#include "raid/manager/ConfigRecords.h"
#include "raid/manager/RaidManager.h"
#include "raid/ld/VdDataTgo.h"
#include "controller/Controller.h"
#include "controller/LeBytes.h"
#include "core/SizeFormat.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

namespace {

// Byte 11 of the OEM switches: the association list must be readable for the text to be shown.
const uint32_t kAssociationListRequired = 11;
// Controller information: bit 1 of this byte marks an SSD cache that caches writes too.
const uint32_t kSscWriteCacheByte = 0x5F9;

namespace progress {
// The progress record holds a bit mask of running operations at offset 0. From offset 4 it holds
// one 4-byte pair per operation: a 16-bit completion fraction, then 16-bit elapsed seconds. Bit
// N's pair starts at 4 + 4N, so bit 2's pair starts at 12.
enum : uint32_t { Active = 0x00, Pairs = 0x04, PairSize = 4 };
}

// The association list: count at 4, one target-id byte per entry from 0x0B.
const uint32_t kAssociationCount = 0x04;
// The target bytes start at 0x0B, so entry i is at byte 11 + i. This value also sizes the empty
// list in print, which lets the count at offset 4 be read inside it.
const uint32_t kAssociationTargets = 0x0B;

// Formats into a 512-byte buffer. vsnprintf cuts a longer line to 511 characters without reporting
// it, and the cut part is appended as it is.
void appendf(string& text, const char* format, ...) {
    char line[512];
    va_list ap;
    va_start(ap, format);
    vsnprintf(line, sizeof line, format, ap);
    va_end(ap);
    text += line;
}

// Gives every size and strip figure of the text the shared size format of a KB count.
string kbText(uint64_t kb) {
    char buffer[NUMBER_TEXT_LEN];
    formatSizeKb(kb, buffer);
    return string(buffer);
}

const char* yesNo(bool value) { return value ? "Yes" : "No"; }

struct ProgressRow {
    const char* format;
};
// The row index is the bit number in the progress mask: bit 0 is check consistency, 1 background
// and 2 foreground initialization, 3 reconstruction. There are four rows, which matches the 0x0F
// mask in progressLines.
const ProgressRow kProgressRows[] = {
    {"  Check Consistency        : Completed %d%%, Taken %d min.\n"},
    {"  Background Initialization: Completed %d%%, Taken %d min.\n"},
    {"  Foreground Initialization: Completed %d%%, Taken %d min.\n"},
    {"  Reconstruction           : Completed %d%%, Taken %d min.\n"},
};

// An adapter capability; a query that fails counts as absent.
bool adapterHas(Adapter* adapter, int (Adapter::*query)(uint8_t*)) {
    // The value starts at 0, so a query that fails or leaves it untouched reads as absent. A null
    // adapter also reads as absent.
    uint8_t value = 0;
    return adapter && (adapter->*query)(&value) == 0 && value != 0;
}

} // namespace

namespace vdtext {

const char* stateWord(uint8_t state) {
    switch (state) {
        case 0: return "Offline";
        case 1: return "Partially Degraded";
        case 2: return "Degraded";
        default: return "Optimal";
    }
}

// Bit 0 chooses write back. Bits 2-3 both set give ReadAdaptive, 0x04 alone gives ReadAhead, and
// anything else gives none. Bits 5-6 must both be set for Cached. For example, 0x7D reads
// "WriteBack, ReadAdaptive, Cached, Write Cache OK if Bad BBU", and 0x20 reads "WriteThrough,
// ReadAheadNone, Direct, No Write Cache if Bad BBU".
string cachePolicyWords(uint8_t policy) {
    string words((policy & 0x01) ? "WriteBack, " : "WriteThrough, ");
    uint8_t read = policy & 0x0C;
    words += read == 0x0C ? "ReadAdaptive, " : read == 0x04 ? "ReadAhead, " : "ReadAheadNone, ";
    words += (policy & 0x60) == 0x60 ? "Cached, " : "Direct, ";
    words += (policy & 0x10) ? "Write Cache OK if Bad BBU" : "No Write Cache if Bad BBU";
    return words;
}

// Codes 1 and 5 both read Automatic. An unlisted code gives the empty word, so its line ends right
// after the colon and blank.
const char* powerSavingWord(uint8_t policy, bool maxWithoutCacheSupported) {
    switch (policy) {
        case 0: return "Controller Defined";
        case 1:
        case 5: return "Automatic";
        case 2: return "Maximum";
        case 6: return maxWithoutCacheSupported ? "Maximum without caching" : "Maximum";
        case 0xFE: return "None";
        default: return "";
    }
}

const char* piTypeWord(uint8_t type) {
    static const char* const kWords[] = {
        "No PI\n",          "PI with type 1\n", "PI with type 2\n", "PI with type 3\n",    "PI with type 4\n",
        "PI with type 5\n", "PI with type 6\n", "PI with type 7\n", " Proprietary type\n",
    };
    // Codes 0-8 index the table, and code 8 carries a leading blank. Code 9 or above reads "PI
    // Unknown ".
    return type < sizeof kWords / sizeof kWords[0] ? kWords[type] : "PI Unknown \n";
}

const char* defaultAccessWord(uint8_t policy) {
    // Here any code but 2 or 3, including 1, reads Read/Write. The current-access words below map
    // only 0 that way.
    return policy == 3 ? "Blocked" : policy == 2 ? "Read Only" : "Read/Write";
}

const char* currentAccessWord(uint8_t policy) {
    switch (policy) {
        case 0: return "Read/Write";
        case 2: return "Read Only";
        case 3: return "Blocked";
        // Code 1 and any unlisted code read as a single blank.
        default: return " ";
    }
}

const char* diskCacheWord(uint8_t policy) {
    // Code 0 is the disk's default, 1 is enabled, and every other code is disabled.
    return policy == 0 ? "Disk's Default" : policy == 1 ? "Enabled" : "Disabled";
}

const char* encryptionWord(uint8_t type) {
    switch (type) {
        case 0: return "None";
        case 1: return "FDE";
        case 2: return "Controller Based";
        default: return "Unknown";
    }
}

uint64_t sizeKb(uint64_t blocks, uint16_t sectorSize) {
    // A sector size of 0 or 512 means two sectors per KB, so 1000 blocks give 500 KB. Other sizes
    // multiply by the KB per sector, so 1000 blocks of 4096 bytes give 4000 KB.
    if (sectorSize == 0 || sectorSize == 512)
        return blocks / 2;
    return blocks * (sectorSize / 1024);
}

string sizeText(uint64_t blocks, uint16_t sectorSize) { return kbText(sizeKb(blocks, sectorSize)); }

string stripText(uint8_t code, uint16_t sectorSize) {
    if (code == 0)
        return string("512Bytes");
    // The unit is sectors of 512 bytes per drive sector: 512 gives 1 and 4096 gives 8. Code 7 on
    // 512-byte sectors gives 1 << 6 = 64 KB, and on 4096-byte sectors 8 << 6 = 512 KB.
    uint64_t unit = (sectorSize == 0 ? 512 : sectorSize) / 512;
    // A code beyond any real strip size must not shift past the width of the figure.
    unsigned shift = code - 1u;
    return kbText(shift < 48 ? unit << shift : 0);
}

string progressLines(const uint8_t* record) {
    string lines;
    uint32_t active = u32At(record, progress::Active);
    // Only the four low bits name operations shown here. With none of them set, not even the
    // heading is returned.
    if ((active & 0x0F) == 0)
        return lines;
    lines += "Ongoing Progresses:\n";
    for (unsigned bit = 0; bit < sizeof kProgressRows / sizeof kProgressRows[0]; ++bit) {
        if (!(active & (1u << bit)))
            continue;
        uint32_t at = progress::Pairs + bit * progress::PairSize;
        uint32_t done = u16At(record, at);
        uint32_t seconds = u16At(record, at + 2);
        // The fraction is out of 65535, and done * 100 cannot overflow 32 bits. For example, 32768
        // gives 50%, and 119 seconds give 1 min because the division truncates.
        appendf(lines, kProgressRows[bit].format, static_cast<int>(done * 100 / 65535), static_cast<int>(seconds / 60));
    }
    return lines;
}

} // namespace vdtext

// The preparation reads everything the text needs; any failure there gives the empty text. The
// OEM switches and the controller information come from the adapter, which reads each once per
// run however many logical drives are shown.
string VdDataTgo::print() {
    string empty("");
    // All three reads must succeed before any line is built, because both text forms index the
    // info record, properties and parameters unchecked.
    if (loadInfoRecord() != 0 || attachProperties() != 0 || attachParameters() != 0)
        return empty;
    RaidManager* manager = getController() ? RaidManager::getInstance(getController()) : nullptr;
    Adapter* adapter = nullptr;
    if (!manager || manager->getAdapter(&adapter) != 0 || !adapter)
        return empty;
    const uint8_t* oem = nullptr;
    if (adapter->getOemSwitches(&oem) != 0 || !oem)
        return empty;
    // No cache of this controller is associated with a drive it has not imported, and the list
    // read by a foreign drive's target id would be a local drive's.
    static const uint8_t kNoAssociations[kAssociationTargets] = {0};
    // The empty list is 11 bytes, so its count at offset 4 lies inside it and reads 0. A foreign
    // drive therefore shows "None" and "No", not "Unknown".
    const uint8_t* associations = kNoAssociations;
    uint8_t* read = nullptr;
    if (!foreign_) {
        void* list = nullptr;
        if (getCacheAssociations(&list) == 0)
            read = static_cast<uint8_t*>(list);
        else if (oem[kAssociationListRequired] != 0)
            return empty;
        // When the read failed and the OEM switch allows it, this leaves associations null. Both
        // text forms then print "Unknown" instead of a list.
        associations = read;
    }
    uint32_t associated = associations ? u32At(associations, kAssociationCount) : 0;

    // parameters_ begins at the Parameters entry, so entry offsets are rebased before indexing.
    // Sscd value 1 selects the caching-volume form.
    string text = parameters_[ldrec::Sscd - ldrec::Parameters] == 1 ? sscdText(associations, associated)
                                                                    : plainText(adapter, associations, associated);
    // Both text forms read the list through associations, which points into read. So the list can
    // only be released after the text is complete. For a foreign drive, read is still null here.
    delete[] read;
    return text;
}

string VdDataTgo::entryName() const {
    // The name field is NameWidth bytes with no terminator of its own, so one more byte is added
    // and zeroed. A NUL inside the field ends the name early.
    char name[ldrec::NameWidth + 1];
    memcpy(name, properties_ + ldrec::Name, ldrec::NameWidth);
    name[ldrec::NameWidth] = 0;
    return string(name);
}

string VdDataTgo::sscdText(const uint8_t* associations, uint32_t associated) {
    // The three lookups' statuses are ignored. A failed one leaves its figure at 0, so the text
    // shows level 0 or size 0 instead of failing.
    uint8_t level = 0;
    getRaidLevel(&level);
    uint16_t sectorSize = 0;
    getDriveSectorSize(&sectorSize);
    uint64_t blocks = 0;
    getSizeFromInfo(&blocks);

    string text("Virtual Drive Type    : VeltaMore \n");
    appendf(text, "Name          : %s\n", entryName().c_str());
    appendf(text, "RAID Level        : Primary-%d, ", level);
    appendf(text, "Secondary-%d\n", parameters_[ldrec::SecondaryRaidLevel - ldrec::Parameters]);
    text += "State             :";
    appendf(text, " %s\n", vdtext::stateWord(parameters_[ldrec::State - ldrec::Parameters]));
    appendf(text, "Size          : %s\n", vdtext::sizeText(blocks, sectorSize).c_str());
    text += "Target Id of the Associated LDs : ";
    // Each target is written as "N,". With targets 3 and 5 the line reads "3,5," before its last
    // character is replaced, giving "3,5" and a line end. associated is 0 when the list is null,
    // so this loop never reads through a null list.
    for (uint32_t i = 0; i < associated; ++i)
        appendf(text, "%d,", associations[kAssociationTargets + i]);
    // An unread list is no empty one.
    if (!associations)
        text += "Unknown ";
    else if (associated == 0)
        text += "None ";
    // The trailing comma (or blank) gives way to the line end.
    text[text.length() - 1] = '\n';
    appendf(text, "Default Cache Policy  : %s\n",
            vdtext::cachePolicyWords(properties_[ldrec::DefaultCachePolicy]).c_str());
    appendf(text, "Current Cache Policy  : %s\n",
            vdtext::cachePolicyWords(properties_[ldrec::CurrentCachePolicy]).c_str());
    return text;
}

string VdDataTgo::plainText(Adapter* adapter, const uint8_t* associations, uint32_t associated) {
    // The rebased pointer must only be indexed with offsets at or past Parameters.
    const uint8_t* p = parameters_ - ldrec::Parameters; // so that entry offsets index it directly
    uint16_t sectorSize = 0;
    getDriveSectorSize(&sectorSize);
    uint8_t strip = p[ldrec::StripSize];
    // A strip code needs a sector size. An unread size with a nonzero code is taken as 512 for the
    // strip, size and sector-size lines alike. With code 0 the size stays 0, and the size still
    // counts two sectors per KB.
    if (strip != 0 && sectorSize == 0)
        sectorSize = 512;
    string stripWords = vdtext::stripText(strip, sectorSize);
    uint8_t level = 0;
    getRaidLevel(&level);

    string text;
    appendf(text, "Name                :%s\n", entryName().c_str());
    appendf(text, "RAID Level          : Primary-%d, ", level);
    appendf(text, "Secondary-%d, RAID Level Qualifier-%d\n", p[ldrec::SecondaryRaidLevel], p[ldrec::RaidQualifier]);

    bool sizeOnly = (infoRecord_[ldrec::SizeOnly] & 1) != 0;
    // A level without redundancy words here (one this tool cannot create) still shows its state,
    // policies and operations: only its redundancy line is left out, and its size is the
    // record's own figure.
    bool redundancyKnown = level == 0 || level == 1 || level == 5 || level == 6;
    uint64_t size = 0, redundancy = 0;
    // The data and redundancy sizes are asked for only on a known level without the size-only
    // flag. Only that query's failure empties the whole text; the other lookups leave zeros.
    if (sizeOnly || !redundancyKnown)
        getSizeFromInfo(&size);
    else if (getDataAndRedundancySize(&size, &redundancy) != 0)
        return string("");
    uint16_t physicalShift = 0;
    getDrivePhysicalSectorShift(&physicalShift);

    appendf(text, "Size                : %s\n", vdtext::sizeText(size, sectorSize).c_str());
    appendf(text, "Sector Size         : %d\n", sectorSize);
    if (adapterHas(adapter, &Adapter::isEmulatedDriveSupported))
        text += physicalShift ? "Is VD emulated      : Yes\n" : "Is VD emulated      : No\n";
    if (!sizeOnly) {
        switch (level) {
            // Level 0 prints a literal 0 parity. A level without redundancy words falls through to
            // default and prints nothing.
            case 0: text += "Parity Size         : 0\n"; break;
            case 1:
                appendf(text, "Mirror Data         : %s\n", vdtext::sizeText(redundancy, sectorSize).c_str());
                break;
            case 5:
            case 6:
                appendf(text, "Parity Size         : %s\n", vdtext::sizeText(redundancy, sectorSize).c_str());
                break;
            default: break;
        }
    }
    appendf(text, "State               : %s\n", vdtext::stateWord(p[ldrec::State]));
    appendf(text, "Strip Size          : %s\n", stripWords.c_str());
    uint8_t depth = p[ldrec::SpanDepth];
    // Two or more spans switch the label to per-span wording, though the figure is the same byte.
    appendf(text, depth >= 2 ? "Number Of Drives per span:%d\n" : "Number Of Drives    : %d\n",
            p[ldrec::DrivesPerSpan]);
    appendf(text, "Span Depth          : %d\n", depth);
    appendf(text, "Default Cache Policy: %s\n",
            vdtext::cachePolicyWords(properties_[ldrec::DefaultCachePolicy]).c_str());
    appendf(text, "Current Cache Policy: %s\n",
            vdtext::cachePolicyWords(properties_[ldrec::CurrentCachePolicy]).c_str());
    uint8_t access = properties_[ldrec::AccessPolicy];
    uint8_t currentAccess = p[ldrec::CurrentAccessPolicy];
    appendf(text, "Default Access Policy: %s\n", vdtext::defaultAccessWord(access));
    appendf(text, "Current Access Policy: %s\n", vdtext::currentAccessWord(currentAccess));
    // The reason line appears only for a volume that is not itself a cache, whose current access
    // is blocked while its default is not, and whose cache-offline byte is 1.
    if (p[ldrec::Sscd] == 0 && currentAccess == 3 && access != 3 && p[ldrec::SscdOffline] == 1)
        text += "Reason for difference in Access Policy: Associated VeltaMore - SSD Caching virtual drive is offline\n";
    appendf(text, "Disk Cache Policy   : %s\n", vdtext::diskCacheWord(properties_[ldrec::DiskCachePolicy]));
    if (p[ldrec::PreservedCache] != 0)
        text += "Preserved Cache Data: Yes\n";
    text += vdtext::progressLines(infoRecord_ + ldrec::Progress);
    appendf(text, "Encryption Type     : %s\n", vdtext::encryptionWord(p[ldrec::Encryption]));
    if (adapterHas(adapter, &Adapter::isLdPowerSavingSupported)) {
        // This capability changes only the wording of policy code 6.
        bool noCache = adapterHas(adapter, &Adapter::isMaxPowerSavingWithoutCacheSupported);
        uint8_t capabilities = p[ldrec::PowerCapabilities];
        appendf(text, "Default Power Savings Policy: %s\n",
                vdtext::powerSavingWord(properties_[ldrec::PowerSavingPolicy], noCache));
        appendf(text, "Current Power Savings Policy: %s\n",
                vdtext::powerSavingWord(properties_[ldrec::CurrentPowerSavingPolicy], noCache));
        // The three capability bits are 0 for spin-up within a minute, 1 for T10 power conditions,
        // and 2 for maximum saving with cached writes.
        appendf(text, "Can spin up in 1 minute: %s\n", yesNo(capabilities & 1));
        appendf(text, "LD has drives that support T10 power conditions: %s\n", yesNo(capabilities & 2));
        appendf(text, "LD's IO profile supports MAX power savings with cached writes: %s\n", yesNo(capabilities & 4));
    }
    if (adapterHas(adapter, &Adapter::isLdBbmSupported))
        appendf(text, "Bad Blocks Exist: %s\n", yesNo(p[ldrec::BadBlocks] != 0));
    if (adapterHas(adapter, &Adapter::isPiSupported))
        appendf(text, "PI type: %s\n", vdtext::piTypeWord(p[ldrec::PiType]));
    // A cached drive's answer carries its own line end and, where the controller information is
    // readable, a second line naming the cache type.
    appendf(text, "Is VD Cached: %s\n", cachedText(adapter, associations, associated).c_str());
    return text;
}

string VdDataTgo::cachedText(Adapter* adapter, const uint8_t* associations, uint32_t associated) {
    // The list could not be read (and the controller does not need it): that is no "No".
    if (!associations)
        return string("Unknown");
    for (uint32_t i = 0; i < associated; ++i) {
        // Entries are compared with this drive's target id, and the first match decides.
        if (associations[kAssociationTargets + i] != ldTargetId())
            continue;
        string cached("Yes\n");
        const uint8_t* info = nullptr;
        // Bit 1 of the byte at 0x5F9 marks a cache that takes writes as well. Without the
        // controller information only "Yes" and its line end are returned.
        if (adapter->getControllerInfoRecord(&info) == 0 && info)
            cached += (info[kSscWriteCacheByte] & 0x02) ? "Velta More Type : Read and Write"
                                                        : "Velta More Type : Read Only";
        return cached;
    }
    return string("No");
}
