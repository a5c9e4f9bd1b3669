/*
 * Helpers for the controller-level processors: copying a record the adapter already keeps,
 * checking that background operations can be suspended and resumed, and reporting an OEM id that
 * could not be read.
 */
#include "CpMgmt/CmdPro/common/AdapterCpSupport.h"

#include "core/CtMessage.h"
#include "core/FirmwareStatusTexts.h"
#include "core/MessageCatalog.h"
#include "raid/adapter/Adapter.h"

#include <string.h>

namespace adaptercp {

int copyKeptRecord(Adapter* adapter, KeptRecord get, uint8_t* buffer, size_t size) {
    const uint8_t* record = nullptr;
    int status = (adapter->*get)(&record);
    // A successful read that hands back no record still counts as a failure, so the memcpy below
    // never copies from null.
    if (status == 0 && !record)
        status = -1;
    if (status == 0)
        memcpy(buffer, record, size);
    return status;
}

int requireBgSuspendResume(Adapter* adapter) {
    uint8_t supported = 0;
    int status = adapter->isBgOpSuspendResumeSupported(&supported);
    if (status != 0) {
        CtMessage::print(MSG_TEXT, "Fail To Get Adapter allowed  Operations.\n");
        return status;
    }
    if (!supported) {
        CtMessage::print(MSG_TEXT, "FW Not Allowed Suspend-Resume on BG Operations.\n");
        return -1;
    }
    return 0;
}

int oemIdUnread(uint8_t adapter, int status) {
    CtMessage::print(MSG_OPERATION_FAILED, adapter, "get OEM id");
    return refusalStatus(status);
}

} // namespace adaptercp
