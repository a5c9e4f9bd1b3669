// Taking configuration away in the firmware: one logical drive, or the whole configuration. The
// operating system lets go of the block devices first, so that no disk stays bound to a target
// the firmware no longer serves; a failure there is reported as kOsStepFailed once the firmware is done.
// When the operating-system step cannot even start (the drives it needs cannot be read), the
// firmware step is not taken at all.
#include "controller/Opcodes.h"
#include "raid/manager/RmDataTgo.h"

#include "raid/manager/ConfigRecords.h"
#include "raid/manager/RaidElement.h"
#include "raid/manager/TgoData.h"
#include "controller/Controller.h"
#include "controller/LeBytes.h"
#include "controller/LinExpLd.h"
#include "core/TesError.h"

#include <string.h>

namespace {

// The SSD-cache association list: a 12-byte header whose count says whether any logical drive
// is cached; selector 0 asks for the controller's whole list.
namespace assoc {
enum : uint32_t { HeaderSize = 12, Count = 0x04 };
const uint8_t kWholeList = 0;
} // namespace assoc

// Whether some logical drive is cached by an SSD caching volume, in OUT; the read's status.
int hasCacheAssociations(Controller* controller, bool* out) {
    uint8_t header[assoc::HeaderSize];
    memset(header, 0, sizeof header);
    int status = sendDcmd(controller, opcode::CacheAssociationsGet, assoc::kWholeList, 0, 0, header, sizeof header);
    if (status != 0)
        return status;
    *out = u32At(header, assoc::Count) != 0;
    return 0;
}

// The firmware's answer to a removal the operating system was told of first. A refused removal
// leaves the logical drives with their data: the controller's host is scanned again so that
// their disks come back instead of staying away from a drive that is still there.
int afterRemoval(Controller* controller, bool released, int status, int osStatus) {
    if (status == 0)
        return osStatus;
    if (released) {
        const KeptLastStatus refusal;
        LinExpLd::getInstance()->expose(controller, 0, kExposeAdd);
    }
    return status;
}

} // namespace

int RmDataTgo::deleteVirtualDisk(VdId* id, uint8_t keepExposed, uint8_t force, int ldState) {
    if (!id)
        return -1;
    uint8_t targetId = static_cast<uint8_t>(id->getFirmwareTargetId());
    uint8_t* list = nullptr;
    int status = tgoData_ ? tgoData_->getLdList(&list) : -1;
    if (status != 0)
        return status;
    const uint8_t* entry = ldListEntry(list, targetId);
    if (!entry)
        return -1;
    // The firmware takes the drive's reference as the list gives it: target id and sequence
    // number, so a drive changed since the list was read is not taken for another.
    uint32_t reference = u32At(entry, 0);
    int osStatus = 0;
    if (keepExposed == 0) {
        LinExpLd* exposure = LinExpLd::getInstance();
        int released = ldState < 0 ? exposure->expose(getController(), targetId, kExposeRemoveOne)
                                   : exposure->removeKnown(getController(), targetId, u32At(list, ldlist::Count),
                                                           static_cast<uint8_t>(ldState));
        // Whether the drive still has a disk could not be learnt: deleting it now could leave
        // that disk bound to a target the firmware no longer serves.
        if (released == kExposeNotTried)
            return -1;
        if (released != 0)
            osStatus = kOsStepFailed;
    }
    status = sendDcmd(getController(), opcode::LdDelete, reference, force, 0, nullptr, 0);
    return afterRemoval(getController(), keepExposed == 0, status, osStatus);
}

int RmDataTgo::clearConfiguration(uint8_t force) {
    int osStatus = 0;
    // Cached logical drives stay with the operating system until the clear is forced: the
    // firmware refuses it while their data sits in the SSD cache. The list is read either way;
    // forced, nothing hangs on it, and unforced, a list that cannot be read leaves everything
    // as it is rather than release drives whose cache may still hold their data.
    bool cached = false;
    int read = hasCacheAssociations(getController(), &cached);
    if (read != 0 && !force)
        return read;
    bool released = force || !cached;
    if (released) {
        int exposed = LinExpLd::getInstance()->expose(getController(), 0, kExposeRemoveAll);
        // Nothing was let go of, and what the disks are could not be learnt: the configuration
        // stays rather than leave disks bound to targets the firmware no longer serves.
        if (exposed == kExposeNotTried)
            return -1;
        if (exposed != 0)
            osStatus = kOsStepFailed;
    }
    int status = sendDcmd(getController(), opcode::ConfigClear, force ? 1 : 0, 0, 0, nullptr, 0);
    return afterRemoval(getController(), released, status, osStatus);
}
