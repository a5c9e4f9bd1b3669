// -AdpCacheFlush: asks the controller to write its cache out, one line either way.
#include "CpMgmt/CmdPro/common/AdapterCpSupport.h"
#include "CpMgmt/CmdPro/common/CpKeys.h"
#include "CpMgmt/CmdPro/common/DriveReport.h"
#include "CpMgmt/CommandProcessor.h"
#include "CpMgmt/CpController.h"
#include "core/CtMessage.h"
#include "core/FirmwareStatusTexts.h"
#include "frontend/TokenCodes.h"
#include "raid/adapter/Adapter.h"

// Handles the adapter cache-flush command: process ignores the parsed command, looks up the
// adapter from the context number and asks it to flush, printing one message either way.
class AdpCacheFlushCp : public CommandProcessor {
public:
    int process(CpController* context, ParsedObject* command) override;

    static CommandProcessor* create(unsigned short key) { return createForAcceptedKey<AdpCacheFlushCp>(key); }
    static ArrayList<unsigned short>* commandIds() {
        // The count of 1 passed with this array must match its number of entries.
        static const uint16_t kCodes[] = {TOKEN_ADPCACHEFLUSH};
        return commandCodeList(kCodes, 1);
    }
};

namespace {

CpRegistration<AdpCacheFlushCp> gAdpCacheFlushCpRegistration;

enum : unsigned int {
    MsgFlushed = 0x31200,
    MsgFlushFailed = 0x31201,
};

} // namespace

// With no adapter it returns -1 and prints nothing itself. Any non-zero flush status prints the
// failure line and returns describedFailure(-1) rather than the adapter's own status.
int AdpCacheFlushCp::process(CpController* context, ParsedObject*) {
    const uint8_t number = adapterNumberOf(context);
    Adapter* adapter = adapterOf(context, number);
    if (!adapter)
        return -1;
    const int status = adapter->flushCache();
    if (status != 0) {
        CtMessage::print(MsgFlushFailed, number);
        return describedFailure(-1);
    }
    CtMessage::print(MsgFlushed, number);
    return 0;
}
