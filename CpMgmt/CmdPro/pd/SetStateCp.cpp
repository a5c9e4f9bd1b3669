// Drive state commands carried out through the RAID model: -PDOffline, -PDMakeGood, -PDMakeJBOD,
// the online family (-PDOnline, -PdMarkMissing, -PdGetMissing, -PdLocate) and -PdPrpRmv.
#include "CommandProcessor.h"
#include "CpController.h"
#include "CpMgmt/CmdPro/common/DriveCommandReads.h"
#include "CpMgmt/CmdPro/common/DriveWalk.h"
#include "raid/pd/PhysicalDevice.h"
#include "controller/LeBytes.h"
#include "core/CtMessage.h"
#include "core/FirmwareStatusTexts.h"
#include "frontend/ParsedObjectsPd.h"
#include "frontend/TokenCodes.h"
#include "raid/manager/ConfigRecords.h"

namespace {

// Catalog ids that these commands print. MsgSameState is printed only by nameSameState, just ahead
// of the generic MsgStateFailed line.
enum : unsigned int {
    MsgOnline = 0x33400,
    MsgOffline = 0x33401,
    MsgStateFailed = 0x33402,
    MsgMarkedMissing = 0x33403,
    MsgUnconfiguredGood = 0x33404,
    MsgLocateFailed = 0x33406,
    MsgLocateStarted = 0x33407,
    MsgLocateStopped = 0x33408,
    MsgNoMissing = 0x33500,
    MsgMissingHeading = 0x33501,
    MsgMissingLine = 0x33502,
    MsgRemovalFailed = 0x33600,
    MsgRemovalDone = 0x33601,
    MsgJbod = 0x33606,
    MsgJbodNeedsForce = 0x3360a,
    MsgConversionLimit = 0x37204,
    MsgSameState = 0x37324,
};

// A setFirmwareState status that PdMakeGoodCp reports with MsgConversionLimit in place of
// MsgStateFailed. The status is still returned as the drive's result.
const int kStatusConversionLimit = 95;

// Compared with getOperation() in PdOnLnCp. OpGetMissing lists the configuration and touches no
// drive, and OpLocate starts or stops locate. OpOnline sets the Online state, and any other value,
// OpMarkMissing included, goes to markMissing.
enum : uint8_t { OpMarkMissing = 0, OpGetMissing = 1, OpOnline = 2, OpLocate = 3 };

// A drive asked for the state it has is refused by the model before anything is sent, with -1
// and no description: the record it already holds says why.
void nameSameState(PhysicalDevice* drive, uint16_t state, int status, uint16_t enclosure, uint8_t slot) {
    // Stays 0 unless the reread succeeds, so a failed reread never matches a nonzero state.
    uint16_t now = 0;
    // Only a -1 status with a readable state equal to the one asked adds the line. Example:
    // Offline asked of an Offline drive returns -1, the reread gives Offline, and MsgSameState
    // comes before the caller's MsgStateFailed. Any other status, or a reread that fails, leaves
    // only the caller's line.
    if (status == -1 && drive->getFirmwareState(&now) == 0 && now == state)
        CtMessage::print(MsgSameState, formatEnclosureId(enclosure), slot);
}

// A state change of every typed drive; SUCCESS prints the command's own line.
template <class Success>
int changeStates(CpController* context, RaidManager* manager, ArrayList<EnclSlotId*>* drives, uint16_t state,
                 Success success) {
    // Used by every line this function prints. The callers look the manager up separately,
    // SetStateCp by the command's own adapter number.
    uint8_t adapter = adapterNumberOf(context);
    // driveNotFound(adapter) is the handler for a typed drive the walk cannot find. The lambda's
    // status is what walkDrives gets for each drive that is found.
    return walkDrives(context, manager, drives, MissingDrive::Stop, driveNotFound(adapter),
                      [&](PhysicalDevice* drive, uint16_t enclosure, uint8_t slot) {
                          // state is captured by reference from changeStates' parameter, so every
                          // drive is asked the same state.
                          int status = drive->setFirmwareState(state);
                          if (status != 0) {
                              nameSameState(drive, state, status, enclosure, slot);
                              // Printed for every failure, after any MsgSameState line, so the
                              // drive is always named.
                              CtMessage::print(MsgStateFailed, adapter, formatEnclosureId(enclosure), slot);
                              return status;
                          }
                          // Runs only after a zero status, so a drive whose change failed never
                          // gets the success line.
                          success(adapter, enclosure, slot);
                          return 0;
                      });
}

// PDOFFLINE, PDMAKEJBOD: one state asked of every drive, one success line each.
template <class Self, uint16_t State, unsigned int Success, uint16_t Code>
class SetStateCp : public CommandProcessor {
public:
    int process(CpController* context, ParsedObject* command) override {
        // PDOFFLINE and PDMAKEJBOD both arrive as this parsed type, so one cast serves both
        // instantiations.
        PdOffLineParsedObject* drives = dynamic_cast<PdOffLineParsedObject*>(command);
        if (!drives) {
            CtMessage::print(MSG_CAST_FAILED, adapterNumberOf(context), "PdOffLineParsedObject *");
            return -1;
        }
        // Looked up by the adapter the command carries, while the printed lines use the context's
        // number.
        RaidManager* manager = raidManagerOf(context, drives->getAdapter());
        if (!manager)
            return -1;
        // The lambda needs no capture: Success is a template constant, fixed for each derived
        // class.
        return changeStates(context, manager, drives->getPhysDrvList(), State,
                            [](uint8_t adapter, uint16_t enclosure, uint8_t slot) {
                                CtMessage::print(Success, adapter, formatEnclosureId(enclosure), slot);
                            });
    }

    // Only key 0 builds an object, and Self makes it the concrete derived class; every other key
    // yields nullptr.
    static CommandProcessor* create(unsigned short key) { return key == 0 ? new Self() : nullptr; }
    static ArrayList<unsigned short>* commandIds() { return newCodeList({Code}); }
};

// Asks pdstate::Offline of each drive and prints MsgOffline for each change.
class PdOfLnCp : public SetStateCp<PdOfLnCp, pdstate::Offline, MsgOffline, TOKEN_PDOFFLINE> {};
// Asks pdstate::Jbod for TOKEN_PDMAKESYSTEM and prints MsgJbod for each change.
class PdMakeSystemCp : public SetStateCp<PdMakeSystemCp, pdstate::Jbod, MsgJbod, TOKEN_PDMAKESYSTEM> {};

// PDMAKEGOOD ---------------------------------------------------------------------------------

class PdMakeGoodCp : public CommandProcessor {
public:
    int process(CpController* context, ParsedObject* command) override {
        uint8_t adapter = adapterNumberOf(context);
        PdOffLineParsedObject* good = dynamic_cast<PdOffLineParsedObject*>(command);
        if (!good) {
            CtMessage::print(MSG_CAST_FAILED, adapter, "PdOffLineParsedObject *");
            return -1;
        }
        RaidManager* manager = raidManagerOf(context, adapter);
        if (!manager)
            return -1;
        // Copied once, before the walk. Only the value 1 counts as forced.
        uint8_t force = good->force;
        return walkDrives(context, manager, good->getPhysDrvList(), MissingDrive::Stop, driveNotFound(adapter),
                          [&](PhysicalDevice* drive, uint16_t enclosure, uint8_t slot) {
                              // Without the drive's state the JBOD check cannot run, and a JBOD drive may hold a
                              // file system: nothing is sent.
                              uint16_t state = 0;
                              int status = drive->getFirmwareState(&state);
                              if (status != 0) {
                                  CtMessage::print(MsgStateFailed, adapter, formatEnclosureId(enclosure), slot);
                                  return status;
                              }
                              // Only a JBOD drive needs force. A drive in any other readable state
                              // goes on to the change without it.
                              if (state == pdstate::Jbod && force != 1) {
                                  CtMessage::print(MsgJbodNeedsForce);
                                  return -1;
                              }
                              status = drive->setFirmwareState(pdstate::UnconfiguredGood);
                              // Checked before the generic branch, so this status gets its own
                              // line and skips both nameSameState and MsgStateFailed.
                              if (status == kStatusConversionLimit) {
                                  CtMessage::print(MsgConversionLimit);
                                  return status;
                              }
                              if (status != 0) {
                                  // Passing UnconfiguredGood lets a drive that already has it be
                                  // named as such.
                                  nameSameState(drive, pdstate::UnconfiguredGood, status, enclosure, slot);
                                  CtMessage::print(MsgStateFailed, adapter, formatEnclosureId(enclosure), slot);
                                  return status;
                              }
                              CtMessage::print(MsgUnconfiguredGood, adapter, formatEnclosureId(enclosure), slot);
                              return 0;
                          });
    }

    static CommandProcessor* create(unsigned short key) { return key == 0 ? new PdMakeGoodCp() : nullptr; }
    static ArrayList<unsigned short>* commandIds() { return newCodeList({TOKEN_PDMAKEGOOD}); }
};

// PDPRPRMV -----------------------------------------------------------------------------------

class PdPrpForRmvCp : public CommandProcessor {
public:
    int process(CpController* context, ParsedObject* command) override {
        PdPrpRmvParsedObject* removal = dynamic_cast<PdPrpRmvParsedObject*>(command);
        if (!removal) {
            CtMessage::print(MSG_CAST_FAILED, adapterNumberOf(context), "PdPrpRmvParsedObject *");
            return -1;
        }
        uint8_t adapter = removal->getAdapter();
        RaidManager* manager = raidManagerOf(context, adapter);
        if (!manager)
            return -1;
        // Only the value 1 selects undo. The prefix puts "Undo " into both the failure and the
        // success line.
        bool undo = removal->undo == 1;
        const char* prefix = undo ? "Undo " : "";
        return walkDrives(
            context, manager, removal->getPhysDrvList(), MissingDrive::Stop,
            [&](uint16_t enclosure, uint8_t slot) {
                driveNotFound(adapter)(enclosure, slot);
                CtMessage::print(MSG_OPERATION_FAILED, adapter, "prepare for removal");
            },
            [&](PhysicalDevice* drive, uint16_t, uint8_t) {
                int status = undo ? drive->undoPrepareForRemoval() : drive->prepareForRemoval();
                if (status != 0) {
                    // The failure line takes the adapter and the prefix, while the success line
                    // below takes only the prefix.
                    CtMessage::print(MsgRemovalFailed, adapter, prefix);
                    return status;
                }
                CtMessage::print(MsgRemovalDone, prefix);
                return 0;
            });
    }

    static CommandProcessor* create(unsigned short key) { return key == 0 ? new PdPrpForRmvCp() : nullptr; }
    static ArrayList<unsigned short>* commandIds() { return newCodeList({TOKEN_PDPRPRMV}); }
};

// PDONLINE, PDMARKMISSING, PDGETMISSING, PDLOCATE --------------------------------------------

// The rows of the configuration whose drive is missing, with the size each array expects. A
// configuration that cannot be read is named and ends the command with 1, its refusal described:
// no list is no missing drive.
int listMissingDrives(CpController* context) {
    uint8_t adapter = adapterNumberOf(context);
    Controller* controller = context ? context->getController() : nullptr;
    ConfigRead config;
    // The header comes first. A header that reads zero logical drives returns 0 without printing
    // anything, not even MsgNoMissing.
    int status = readConfigHeader(controller, config);
    if (status == 0 && config.lds == 0)
        return 0;
    // The whole configuration is read only when the header read succeeded and showed logical
    // drives.
    if (status == 0)
        status = readConfigWhole(controller, config);
    if (status != 0) {
        CtMessage::print(MSG_OPERATION_FAILED, adapter, "read configuration");
        // A failure of either read lands here, so the header and the whole read share one message
        // and one result.
        return describedFailure(-1);
    }
    int listed = 0;
    for (uint32_t a = 0; a < config.arrays; ++a) {
        const uint8_t* array = config.array(a);
        for (uint32_t row = 0; row < ConfigRead::rows(array); ++row) {
            // A row whose device id is kNoDrive is a missing drive. Every other row is passed
            // over.
            if (ConfigRead::rowDeviceId(array, row) != arrayrec::kNoDrive)
                continue;
            // The heading comes before the first missing row only, so it never prints when nothing
            // is missing.
            if (listed == 0)
                CtMessage::print(MsgMissingHeading, adapter);
            // The size is the array's, not the row's, so every missing row of one array shows the
            // same figure.
            uint64_t blocks = u64At(array, arrayrec::Size);
            // listed numbers the lines across all arrays, while a and row place each one. The size
            // is divided by 2048 and cut to 32 bits: 4194304 gives 2048.
            CtMessage::print(MsgMissingLine, listed, a, row,
                             static_cast<unsigned long>(static_cast<uint32_t>(blocks / 2048)));
            ++listed;
        }
    }
    // Reached only after a successful read with logical drives whose arrays have no kNoDrive row.
    if (listed == 0)
        CtMessage::print(MsgNoMissing, adapter);
    return 0;
}

class PdOnLnCp : public CommandProcessor {
public:
    int process(CpController* context, ParsedObject* command) override {
        uint8_t adapter = adapterNumberOf(context);
        PdOnLineParsedObject* online = dynamic_cast<PdOnLineParsedObject*>(command);
        if (!online) {
            CtMessage::print(MSG_CAST_FAILED, adapter, "PdOnLineParsedObject *");
            return -1;
        }
        uint8_t operation = online->getOperation();
        // Listing the missing drives needs neither the RAID manager nor the typed drives.
        if (operation == OpGetMissing)
            return listMissingDrives(context);
        RaidManager* manager = raidManagerOf(context, adapter);
        if (!manager)
            return -1;
        // Read once, before the walk, so every drive in a locate command gets the same start or
        // stop.
        bool stop = online->isLocateStop() != 0;
        return walkDrives(context, manager, online->drives, MissingDrive::Stop, driveNotFound(adapter),
                          [&](PhysicalDevice* drive, uint16_t enclosure, uint8_t slot) {
                              if (operation == OpLocate) {
                                  // A start always passes 0 to startLocate.
                                  int status = stop ? drive->stopLocate() : drive->startLocate(0);
                                  const char* encl = formatEnclosureId(enclosure);
                                  if (status != 0) {
                                      CtMessage::print(MsgLocateFailed, adapter, encl, slot);
                                      return status;
                                  }
                                  CtMessage::print(stop ? MsgLocateStopped : MsgLocateStarted, adapter, encl, slot);
                                  return 0;
                              }
                              int status = operation == OpOnline ? drive->setFirmwareState(pdstate::Online)
                                                                 : drive->markMissing();
                              const char* encl = formatEnclosureId(enclosure);
                              if (status != 0) {
                                  // Only the online change is checked for an unchanged state. A
                                  // failed markMissing gets the generic line alone.
                                  if (operation == OpOnline)
                                      nameSameState(drive, pdstate::Online, status, enclosure, slot);
                                  CtMessage::print(MsgStateFailed, adapter, encl, slot);
                                  return status;
                              }
                              // Unlike the locate lines, these success lines carry no adapter
                              // number.
                              CtMessage::print(operation == OpOnline ? MsgOnline : MsgMarkedMissing, encl, slot);
                              return 0;
                          });
    }

    static CommandProcessor* create(unsigned short key) { return key == 0 ? new PdOnLnCp() : nullptr; }
    static ArrayList<unsigned short>* commandIds() { return newCodeList({TOKEN_PDONLINE}); }
};

// One registration object for each of the five processor classes in this file, each with internal
// linkage.
CpRegistration<PdOnLnCp> gPdOnLnCpRegistration;
CpRegistration<PdOfLnCp> gPdOfLnCpRegistration;
CpRegistration<PdPrpForRmvCp> gPdPrpForRmvCpRegistration;
CpRegistration<PdMakeGoodCp> gPdMakeGoodCpRegistration;
CpRegistration<PdMakeSystemCp> gPdMakeSystemCpRegistration;

} // namespace
