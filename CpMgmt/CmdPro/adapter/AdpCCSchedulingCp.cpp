// -AdpCcSched: the controller's schedule of automatic consistency checks (off, one logical drive
// after the other, or all at once), the logical drives it leaves out, its next start and the
// delay between runs, with the state of the current run.
#include "CpMgmt/CmdPro/common/AdapterCpSupport.h"
#include "CpMgmt/CmdPro/common/LdReportSupport.h"

#include "raid/adapter/Adapter.h"
#include "ParsedObjectsAdapter.h"
#include "raid/manager/RaidManager.h"
#include "raid/ld/VirtualDisk.h"
#include "core/CtMessage.h"
#include "core/FirmwareStatusTexts.h"
#include "core/MessageCatalog.h"
#include "frontend/TokenCodes.h"

#include <stdio.h>
#include <string.h>

using namespace ldreport;

class AdpCCSchedulingCp : public CommandProcessor {
public:
    bool isReport(const ParsedObject& command) const override;
    int process(CpController* context, ParsedObject* command) override;
    static CommandProcessor* create(unsigned short key) { return createForKey<AdpCCSchedulingCp>(key); }
    static ArrayList<unsigned short>* commandIds() { return newCodeList({TOKEN_CC_SCHEDULING}); }

private:
    int showInfo(CpController* context);
    int setMode(CpController* context, ParsedObject* command);
    int setStartTime(CpController* context, ParsedObject* command);
    int setDelay(CpController* context, ParsedObject* command);
};

namespace {

CpRegistration<AdpCCSchedulingCp> gAdpCCSchedulingCpRegistration;

const unsigned int MSG_NO_VD_CONFIGURED = 0x19;
const unsigned int MSG_INFO_FAILED = 0x31b20;
const unsigned int MSG_INFO_MODE = 0x31b21;
const unsigned int MSG_INFO_DELAY = 0x31b22;
const unsigned int MSG_INFO_STATE = 0x31b24;
const unsigned int MSG_INFO_ITERATIONS = 0x31b25;
const unsigned int MSG_INFO_DONE = 0x31b26;
const unsigned int MSG_INFO_EXCLUDED = 0x31b27;
const unsigned int MSG_MODE_INVALID = 0x31b28;
const unsigned int MSG_MODE_FAILED = 0x31b29;
const unsigned int MSG_MODE_SET = 0x31b2a;
const unsigned int MSG_START_FAILED = 0x31b2b;
const unsigned int MSG_START_SET = 0x31b2c;
const unsigned int MSG_DELAY_FAILED = 0x31b2d;
const unsigned int MSG_DELAY_SET = 0x31b2e;
const unsigned int MSG_NOT_SUPPORTED = 0x31b2f;

const char* const kGuardText = "AdpCcScParsedObject *";
const char* const kModeNames[] = {"Disabled", "Sequential", "Concurrent"};
const int32_t kHighestMode = 2;
const uint8_t kStateAbortedByFirmware = 0xFF;
// The run's state names; the firmware's 0xFF shows as "Aborted", anything unnamed as "Unknown".
const char* const kStateNames[] = {"Stopped", "Ready", "Active", "Aborted", "Unknown"};
const uint8_t kStateUnknownIndex = 4;
const uint8_t kStateAbortedIndex = 3;

const char* ccStateName(uint8_t state) {
    if (state == kStateAbortedByFirmware)
        return kStateNames[kStateAbortedIndex];
    return kStateNames[state < kStateUnknownIndex ? state : kStateUnknownIndex];
}

// The RAID-model steps every sub-command repeats before it touches the adapter. The command
// context has just refreshed the model, so it is not refreshed again.
int adapterOf(CpController* context, uint8_t number, RaidManager** manager, Adapter** adapter) {
    int status = 0;
    *manager = preparedManager(context, number, &status);
    if (!*manager)
        return status;
    if ((*manager)->getAdapter(adapter) != 0 || !*adapter) {
        CtMessage::print(MSG_ADAPTER_UNREACHABLE, number);
        return -1;
    }
    return 0;
}

// What a change works on: the parsed object, after its guard, and the adapter, after the
// RAID-model steps.
struct ChangeTarget {
    uint8_t number = 0;
    AdpCCSchedParsedObject* po = nullptr;
    RaidManager* manager = nullptr;
    Adapter* adapter = nullptr;
};

int prepareChange(CpController* context, ParsedObject* command, ChangeTarget* target) {
    target->number = adapterNumber(context);
    target->po = dynamic_cast<AdpCCSchedParsedObject*>(command);
    if (!target->po) {
        CtMessage::print(MSG_CAST_FAILED, target->number, kGuardText);
        return -1;
    }
    return adapterOf(context, target->number, &target->manager, &target->adapter);
}

// The excluded logical-drive numbers as the firmware's 16-bit target ids, in the order given;
// null after the message that says which is missing.
ArrayList<unsigned short>* excludedTargetIds(RaidManager* manager, const ArrayList<unsigned char>* numbers,
                                             uint8_t number) {
    uint8_t count = 0;
    if (manager->getVdCount(&count) != 0) {
        CtMessage::print(MSG_VD_COUNT_FAILED, number);
        return nullptr;
    }
    ArrayList<VirtualDisk*>* vds = nullptr;
    if (count == 0 || manager->getVirtualDisks(&vds) != 0 || !vds) {
        CtMessage::print(MSG_NO_VD_CONFIGURED, number);
        return nullptr;
    }
    ArrayList<unsigned short>* targets = new ArrayList<unsigned short>(4);
    if (!targets)
        return nullptr;
    for (unsigned char i = 0; i < numbers->getCount(); ++i) {
        const uint8_t wanted = numbers->get(i);
        VirtualDisk* found = nullptr;
        int unread = 0;
        // Its message printed: a drive that is not configured, or one the configuration could
        // not be read for.
        if (lookUpVd(manager, number, wanted, 0, &unread) != Lookup::Found) {
            delete targets;
            return nullptr;
        }
        for (unsigned char k = 0; k < vds->getCount() && !found; ++k)
            if (vds->get(k) && vds->get(k)->getTargetId() == wanted)
                found = vds->get(k);
        if (!found || !targets->add(found->getTargetId())) {
            CtMessage::print(MSG_VD_MISSING, number, static_cast<int>(wanted));
            delete targets;
            return nullptr;
        }
    }
    return targets;
}

} // namespace

bool AdpCCSchedulingCp::isReport(const ParsedObject& command) const {
    const AdpCCSchedParsedObject* po = dynamic_cast<const AdpCCSchedParsedObject*>(&command);
    // Sub-command 0 shows the schedule; the others set it.
    return po && po->getSubCommand() == 0;
}

int AdpCCSchedulingCp::process(CpController* context, ParsedObject* command) {
    const uint8_t number = adapterNumber(context);
    RaidManager* manager = nullptr;
    Adapter* adapter = nullptr;
    int status = adapterOf(context, number, &manager, &adapter);
    if (status != 0)
        return status;
    // Only the firmware's own "no schedule" answer means unsupported. A read that failed
    // otherwise decides nothing: each sub-command reads the schedule again before it shows or
    // changes anything, and ends with that read's failure.
    uint8_t supported = 1;
    if (adapter->isCcSchedulingSupported(&supported) == 0 && !supported) {
        CtMessage::print(MSG_NOT_SUPPORTED, number);
        return -1;
    }
    AdpCCSchedParsedObject* po = dynamic_cast<AdpCCSchedParsedObject*>(command);
    if (!po) {
        CtMessage::print(MSG_CAST_FAILED, number, kGuardText);
        return -1;
    }
    switch (po->getSubCommand()) {
        case 0: return showInfo(context);
        case 1: return setMode(context, command);
        case 2: return setStartTime(context, command);
        case 3: return setDelay(context, command);
        default: return -1;
    }
}

int AdpCCSchedulingCp::showInfo(CpController* context) {
    const uint8_t number = adapterNumber(context);
    RaidManager* manager = nullptr;
    Adapter* adapter = nullptr;
    int status = adapterOf(context, number, &manager, &adapter);
    if (status != 0)
        return status;
    uint8_t mode = 0, state = 0, done = 0;
    uint32_t delay = 0, iterations = 0;
    struct tm start;
    memset(&start, 0, sizeof start);
    // A schedule shown in part would pass for the whole: the first value that cannot be read
    // ends the report with nothing shown, with 1 and the firmware's refusal described.
    ArrayList<unsigned short>* excluded = new ArrayList<unsigned short>(4);
    status = excluded ? adapter->getCcMode(&mode) : -1;
    if (status == 0)
        status = adapter->getCcExecutionDelay(&delay);
    if (status == 0)
        status = adapter->getCcStartTime(&start);
    if (status == 0)
        status = adapter->getCcState(&state);
    if (status == 0)
        status = adapter->getCcIterations(&iterations);
    if (status == 0)
        status = adapter->getCcVdsCompleted(&done);
    if (status == 0)
        status = adapter->getCcExcludedVds(excluded);
    if (status != 0) {
        CtMessage::print(MSG_INFO_FAILED, number);
        delete excluded;
        return describedFailure(-1);
    }
    CtMessage::print(MSG_ADAPTER_HEADING, number);
    CtMessage::print(MSG_INFO_MODE, mode <= kHighestMode ? kModeNames[mode] : "Invalid");
    char hours[24];
    snprintf(hours, sizeof hours, "%lu", static_cast<unsigned long>(delay / 3600));
    CtMessage::print(MSG_INFO_DELAY, delay == 0 ? "Continuous" : hours);
    CtMessage::print(MSG_NEXT_START, start.tm_mon + 1, start.tm_mday, start.tm_year + 1900, start.tm_hour);
    CtMessage::print(MSG_INFO_STATE, ccStateName(state));
    CtMessage::print(MSG_INFO_ITERATIONS, static_cast<unsigned long>(iterations));
    CtMessage::print(MSG_INFO_DONE, static_cast<int>(done));
    CtMessage::print(MSG_INFO_EXCLUDED);
    if (excluded->getCount() == 0)
        CtMessage::print(MSG_TEXT, "None");
    for (unsigned char i = 0; i < excluded->getCount(); ++i) {
        if (i > 0)
            CtMessage::print(MSG_TEXT, ", ");
        CtMessage::print(MSG_NUMBER, static_cast<int>(excluded->get(i)));
    }
    if (excluded->getCount() > 0)
        CtMessage::print(MSG_NEWLINE);
    delete excluded;
    return 0;
}

int AdpCCSchedulingCp::setMode(CpController* context, ParsedObject* command) {
    AdpCCSchedParsedObject* given = dynamic_cast<AdpCCSchedParsedObject*>(command);
    if (given && (given->getMode() < 0 || given->getMode() > kHighestMode)) {
        CtMessage::print(MSG_MODE_INVALID);
        return -1;
    }
    ChangeTarget t;
    int status = prepareChange(context, command, &t);
    if (status != 0)
        return status;
    const int32_t mode = t.po->getMode();
    struct tm start = *t.po->getStartTime();
    const int32_t hours = t.po->getDelay();
    const ArrayList<unsigned char>* numbers = t.po->getExcludedLdList();
    ArrayList<unsigned short>* targets = nullptr;
    if (mode != 0 && numbers) {
        targets = excludedTargetIds(t.manager, numbers, t.number);
        // A count that could not be read ends the change with 1, the firmware's refusal described.
        if (!targets)
            return describedFailure(-1);
    }
    // The seconds of the largest delay the parser lets through fill all 32 bits; the firmware
    // reads them unsigned.
    const int32_t seconds = hours >= 0 ? static_cast<int32_t>(static_cast<uint32_t>(hours) * 3600u) : -1;
    status = t.adapter->setCcSchedule(static_cast<uint8_t>(mode), targets, &start, seconds);
    if (status != 0)
        CtMessage::print(MSG_MODE_FAILED, t.number);
    else
        CtMessage::print(MSG_MODE_SET, t.number, kModeNames[mode]);
    delete targets;
    return describedResult(status);
}

int AdpCCSchedulingCp::setStartTime(CpController* context, ParsedObject* command) {
    ChangeTarget t;
    int status = prepareChange(context, command, &t);
    if (status != 0)
        return status;
    const struct tm* start = t.po->getStartTime();
    if (!start || start->tm_year == 0)
        return -1;
    status = t.adapter->setCcStartTime(start);
    CtMessage::print(status == 0 ? MSG_START_SET : MSG_START_FAILED, t.number);
    return describedResult(status);
}

int AdpCCSchedulingCp::setDelay(CpController* context, ParsedObject* command) {
    ChangeTarget t;
    int status = prepareChange(context, command, &t);
    if (status != 0)
        return status;
    // The parser keeps the hours below 1193047, so the seconds fit 32 bits.
    const uint32_t seconds = static_cast<uint32_t>(t.po->getDelay()) * 3600u;
    status = t.adapter->setCcExecutionDelay(seconds);
    if (status != 0) {
        CtMessage::print(MSG_DELAY_FAILED, t.number);
        return describedResult(status);
    }
    char text[32];
    if (seconds == 0)
        snprintf(text, sizeof text, "Continuous");
    else
        snprintf(text, sizeof text, "%d hours", static_cast<int>(seconds / 3600));
    CtMessage::print(MSG_DELAY_SET, t.number, text);
    return 0;
}
