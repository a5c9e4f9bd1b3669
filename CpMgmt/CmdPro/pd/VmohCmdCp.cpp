// KQ: the host-side flash cache (cache devices, the VDs they cache, the cache group's figures)
// and the flash accelerator cards' report. Every request goes to the closed storage library,
// never to the RAID driver; the RAID configuration model is not touched.
#include "CpMgmt/CmdPro/ld/ConfigurationCp.h"
#include "CpMgmt/CmdPro/common/CpKeys.h"
#include "CpMgmt/CpController.h"
#include "raid/adapter/VmohRecords.h"
#include "controller/LibRequest.h"
#include "core/CtMessage.h"
#include "core/MessageCatalog.h"
#include "core/SizeFormat.h"
#include "frontend/ParsedObjectsPd.h"
#include "frontend/TokenCodes.h"

#include <stdio.h>
#include <string.h>

#include <memory>
#include <string>

namespace {

using vmoh::ConfigInfo;
using vmoh::Device;
using vmoh::DeviceList;

// Catalogue messages this command prints; each call passes the arguments its line takes, for
// example MSG_NOT_VALID with the device name.
const unsigned int MSG_DRIVER_NOT_LOADED = 0x37219, MSG_ALREADY_CONFIGURED = 0x3721b, MSG_HAS_CONTENT = 0x3721c,
                   MSG_NOT_VALID = 0x3721d, MSG_CACHE_LIMIT = 0x3721e, MSG_VDS_REMAIN = 0x3721f,
                   MSG_NO_CACHE_DEVICE = 0x37220, MSG_CHANGED = 0x37222, MSG_SHORT_FORM = 0x37223,
                   MSG_LONG_FORM = 0x37224, MSG_CONFIG_INFO = 0x37225, MSG_PERF_STATS = 0x37226, MSG_CLEARED = 0x37227,
                   MSG_NOT_CONFIGURED = 0x37228, MSG_BUSY = 0x3722a, MSG_FOREIGN_CACHE = 0x3722b;

// Sub-commands; each is also the operation of its caching request.
enum : uint8_t {
    // listDevices sends SubCdevList and SubVdList as requests themselves, so these values are also
    // the operations that read the candidate cache devices and VDs.
    SubCdevList = 1,
    SubVdList = 2,
    SubConfigInfo = 3,
    // The values 4 and 11 are not sub-commands here; process answers any sub-command it does not
    // name with 0 and no output.
    SubClear = 5,
    SubAddCdev = 6,
    SubRemCdev = 7,
    SubAddVd = 8,
    SubRemVd = 9,
    SubPerfStats = 10,
    SubOnlineVd = 12
};

// Content found on a device that adding it as a cache device would erase.
const uint32_t kForeignCache = 32;
// Only exact values count: a combination such as 6 is not taken as data, and the foreign-cache
// value 32 is tested separately by changeDevices.
bool holdsData(uint32_t content) { return content == 2 || content == 4 || content == 8 || content == 16; }

// A zeroed reply buffer on the heap (the caching replies are far too large for the stack).
std::unique_ptr<uint8_t[]> zeroedBuffer(uint32_t size) { return std::unique_ptr<uint8_t[]>(new uint8_t[size]()); }

// Adds no newline, so callers put their own line ends in the text.
void say(const std::string& text) { CtMessage::print(MSG_TEXT, text.c_str()); }

// The library's internal error names nothing: the line before it says what could not be done
// and on what.
void internalError(const std::string& what) {
    // The text ends with a space and no newline, so the internal-error message printed next
    // continues the same line.
    say("\n Failed to " + what + ". ");
    CtMessage::print(MSG_INTERNAL_ERROR);
}

// What the change request OPERATION does, for the line that names a failed one.
std::string changeText(uint8_t operation, const char* name) {
    switch (operation) {
        case SubAddCdev: return std::string("add cache device \"") + name + "\"";
        case SubRemCdev: return std::string("remove cache device \"") + name + "\"";
        case SubAddVd: return std::string("add VD \"") + name + "\"";
        case SubRemVd: return std::string("remove VD \"") + name + "\"";
        // Of the five change sub-commands that reach this function, only SubOnlineVd falls to the
        // default.
        default: return std::string("bring VD \"") + name + "\" online";
    }
}

std::string candidatesText(uint8_t operation) {
    // The choice goes by the sub-command: the list and change sub-commands for cache devices read
    // the cache-device candidates, and every other sub-command reads the VD candidates.
    return operation == SubCdevList || operation == SubAddCdev || operation == SubRemCdev
               ? "read the list of cache devices"
               : "read the list of VDs";
}

std::string hex4(uint32_t id) {
    char text[16];
    // The id is zero-padded to at least four digits: 0x1a prints as "0x001a" and 0x12345 as
    // "0x12345". Sixteen bytes hold any 32-bit value.
    snprintf(text, sizeof text, "0x%04x", id);
    return text;
}

std::string sizeText(uint64_t blocks) {
    char text[NUMBER_TEXT_LEN] = {};
    // Halving gives kilobytes from half-kilobyte blocks: 2097152 blocks become 1048576 KB before
    // formatting.
    formatSizeKb(blocks / 2, text);
    return text;
}

const char* deviceStateText(uint8_t state) {
    if (state == 0)
        return "Online";
    // Only 0 and 2 have names of their own; every other state prints as Offline.
    return state == 2 ? "Ready For Online" : "Offline";
}

void printDevice(const Device& d, bool longForm) {
    std::string node = d.node(), identifier = d.identifier(), vendor = d.vendor(), model = d.model(),
                scsiId = d.scsiId(), path = d.mappedPath(), size = sizeText(d.blocks());
    // Only the long form has the configured column, which shows YES when configuredMark is 0 and
    // NO for any other value.
    if (longForm)
        CtMessage::print(MSG_LONG_FORM, vendor.c_str(), model.c_str(), node.c_str(), identifier.c_str(), scsiId.c_str(),
                         size.c_str(), deviceStateText(d.state()), d.configuredMark() == 0 ? "YES" : "NO",
                         path.c_str());
    else
        CtMessage::print(MSG_SHORT_FORM, vendor.c_str(), model.c_str(), node.c_str(), identifier.c_str(),
                         scsiId.c_str(), size.c_str(), deviceStateText(d.state()), path.c_str());
}

// What a failed change prints and whether it ends the command (true) or lets it go on. CACHED says
// whether the cache configuration read before the change lists the device.
bool reportChangeFailure(int status, uint8_t operation, const char* name, bool cached) {
    // Several statuses mean different things for the two kinds of change, so cacheDevice picks the
    // cache-device reading for SubAddCdev and SubRemCdev and the VD reading for the three VD
    // sub-commands.
    const bool cacheDevice = operation == SubAddCdev || operation == SubRemCdev;
    switch (status) {
        // Returning true makes changeDevices return -1 at once, so no request is sent for the
        // names after this one.
        case vmoh::kStatusDriverNotLoaded: CtMessage::print(MSG_DRIVER_NOT_LOADED); return true;
        // A status that concerns only this device returns false, so the loop goes on to the next
        // name and the command still ends with -1.
        case vmoh::kStatusNotValid: CtMessage::print(MSG_NOT_VALID, name); return false;
        case vmoh::kStatusAlreadyConfigured: CtMessage::print(MSG_ALREADY_CONFIGURED, name); return false;
        case vmoh::kStatusNotConfigured: CtMessage::print(MSG_NOT_CONFIGURED, name); return false;
        case vmoh::kStatusInternal:
            // The driver's answer for a VD it does not cache, which its own line names; for one the
            // configuration lists as cached, it is the driver's internal error.
            if (operation == SubRemVd && !cached)
                CtMessage::print(MSG_NOT_CONFIGURED, name);
            else
                internalError(changeText(operation, name));
            return false;
        // For a cache device, busy is reported as an internal error; for a VD, the busy line names
        // the VD.
        case vmoh::kStatusBusy:
            if (cacheDevice)
                internalError(changeText(operation, name));
            else
                CtMessage::print(MSG_BUSY, name);
            return false;
        // Remaining VDs mean something only when a cache device is removed, and then the command
        // ends; for a VD change the status is an internal error.
        case vmoh::kStatusVdsRemain:
            if (!cacheDevice) {
                internalError(changeText(operation, name));
                return false;
            }
            CtMessage::print(MSG_VDS_REMAIN, name);
            return true;
        // The limit ends the command either way, so the names after it are not tried.
        case vmoh::kStatusLimitReached: CtMessage::print(cacheDevice ? MSG_CACHE_LIMIT : MSG_VD_LIMIT); return true;
        // A missing cache device ends a VD change, since every VD change needs one; for a
        // cache-device change the status is an internal error.
        case vmoh::kStatusNoCacheDevice:
            if (cacheDevice) {
                internalError(changeText(operation, name));
                return false;
            }
            CtMessage::print(MSG_NO_CACHE_DEVICE);
            return true;
        default: internalError(changeText(operation, name)); return false;
    }
}

const char* changedWord(uint8_t operation) {
    switch (operation) {
        case SubAddCdev:
        case SubAddVd: return "added";
        case SubOnlineVd: return "Onlined";
        // The default covers SubRemCdev and SubRemVd.
        default: return "removed";
    }
}

const char* yesNo(bool value) { return value ? "Yes" : "No"; }

const char* hostInterfaceText(uint8_t bits) {
    static const char* const kNames[] = {"PCIX", "PCIE", "iSCSI", "SAS-3G"};
    // The lowest set bit wins: bits 0x6 give "PCIE", and bits set only above bit 3 give UNKNOWN.
    for (int bit = 0; bit < 4; ++bit)
        if (bits & (1u << bit))
            return kNames[bit];
    return "UNKNOWN";
}

const char* coercionText(uint8_t mode) {
    static const char* const kModes[] = {"1GB", "128MB", "Adaptive Coercion", "Zero Coercion"};
    // Modes 0 to 3 are named; any higher value prints as Unknown.
    return mode < 4 ? kModes[mode] : "Unknown";
}

const char* cardStatusText(uint32_t status) {
    switch (status) {
        case 0: return "Good";
        case 1: return "Warning";
        case 2: return "Error";
        default: return "Unknown";
    }
}

const char* auxiliaryPowerText(uint16_t power) {
    if (power == 0)
        return "Not Present";
    // 0 means absent and 255 unsupported; any other value counts as present.
    return power == 255 ? "Not Supported" : "Present";
}

void sectionHeading(const char* heading) {
    // The heading is padded with 16 spaces on each side before the rule line.
    say(std::string(16, ' ') + heading + std::string(16, ' '));
    CtMessage::print(MSG_SECTION_RULE);
}

void hex4Line(const char* label, uint32_t value) {
    say(label);
    // The label ends in "0x" and the catalogue's hex message supplies the digits.
    CtMessage::print(MSG_HEX4, value);
    CtMessage::print(MSG_NEWLINE);
}

void textLine(const char* label, const std::string& value) { say(std::string(label) + value + "\n"); }

void printCard(int number, uint32_t id, const vmoh::ControllerInfo& info, const vmoh::CardHealth& health) {
    // The number is the card's position among the flash cards shown, counted from 0, not its
    // controller id.
    say("\n\n\nSolvantor Index #");
    CtMessage::print(MSG_NUMBER, number);
    say("\n\n==============================================================================\n\n");
    sectionHeading("General Properties:\n");
    hex4Line("Controller ID         : 0x", id);
    textLine("Product Name          : ", info.productName());
    textLine("Serial Number         : ", info.serialNumber());
    hex4Line("Vendor ID             : 0x", info.vendorId());
    hex4Line("Sub-Vendor ID         : 0x", info.subVendorId());
    hex4Line("Device ID             : 0x", info.deviceId());
    say("SAS Address           : ");
    CtMessage::print(MSG_HEX64, static_cast<unsigned long long>(info.sasAddress()));
    CtMessage::print(MSG_NEWLINE);
    say("Device Port Count     : ");
    CtMessage::print(MSG_NUMBER, info.portCount());
    CtMessage::print(MSG_NEWLINE);
    textLine("Host Interface        : ", hostInterfaceText(info.hostInterface()));
    say("Metadata Size         : ");
    CtMessage::print(MSG_NUMBER, info.metadataSizeMb());
    say("MB\n");
    textLine("Alarm Present         : ", info.alarmPresent() ? "Present" : "Absent");
    textLine("Cache Flush Interval  : ", "NA");
    textLine("Coercion Mode         : ", coercionText(info.coercionMode()));
    textLine("BBU Present           : ", info.batteryPresent() ? "Present" : "Absent");
    textLine("NVRAM Present         : ", yesNo(info.nvramPresent()));
    textLine("NVRAM Size            : ", "NA");
    // Each NVDA or BIOS image prints its own line, so a card listing two such images shows two
    // versions.
    for (uint32_t i = 0; i < info.imageCount(); ++i) {
        std::string name = info.imageName(i);
        if (name.compare(0, 4, "NVDA") == 0)
            textLine("NVDATA Version        : ", info.imageVersion(i));
        else if (name.compare(0, 4, "BIOS") == 0)
            textLine("BIOS Version          : ", info.imageVersion(i));
    }
    textLine("Native Command Queuing: ", info.ncqDisabled() ? "Disabled" : "Enabled");
    textLine("Flash Size            : ", "NA");
    say(std::string("Shield State Supported: ") + yesNo(info.shieldStateSupported()));

    say("\n\n\n");
    sectionHeading("Solvantor Properties: \n");
    say("SSD Life Left    : ");
    CtMessage::print(MSG_NUMBER, static_cast<int>(health.lifeLeftPercent()));
    say("%\n");
    textLine("Controller Status: ", cardStatusText(health.status()));
    say("Life Curve Status: ");
    CtMessage::print(MSG_NUMBER, health.lifeCurveStatus());
    CtMessage::print(MSG_NEWLINE);
    textLine("Auxiliary Power  : ", auxiliaryPowerText(health.auxiliaryPower()));

    say("\n\n\n");
    sectionHeading("Firmware Properties: \n");
    textLine("Firmware Package Version: ", info.packageVersion());
    // Only the first image whose name starts with APP is shown, because the loop breaks after it.
    for (uint32_t i = 0; i < info.imageCount(); ++i) {
        if (info.imageName(i).compare(0, 3, "APP") != 0)
            continue;
        textLine("Firmware Version        : ", info.imageVersion(i));
        textLine("Firmware Build Time     : ", info.imageBuildTime(i));
        break;
    }
    // The record has room for 16 backend addresses whatever the port count claims.
    for (uint32_t port = 0; port < info.portCount() && port < vmoh::ControllerInfo::kMaxPorts; ++port) {
        say("Backend SAS Address ");
        CtMessage::print(MSG_NUMBER, static_cast<int>(port));
        say("  : ");
        CtMessage::print(MSG_HEX64, static_cast<unsigned long long>(info.backendSasAddress(port)));
        CtMessage::print(MSG_NEWLINE);
    }
    textLine("Cluster Enable          : ", yesNo(info.clusterEnabled()));
    textLine("Cluster Active          : ", yesNo(info.clusterActive()));
    textLine("SSD Protection          : ", info.ssdProtectionEnabled() ? "Enabled" : "Disabled");
    say(std::string("SSD Disk Cache Setting  : ") + (info.ssdDiskCacheDisabled() ? "Disabled" : "Enabled"));

    say("\n\n\n");
    sectionHeading("Drive Security Properties: \n");
    say(std::string("Drive Security Capable  : ") + yesNo(info.driveSecurityCapable()) + "\n\n");
}

// A caching request of the command's group: 0, or -1 after the driver's message or the
// internal error, named by WHAT.
int sendCaching(CpController* context, VmohCmdParsedObject* command, uint8_t operation, uint8_t* data, uint32_t length,
                const std::string& what) {
    // Every caching request uses the command's own group and device index.
    int status = sendLibRequest(context->getController(), command->getGroup(), operation, command->getDeviceIndex(),
                                data, length);
    if (status == 0)
        return 0;
    // Any other non-zero status goes up only as -1 after the internal-error line, and the status
    // itself is not returned.
    if (status == vmoh::kStatusDriverNotLoaded)
        CtMessage::print(MSG_DRIVER_NOT_LOADED);
    else
        internalError(what);
    return -1;
}

} // namespace

class VmohCmdCp : public ConfigurationCp {
public:
    int process(CpController* context, ParsedObject* command) override;

    // The command reaches its controllers through the library: any controller kind will do.
    static CommandProcessor* create(unsigned short) { return new VmohCmdCp(); }
    // The list holds the single code TOKEN_VMOH; it is made new for each call, and the
    // registration deletes it.
    static ArrayList<unsigned short>* commandIds() {
        static const uint16_t kCodes[] = {TOKEN_VMOH};
        return commandCodeList(kCodes, 1);
    }

private:
    int showSolvantorInfo(CpController* context, VmohCmdParsedObject* command);
    int listDevices(CpController* context, VmohCmdParsedObject* command, const ConfigInfo& config, bool hasGroup);
    int changeCacheDevices(CpController* context, VmohCmdParsedObject* command, const ConfigInfo& config);
    int changeVirtualDrives(CpController* context, VmohCmdParsedObject* command, const ConfigInfo& config);
    // The change requests of both kinds: each named device found in the candidates of
    // CANDIDATES (operation 1 or 2) is sent with the command's operation; CACHED are the devices of
    // that kind the cache configuration lists.
    int changeDevices(CpController* context, VmohCmdParsedObject* command, uint8_t candidates,
                      const DeviceList& cached);
};

namespace {
// Built before main, this object enters VmohCmdCp::create in the registry under TOKEN_VMOH.
CpRegistration<VmohCmdCp> gVmohCmdCpRegistration;
} // namespace

int VmohCmdCp::process(CpController* context, ParsedObject* command) {
    VmohCmdParsedObject* kq = dynamic_cast<VmohCmdParsedObject*>(command);
    // A command of another parsed type, or a null context, fails with -1 and prints nothing.
    if (!kq || !context)
        return -1;
    // The card report skips the cache-configuration query entirely.
    if (kq->getGroup() == vmoh::kGroupCard)
        return showSolvantorInfo(context, kq);

    std::unique_ptr<uint8_t[]> query = zeroedBuffer(vmoh::kConfigInfoSize);
    if (!query)
        return -1;
    // The configuration is read for every other sub-command, including those that then print
    // nothing.
    int status = sendLibRequest(context->getController(), kq->getGroup(), vmoh::kOpConfigInfo, kq->getDeviceIndex(),
                                query.get(), vmoh::kConfigInfoSize);
    if (status == vmoh::kStatusDriverNotLoaded || status == vmoh::kStatusDriverMissing) {
        CtMessage::print(MSG_DRIVER_NOT_LOADED);
        return -1;
    }
    // A missing cache device or a missing configuration is not a failure: hasGroup turns false and
    // each sub-command decides what that means.
    if (status != 0 && status != vmoh::kStatusNoCacheDevice && status != vmoh::kStatusNoConfiguration) {
        internalError("read the cache configuration");
        return -1;
    }
    const bool hasGroup = status == 0;
    // config is built even when there is no group, over the buffer exactly as the reply left it.
    ConfigInfo config(query.get());

    switch (kq->getSubCommand()) {
        case SubCdevList:
        case SubVdList: return listDevices(context, kq, config, hasGroup);
        case SubConfigInfo:
            // Without a group nothing is printed, and the result is still success.
            if (hasGroup) {
                std::string name = config.groupName();
                CtMessage::print(MSG_CONFIG_INFO, config.majorVersion(), config.minorVersion(), name.c_str(),
                                 static_cast<int>(config.vds().count()),
                                 static_cast<int>(config.cacheDevices().count()));
            }
            return 0;
        case SubClear:
            // The clear request carries the query's reply as it came.
            if (sendCaching(context, kq, SubClear, query.get(), vmoh::kConfigInfoSize,
                            "clear the cache configuration") != 0)
                return -1;
            CtMessage::print(MSG_CLEARED);
            return 0;
        case SubAddCdev:
        case SubRemCdev: return changeCacheDevices(context, kq, config);
        case SubAddVd:
        case SubRemVd:
        case SubOnlineVd: return changeVirtualDrives(context, kq, config);
        case SubPerfStats: {
            // Without a cache group there are no statistics to show, and the result is still
            // success.
            if (!hasGroup)
                return 0;
            std::unique_ptr<uint8_t[]> buffer = zeroedBuffer(vmoh::kPerfStatsSize);
            if (!buffer)
                return -1;
            if (sendCaching(context, kq, SubPerfStats, buffer.get(), vmoh::kPerfStatsSize,
                            "read the performance statistics of the cache group") != 0)
                return -1;
            vmoh::PerfStats stats(buffer.get());
            std::string name = stats.groupName(), total = sizeText(stats.totalCacheBlocks()),
                        inUse = sizeText(stats.cacheBlocksInUse());
            CtMessage::print(
                MSG_PERF_STATS, name.c_str(), stats.vdCount(), stats.cacheDeviceCount(), stats.queueDepth(),
                total.c_str(), inUse.c_str(), static_cast<unsigned long long>(stats.cacheLineBlocks()),
                static_cast<unsigned long long>(stats.cacheWindowBlocks()),
                static_cast<unsigned long long>(stats.reads()), static_cast<unsigned long long>(stats.writes()),
                static_cast<unsigned long long>(stats.cacheHits()),
                static_cast<unsigned long long>(stats.cacheMisses()));
            return 0;
        }
        default: return 0;
    }
}

int VmohCmdCp::listDevices(CpController* context, VmohCmdParsedObject* command, const ConfigInfo& config,
                           bool hasGroup) {
    const uint8_t operation = command->getSubCommand();
    // The configured devices of the kind being listed: cache devices for SubCdevList, VDs for
    // SubVdList.
    DeviceList configured = operation == SubCdevList ? config.cacheDevices() : config.vds();
    // Configured devices are printed from the query alone, with no further request. Every slot is
    // scanned and empty ones are skipped, so gaps in the list are harmless.
    if (command->isConfigured()) {
        if (!hasGroup)
            return 0;
        for (uint32_t i = 0; i < vmoh::kDeviceListSlots; ++i) {
            Device d = configured.slot(i);
            if (!d.scsiId().empty())
                printDevice(d, false);
        }
        return 0;
    }
    std::unique_ptr<uint8_t[]> buffer = zeroedBuffer(vmoh::kDeviceListSize);
    if (!buffer)
        return -1;
    // The candidate request is the sub-command itself, 1 or 2.
    if (sendCaching(context, command, operation, buffer.get(), vmoh::kDeviceListSize, candidatesText(operation)) != 0)
        return -1;
    DeviceList candidates(buffer.get());
    for (uint32_t i = 0; i < candidates.count(); ++i) {
        Device d = candidates.slot(i);
        // For all devices, every candidate prints in long form, configured or not. Otherwise only
        // candidates the configuration does not hold print, in short form: with candidates A, B
        // and C and B configured, A and C print.
        if (command->isAllDevices())
            printDevice(d, true);
        else if (!configured.holds(d.scsiId()))
            printDevice(d, false);
    }
    return 0;
}

int VmohCmdCp::changeCacheDevices(CpController* context, VmohCmdParsedObject* command, const ConfigInfo& config) {
    // Cache-device changes look their names up among the cache-device candidates and check them
    // against the configured cache devices.
    return changeDevices(context, command, vmoh::kOpCacheCandidates, config.cacheDevices());
}

int VmohCmdCp::changeVirtualDrives(CpController* context, VmohCmdParsedObject* command, const ConfigInfo& config) {
    // The three VD sub-commands look their names up among the VD candidates and check them against
    // the configured VDs.
    return changeDevices(context, command, vmoh::kOpVdCandidates, config.vds());
}

int VmohCmdCp::changeDevices(CpController* context, VmohCmdParsedObject* command, uint8_t candidatesOperation,
                             const DeviceList& cached) {
    const uint8_t operation = command->getSubCommand();
    std::unique_ptr<uint8_t[]> buffer = zeroedBuffer(vmoh::kDeviceListSize);
    std::unique_ptr<uint8_t[]> entry = zeroedBuffer(vmoh::kDeviceSize);
    if (!buffer || !entry)
        return -1;
    // Any non-zero status here, including a driver that is not loaded, prints the internal-error
    // line.
    int status = sendLibRequest(context->getController(), command->getGroup(), candidatesOperation,
                                command->getDeviceIndex(), buffer.get(), vmoh::kDeviceListSize);
    if (status != 0) {
        internalError(candidatesText(operation));
        return -1;
    }
    DeviceList candidates(buffer.get());
    const ArrayList<string*>* names = command->getNameList();
    int result = 0;
    for (unsigned char n = 0; names && n < names->getCount(); ++n) {
        const char* name = names->get(n)->c_str();
        bool matched = false;
        // Every candidate whose SCSI id equals the name is handled, not only the first.
        for (uint32_t i = 0; i < candidates.count(); ++i) {
            Device d = candidates.slot(i);
            if (d.scsiId() != name)
                continue;
            matched = true;
            // Without force, a device holding data or a foreign cache is not added. break stops
            // the search for this name only, and the next name is still tried.
            if (operation == SubAddCdev && !command->isForce() &&
                (holdsData(d.content()) || d.content() == kForeignCache)) {
                if (d.content() == kForeignCache)
                    CtMessage::print(MSG_FOREIGN_CACHE);
                else
                    CtMessage::print(MSG_HAS_CONTENT, name);
                result = -1;
                break;
            }
            // The change request carries the candidate's own record as the library returned it.
            memcpy(entry.get(), d.bytes(), vmoh::kDeviceSize);
            status = sendLibRequest(context->getController(), command->getGroup(), operation, command->getDeviceIndex(),
                                    entry.get(), vmoh::kDeviceSize);
            if (status == 0) {
                CtMessage::print(MSG_CHANGED, name, changedWord(operation));
                continue;
            }
            // cached tells reportChangeFailure whether the configuration read before the change
            // lists this name; a true return ends the command before the remaining names.
            if (reportChangeFailure(status, operation, name, cached.holds(name)))
                return -1;
            result = -1;
        }
        // A name that matches no candidate fails alone, and the other names are still tried.
        if (!matched) {
            CtMessage::print(MSG_NOT_VALID, name);
            result = -1;
        }
    }
    // The result is 0 only when every name succeeded, or when there were no names at all.
    return result;
}

int VmohCmdCp::showSolvantorInfo(CpController* context, VmohCmdParsedObject* command) {
    Controller* controller = context->getController();
    std::unique_ptr<uint8_t[]> listBuffer = zeroedBuffer(vmoh::kControllerListSize);
    std::unique_ptr<uint8_t[]> infoBuffer = zeroedBuffer(vmoh::kControllerInfoSize);
    std::unique_ptr<uint8_t[]> healthBuffer = zeroedBuffer(vmoh::kCardHealthSize);
    if (!listBuffer || !infoBuffer || !healthBuffer)
        return -1;
    // The controller list is read through the transport group with device index 0.
    if (sendLibRequest(controller, vmoh::kGroupTransport, vmoh::kOpControllerList, 0, listBuffer.get(),
                       vmoh::kControllerListSize) != 0) {
        internalError("read the list of controllers");
        return -1;
    }
    vmoh::ControllerList list(listBuffer.get());
    const uint16_t count = list.count();
    // With no controllers nothing is printed, and the result is success.
    if (count == 0)
        return 0;
    auto readInfo = [&](uint32_t id) {
        // Zeroing before each read keeps fields from the previous controller's reply out of this
        // one.
        memset(infoBuffer.get(), 0, vmoh::kControllerInfoSize);
        return sendLibRequest(controller, vmoh::kGroupController, vmoh::kOpControllerInfo, id, infoBuffer.get(),
                              vmoh::kControllerInfoSize);
    };
    // info is built once over infoBuffer and read after each readInfo, so it shows the latest
    // reply; every use must come after its read.
    vmoh::ControllerInfo info(infoBuffer.get());

    // -iN counts the flash cards only, from 0.
    uint16_t first = 0, end = count;
    // With controllers X (not a flash card), Y and Z and -i1, Y is card 0 and Z is card 1, so
    // first is 2 and end is 3.
    if (!command->isAllDevices()) {
        bool found = false;
        unsigned cardNumber = 0;
        for (uint16_t i = 0; i < count && !found; ++i) {
            if (readInfo(list.id(i)) != 0) {
                internalError("read the information of controller " + hex4(list.id(i)));
                return -1;
            }
            if (info.deviceId() != vmoh::kFlashCardDeviceId)
                continue;
            if (cardNumber == command->getDeviceIndex()) {
                first = i;
                end = static_cast<uint16_t>(i + 1);
                found = true;
            }
            ++cardNumber;
        }
        if (!found) {
            say("No Solvantor at this index");
            return -1;
        }
    }
    int shown = 0;
    // For all devices the range is every controller, and those that are not flash cards are
    // skipped.
    for (uint16_t i = first; i < end; ++i) {
        uint32_t id = list.id(i);
        if (readInfo(id) != 0) {
            internalError("read the information of controller " + hex4(id));
            return -1;
        }
        if (info.deviceId() != vmoh::kFlashCardDeviceId)
            continue;
        memset(healthBuffer.get(), 0, vmoh::kCardHealthSize);
        if (sendLibRequest(controller, vmoh::kGroupCard, vmoh::kOpCardHealth, id, healthBuffer.get(),
                           vmoh::kCardHealthSize) != 0) {
            internalError("read the health of Solvantor " + hex4(id));
            return -1;
        }
        // shown counts only printed cards, so the numbers match those that -iN selects by.
        printCard(shown++, id, info, vmoh::CardHealth(healthBuffer.get()));
    }
    return 0;
}
