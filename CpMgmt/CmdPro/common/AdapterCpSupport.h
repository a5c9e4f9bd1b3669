#ifndef NORVCLI_CPMGMT_CMDPRO_ADAPTERCPSUPPORT_H
#define NORVCLI_CPMGMT_CMDPRO_ADAPTERCPSUPPORT_H

// Copies of the records the adapter keeps, for the controller-level processors that read them
// field by field, and the controller's support for suspending background operations.

#include <stddef.h>
#include <stdint.h>

class Adapter;

namespace adaptercp {

// Copies SIZE bytes of a record the adapter keeps (read once per run) into BUFFER: 0, or the
// status of the read, -1 when the adapter has no record to give; BUFFER is left alone then.
typedef int (Adapter::*KeptRecord)(const uint8_t** out);
int copyKeptRecord(Adapter* adapter, KeptRecord get, uint8_t* buffer, size_t size);

// Whether the controller suspends and resumes background operations: 0 when it does; the status
// of the query when that fails, after a line naming it; -1 after "FW Not Allowed Suspend-Resume on
// BG Operations." when it does not.
int requireBgSuspendResume(Adapter* adapter);

// A decision that hangs on the OEM id of ADAPTER, whose read gave STATUS: the line naming the read,
// and its status as the result (refusalStatus). An unread id is no id of any OEM.
int oemIdUnread(uint8_t adapter, int status);

} // namespace adaptercp

#endif
