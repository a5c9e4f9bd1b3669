#ifndef NORVCLI_CPMGMT_CMDPRO_ADAPTERCPSUPPORT_H
#define NORVCLI_CPMGMT_CMDPRO_ADAPTERCPSUPPORT_H

// What the controller-level processors share: the start every one of them makes (the
// controller's number, its prepared adapter) and copies of the records the adapter keeps.

#include <stddef.h>
#include <stdint.h>

class Adapter;
class CpController;

namespace adaptercp {

// The number the controller's messages carry.
uint8_t controllerNumber(CpController* context);

// The adapter of the controller's model as the command context prepared it for this command;
// null after the message that says why (no RAID manager, or no adapter).
Adapter* preparedAdapter(CpController* context, uint8_t number);

// Copies SIZE bytes of a record the adapter keeps (read once per run) into BUFFER: 0, or the
// status of the read, -1 when the adapter has no record to give; BUFFER is left alone then.
typedef int (Adapter::*KeptRecord)(const uint8_t** out);
int copyKeptRecord(Adapter* adapter, KeptRecord get, uint8_t* buffer, size_t size);

} // namespace adaptercp

#endif
