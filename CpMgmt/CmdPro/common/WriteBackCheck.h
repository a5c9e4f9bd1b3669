#ifndef NORVCLI_CPMGMT_CMDPRO_WRITEBACKCHECK_H
#define NORVCLI_CPMGMT_CMDPRO_WRITEBACKCHECK_H

// Whether the controller could cache writes now: a battery that is present, healthy and not in
// a learn cycle, and no logical drive being reconstructed. The controller and logical-drive
// property commands both ask it.

class CpController;

enum class WriteBack {
    Possible,
    NotPossible, // what stands in the way has been printed
    Unread,      // a record the answer rests on could not be read: it has been named, nothing decided
};

// The answer, and in *STATUS the failed read's status when the answer is Unread (-1 when no
// status of its own came with it), 0 otherwise. LOGSOURCE names the command in the
// application-log entry of a failed battery read.
WriteBack checkWriteBackPossible(CpController* context, const char* logSource, int* status);

#endif
