// -AdpGetTime / -AdpSetTime: the controller's clock, shown month first, or set to the date and
// time typed.
#include "CpMgmt/CmdPro/common/AdapterRequests.h"
#include "CpMgmt/CmdPro/common/CpKeys.h"
#include "CpMgmt/CmdPro/common/DriveReport.h"
#include "CpMgmt/CommandProcessor.h"
#include "controller/LeBytes.h"
#include "controller/Opcodes.h"
#include "core/CtMessage.h"
#include "core/MessageCatalog.h"
#include "frontend/ParsedObjectsAdapter.h"
#include "frontend/TokenCodes.h"

#include <string.h>

class AdpSetGetTimeCp : public CommandProcessor {
public:
    // Only -AdpGetTime counts as a report; -AdpSetTime, the other accepted key, is treated as not
    // a report.
    bool isReport(const ParsedObject& command) const override { return command.getCommandId() == TOKEN_GETTIME; }
    int process(CpController* context, ParsedObject* command) override;
    static CommandProcessor* create(unsigned short key) { return createForAcceptedKey<AdpSetGetTimeCp>(key); }
    static ArrayList<unsigned short>* commandIds() { return newCodeList({TOKEN_SETTIME, TOKEN_GETTIME}); }

private:
    // Sends OPCODE with RECORD (the length follows from the opcode); its status.
    static int sendDcmd(uint32_t opcode, uint8_t* record, CpController* context) {
        return sendAdapterDcmd(context, opcode, record, 0);
    }
};

namespace {

CpRegistration<AdpSetGetTimeCp> gAdpSetGetTimeCpRegistration;

// MSG_DATE_TIME takes the adapter, then month, day, year, hours, minutes and seconds in that
// order, which is how the date comes out month first; MSG_TIME_SET takes only the adapter.
const unsigned int MSG_DATE_TIME = 0x31f01, MSG_TIME_SET = 0x31f02;

// Controller date-time record.
namespace rec {
// Byte offsets in the record: year is a 16-bit value over bytes 0 and 1, then one byte each for
// month through seconds, and byte 7 is never written.
enum : size_t { Size = 8, Year = 0, Month = 2, Day = 3, Hours = 4, Minutes = 5, Seconds = 6 };
}

} // namespace

int AdpSetGetTimeCp::process(CpController* context, ParsedObject* command) {
    // Taken from the context rather than the parsed object, so even a failed cast can name the
    // adapter.
    const uint8_t adapter = adapterNumberOf(context);
    AdpTimeParsedObject* po = dynamic_cast<AdpTimeParsedObject*>(command);
    if (!po) {
        CtMessage::print(MSG_CAST_FAILED, adapter, "AdpTimeParsedObject *");
        return -1;
    }
    uint8_t record[rec::Size];
    // Zeroing means an unset byte such as byte 7 goes out as zero on a write.
    memset(record, 0, sizeof record);
    if (po->getCommandId() == TOKEN_GETTIME) {
        int status = sendDcmd(opcode::TimeRead, record, context);
        if (status != 0)
            CtMessage::print(MSG_ADAPTER_GET_FAILED, adapter);
        else
            CtMessage::print(MSG_DATE_TIME, adapter, u8At(record, rec::Month), u8At(record, rec::Day),
                             u16At(record, rec::Year), u8At(record, rec::Hours), u8At(record, rec::Minutes),
                             u8At(record, rec::Seconds));
        // The read status is returned unchanged, and exactly one message has been printed
        // whichever way it went.
        return status;
    }
    AdpDateTime given;
    // A nonzero result means no date and time could be taken, so nothing is sent to the
    // controller.
    if (po->getDateTime(&given) != 0) {
        // The parser builds no set command without a date and a time.
        CtMessage::print(MSG_ADAPTER_SET_FAILED, adapter);
        return -1;
    }
    putU16(record, rec::Year, given.year);
    putU8(record, rec::Month, given.month);
    putU8(record, rec::Day, given.day);
    putU8(record, rec::Hours, given.hour);
    putU8(record, rec::Minutes, given.minute);
    putU8(record, rec::Seconds, given.second);
    int status = sendDcmd(opcode::TimeWrite, record, context);
    // Success and failure each print one message, and the write status is returned as is.
    CtMessage::print(status != 0 ? MSG_ADAPTER_SET_FAILED : MSG_TIME_SET, adapter);
    return status;
}
