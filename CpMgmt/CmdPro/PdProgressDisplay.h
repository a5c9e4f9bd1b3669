#ifndef NORVCLI_CPMGMT_CMDPRO_PDPROGRESSDISPLAY_H
#define NORVCLI_CPMGMT_CMDPRO_PDPROGRESSDISPLAY_H

// The progress screens of the long drive operations: the drives whose operation runs are chosen
// (the others refused with their texts), then followed on the shared progress display until
// their operation has ended or Esc is pressed. Each returns the status of the last progress
// query, or the choosing step's result.

#include <stdint.h>

#include "core/List.h"

class CpController;
class EnclSlotId;
class PdIdListObject;

// Every listed drive whose rebuild runs and is not suspended.
int displayRebuildProgress(CpController* context, ArrayList<PdIdListObject*>* drives);
// The first listed drive, when its copyback runs and is not suspended; ADAPTER names it when it
// is not found.
int displayCopyBackProgress(CpController* context, uint8_t adapter, ArrayList<PdIdListObject*>* drives);
// Every listed drive; one that is not being cleared ends the command before the screen opens.
int displayClearProgress(CpController* context, ArrayList<EnclSlotId*>* drives);

#endif
