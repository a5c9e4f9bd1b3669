// LDGETNUM and PDGETNUM: the count is printed and is the command's result, so that a script
// reads it from the exit code. A count that cannot be read is named and its status handed up, and
// the processor says it gave no count: the status is no count, whatever its value.
#include "CommandProcessor.h"
#include "CpController.h"
#include "CpMgmt/CmdPro/common/DriveReport.h"
#include "raid/manager/RaidManager.h"
#include "core/CtMessage.h"
#include "core/MessageCatalog.h"
#include "core/TesError.h"
#include "frontend/ParsedObject.h"
#include "frontend/TokenCodes.h"

namespace {

const unsigned int MSG_VD_COUNT = 0x32003;
const unsigned int MSG_PD_COUNT = 0x33003;
const unsigned int MSG_PD_COUNT_FAILED = 0x33001;

class ObjNumberCp : public CommandProcessor {
public:
    int process(CpController* context, ParsedObject* command) override {
        uint8_t adapter = adapterNumberOf(context);
        uint16_t code = command ? command->getCommandId() : 0;
        counted_ = false;
        RaidManager* manager = raidManagerOf(context, adapter);
        if (!manager)
            return -1;
        if (code == TOKEN_LDNUMBER) {
            uint8_t count = 0;
            int status = manager->getVdCount(&count);
            if (status != 0) {
                CtMessage::print(MSG_VD_COUNT_FAILED, adapter);
                return status;
            }
            CtMessage::print(MSG_VD_COUNT, adapter, count);
            return counted(count);
        }
        if (code == TOKEN_PDNUMBER) {
            uint16_t count = 0;
            int status = manager->getDriveCount(&count);
            if (status != 0) {
                CtMessage::print(MSG_PD_COUNT_FAILED, adapter);
                return status;
            }
            CtMessage::print(MSG_PD_COUNT, adapter, count);
            return counted(count);
        }
        CtMessage::print(MSG_TEXT, "ObjNumberCp called incorrectly...");
        return 0;
    }

    bool resultIsCount() const override { return counted_; }

    static CommandProcessor* create(unsigned short key) { return key == 0 ? new ObjNumberCp() : nullptr; }
    static ArrayList<unsigned short>* commandIds() { return newCodeList({TOKEN_LDNUMBER, TOKEN_PDNUMBER}); }

private:
    // The count is the run's answer: a read the model passed over before it (a configuration the
    // refresh could not read, say) must not stand as a pending failure in its place.
    int counted(int count) {
        counted_ = true;
        TesError::setLastStatus(0);
        return count;
    }

    bool counted_ = false;
};

CpRegistration<ObjNumberCp> gObjNumberCpRegistration;

} // namespace
