#include "AdapterCpSupport.h"

#include "CmdPro/LdReportSupport.h"
#include "core/CtMessage.h"
#include "raid/Adapter.h"
#include "raid/RaidManager.h"

#include <string.h>

namespace adaptercp {

namespace {
const unsigned int MsgAdapterUnreachable = 0x30023;
}

uint8_t controllerNumber(CpController* context) { return ldreport::adapterNumber(context); }

Adapter* preparedAdapter(CpController* context, uint8_t number) {
    int status = 0;
    RaidManager* manager = context ? ldreport::preparedManager(context, number, &status) : nullptr;
    if (!manager)
        return nullptr;
    Adapter* adapter = nullptr;
    if (manager->getAdapter(&adapter) != 0 || !adapter) {
        CtMessage::print(MsgAdapterUnreachable, number);
        return nullptr;
    }
    return adapter;
}

int copyKeptRecord(Adapter* adapter, KeptRecord get, uint8_t* buffer, size_t size) {
    const uint8_t* record = nullptr;
    int status = (adapter->*get)(&record);
    if (status == 0 && !record)
        status = -1;
    if (status == 0)
        memcpy(buffer, record, size);
    return status;
}

} // namespace adaptercp
