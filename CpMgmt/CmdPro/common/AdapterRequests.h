#ifndef NORVCLI_CPMGMT_CMDPRO_ADAPTERREQUESTS_H
#define NORVCLI_CPMGMT_CMDPRO_ADAPTERREQUESTS_H

// What the controller-level processors share: their own firmware requests and the records the
// command context's model has already read for this command.

#include "controller/Controller.h"

#include <stddef.h>
#include <stdint.h>

class Adapter;
class Controller;
class CpController;

// "Adapter #%d: Dynamic cast failed on %s.\n": the command reached a processor without its parsed
// object.

// One firmware management command of the processor's own, with MAILBOXWORD0 in mailbox bytes 0-3
// (little-endian) and the rest zero; a LENGTH of 0 takes the opcode's own. Its status (0 on
// success).
int sendAdapterDcmd(CpController* context, uint32_t opcode, void* buffer, uint32_t length, uint32_t mailboxWord0 = 0);

// A firmware request with an empty mailbox whose length the opcode gives; STATUS receives its
// status.
void sendOwnCommand(Controller* controller, uint32_t opcode, void* buffer, int* status);

// The command context brought the controller's model up to date just before this command, and
// its adapter keeps the controller information and OEM switches it read then: a processor copies
// those rather than asking the firmware a second time in the same run. Without a model it reads
// the record itself.
typedef int (Adapter::*ModelRecord)(const uint8_t** out);
void readModelRecord(Controller* controller, ModelRecord get, uint32_t opcode, uint8_t* buffer, size_t size,
                     int* status);

// The controller information record (kControllerInfoSize bytes) into BUFFER, as readModelRecord
// gives it.
int readControllerInfo(CpController* context, uint8_t* buffer);

#endif
