// PDLIST: the full report of every physical drive of the controller, by enclosure and slot.
#include "CommandProcessor.h"
#include "CpController.h"
#include "CpMgmt/CmdPro/common/DriveReport.h"
#include "CpMgmt/CmdPro/common/WalkFailure.h"
#include "raid/pd/PhysicalDevice.h"
#include "raid/manager/RaidManager.h"
#include "core/CtMessage.h"
#include "frontend/ParsedObject.h"
#include "frontend/TokenCodes.h"

namespace {

// Enclosures ascending (drives without one, 0xFFFF, last), then slots; drives whose ids cannot
// be read compare equal.
int compareByEnclosureAndSlot(const void* left, const void* right) {
    PhysicalDevice* a = *static_cast<PhysicalDevice* const*>(left);
    PhysicalDevice* b = *static_cast<PhysicalDevice* const*>(right);
    uint16_t enclosureA = 0, enclosureB = 0;
    if (a->getEnclosureDeviceId(&enclosureA) != 0 || b->getEnclosureDeviceId(&enclosureB) != 0)
        return 0;
    if (enclosureA != enclosureB)
        return enclosureA < enclosureB ? -1 : 1;
    uint8_t slotA = 0, slotB = 0;
    if (a->getSlotNumber(&slotA) != 0 || b->getSlotNumber(&slotB) != 0)
        return 0;
    return static_cast<int>(slotA) - static_cast<int>(slotB);
}

class PdListCp : public CommandProcessor {
public:
    bool isReport(const ParsedObject&) const override { return true; }
    int process(CpController* context, ParsedObject* command) override {
        uint8_t adapter = command ? command->getAdapter() : adapterNumberOf(context);
        RaidManager* manager = raidManagerOf(context, adapter);
        if (!manager)
            return -1;
        // The command context refreshed the manager just before handing over; refreshing again
        // would read every drive record a second time for the same answer.
        PdList* drives = nullptr;
        int status = manager->getPhysicalDrives(&drives);
        if (status != 0) {
            CtMessage::print(MSG_OPERATION_FAILED, adapter, "get PD list");
            return status;
        }
        // Every record is read before the sort: a drive whose record fails would compare equal
        // to any other and be placed anywhere, and read again, perhaps successfully, when printed.
        PdList readable;
        PdList unreadable;
        // The report ends with its first failure, whatever the reads after it.
        WalkFailure failure;
        const int configRead = readConfiguration(manager);
        if (configRead != 0)
            failure.first(configRead);
        for (unsigned char i = 0; drives && i < drives->getCount(); ++i) {
            PhysicalDevice* drive = drives->get(i);
            // Every drive here is one the drive list names: a record the firmware says is of no
            // device was not read.
            int read = readDriveRecord(drive);
            if (read != 0)
                failure.first(read);
            if (!(read == 0 ? readable : unreadable).add(drive))
                return -1;
        }
        readable.sort(compareByEnclosureAndSlot);
        CtMessage::print(MSG_ADAPTER_HEADING, adapter);
        for (unsigned char i = 0; i < readable.getCount(); ++i)
            printDriveReport(readable.get(i), adapter);
        for (unsigned char i = 0; i < unreadable.getCount(); ++i)
            printDriveUnreadable(unreadable.get(i), adapter);
        if (configRead != 0)
            CtMessage::print(MSG_CONFIG_UNREADABLE);
        return failure.result();
    }

    static CommandProcessor* create(unsigned short key) { return key == 0 ? new PdListCp() : nullptr; }
    static ArrayList<unsigned short>* commandIds() { return newCodeList({TOKEN_PDLIST}); }
};

CpRegistration<PdListCp> gPdListCpRegistration;

} // namespace
