#ifndef NORVCLI_CPMGMT_CMDPRO_MISSINGDRIVE_H
#define NORVCLI_CPMGMT_CMDPRO_MISSINGDRIVE_H

// What a walk over the drives a command names does after one it cannot hand on (its message
// printed): go on as if it were not named, go on and fail once the others are done, or end there
// with -1. The logical-drive and the typed-drive walks share it.
enum class MissingDrive { Skip, FailAtEnd, Stop };

#endif
