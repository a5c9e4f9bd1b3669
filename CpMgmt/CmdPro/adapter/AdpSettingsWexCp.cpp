// -AdpSettings -Read -f FILE -aN: programs the controller's default-settings block from a file
// of KEY=VALUE lines. The file applies all or nothing: the block goes back to the controller once,
// and only when every value lay in its range. Only controllers of the OEM that ships this
// command take it; -Write is not offered.
#include "CpMgmt/CmdPro/common/AdapterCpSupport.h"
#include "CpMgmt/CmdPro/common/CpKeys.h"
#include "CpMgmt/CmdPro/common/DriveReport.h"
#include "CpMgmt/CmdPro/common/ReportFile.h"
#include "CpMgmt/CmdPro/common/SettingsFile.h"
#include "CpMgmt/CommandProcessor.h"
#include "CpMgmt/CpController.h"
#include "controller/Controller.h"
#include "controller/LeBytes.h"
#include "controller/Opcodes.h"
#include "core/CtMessage.h"
#include "core/FileIO.h"
#include "core/Logs.h"
#include "core/MessageCatalog.h"
#include "frontend/ParsedObjectsAdapter.h"
#include "frontend/TokenCodes.h"
#include "raid/adapter/Adapter.h"
#include "raid/adapter/AdapterRecords.h"

#include <string.h>

using namespace settingsfile;

// process checks the adapter's OEM and refuses -Write; applySettingsFile then reads the current
// block and the controller information, edits block_ line by line and writes it back once.
class AdpSettingsWexCp : public CommandProcessor {
public:
    AdpSettingsWexCp() { memset(block_, 0, sizeof block_); }
    int process(CpController* context, ParsedObject* command) override;
    static CommandProcessor* create(unsigned short key) { return createForAcceptedKey<AdpSettingsWexCp>(key); }
    static ArrayList<unsigned short>* commandIds() { return newCodeList({TOKEN_ADPSETTINGS}); }

private:
    int applySettingsFile(CpController* context, AdpSettingsPo* po, Adapter* adapter);

    // Holds the current default-settings record; applyKey edits it in place, so keys absent from
    // the file keep their current values.
    uint8_t block_[defaults::Size];
};

namespace {

CpRegistration<AdpSettingsWexCp> gAdpSettingsWexCpRegistration;

const char* const kLogSource = "CpMgmt/CmdPro/AdpSettingsWexCp";

enum : unsigned int {
    // Printed with the offending key, or with an empty string when the controller refused the
    // block.
    MsgProgramFailed = 0x31e02,
};

// The OEM whose controllers take a settings file.
const int32_t kSettingsFileOemId = 8;
// An invalid value ends the command with this result.
const int kInvalidValue = 3;

// Where the controller information says which values some keys may take.
const uint32_t kBiosErrorModes = 0x7A6;
const int kBiosErrorModesBit = 2;

// Byte 62 of the block holds its length; zero means 64.
const uint32_t kSizeByte = 0x3E;
const uint32_t kSizeWhenZero = 64;

enum class Kind : uint8_t {
    Range,        // a byte (or 16-bit field) from min to max
    StripSize,    // from the controller's smallest to its largest strip-size code
    Zcr,          // 0, 1 or 16 to 31
    BiosOnError,  // 0, 1; 2 and 3 when the controller offers them
    SpinDownTime, // 0 changes nothing; otherwise 30 to 65535 in 16 bits
    Bits,         // bits of a byte: max is the largest value, shift the lowest bit
    SasAddress,
    Oem,     // shown, not stored
    Ignored, // hexadecimal, accepted and not stored
};

// For Range, Bits and SpinDownTime, min and max are inclusive bounds; for Bits, shift is the
// field's lowest bit. Other kinds ignore these fields.
struct Key {
    const char* name;
    Kind kind;
    uint32_t offset;
    uint32_t min;
    uint32_t max;
    uint8_t shift;
    bool secondGroup; // known only when the block is longer than 64 bytes
};

// A byte named "any" holds any value a byte holds.
const uint32_t kAny = 255;

// SMARTERENABLED and SSDSMARTERENABLED share byte 0x41 with second-group keys but are accepted at
// any block size.
const Key kKeys[] = {
    {"SASADDRESS", Kind::SasAddress, 0x00, 0, 0, 0, false},
    {"PHYPOLARITY", Kind::Range, 0x08, 0, kAny, 0, false},
    {"OEM", Kind::Oem, 0, 0, 0, 0, false},
    {"BACKGROUNDRATE", Kind::Range, 0x09, 0, 100, 0, false},
    {"STRIPESIZE", Kind::StripSize, 0x0A, 0, 0, 0, false},
    {"FLUSHTIME", Kind::Range, 0x0B, 0, 255, 0, false},
    {"WRITEBACK", Kind::Range, 0x0C, 0, 2, 0, false},
    {"READAHEAD", Kind::Range, 0x0D, 0, 2, 0, false},
    {"CACHEWHENBBUBAD", Kind::Range, 0x0E, 0, 1, 0, false},
    {"CACHEDIO", Kind::Range, 0x0F, 0, kAny, 0, false},
    {"SMARTMODE", Kind::Range, 0x10, 0, 2, 0, false},
    {"ALARMDISABLE", Kind::Range, 0x11, 0, 1, 0, false},
    {"COERCION", Kind::Range, 0x12, 0, 2, 0, false},
    {"ZCRCONFIG", Kind::Zcr, 0x13, 0, 0, 0, false},
    {"DIRTYLEDSHOWSDRIVEACTIVITY", Kind::Range, 0x14, 0, 1, 0, false},
    {"BIOSCONTINUEONERROR", Kind::BiosOnError, 0x15, 0, 0, 0, false},
    {"SPINDOWNMODE", Kind::Range, 0x16, 0, 3, 0, false},
    {"ALLOWEDDEVICETYPES", Kind::Range, 0x17, 0, kAny, 0, false},
    {"ALLOWMIXINENCLOSURE", Kind::Range, 0x18, 0, kAny, 0, false},
    {"ALLOWMIXINLD", Kind::Range, 0x19, 0, kAny, 0, false},
    {"ALLOWSATAINCLUSTER", Kind::Range, 0x1A, 0, kAny, 0, false},
    {"MAXCHAINEDENCLOSURES", Kind::Range, 0x1B, 0, kAny, 0, false},
    {"DISABLECTRLR", Kind::Range, 0x1C, 0, 1, 0, false},
    {"ENABLETARNVUE", Kind::Range, 0x1D, 0, 1, 0, false},
    {"PHYPOLARITYSPLIT", Kind::Range, 0x1E, 0, kAny, 0, false},
    {"DIRECTPDMAPPING", Kind::Range, 0x1F, 0, 1, 0, false},
    {"BIOSENUMERATELDS", Kind::Range, 0x20, 0, kAny, 0, false},
    {"RESTOREHOTSPAREONINSERTION", Kind::Range, 0x21, 0, kAny, 0, false},
    {"EXPOSEENCLOSUREDEVICES", Kind::Range, 0x22, 0, 1, 0, false},
    {"MAINTAINPDFAILHISTORY", Kind::Range, 0x23, 0, 1, 0, false},
    {"DISABLEPUNCTURING", Kind::Range, 0x24, 0, 1, 0, false},
    {"ZEROBASEDENCLENUMERATION", Kind::Range, 0x25, 0, 1, 0, false},
    {"DISABLEBOOTCLI", Kind::Range, 0x26, 0, 1, 0, false},
    {"QUADPORTCONNECTORMAP", Kind::Range, 0x27, 0, 255, 0, false},
    {"DRIVEACTIVITYLED", Kind::Range, 0x28, 0, 1, 0, false},
    {"DISABLEAUTODETECTBACKPLANE", Kind::Range, 0x29, 0, 3, 0, false},
    {"USEFDEONLY", Kind::Range, 0x2A, 0, 3, 0, false},
    {"ENABLELEDHEADERS", Kind::Range, 0x2B, 0, 1, 0, false},
    {"ALLOWSSDMIXINLD", Kind::Range, 0x2C, 0, kAny, 0, false},
    {"ALLOWMIXSSDHDDINLD", Kind::Range, 0x2D, 0, kAny, 0, false},
    {"DELAYPOST", Kind::Range, 0x2E, 0, 7, 0, false},
    {"ENABLECRASHDUMP", Kind::Range, 0x2F, 0, 1, 0, false},
    {"ENABLELDBBM", Kind::Range, 0x30, 0, 1, 0, false},
    {"ALLOWUNCERTIFIEDHDDS", Kind::Range, 0x31, 0, 1, 0, false},
    {"TREATR1EASR10", Kind::Range, 0x32, 0, 1, 0, false},
    {"MAXLDSPERARRAY", Kind::Range, 0x33, 0, 1, 0, false},
    {"FAILPDONSMARTER", Kind::Range, 0x34, 0, 1, 0, false},
    {"NONREVERTIBLESPARES", Kind::Range, 0x35, 0, 1, 0, false},
    {"DISABLEONLINECTRLRESET", Kind::Range, 0x36, 0, 1, 0, false},
    {"DISABLEPOWERSAVINGS", Kind::Range, 0x37, 0, 255, 0, false},
    {"SPINDOWNTIME", Kind::SpinDownTime, 0x38, 30, 65535, 0, false},
    {"SNAPVDSPACE", Kind::Range, 0x3A, 0, kAny, 0, false},
    {"AUTOSNAPVDSPACE", Kind::Range, 0x3B, 0, kAny, 0, false},
    {"VIEWSPACE", Kind::Range, 0x3C, 0, kAny, 0, false},
    {"ENABLEJBOD", Kind::Range, 0x3F, 0, 1, 0, false},
    {"SMARTERENABLED", Kind::Bits, 0x41, 0, 1, 6, false},
    {"SSDSMARTERENABLED", Kind::Bits, 0x41, 0, 1, 7, false},
    {"DETECTCMETIMER", Kind::Range, 0x44, 0, kAny, 0, false},
    {"SUBVENDORID", Kind::Ignored, 0, 0, 0, 0, false},
    {"SUBDEVICEID", Kind::Ignored, 0, 0, 0, 0, false},
    {"SUBOEM", Kind::Ignored, 0, 0, 0, 0, false},
    {"TTYLOGINFLASH", Kind::Bits, 0x40, 0, 1, 0, true},
    {"AUTOENHANCEDIMPORT", Kind::Bits, 0x40, 0, 1, 1, true},
    // Two bits wide: a larger value does not fit.
    {"BREAKMIRRORRAIDSUPPORT", Kind::Bits, 0x40, 0, 3, 2, true},
    {"DISABLEJOINMIRROR", Kind::Bits, 0x40, 0, 1, 4, true},
    {"ENABLEPI", Kind::Bits, 0x40, 0, 1, 5, true},
    {"PREVENTPIIMPORT", Kind::Bits, 0x40, 0, 1, 6, true},
    {"ENABLESHIELDSTATE", Kind::Bits, 0x40, 0, 1, 7, true},
    {"ENABLEDRIVEWCEFORREBUILD", Kind::Bits, 0x41, 0, 1, 0, true},
    {"ENABLEEMERGENCYSPARE", Kind::Bits, 0x41, 0, 1, 1, true},
    {"USEGLOBALSPARESFOREMERGENCY", Kind::Bits, 0x41, 0, 1, 2, true},
    {"USEUNCONFGOODFOREMERGENCY", Kind::Bits, 0x41, 0, 1, 3, true},
    {"BLOCKSSDWRITECACHECHANGE", Kind::Bits, 0x41, 0, 1, 4, true},
    {"DISABLEHII", Kind::Bits, 0x41, 0, 1, 5, true},
};

// Returns on the first name that matches. A secondGroup key on a block of 64 bytes or fewer yields
// nullptr, so it is reported exactly like an unknown name.
const Key* findKey(const char* name, uint32_t blockSize) {
    for (const Key& k : kKeys)
        if (strcmp(k.name, name) == 0)
            return k.secondGroup && blockSize <= kSizeWhenZero ? nullptr : &k;
    return nullptr;
}

// Both bounds are inclusive.
bool within(int64_t value, int64_t min, int64_t max) { return value >= min && value <= max; }

// Stores VALUE's key in BLOCK; false when the value is outside the key's range (nothing stored).
bool applyKey(const Key& k, const char* value, uint8_t* block, const uint8_t* info) {
    // The SAS address is stored as two 32-bit halves, the low half at the offset and the high half
    // four bytes later. An unparsable address counts as an invalid value.
    if (k.kind == Kind::SasAddress) {
        uint64_t address = 0;
        if (parseSasAddress(value, &address) != 0)
            return false;
        putU32(block, k.offset, static_cast<uint32_t>(address));
        putU32(block, k.offset + 4, static_cast<uint32_t>(address >> 32));
        return true;
    }
    // The OEM value is only shown; nothing is stored and the value is never rejected.
    if (k.kind == Kind::Oem) {
        CtMessage::print(MSG_TEXT, "OEM =");
        CtMessage::print(MSG_TEXT, value);
        CtMessage::print(MSG_NEWLINE);
        return true;
    }
    // The value is parsed and the result discarded, so these keys are always accepted.
    if (k.kind == Kind::Ignored) {
        hexValue(value);
        return true;
    }
    // Held in 64 bits, so a value such as 300 fails the range check instead of being cut to a byte
    // when stored.
    const int64_t n = decimalValue(value);
    switch (k.kind) {
        case Kind::Range:
            if (!within(n, k.min, k.max))
                return false;
            break;
        case Kind::StripSize:
            // The bounds come from the strip-size codes in the controller information.
            if (!within(n, u8At(info, info::MinStripSize), u8At(info, info::MaxStripSize)))
                return false;
            break;
        case Kind::Zcr:
            // Example: 1 and 20 are accepted; 2 and 40 are rejected.
            if (!within(n, 0, 1) && !within(n, 16, 31))
                return false;
            break;
        case Kind::BiosOnError:
            // Values 2 and 3 pass only when bit 2 of the information byte is set; 0 and 1 always
            // pass.
            if (!within(n, 0, 1) && !(within(n, 2, 3) && ((info[kBiosErrorModes] >> kBiosErrorModesBit) & 1)))
                return false;
            break;
        case Kind::SpinDownTime:
            // Zero returns success without writing, so the current spin-down time stays.
            if (n == 0)
                return true;
            if (!within(n, k.min, k.max))
                return false;
            // Stored in two bytes, at 0x38 and 0x39; SNAPVDSPACE begins at 0x3A.
            putU16(block, k.offset, static_cast<uint16_t>(n));
            return true;
        case Kind::Bits: {
            if (!within(n, k.min, k.max))
                return false;
            // Relies on max being all ones for the field's width. BREAKMIRRORRAIDSUPPORT: 3 << 2 =
            // 0x0C; n = 2 sets the byte to (byte & ~0x0C) | 0x08, leaving the other bits
            // unchanged.
            const uint8_t mask = static_cast<uint8_t>(k.max << k.shift);
            const uint8_t byte = u8At(block, k.offset);
            putU8(block, k.offset, static_cast<uint8_t>((byte & ~mask) | ((n << k.shift) & mask)));
            return true;
        }
        // Every kind in the table is handled above, so only a kind added later reaches this and is
        // refused.
        default: return false;
    }
    // Range, StripSize, Zcr and BiosOnError values that passed their check are stored as one byte
    // here.
    putU8(block, k.offset, static_cast<uint8_t>(n));
    return true;
}

} // namespace

// The OEM check comes before the -Write check, so an unsupported adapter is refused for either
// mode.
int AdpSettingsWexCp::process(CpController* context, ParsedObject* command) {
    AppLog::logMessage(kLogSource, __LINE__, 3, 0, 0x300);
    const uint8_t number = adapterNumberOf(context);
    AdpSettingsPo* po = dynamic_cast<AdpSettingsPo*>(command);
    if (!po || !context || !context->getController()) {
        CtMessage::print(MSG_CAST_FAILED, number, "AdpSettingsPo *");
        return -1;
    }
    Adapter* adapter = adapterOf(context, number);
    if (!adapter)
        return -1;
    // A refusal says which of the two it is: a script cannot tell them apart by the exit code.
    int32_t oemId = 0;
    // A failed OEM read ends the command with the result built by oemIdUnread, before any settings
    // are read.
    const int read = adapter->getOemId(&oemId);
    if (read != 0)
        return adaptercp::oemIdUnread(number, read);
    if (oemId != kSettingsFileOemId) {
        CtMessage::print(MSG_ADAPTER_TEXT, number, "-AdpSettings is not supported on this adapter.");
        return -1;
    }
    if (po->isWrite()) {
        CtMessage::print(MSG_ADAPTER_TEXT, number,
                         "-AdpSettings -Write is not supported; -Read programs the settings from a file.");
        return -1;
    }
    return applySettingsFile(context, po, adapter);
}

int AdpSettingsWexCp::applySettingsFile(CpController*, AdpSettingsPo* po, Adapter* adapter) {
    // The block is read first so the file only overrides the values it names.
    int status = adaptercp::copyKeptRecord(adapter, &Adapter::getDefaultSettingsRecord, block_, sizeof block_);
    if (status != 0) {
        CtMessage::print(MSG_TEXT, "\nFailed to get current setting on the adapter\n");
        AppLog::logFirmwareFailure(kLogSource, __LINE__, opcode::DefaultSettingsRead, status);
        return status;
    }
    // Example: a length byte of 0 gives 64, so the second-group keys are refused as unknown.
    const uint32_t blockSize = block_[kSizeByte] ? block_[kSizeByte] : kSizeWhenZero;

    // A local copy, used only to check StripSize and BiosOnError values.
    uint8_t info[info::Size];
    status = adaptercp::copyKeptRecord(adapter, &Adapter::getControllerInfoRecord, info, sizeof info);
    if (status != 0) {
        CtMessage::print(MSG_TEXT, "\nFailed to read controller information from adapter\n");
        AppLog::logFirmwareFailure(kLogSource, __LINE__, opcode::ControllerInfo, status);
        return status;
    }

    FileIO* files = FileIO::getInstance();
    const string fileName = po->getFileName();
    FileHandle* file = files ? files->open(fileName.c_str(), "r") : nullptr;
    if (!file) {
        CtMessage::print(reportfile::MsgOpenFailed, fileName.c_str());
        return -1;
    }
    char line[kLineBuffer];
    char invalidKey[kLineBuffer] = "";
    bool invalid = false;
    // The first invalid value ends the reading, and the rest of the file is not read. Unknown keys
    // are reported and reading continues.
    while (!invalid && files->gets(line, sizeof line, file)) {
        cutAtHash(line);
        char* save = nullptr;
        // strtok_r treats consecutive '=' as one separator, and a second '=' ends the value:
        // "WRITEBACK=1=2" gives key WRITEBACK and value 1.
        char* key = strtok_r(line, "=", &save);
        char* value = key ? strtok_r(nullptr, "=", &save) : nullptr;
        trimTrailingSpace(key);
        trimTrailingSpace(value);
        if (!key || !value || !*key || !*value)
            continue;
        upperCase(key);
        const Key* k = findKey(key, blockSize);
        if (!k) {
            CtMessage::print(MSG_INVALID_KEY, key);
            AppLog::write(kLogSource, __LINE__, LOG_MODULE_VASTRELON, LOG_LEVEL_ERROR,
                          string("Invalid Key: ") + string(key));
            continue;
        }
        if (!applyKey(*k, value, block_, info)) {
            // Copies at most one byte less than the buffer, which starts zero-filled, so the name
            // always stays terminated.
            strncpy(invalidKey, key, sizeof invalidKey - 1);
            invalid = true;
        }
    }
    files->close(file);

    // An invalid value means nothing is written, so the controller keeps its previous block.
    if (invalid) {
        CtMessage::print(MsgProgramFailed, invalidKey);
        return kInvalidValue;
    }
    // The only write: the whole block goes back in one call after every line has been accepted.
    status = adapter->writeDefaultSettings(block_);
    if (status != 0) {
        // No key is at fault: the controller refused the block.
        CtMessage::print(MsgProgramFailed, "");
        AppLog::logFirmwareFailure(kLogSource, __LINE__, opcode::DefaultSettingsWrite, status);
    }
    // Returns the controller's status, 0 on success.
    return status;
}
