// -GetLdExpansionInfo and -LdExpansion: whether each selected logical drive can grow in place and
// by how much, and growing it into the free space of each of its arrays by a percentage.
#include "CpMgmt/CmdPro/common/WalkFailure.h"
#include "CpMgmt/CmdPro/common/LdReportSupport.h"
#include "CpMgmt/CmdPro/ld/LdExpansionSizing.h"

#include "raid/adapter/Adapter.h"
#include "raid/manager/Array.h"
#include "ParsedObjectsLdCfg.h"
#include "raid/pd/PhysicalDevice.h"
#include "raid/manager/RaidElement.h"
#include "raid/manager/RaidManager.h"
#include "raid/manager/Span.h"
#include "raid/ld/VirtualDisk.h"
#include "core/CtMessage.h"
#include "core/MessageCatalog.h"
#include "core/SizeFormat.h"
#include "frontend/TokenCodes.h"

#include <memory>

using namespace ldreport;

namespace {

// Message ids handed to CtMessage::print; the per-drive ones are printed with the selected number
// n, and either the target id t or the adapter number.
const unsigned int MSG_EXPANSION_POSSIBLE = 0x37001;
const unsigned int MSG_EXPANSION_NOT_POSSIBLE = 0x37002;
const unsigned int MSG_WITHIN_ARRAY = 0x37003;
const unsigned int MSG_WITHIN_DRIVES = 0x37004;
const unsigned int MSG_NO_OCE = 0x37005;
const unsigned int MSG_EXPANDED = 0x37006;
const unsigned int MSG_EXPAND_FAILED = 0x37007;
const unsigned int MSG_EXPANSION_NOT_ALLOWED = 0x37008;
const unsigned int MSG_NO_SPACE = 0x37009;

// The model's answer for an array without a free segment.
const int kNoFreeSegment = 26;
// Mode handed to startReconstruction together with the drive's current RAID level, the array's
// drives and the requested percentage.
const uint8_t kModeGrow = 0;

// One walk over the selected logical drives and their spans. The first failure decides the
// command's result; the walk goes on where the command allows it.
class ExpansionWalk {
public:
    ExpansionWalk(RaidManager* manager, uint8_t adapter) : manager_(manager), adapter_(adapter) {}
    // Virtual because runExpansionCommand owns each walk through a std::unique_ptr<ExpansionWalk>
    // and deletes the subclass through the base.
    virtual ~ExpansionWalk() {}

    int run(LdParsedObject* po);

protected:
    // Span goes on with the drive's next span; Drive drops the rest of this drive's spans and
    // moves to the next drive; End sets ended_, which stops both the span loop and the drive loop.
    enum class Next { Span, Drive, End };
    // Before the first span of the drive: false to go to the next drive.
    virtual bool begin(VirtualDisk* vd, uint8_t n, int t) = 0;
    // Called only for spans whose array was read and is not empty.
    virtual Next span(VirtualDisk* vd, Array* array, uint8_t n, int t) = 0;

    // Only the first recorded status counts; later calls leave the result as it is.
    void fail(int status) { failure_.first(status); }
    RaidManager* manager_;
    uint8_t adapter_;
    WalkFailure failure_;
    // Once set, no further span or drive is visited; the first failure still decides what run
    // returns.
    bool ended_ = false;

private:
    void one(VirtualDisk* vd, uint8_t n, int t);
};

int ExpansionWalk::run(LdParsedObject* po) {
    ArrayList<VirtualDisk*>* vds = nullptr;
    // An unread list ends the command with 1, as an unread count does.
    if (sortedVirtualDisks(manager_, &vds) != 0) {
        CtMessage::print(MSG_VD_LIST_FAILED);
        return describedFailure(-1);
    }
    // The getLdCount() check keeps getLdAt(0) from being read for an empty selection; a first
    // entry of 64 selects every drive in the sorted list.
    bool all = po->getLdCount() > 0 && po->getLdAt(0) == 64;
    unsigned items = all ? vds->getCount() : po->getLdCount();
    for (unsigned i = 0; i < items && !ended_; ++i) {
        uint8_t n = 0;
        int unread = 0;
        // Resolves entry i to a drive number in n, or tells why there is none; an unread
        // configuration stops the walk with its status, while a missing drive fails the command
        // and the others are still walked.
        Selected selected = selectedDrive(manager_, vds, po, all, i, adapter_, &n, &unread);
        if (selected == Selected::End)
            break;
        if (selected == Selected::Unread) {
            fail(unread);
            break;
        }
        if (selected == Selected::Missing) {
            fail(-1);
            continue;
        }
        VirtualDisk* vd = vdWithTargetId(vds, n);
        if (!vd) {
            CtMessage::print(MSG_FAILED_TO_GET, "VD object");
            fail(-1);
            continue;
        }
        // t is used only in the messages the subclasses print.
        one(vd, n, vdTargetId(vd));
    }
    return failure_.describedResult();
}

void ExpansionWalk::one(VirtualDisk* vd, uint8_t n, int t) {
    if (!begin(vd, n, t))
        return;
    // A span list that cannot be read ends the whole command, not just this drive.
    ArrayList<Span*>* spans = nullptr;
    int status = vd->getSpans(&spans);
    if (status != 0 || !spans) {
        CtMessage::print(MSG_FAILED_TO_GET, "Span list");
        fail(status);
        ended_ = true;
        return;
    }
    for (unsigned char s = 0; s < spans->getCount() && !ended_; ++s) {
        Array* array = nullptr;
        // A null entry in the span list counts as a failed read, status -1.
        status = spans->get(s) ? spans->get(s)->getArray(&array) : -1;
        uint8_t empty = 0;
        if (status == 0 && array)
            status = array->isEmpty(&empty);
        if (status != 0 || !array) {
            CtMessage::print(MSG_FAILED_TO_GET, "Array");
            fail(status);
            ended_ = true;
            return;
        }
        // An array the configuration names but holds no record of has nothing to grow into.
        if (empty)
            continue;
        Next next = span(vd, array, n, t);
        if (next == Next::Drive)
            return;
        if (next == Next::End)
            ended_ = true;
    }
}

// The array's free segments with the model's answer, released after use.
class FreeSegments {
public:
    // list is declared before status, so it is already null when getFreeSegments fills it;
    // reordering the members would hand getFreeSegments an uninitialised pointer.
    explicit FreeSegments(Array* array) : list(nullptr), status(array->getFreeSegments(&list)) {}
    // Runs on every return path of span, so each early return releases the segments.
    ~FreeSegments() { deleteSegments(list); }
    SegmentList* list;
    int status;
};

class InfoWalk : public ExpansionWalk {
public:
    using ExpansionWalk::ExpansionWalk;

protected:
    bool begin(VirtualDisk* vd, uint8_t n, int t) override {
        uint8_t allowed = 0;
        vd->isReconstructionAllowed(&allowed);
        if (!allowed)
            CtMessage::print(MSG_EXPANSION_NOT_POSSIBLE, n, t);
        return allowed != 0;
    }
    Next span(VirtualDisk* vd, Array* array, uint8_t n, int t) override;
};

ExpansionWalk::Next InfoWalk::span(VirtualDisk* vd, Array* array, uint8_t n, int t) {
    FreeSegments free(array);
    // No free segment is an answer, not a failure.
    if (free.status == kNoFreeSegment || (free.status == 0 && (!free.list || free.list->getCount() == 0))) {
        CtMessage::print(MSG_EXPANSION_NOT_POSSIBLE, n, t);
        return free.status == 0 ? Next::End : Next::Span;
    }
    if (free.status != 0) {
        CtMessage::print(MSG_FAILED_TO_GET, "Free Space");
        fail(free.status);
        return Next::Span;
    }
    CtMessage::print(MSG_EXPANSION_POSSIBLE, n, t);
    // Only the last free segment is measured; the others are not reported.
    ArraySpaceInfo* last = free.list->get(static_cast<unsigned char>(free.list->getCount() - 1));
    uint64_t capacity = 0;
    int status = last ? array->getUsableCapacity(last, &capacity) : -1;
    if (status != 0) {
        CtMessage::print(MSG_FAILED_TO_GET, "Usable Capacity");
        fail(status);
        return Next::Span;
    }
    char text[NUMBER_TEXT_LEN];
    // The capacity is halved before formatting, e.g. 2048 becomes 1024 for formatSizeKb.
    formatSizeKb(capacity / 2, text);
    CtMessage::print(MSG_WITHIN_ARRAY, text);
    uint64_t arraySize = 0, smallest = 0;
    // Either read failing ends the walk, because the within-drives figure needs both values.
    if (array->getSize(&arraySize) != 0 || array->getSmallestDriveSize(&smallest) != 0) {
        CtMessage::print(MSG_FAILED_TO_GET, "Array Size");
        fail(-1);
        return Next::End;
    }
    uint64_t growable = 0;
    // growable is worked out only when the array is smaller than its smallest drive, e.g. size 100
    // and smallest 200; otherwise 0 is printed as the room within the drives.
    if (arraySize < smallest) {
        uint8_t level = 0, perSpan = 0;
        uint64_t vdSize = 0;
        if (vd->getRaidLevel(&level) != 0 || vd->getDrivesPerSpan(&perSpan) != 0 || vd->getSize(&vdSize) != 0 ||
            !growableWithinDrives(level, perSpan, smallest, vdSize, &growable)) {
            CtMessage::print(MSG_FAILED_TO_GET, "VD Size");
            fail(-1);
            return Next::End;
        }
    }
    formatSizeKb(growable / 2, text);
    CtMessage::print(MSG_WITHIN_DRIVES, text);
    return Next::Span;
}

class GrowWalk : public ExpansionWalk {
public:
    GrowWalk(RaidManager* manager, uint8_t adapter, LdExpansionParsedObject* po)
        : ExpansionWalk(manager, adapter), po_(po) {}

protected:
    // A failed read ends the whole command; a drive that may not grow is named and skipped, and
    // that alone does not make the result non-zero.
    bool begin(VirtualDisk* vd, uint8_t n, int) override {
        uint8_t allowed = 0;
        int status = vd->isReconstructionAllowed(&allowed);
        if (status != 0) {
            CtMessage::print(MSG_FAILED_TO_GET, "Allowed Operations");
            fail(status);
            ended_ = true;
            return false;
        }
        if (!allowed) {
            CtMessage::print(MSG_EXPANSION_NOT_ALLOWED, n, adapter_);
            return false;
        }
        return true;
    }
    Next span(VirtualDisk* vd, Array* array, uint8_t n, int t) override;

private:
    LdExpansionParsedObject* po_;
};

ExpansionWalk::Next GrowWalk::span(VirtualDisk* vd, Array* array, uint8_t n, int) {
    // Unless the parsed object asks to keep the array as it is, the array is resized first, so the
    // free segments read below are those left after the resize.
    if (!po_->isDontExpandArray()) {
        int status = array->resizeToSmallestDrive();
        if (status != 0) {
            CtMessage::print(MSG_EXPAND_FAILED, n, adapter_);
            fail(status);
            return Next::End;
        }
    }
    FreeSegments free(array);
    // A span without room refuses the growth: reported, the next span is tried, and the command
    // does not end as a success.
    if (free.status == kNoFreeSegment || (free.status == 0 && (!free.list || free.list->getCount() == 0))) {
        CtMessage::print(MSG_NO_SPACE, n, adapter_);
        fail(-1);
        return free.status == 0 ? Next::End : Next::Span;
    }
    if (free.status != 0) {
        CtMessage::print(MSG_FAILED_TO_GET, "Free Space");
        fail(free.status);
        return Next::Span;
    }
    uint8_t level = 0;
    int status = vd->getRaidLevel(&level);
    if (status != 0) {
        CtMessage::print(MSG_FAILED_TO_GET, "RAID Level");
        fail(status);
        return Next::End;
    }
    ArrayList<PhysicalDevice*>* drives = nullptr;
    status = array->getDrives(&drives);
    if (status != 0 || !drives) {
        CtMessage::print(MSG_OPERATION_FAILED, adapter_, "to get PD list");
        fail(status);
        return Next::End;
    }
    // The percentage was already limited to 100 by commonStart; a failed start is recorded and the
    // next span is still tried.
    status = vd->startReconstruction(level, kModeGrow, drives, po_->getPercent());
    if (status == 0) {
        CtMessage::print(MSG_EXPANDED, n, adapter_);
    } else {
        CtMessage::print(MSG_EXPAND_FAILED, n, adapter_);
        fail(status);
    }
    return Next::Span;
}

// What both commands check before the walk: 0 to walk, 1 when there is nothing to walk (an
// answer, not a refusal), else the command's result after its message.
int commonStart(CpController* context, ParsedObject* command, RaidManager** manager, uint8_t* adapter) {
    *adapter = adapterNumber(context);
    // Only the shared base is checked here, so both commands pass; the exact parsed type is
    // checked where it is needed.
    if (!dynamic_cast<LdParsedObject*>(command)) {
        CtMessage::print(MSG_CAST_FAILED, *adapter, "LdExpansionInfoParsedObject *...");
        return -1;
    }
    *manager = RaidManager::getInstance(context->getController());
    if (!*manager) {
        CtMessage::print(MSG_NO_RAID_MANAGER, *adapter);
        return -1;
    }
    Adapter* controllerModel = managerAdapter(*manager, *adapter);
    uint8_t supported = 0;
    // A null adapter model ends the command with -1; this function prints no message for it.
    if (!controllerModel)
        return -1;
    if (controllerModel->isOceWithoutDrivesSupported(&supported) != 0) {
        CtMessage::print(MSG_ADAPTER_UNREACHABLE, *adapter);
        return -1;
    }
    // A controller that cannot grow a drive refuses the command: never a success.
    if (!supported) {
        CtMessage::print(MSG_NO_OCE);
        return -1;
    }
    uint8_t count = 0;
    // An unread count ends the command with 1, the refusal described.
    if ((*manager)->getVdCount(&count) != 0) {
        CtMessage::print(MSG_VD_COUNT_FAILED, *adapter);
        return describedFailure(-1);
    }
    LdExpansionParsedObject* expansion = dynamic_cast<LdExpansionParsedObject*>(command);
    // Only the growth command carries a percentage; it is checked after the count is read and
    // before the zero-count answer, so an invalid percentage is refused even when there are no
    // drives.
    if (expansion && expansion->getPercent() > 100) {
        CtMessage::print(MSG_TEXT, "Invalid input, Percentage of expansion cannot be more than 100 \n");
        return -1;
    }
    if (count == 0) {
        CtMessage::print(MSG_NO_VD, *adapter);
        // 1 is not an error: runExpansionCommand turns it into 0 after the no-drives message.
        return 1;
    }
    return 0;
}

// The shared skeleton: the checks, then the walk WALK makes for the controller.
template <class MakeWalk>
int runExpansionCommand(CpController* context, ParsedObject* command, MakeWalk makeWalk) {
    RaidManager* manager = nullptr;
    uint8_t adapter = 0;
    int status = commonStart(context, command, &manager, &adapter);
    if (status != 0)
        return status == 1 ? 0 : status;
    std::unique_ptr<ExpansionWalk> walk(makeWalk(manager, adapter));
    // The static_cast relies on commonStart having confirmed the LdParsedObject cast; a null walk
    // from the factory ends the command with -1.
    return walk ? walk->run(static_cast<LdParsedObject*>(command)) : -1;
}

} // namespace

class LdExpansionInfoCp : public CommandProcessor {
public:
    bool isReport(const ParsedObject&) const override { return true; }
    int process(CpController* context, ParsedObject* command) override {
        return runExpansionCommand(context, command, [](RaidManager* manager, uint8_t adapter) -> ExpansionWalk* {
            return new InfoWalk(manager, adapter);
        });
    }
    static CommandProcessor* create(unsigned short key) { return createForKey<LdExpansionInfoCp>(key); }
    static ArrayList<unsigned short>* commandIds() { return newCodeList({TOKEN_GETLDEXPANSIONINFO}); }
};

class LdExpansionCp : public CommandProcessor {
public:
    int process(CpController* context, ParsedObject* command) override {
        LdExpansionParsedObject* po = dynamic_cast<LdExpansionParsedObject*>(command);
        // po may be null when the command is an LdParsedObject but not an LdExpansionParsedObject;
        // the factory then returns null and the command ends with -1 and no message.
        return runExpansionCommand(context, command, [po](RaidManager* manager, uint8_t adapter) -> ExpansionWalk* {
            return po ? new GrowWalk(manager, adapter, po) : nullptr;
        });
    }
    static CommandProcessor* create(unsigned short key) { return createForKey<LdExpansionCp>(key); }
    static ArrayList<unsigned short>* commandIds() { return newCodeList({TOKEN_LDEXPANSION}); }
};

namespace {
CpRegistration<LdExpansionInfoCp> gLdExpansionInfoCpRegistration;
CpRegistration<LdExpansionCp> gLdExpansionCpRegistration;
} // namespace
