#ifndef NORVCLI_CPMGMT_CMDPRO_WRITEBACKCHECK_H
#define NORVCLI_CPMGMT_CMDPRO_WRITEBACKCHECK_H

// Whether the controller could cache writes now: a battery that is present, healthy and not in
// a learn cycle, and no logical drive being reconstructed. The controller and logical-drive
// property commands both ask it.

class CpController;

// 0 when write-back caching is possible; -1 after printing why not. LOGSOURCE names the command
// in the application-log entry of a failed battery read.
int checkWriteBackPossible(CpController* context, const char* logSource);

#endif
