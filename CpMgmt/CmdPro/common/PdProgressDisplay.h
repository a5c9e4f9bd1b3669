#ifndef NORVCLI_CPMGMT_CMDPRO_PDPROGRESSDISPLAY_H
#define NORVCLI_CPMGMT_CMDPRO_PDPROGRESSDISPLAY_H

// The progress screens of the long drive operations on the shared progress display: the drives
// whose operation runs are chosen (the others refused with their texts), then shown on the
// display in its rebuild, copyback or clear variant until their operation has ended or Esc is
// pressed. Each returns the display's result, or the choosing step's.

#include <stdint.h>

#include "core/List.h"

class CpController;
class EnclSlotId;
class PdIdListObject;
class ProgressTerminal;

// Every listed drive whose rebuild runs and is not suspended.
int displayRebuildProgress(CpController* context, ArrayList<PdIdListObject*>* drives, ProgressTerminal& terminal);
// The first listed drive, when its copyback runs and is not suspended; ADAPTER names it when it
// is not found.
int displayCopyBackProgress(CpController* context, uint8_t adapter, ArrayList<PdIdListObject*>* drives,
                            ProgressTerminal& terminal);
// Every listed drive; one that is not being cleared ends the command before the screen opens.
int displayClearProgress(CpController* context, ArrayList<EnclSlotId*>* drives, ProgressTerminal& terminal);

#endif
