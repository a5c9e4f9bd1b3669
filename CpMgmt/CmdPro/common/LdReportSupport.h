#ifndef NORVCLI_CPMGMT_CMDPRO_LDREPORTSUPPORT_H
#define NORVCLI_CPMGMT_CMDPRO_LDREPORTSUPPORT_H

// What the logical-drive and configuration reports share: their creators, which serve the
// registry's only controller-kind key, and the heading and drive texts they print alike.

#include "CommandProcessor.h"
#include "CpController.h"
#include "CpMgmt/CmdPro/common/MissingDrive.h"
#include "controller/Controller.h"
#include "controller/ControllerId.h"
#include "core/CppStr.h"
#include "core/FirmwareStatusTexts.h"

#include "core/List.h"

class Adapter;
class LdParsedObject;
class RaidManager;
class VirtualDisk;

namespace ldreport {

const unsigned int MSG_VD_LIST_FAILED = 0x30025;
const unsigned int MSG_VD_COUNT = 0x32002;
const unsigned int MSG_VD_INFO_HEADING = 0x32101;
const unsigned int MSG_SPAN_COUNT = 0x32102;
const unsigned int MSG_SPAN_DRIVES = 0x32103;
const unsigned int MSG_PD_HEADING = 0x32104;
const unsigned int MSG_SPARE_COUNT = 0x32106;
const unsigned int MSG_SPARE_LINE = 0x33007;
const unsigned int MSG_DISK_GROUP_COUNT = 0x35011;
const unsigned int MSG_DISK_GROUP = 0x35012;
const unsigned int MSG_SPAN = 0x35018;
const unsigned int MSG_VD_SECTION = 0x35019;
const unsigned int MSG_PD_SECTION = 0x3501c;
const unsigned int MSG_PHYSICAL_DISK = 0x3501d;
const unsigned int MSG_CONTROLLER_SUMMARY = 0x3501f;

template <class X>
CommandProcessor* createForKey(unsigned short key) {
    return key == 0 ? new X : nullptr;
}

inline uint8_t adapterNumber(CpController* context) {
    Controller* controller = context ? context->getController() : nullptr;
    ControllerId* id = controller ? controller->getControllerId() : nullptr;
    return id ? id->getNumber() : 0;
}

// The controller's RAID manager as the command context prepared it; null after the message that
// says why, with STATUS the result the command ends with.
RaidManager* preparedManager(CpController* context, uint8_t adapter, int* status);

// "VeltaMore " for an SSD caching volume, else the empty prefix.
const char* vdPrefix(VirtualDisk* vd);
// The 16-bit target id of the logical drive's firmware id.
int vdTargetId(VirtualDisk* vd);
// VD's property text in TEXT: 0. When the text cannot be built (its record, or the controller's
// answers it needs, could not be read) message 0x32105 names the logical drive on ADAPTER and the
// answer is the read's status, or -1. An empty text would pass for a report of the drive.
int vdPropertyText(VirtualDisk* vd, uint8_t adapter, string* text);
// The adapter of MANAGER; null after message 0x30023 names ADAPTER as unreachable.
Adapter* managerAdapter(RaidManager* manager, uint8_t adapter);
// The snapshot's logical drives in ascending target-id order in OUT; the status of the read that
// left the snapshot without them (-1 when there is none to hand up) when there is no list.
int sortedVirtualDisks(RaidManager* manager, ArrayList<VirtualDisk*>** out);
// The first logical drive of VDS with TARGETID, and its index in VDS; null and -1 when none has it.
VirtualDisk* vdWithTargetId(ArrayList<VirtualDisk*>* vds, uint16_t targetId, int* index = nullptr);
// Whether VD is one of the snapshot's logical drives (else a lookup made it for its caller, who
// deletes it).
bool inSnapshot(ArrayList<VirtualDisk*>* vds, VirtualDisk* vd);
// Whether logical drive NUMBER of ADAPTER is configured (the configuration re-read with REREAD):
// Found; Missing after the missing-drive message; Unread after a line that names the
// configuration read that could not tell, whose status (-1 when it gave none) is in *STATUS.
enum class Lookup { Found, Missing, Unread };
Lookup lookUpVd(RaidManager* manager, uint8_t adapter, uint8_t number, uint8_t reread, int* status);
// Item I of a walk over the logical drives a command selected: with ALL the target id of the
// I-th drive of the sorted snapshot VDS, else the I-th listed number, which must be configured
// (else the missing-drive message is printed; Unread, with the read's status in *STATUS, where
// the configuration could not be read to tell). End: the snapshot is shorter than its count.
enum class Selected { Drive, Missing, Unread, End };
Selected selectedDrive(RaidManager* manager, ArrayList<VirtualDisk*>* vds, LdParsedObject* po, bool all, unsigned i,
                       uint8_t adapter, uint8_t* number, int* status);

// The rule for a listed drive that is not configured, and for a configured one whose lookup fails.
struct MissingRule {
    MissingDrive notConfigured;
    MissingDrive lookupFails;
};

// Walks the ITEMS logical drives a command selected (selectedDrive), each looked up afresh:
// VISIT(vd, number, targetId) for each found one, whose non-zero answer ends the walk with it;
// SKIPPED(status) for one that is not configured (-1) or cannot be looked up (the lookup's status),
// after its message, and then RULE. A drive the lookup made for the walk is deleted after its
// visit; one of the snapshot VDS stays there. At the end: 0, or with FailAtEnd -1 when a listed
// drive was not configured, else the first failed lookup's status (-1 when it gave none).
template <class Visit, class Skipped>
int walkSelected(RaidManager* manager, ArrayList<VirtualDisk*>* vds, LdParsedObject* po, bool all, unsigned items,
                 uint8_t adapter, MissingRule rule, Visit visit, Skipped skipped);

} // namespace ldreport

#include "CpMgmt/CmdPro/common/LdReportWalk.h"

#endif
