/*
 * Asks the RAID manager to spin up the listed drives, repeating while it answers in progress or
 * another set busy, and prints the progress and the outcome.
 */
#include "CpMgmt/CmdPro/common/DriveSpinUp.h"

#include "raid/manager/RaidManager.h"
#include "core/CtMessage.h"

namespace {

const unsigned int MSG_SPINNING_UP = 0x36069;
const unsigned int MSG_SPIN_UP_PROGRESS = 0x36070;
const unsigned int MSG_SPIN_UP_PARTIAL = 0x36071;
const unsigned int MSG_SPIN_UP_BUSY = 0x36072;
const unsigned int MSG_SPIN_UP_DONE = 0x36073;
const unsigned int MSG_SPIN_UP_FAILED = 0x36074;

const int kSpinUpInProgress = 85;
const int kSpinUpOtherSet = 86;
// The model waits 5 seconds per request: ten minutes of drives that never come up ends the wait,
// so a controller that stays busy cannot hang the tool.
const unsigned int kMaxSpinUpRequests = 120;

} // namespace

int spinUpListedDrives(RaidManager* manager, ArrayList<ArrayList<PhysicalDevice*>*>* lists) {
    uint32_t spunUp = 0;
    uint32_t spunDown = 0;
    bool reported = false;
    int status = kSpinUpInProgress;
    for (unsigned int request = 0; request < kMaxSpinUpRequests; ++request) {
        status = manager->spinUpDrives(lists, &spunUp, &spunDown);
        // Both busy and in-progress lead to another request; any other status, including 0, ends
        // the loop.
        if (status == kSpinUpOtherSet) {
            CtMessage::print(MSG_SPIN_UP_BUSY);
        } else if (status == kSpinUpInProgress) {
            if (!reported)
                CtMessage::print(MSG_SPINNING_UP);
            reported = true;
            CtMessage::print(MSG_SPIN_UP_PROGRESS, spunDown, spunUp);
        } else {
            break;
        }
    }
    if (status != 0) {
        CtMessage::print(MSG_SPIN_UP_FAILED);
        // Running out of requests while busy or in progress gives -1; a firmware failure keeps its
        // own status.
        return status == kSpinUpInProgress || status == kSpinUpOtherSet ? -1 : status;
    }
    // No drive was spun down, so there was nothing to spin up: success with no message.
    if (spunDown == 0)
        return 0;
    // For example, 3 of 3 drives up prints the done message, while 2 of 3 prints the partial and
    // failed messages and gives -1.
    if (spunUp == spunDown) {
        CtMessage::print(MSG_SPIN_UP_DONE, spunUp);
        return 0;
    }
    CtMessage::print(MSG_SPIN_UP_PARTIAL, spunUp, spunDown);
    CtMessage::print(MSG_SPIN_UP_FAILED);
    return -1;
}
