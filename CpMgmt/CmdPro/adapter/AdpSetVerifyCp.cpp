// -AdpSetVerify -f FILE -aN: compares the controller's manufacturing records (feature switches,
// default settings, PCI identity) with a file of KEY=VALUE lines and names every key whose value
// differs. Nothing on the controller changes.
#include "CpMgmt/CmdPro/common/ReportFile.h"
#include "CpMgmt/CmdPro/common/AdapterCpSupport.h"
#include "CpMgmt/CmdPro/common/CpKeys.h"
#include "CpMgmt/CmdPro/common/DriveReport.h"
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

namespace {
// Byte count copied from the adapter's OEM switch record; the keys of the Feature record read
// offsets 0 to 14 of it.
const uint32_t kFeatureSize = 24;
// Four 16-bit identifiers at offsets 0, 2, 4 and 6, as the Pci keys in the key table read them.
const uint32_t kPciIdentitySize = 8;
} // namespace

// process must fill the three member buffers from the controller before compareSettings reads the
// file against them; compareSettings reads only those buffers and never the controller.
class AdpSetVerifyCp : public CommandProcessor {
public:
    // Zeroed so that a buffer is never read uninitialized.
    AdpSetVerifyCp() {
        memset(defaults_, 0, sizeof defaults_);
        memset(pci_, 0, sizeof pci_);
        memset(features_, 0, sizeof features_);
    }
    // Every parsed object is treated as a report, since the command only reads from the
    // controller.
    bool isReport(const ParsedObject&) const override { return true; }
    int process(CpController* context, ParsedObject* command) override;
    static CommandProcessor* create(unsigned short key) { return createForAcceptedKey<AdpSetVerifyCp>(key); }
    static ArrayList<unsigned short>* commandIds() { return newCodeList({TOKEN_ADPSETVERIFY}); }

private:
    // Compares each usable line of the file with the filled buffers; recordSize decides whether
    // sizeLimited keys are accepted.
    int compareSettings(AdpSetVerifyPo* po, uint32_t recordSize);

    uint8_t defaults_[defaults::Size];
    uint8_t pci_[kPciIdentitySize];
    uint8_t features_[kFeatureSize];
};

namespace {

CpRegistration<AdpSetVerifyCp> gAdpSetVerifyCpRegistration;

const char* const kLogSource = "CpMgmt/CmdPro/AdVrfyCp";

// Byte 62 of the defaults record holds the record's length. No key reads this byte: the table
// skips from 60 to 63.
const uint32_t kSizeByte = 0x3E;
// A zero length byte is read as 64 bytes. Keys marked sizeLimited need a length above this.
const uint32_t kSizeWhenZero = 64;

// Chooses which member buffer a key's offset indexes.
enum class Record : uint8_t { Pci, Feature, Defaults };

enum class Field : uint8_t {
    Byte,  // decimal
    Word,  // decimal, 16 bits
    Bits,  // decimal, the bits under MASK shifted down
    PciId, // hexadecimal, 16 bits
    Oem,   // an OEM name or number
};

struct Key {
    const char* name;
    Record record;
    // Byte offset into the buffer chosen by record.
    uint32_t offset;
    Field field;
    uint8_t mask; // Bits: the field's bits in place
    const char* label;
    bool sizeLimited; // known only when the defaults record is longer than 64 bytes
};

// Searched linearly by exact, uppercase name. For Bits keys, each mask's set bits mark the field
// inside its byte, so 0x0C is a two-bit field starting at bit 2.
const Key kKeys[] = {
    {"SUBVENDORID", Record::Pci, 0, Field::PciId, 0, "subVendorId\n", false},
    {"SUBDEVICEID", Record::Pci, 2, Field::PciId, 0, "subDeviceId\n", false},
    {"VENDORID", Record::Pci, 4, Field::PciId, 0, "VendorId\n", false},
    {"DEVICEID", Record::Pci, 6, Field::PciId, 0, "DeviceId\n", false},
    {"OEM", Record::Feature, 0, Field::Oem, 0, "OEM\n", false},
    {"CLUSTERDISABLE", Record::Feature, 1, Field::Byte, 0, "clusterDisable\n", false},
    {"DISABLESAS", Record::Feature, 2, Field::Byte, 0, "disableSAS\n", false},
    {"MAXDISKS", Record::Feature, 3, Field::Byte, 0, "maxDisks\n", false},
    {"ENABLERAID6", Record::Feature, 4, Field::Byte, 0, "enableRaid6\n", false},
    {"DISABLEWIDECACHE", Record::Feature, 5, Field::Byte, 0, "disableWideCache\n", false},
    {"DISABLERAID5", Record::Feature, 6, Field::Byte, 0, "disableRaid5\n", false},
    {"ENABLESECURITY", Record::Feature, 7, Field::Byte, 0, "EnableSecurity\n", false},
    {"ENABLECTIO", Record::Feature, 9, Field::Byte, 0, "EnableCTIO\n", false},
    {"ENABLESNAPSHOT", Record::Feature, 10, Field::Byte, 0, "EnableSnapShot\n", false},
    {"ENABLESSC", Record::Feature, 11, Field::Byte, 0, "EnableSSC\n", false},
    {"ENABLEREDUCEDFEATURESET", Record::Feature, 12, Field::Byte, 0, "EnableReducedFeatureSet\n", false},
    {"ENABLECACHEOFFLOAD", Record::Feature, 13, Field::Byte, 0, "EnableCacheOffload\n", false},
    {"ENABLESSCWB", Record::Feature, 14, Field::Byte, 0, "EnableSSCWB\n", false},
    {"PHYPOLARITY", Record::Defaults, 8, Field::Byte, 0, "phyPolarity\n", false},
    {"BACKGROUNDRATE", Record::Defaults, 9, Field::Byte, 0, "backGroundRate\n", false},
    {"STRIPESIZE", Record::Defaults, 10, Field::Byte, 0, "stripeSize\n", false},
    {"FLUSHTIME", Record::Defaults, 11, Field::Byte, 0, "flushTime\n", false},
    {"WRITEBACK", Record::Defaults, 12, Field::Byte, 0, "writeBack\n", false},
    {"READAHEAD", Record::Defaults, 13, Field::Byte, 0, "readAhead\n", false},
    {"CACHEWHENBBUBAD", Record::Defaults, 14, Field::Byte, 0, "cacheWhenBbuBad\n", false},
    {"CACHEDIO", Record::Defaults, 15, Field::Byte, 0, "cachedIo\n", false},
    {"SMARTMODE", Record::Defaults, 16, Field::Byte, 0, "smartMode\n", false},
    {"ALARMDISABLE", Record::Defaults, 17, Field::Byte, 0, "alarmDisable\n", false},
    {"COERCION", Record::Defaults, 18, Field::Byte, 0, "coercion\n", false},
    {"ZCRCONFIG", Record::Defaults, 19, Field::Byte, 0, "zcrConfig\n", false},
    {"DIRTYLEDSHOWSDRIVEACTIVITY", Record::Defaults, 20, Field::Byte, 0, "dirtyLedShowsDriveActivity\n", false},
    {"BIOSCONTINUEONERROR", Record::Defaults, 21, Field::Byte, 0, "biosContinueOnError\n", false},
    {"SPINDOWNMODE", Record::Defaults, 22, Field::Byte, 0, "spindownMode\n", false},
    {"ALLOWEDDEVICETYPES", Record::Defaults, 23, Field::Byte, 0, "allowedDeviceTypes\n", false},
    {"ALLOWMIXINENCLOSURE", Record::Defaults, 24, Field::Byte, 0, "allowMixInEnclosure\n", false},
    {"ALLOWMIXINLD", Record::Defaults, 25, Field::Byte, 0, "allowMixInLD\n", false},
    {"ALLOWSATAINCLUSTER", Record::Defaults, 26, Field::Byte, 0, "allowSataInCluster\n", false},
    {"MAXCHAINEDENCLOSURES", Record::Defaults, 27, Field::Byte, 0, "maxChainedEnclosures\n", false},
    {"DISABLECTRLR", Record::Defaults, 28, Field::Byte, 0, "disableCtrlR\n", false},
    {"ENABLETARNVUE", Record::Defaults, 29, Field::Byte, 0, "enableTarnVue\n", false},
    {"PHYPOLARITYSPLIT", Record::Defaults, 30, Field::Byte, 0, "phyPolaritySplit\n", false},
    {"DIRECTPDMAPPING", Record::Defaults, 31, Field::Byte, 0, "directPdMapping\n", false},
    {"BIOSENUMERATELDS", Record::Defaults, 32, Field::Byte, 0, "biosEnumerateLds\n", false},
    {"RESTOREHOTSPAREONINSERTION", Record::Defaults, 33, Field::Byte, 0, "restoreHotSpareOnInsertion\n", false},
    {"EXPOSEENCLOSUREDEVICES", Record::Defaults, 34, Field::Byte, 0, "exposeEnclosureDevices\n", false},
    {"MAINTAINPDFAILHISTORY", Record::Defaults, 35, Field::Byte, 0, "maintainPdFailHistory\n", false},
    {"DISABLEPUNCTURING", Record::Defaults, 36, Field::Byte, 0, "disablePuncturing\n", false},
    {"ZEROBASEDENCLENUMERATION", Record::Defaults, 37, Field::Byte, 0, "zeroBasedEnclEnumeration\n", false},
    {"DISABLEBOOTCLI", Record::Defaults, 38, Field::Byte, 0, "disableBootCLI\n", false},
    {"QUADPORTCONNECTORMAP", Record::Defaults, 39, Field::Byte, 0, "quadPortConnectorMap\n", false},
    {"DRIVEACTIVITYLED", Record::Defaults, 40, Field::Byte, 0, "driveActivityLed\n", false},
    {"DISABLEAUTODETECTBACKPLANE", Record::Defaults, 41, Field::Byte, 0, "disableAutoDetectBackplane\n", false},
    {"USEFDEONLY", Record::Defaults, 42, Field::Byte, 0, "useFdeOnly\n", false},
    {"ENABLELEDHEADERS", Record::Defaults, 43, Field::Byte, 0, "enableLedHeaders\n", false},
    {"ALLOWSSDMIXINLD", Record::Defaults, 44, Field::Byte, 0, "allowSSDMixInLD\n", false},
    {"ALLOWMIXSSDHDDINLD", Record::Defaults, 45, Field::Byte, 0, "allowMixSSDHDDInLD\n", false},
    {"DELAYPOST", Record::Defaults, 46, Field::Byte, 0, "delayPOST\n", false},
    {"ENABLECRASHDUMP", Record::Defaults, 47, Field::Byte, 0, "enableCrashDump\n", false},
    {"ENABLELDBBM", Record::Defaults, 48, Field::Byte, 0, "enableLDBBM\n", false},
    {"ALLOWUNCERTIFIEDHDDS", Record::Defaults, 49, Field::Byte, 0, "allowUnCertifiedHDDs\n", false},
    {"TREATR1EASR10", Record::Defaults, 50, Field::Byte, 0, "treatR1EAsR10\n", false},
    {"MAXLDSPERARRAY", Record::Defaults, 51, Field::Byte, 0, "maxLdsPerArray\n", false},
    {"FAILPDONSMARTER", Record::Defaults, 52, Field::Byte, 0, "failPdOnSMARTer\n", false},
    {"NONREVERTIBLESPARES", Record::Defaults, 53, Field::Byte, 0, "nonRevertibleSpares\n", false},
    {"DISABLEONLINECTRLRESET", Record::Defaults, 54, Field::Byte, 0, "disableOnlineCtrlReset\n", false},
    {"DISABLEPOWERSAVINGS", Record::Defaults, 55, Field::Byte, 0, "disablePowerSavings\n", false},
    {"SPINDOWNTIME", Record::Defaults, 56, Field::Word, 0, "spinDownTime\n", false},
    {"SNAPVDSPACE", Record::Defaults, 58, Field::Byte, 0, "snapVDSpace\n", false},
    {"AUTOSNAPVDSPACE", Record::Defaults, 59, Field::Byte, 0, "autoSnapVDSpace\n", false},
    {"VIEWSPACE", Record::Defaults, 60, Field::Byte, 0, "viewSpace\n", false},
    {"ENABLEJBOD", Record::Defaults, 63, Field::Byte, 0, "EnableJBOD\n", false},
    {"TTYLOGINFLASH", Record::Defaults, 64, Field::Bits, 0x01, "ttyLogInFlash\n", true},
    {"AUTOENHANCEDIMPORT", Record::Defaults, 64, Field::Bits, 0x02, "autoEnhancedImport\n", true},
    {"BREAKMIRRORRAIDSUPPORT", Record::Defaults, 64, Field::Bits, 0x0C, "breakMirrorRAIDSupport\n", true},
    {"DISABLEJOINMIRROR", Record::Defaults, 64, Field::Bits, 0x10, "disableJoinMirror\n", true},
    {"ENABLEPI", Record::Defaults, 64, Field::Bits, 0x20, "enablePI\n", true},
    {"PREVENTPIIMPORT", Record::Defaults, 64, Field::Bits, 0x40, "preventPIImport\n", true},
    {"ENABLESHIELDSTATE", Record::Defaults, 64, Field::Bits, 0x80, "enableShieldState\n", true},
    {"ENABLEDRIVEWCEFORREBUILD", Record::Defaults, 65, Field::Bits, 0x01, "enableDriveWCEforRebuild\n", true},
    {"ENABLEEMERGENCYSPARE", Record::Defaults, 65, Field::Bits, 0x02, "enableEmergencySpare\n", true},
    {"USEGLOBALSPARESFOREMERGENCY", Record::Defaults, 65, Field::Bits, 0x04, "useGlobalSparesForEmergency\n", true},
    {"USEUNCONFGOODFOREMERGENCY", Record::Defaults, 65, Field::Bits, 0x08, "useUnconfGoodForEmergency\n", true},
    {"BLOCKSSDWRITECACHECHANGE", Record::Defaults, 65, Field::Bits, 0x10, "blockSSDWriteCacheChange\n", true},
    {"DISABLEHII", Record::Defaults, 65, Field::Bits, 0x20, "disableHII\n", true},
    {"SMARTERENABLED", Record::Defaults, 65, Field::Bits, 0x40, "SMARTerEnabled\n", false},
    {"SSDSMARTERENABLED", Record::Defaults, 65, Field::Bits, 0x80, "SSDSMARTerEnabled\n", false},
    {"DETECTCMETIMER", Record::Defaults, 68, Field::Byte, 0, "detectCMETimer\n", false},
};

// Keys a settings file may hold that this command does not compare.
const char* const kIgnoredKeys[] = {"SASADDRESS", "CONTROLLERTYPE", "ISRAIDKEYSECONDARY",
                                    "SUBOEM",     "SERIALNUMBER",   "REVISIONNUMBER",
                                    "MFGDATE",    "REWORKDATE",     "BATTERYFRU"};

// Exact, case-sensitive match; the caller uppercases the key first. Ignored keys are skipped
// silently and are neither compared nor reported.
bool ignored(const char* key) {
    for (const char* k : kIgnoredKeys)
        if (strcmp(k, key) == 0)
            return true;
    return false;
}

// Returns nullptr for a name not in the table, which the caller reports as an invalid key.
const Key* findKey(const char* name) {
    for (const Key& k : kKeys)
        if (strcmp(k.name, name) == 0)
            return &k;
    return nullptr;
}

// Counts the trailing zero bits. For 0x0C: 0x0C to 0x06 to 0x03 gives 2. A zero mask returns 0,
// because the loop test stops on mask == 0 instead of spinning forever.
int lowestBit(uint8_t mask) {
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

} // namespace

// Reads the OEM switches, the defaults record and the PCI identity in that order. Any failed read
// returns its status before the file is opened, so no partial comparison is ever printed.
int AdpSetVerifyCp::process(CpController* context, ParsedObject* command) {
    AppLog::logMessage(kLogSource, __LINE__, 3, 0, 0x300);
    // The number is taken before the cast so that the failure message can name the adapter.
    const uint8_t number = adapterNumberOf(context);
    AdpSetVerifyPo* po = dynamic_cast<AdpSetVerifyPo*>(command);
    Controller* controller = context ? context->getController() : nullptr;
    if (!po || !controller) {
        CtMessage::print(MSG_CAST_FAILED, number, "AdpSetVerifyPo *");
        return -1;
    }
    Adapter* adapter = adapterOf(context, number);
    if (!adapter)
        return -1;

    int status = adaptercp::copyKeptRecord(adapter, &Adapter::getOemSwitches, features_, sizeof features_);
    if (status != 0) {
        CtMessage::print(MSG_TEXT, "\nFailed to read MFC feature data from adapter\n");
        return status;
    }
    status = adaptercp::copyKeptRecord(adapter, &Adapter::getDefaultSettingsRecord, defaults_, sizeof defaults_);
    if (status != 0) {
        CtMessage::print(MSG_TEXT, "\nFailed to read MFC default data from adapter\n");
        return status;
    }
    // Example: a length byte of 72 gives size 72, which allows sizeLimited keys. A byte of 0 gives
    // 64, and those keys are then reported as invalid.
    const uint32_t size = defaults_[kSizeByte] ? defaults_[kSizeByte] : kSizeWhenZero;

    // The PCI identity comes straight from a controller command rather than from a record the
    // adapter keeps.
    status = controller->sendDcmd(opcode::PciIdentity, 0, 0, 0, pci_, sizeof pci_);
    if (status != 0) {
        CtMessage::print(MSG_TEXT, "\nFailed to read PCI data from adapter\n");
        return status;
    }

    // The heading appears only after all three reads have succeeded.
    CtMessage::print(MSG_ADAPTER_HEADING, number);
    return compareSettings(po, size);
}

// Returns -1 if the file cannot be opened or any value differs, otherwise 0. Invalid keys are
// reported but do not change the result.
int AdpSetVerifyCp::compareSettings(AdpSetVerifyPo* po, uint32_t recordSize) {
    FileIO* files = FileIO::getInstance();
    const string fileName = po->getFileName();
    // A missing FileIO instance is handled like a file that fails to open.
    FileHandle* file = files ? files->open(fileName.c_str(), "r") : nullptr;
    if (!file) {
        CtMessage::print(reportfile::MsgOpenFailed, fileName.c_str());
        return -1;
    }
    // The heading is printed before scanning; "None" follows at the end only if no key differed.
    CtMessage::print(MSG_TEXT, "\nDifferences Found:\n");
    int result = 0;
    char line[kLineBuffer];
    while (files->gets(line, sizeof line, file)) {
        // The comment is removed before searching for '=', so an '=' after '#' does not make a
        // line a setting.
        cutAtHash(line);
        trimText(line);
        char* equals = strchr(line, '=');
        // Blank lines and lines without '=' are skipped.
        if (!*line || !equals)
            continue;
        *equals = '\0';
        char* value = equals + 1;
        // A second '=' ends the value: "MAXDISKS=8=9" compares 8.
        char* next = strchr(value, '=');
        if (next)
            *next = '\0';
        trimText(line);
        trimText(value);
        // A key or value that is empty after trimming skips the line without a report.
        if (!*line || !*value)
            continue;
        // Only the key is uppercased, so key names match in any case while values stay as written.
        upperCase(line);
        if (ignored(line))
            continue;
        const Key* k = findKey(line);
        // A sizeLimited key on a record of 64 bytes or fewer is reported exactly like an unknown
        // key.
        if (!k || (k->sizeLimited && recordSize <= kSizeWhenZero)) {
            CtMessage::print(MSG_INVALID_KEY, line);
            AppLog::write(kLogSource, __LINE__, LOG_MODULE_VASTRELON, LOG_LEVEL_ERROR,
                          string("Invalid Key: ") + string(line));
            continue;
        }
        // Pci and Feature keys select their own buffers; every other record selects the defaults
        // buffer.
        const uint8_t* rec = k->record == Record::Pci ? pci_ : k->record == Record::Feature ? features_ : defaults_;
        // Values are compared whole: one beyond the field's width is a difference, never a match
        // of its low bits.
        bool same = false;
        switch (k->field) {
            // Parsed as hexadecimal and compared with the two bytes at the offset.
            case Field::PciId: same = hexValue(value) == u16At(rec, k->offset); break;
            // The file may give the OEM as a name or a number; OemManager turns it into an id,
            // which is compared with the byte at offset 0 of the features buffer.
            case Field::Oem: same = OemManager().getOemId(value) == u8At(rec, k->offset); break;
            case Field::Word: same = decimalValue(value) == u16At(rec, k->offset); break;
            case Field::Bits:
                // Example: BREAKMIRRORRAIDSUPPORT, mask 0x0C, byte 0x08: (0x08 & 0x0C) >> 2 = 2,
                // so a file value of 2 matches and 3 differs.
                same = decimalValue(value) == ((u8At(rec, k->offset) & k->mask) >> lowestBit(k->mask));
                break;
            case Field::Byte: same = decimalValue(value) == u8At(rec, k->offset); break;
        }
        // Scanning continues after a difference, so every differing key's label is printed, not
        // just the first.
        if (!same) {
            CtMessage::print(MSG_TEXT, k->label);
            result = -1;
        }
    }
    files->close(file);
    if (result == 0)
        CtMessage::print(MSG_TEXT, "None\n");
    return result;
}
