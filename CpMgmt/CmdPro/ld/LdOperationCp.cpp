// -LDCC, -LDInit and -LDBI: start, stop, suspend and resume the consistency check, initialisation
// and background initialisation of logical drives, report their progress once, and switch
// automatic background initialisation. Every selected drive is walked; the command ends with the
// first failure or refusal met, so a script never reads success from a walk that skipped a drive.
#include "CpMgmt/CmdPro/common/WalkFailure.h"
#include "CpMgmt/CmdPro/common/LdReportSupport.h"
#include "CpMgmt/CmdPro/common/ProgressDisplay.h"

#include "raid/adapter/Adapter.h"
#include "ParsedObjectsLdCfg.h"
#include "raid/manager/RaidElement.h"
#include "raid/manager/RaidManager.h"
#include "raid/ld/VirtualDisk.h"
#include "controller/LeBytes.h"
#include "core/CtMessage.h"
#include "core/MessageCatalog.h"
#include "core/ProgressTerminal.h"
#include "frontend/TokenCodes.h"

#include <stdio.h>

using namespace ldreport;

// Handles the three drive-operation commands. Every operation except the full-screen display goes
// through process, which fills one Walk and hands each selected drive to it.
class LdOperationCp : public CommandProcessor {
public:
    // Only the progress query, the progress display and the background-initialisation setting
    // query count as reports. A command of any other parsed type is not one.
    bool isReport(const ParsedObject& command) const override {
        const LdOperationParsedObject* po = dynamic_cast<const LdOperationParsedObject*>(&command);
        return po && (po->getOperation() == TOKEN_SHOWPROG || po->getOperation() == TOKEN_PROGDSPLY ||
                      po->getOperation() == TOKEN_GETSETTING);
    }
    int process(CpController* context, ParsedObject* command) override;
    // The full-screen display of the selected drives' operation; it starts and stops nothing.
    int displayProgress(CpController* context, ParsedObject* command);
    static CommandProcessor* create(unsigned short key) { return createForKey<LdOperationCp>(key); }
    // All three command tokens share this processor; the operation token inside the parsed object
    // picks the step run on each drive.
    static ArrayList<unsigned short>* commandIds() { return newCodeList({TOKEN_LDCC, TOKEN_LDINIT, TOKEN_LDBI}); }
};

namespace {
CpRegistration<LdOperationCp> gLdOperationCpRegistration;

// These are message catalog keys used only in this file. The start, abort, setting and progress
// keys take the drive number and target id among their arguments.
const unsigned int MSG_SUCCESS_END = 0x32300;
const unsigned int MSG_FAILED_END = 0x32301;
const unsigned int MSG_CC_START = 0x32302;
const unsigned int MSG_INIT_START = 0x32303;
const unsigned int MSG_CC_ABORT = 0x32304;
const unsigned int MSG_INIT_ABORT = 0x32305;
const unsigned int MSG_CC_PROGRESS = 0x32306;
const unsigned int MSG_CC_IDLE = 0x32307;
const unsigned int MSG_INIT_PROGRESS = 0x32308;
const unsigned int MSG_INIT_IDLE = 0x32309;
const unsigned int MSG_BGI_PROGRESS = 0x3230a;
const unsigned int MSG_BGI_IDLE = 0x3230b;
const unsigned int MSG_BGI_SET_FAILED = 0x32310;
const unsigned int MSG_BGI_SET = 0x32311;
const unsigned int MSG_BGI_SETTING = 0x32319;
const unsigned int MSG_BGI_ABORT = 0x3231a;
const unsigned int MSG_NOT_INITIALISED = 0x36041;
const unsigned int MSG_CC_NOT_POSSIBLE = 0x36042;

namespace rec = progress::ldrec;

// Suspend and resume bits of the allowed-operations word.
const int kAllowedSuspendBit = 17, kAllowedResumeBit = 18;

// Tests bit BIT of WORD, counting from the low end: 0x00060000 has bits 17 and 18 set.
bool bitSet(uint32_t word, int bit) { return (word >> bit) & 1u; }

// Holds the per-command state that every drive's step shares: the parsed command, the adapter
// number used in messages, the first failure and one progress record reused for each drive.
struct Walk {
    LdOperationParsedObject* po;
    uint8_t adapter;
    // The first failure decides the command's end; later drives are still walked.
    WalkFailure failure;
    // Holds the last drive's progress. It is meaningful only after readProgress, which the stop
    // and progress steps call before any running, suspended, percent or minutes query.
    uint8_t record[rec::Size];

    void fail(int status) { failure.first(status); }
    // Closes a requested start or stop. A nonzero status is recorded as a failure, and either way
    // one end line follows the operation's own message.
    void end(int status) {
        if (status != 0)
            fail(status);
        CtMessage::print(status != 0 ? MSG_FAILED_END : MSG_SUCCESS_END);
    }
    void one(VirtualDisk* vd, uint8_t n, int t);
    void start(VirtualDisk* vd, uint8_t n, int t);
    void stop(VirtualDisk* vd, uint8_t n, int t);
    void showProgress(VirtualDisk* vd, uint8_t n, int t);
    void setBgi(VirtualDisk* vd, uint8_t n, int t);
    void suspendOrResume(VirtualDisk* vd, uint8_t n);
    void bgiSetting(VirtualDisk* vd, uint8_t n, int t);

    int readProgress(VirtualDisk* vd) {
        // The record is zeroed first, so fields the controller leaves unwritten read as not
        // running rather than keeping the previous drive's bits.
        memset(record, 0, sizeof record);
        return vd->getProgress(record);
    }
    bool running(int bit) const { return progress::recordBit(record, rec::Active, bit); }
    bool suspended(int bit) const { return progress::recordBit(record, rec::Suspended, bit); }
    // The record's pair for BIT is a progress word followed by a time word; percentOf turns the
    // first into the percentage printed.
    int percent(int bit) const { return static_cast<int>(progress::percentOf(u16At(record, rec::pairOffset(bit)))); }
    // Divides the second word by 60 using integer division, so 150 gives 2.
    int minutes(int bit) const { return u16At(record, rec::pairOffset(bit) + 2) / 60; }
};

void Walk::start(VirtualDisk* vd, uint8_t n, int t) {
    // An initialisation is requested at once, full when the command set full and fast otherwise.
    // No permission or consistency test applies to it.
    if (po->getCommandId() == TOKEN_LDINIT) {
        int status = po->full == 1 ? vd->startFullInit() : vd->startFastInit();
        CtMessage::print(MSG_INIT_START, n, t);
        end(status);
        return;
    }
    // A check is refused without any request to the controller when the drive does not allow it,
    // or when it is not consistent and force is not given.
    uint8_t allowed = 0;
    vd->isConsistencyCheckAllowed(&allowed);
    if (!allowed) {
        CtMessage::print(MSG_CC_NOT_POSSIBLE, adapter, n);
        fail(-1);
        return;
    }
    uint8_t consistent = 0;
    vd->isConsistent(&consistent);
    if (!consistent && po->force != 1) {
        CtMessage::print(MSG_NOT_INITIALISED);
        fail(-1);
        return;
    }
    // The start message is printed whatever the request returned; end then adds the success or
    // failure line.
    int status = vd->startConsistencyCheck();
    CtMessage::print(MSG_CC_START, n, t);
    end(status);
}

void Walk::stop(VirtualDisk* vd, uint8_t n, int t) {
    int status = readProgress(vd);
    if (status != 0) {
        // Nothing is decided from a record this drive never filled.
        CtMessage::print(MSG_PROGRESS_FAILED, n);
        end(status);
        return;
    }
    // Each command stops only its own operation. An idle operation prints its idle message and
    // returns without an end line and without recording a failure.
    switch (po->getCommandId()) {
        case TOKEN_LDCC:
            if (!running(rec::Check)) {
                CtMessage::print(MSG_CC_IDLE, n);
                return;
            }
            // The stop request is sent only when the record shows the check running, and its abort
            // message comes before end's result line.
            status = vd->stopConsistencyCheck();
            CtMessage::print(MSG_CC_ABORT, n, t);
            break;
        case TOKEN_LDBI:
            if (!running(rec::Bgi)) {
                CtMessage::print(MSG_BGI_IDLE, n);
                return;
            }
            // The firmware ends a background initialisation with the check's abort request.
            status = vd->stopConsistencyCheck();
            CtMessage::print(MSG_BGI_ABORT, n, t);
            break;
        default:
            // Any command other than LDCC and LDBI reaching here is LDInit.
            if (!running(rec::Init)) {
                CtMessage::print(MSG_INIT_IDLE, n);
                return;
            }
            status = vd->stopInit();
            CtMessage::print(MSG_INIT_ABORT, n, t);
            break;
    }
    end(status);
}

void Walk::showProgress(VirtualDisk* vd, uint8_t n, int t) {
    int status = readProgress(vd);
    if (status != 0) {
        // A failed progress read prints a failure line and is recorded, but no end line follows,
        // since nothing was requested of the drive.
        CtMessage::printFailureLine(MSG_PROGRESS_FAILED, n);
        fail(status);
        return;
    }
    switch (po->getCommandId()) {
        case TOKEN_LDCC:
            // A suspended check prints the suspend text with no percentage. The initialisation
            // branch has no suspended test, so it shows either idle or progress.
            if (!running(rec::Check))
                CtMessage::print(MSG_CC_IDLE, n);
            else if (suspended(rec::Check))
                CtMessage::print(MSG_TEXT, "LD-CC is in Suspend Stage\n");
            else
                CtMessage::print(MSG_CC_PROGRESS, n, t, percent(rec::Check), minutes(rec::Check));
            break;
        case TOKEN_LDBI:
            if (!running(rec::Bgi))
                CtMessage::print(MSG_BGI_IDLE, n);
            else if (suspended(rec::Bgi))
                CtMessage::print(MSG_TEXT, "LD-BGI is in Suspend Stage\n");
            else
                CtMessage::print(MSG_BGI_PROGRESS, n, t, percent(rec::Bgi), minutes(rec::Bgi));
            break;
        default:
            if (!running(rec::Init))
                CtMessage::print(MSG_INIT_IDLE, n);
            else
                CtMessage::print(MSG_INIT_PROGRESS, n, t, percent(rec::Init), minutes(rec::Init));
            break;
    }
}

void Walk::setBgi(VirtualDisk* vd, uint8_t n, int t) {
    // The flag is set on freshly loaded properties and then saved. A failed load stops before
    // anything is set or saved.
    int status = vd->loadProperties();
    if (status != 0) {
        CtMessage::print(MSG_VD_UNREADABLE, adapter, n);
        fail(status);
        return;
    }
    // Any operation other than disable reaching this step is enable.
    bool disable = po->getOperation() == TOKEN_DISABLE;
    vd->setBgiDisabled(disable ? 1 : 0);
    status = vd->saveProperties();
    if (status != 0) {
        CtMessage::print(MSG_BGI_SET_FAILED, disable ? "Disable" : "Enable", n, adapter);
        fail(status);
        return;
    }
    // On success the message names the new state, the drive number, the target id and the adapter.
    CtMessage::print(MSG_BGI_SET, disable ? "Disabled" : "Enabled", n, t, adapter);
}

void Walk::suspendOrResume(VirtualDisk* vd, uint8_t n) {
    // A controller that does not report allowed operations leaves the word unfilled: it starts
    // with every bit set, so that suspend and resume count as allowed and the firmware decides.
    uint8_t word[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    int status = vd->getAllowedOperations(word);
    if (status != 0) {
        CtMessage::print(MSG_TEXT, "Fail to Get VD Allowed operation. VD = ");
        CtMessage::print(MSG_NUMBER, n);
        CtMessage::print(MSG_NEWLINE);
        fail(status);
        return;
    }
    if (po->getCommandId() == TOKEN_LDINIT)
        return;
    bool resume = po->getOperation() == TOKEN_RESUME;
    uint32_t allowed = u32At(word, 0);
    // Resume tests bit 18 and suspend tests bit 17. A cleared bit refuses the drive with -1 and
    // sends no request.
    if (!bitSet(allowed, resume ? kAllowedResumeBit : kAllowedSuspendBit)) {
        CtMessage::print(MSG_TEXT, resume ? "CC/BGI Resume not allowed operation on this VD = "
                                          : "CC/BGI Suspend not allowed operation on this VD = ");
        CtMessage::print(MSG_NUMBER, n);
        CtMessage::print(MSG_NEWLINE);
        fail(-1);
        return;
    }
    status = resume ? vd->resumeBgOperation() : vd->suspendBgOperation();
    // The buffer holds 100 bytes; snprintf truncates any longer text rather than writing past the
    // buffer.
    char text[100];
    const char* what = resume ? "CC/BGI Resume operation" : "CC/BGI Suspend operation";
    if (status != 0)
        snprintf(text, sizeof text, "%s failed on VD - %u retCode = 0x%X", what, n, static_cast<unsigned>(status));
    else
        snprintf(text, sizeof text, "%s successful on VD - %u ", what, n);
    CtMessage::print(MSG_TEXT, text);
    CtMessage::print(MSG_NEWLINE);
    if (status != 0)
        fail(status);
}

void Walk::bgiSetting(VirtualDisk* vd, uint8_t n, int t) {
    uint8_t disabled = 0;
    // This step only reads the flag. A failed read names the drive as unreadable and records the
    // status.
    int status = vd->isBgiDisabled(&disabled);
    if (status != 0) {
        CtMessage::print(MSG_VD_UNREADABLE, adapter, n);
        fail(status);
        return;
    }
    CtMessage::print(MSG_BGI_SETTING, disabled ? "Disabled" : "Enabled", n, t, adapter);
}

// Dispatches on the operation token. An unlisted token does nothing for the drive and records no
// failure.
void Walk::one(VirtualDisk* vd, uint8_t n, int t) {
    switch (po->getOperation()) {
        case TOKEN_START: start(vd, n, t); break;
        case TOKEN_STOP: stop(vd, n, t); break;
        case TOKEN_SHOWPROG: showProgress(vd, n, t); break;
        case TOKEN_ENABLE:
        case TOKEN_DISABLE: setBgi(vd, n, t); break;
        case TOKEN_SUSPEND:
        case TOKEN_RESUME: suspendOrResume(vd, n); break;
        case TOKEN_GETSETTING: bgiSetting(vd, n, t); break;
        default: break;
    }
}

} // namespace

int LdOperationCp::process(CpController* context, ParsedObject* command) {
    uint8_t adapter = adapterNumber(context);
    LdOperationParsedObject* po = dynamic_cast<LdOperationParsedObject*>(command);
    if (!po) {
        CtMessage::print(MSG_CAST_FAILED, adapter, "LdOperationParsedObject");
        return -1;
    }
    // The full-screen display skips the count, the list and the walk here; displayProgress fetches
    // the manager itself.
    if (po->getOperation() == TOKEN_PROGDSPLY)
        return displayProgress(context, po);
    RaidManager* manager = RaidManager::getInstance(context->getController());
    if (!manager) {
        CtMessage::print(MSG_NO_RAID_MANAGER, adapter);
        return -1;
    }
    uint8_t vdCount = 0;
    // An unread count ends the command with 1, the refusal described.
    if (manager->getVdCount(&vdCount) != 0) {
        CtMessage::print(MSG_OPERATION_FAILED, adapter, "LD");
        return describedFailure(-1);
    }
    // A first listed entry of 64 selects every drive, so the walk covers vdCount items instead of
    // the listed count.
    bool all = po->getLdCount() > 0 && po->getLdAt(0) == 64;
    unsigned items = all ? vdCount : po->getLdCount();
    // Suspend and resume first need controller support, which is checked before the drive count,
    // so an unsupported controller refuses even with no drives. A failed support read returns its
    // status without a message.
    if (po->getOperation() == TOKEN_SUSPEND || po->getOperation() == TOKEN_RESUME) {
        Adapter* controllerModel = nullptr;
        int status = manager->getAdapter(&controllerModel);
        if (status != 0 || !controllerModel) {
            CtMessage::print(MSG_TEXT, "Failed To Get Adapter.\n");
            return status != 0 ? status : -1;
        }
        uint8_t supported = 0;
        status = controllerModel->isBgOpSuspendResumeSupported(&supported);
        if (status != 0)
            return status;
        if (!supported) {
            CtMessage::print(MSG_TEXT, "FW Not Allowed Suspend-Resume on BG Operations.\n");
            return -1;
        }
    }
    // An operation on a controller with no logical drives ends with -1.
    if (vdCount == 0) {
        CtMessage::print(MSG_NO_VD, adapter);
        return -1;
    }
    ArrayList<VirtualDisk*>* vds = nullptr;
    int listed = manager->getVirtualDisks(&vds);
    // A missing list ends a walk over all drives with a failure. A named selection goes on, and
    // walkSelected receives a null list.
    if (listed != 0 || !vds) {
        if (all) {
            CtMessage::print(MSG_OPERATION_FAILED, adapter, "LD");
            return listed != 0 ? listed : -1;
        }
        vds = nullptr;
    } else {
        manager->sortVirtualDisks(vds);
    }
    // po and adapter are set before the walk, since every step reads both.
    Walk walk;
    walk.po = po;
    walk.adapter = adapter;
    // The drive callback returns 0 for every drive. Each drive's outcome reaches the result only
    // through walk.fail, as do the failures walkSelected passes to the second callback.
    walkSelected(
        manager, vds, po, all, items, adapter, {MissingDrive::Skip, MissingDrive::Skip},
        [&](VirtualDisk* vd, uint8_t n, int t) {
            walk.one(vd, n, t);
            return 0;
        },
        [&](int status) { walk.fail(status); });
    // The result is the first failure recorded by any step or by walkSelected.
    return walk.failure.result();
}

int LdOperationCp::displayProgress(CpController* context, ParsedObject* command) {
    LdOperationParsedObject* po = dynamic_cast<LdOperationParsedObject*>(command);
    if (!po)
        return -1;
    // LDCC shows the consistency check, LDBI the background initialisation, and any other command
    // the initialisation.
    progress::VariantId id = po->getCommandId() == TOKEN_LDCC   ? progress::VariantId::LdCheck
                             : po->getCommandId() == TOKEN_LDBI ? progress::VariantId::LdBgi
                                                                : progress::VariantId::LdInit;
    // The terminal exists only for this call; the list display runs in it and its status becomes
    // the command's result.
    CursesTerminal terminal;
    return progress::displayLdList(RaidManager::getInstance(context->getController()), po, adapterNumber(context), id,
                                   terminal);
}
