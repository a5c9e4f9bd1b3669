/*
 * Calls the adapter's record getter through the member pointer and copies the record out only when
 * the call succeeds with a record.
 */
#include "AdapterCpSupport.h"

#include "raid/Adapter.h"

#include <string.h>

namespace adaptercp {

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
