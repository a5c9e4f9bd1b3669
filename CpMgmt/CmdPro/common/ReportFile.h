#ifndef NORVCLI_CPMGMT_CMDPRO_REPORTFILE_H
#define NORVCLI_CPMGMT_CMDPRO_REPORTFILE_H

// The catalog's file-failure messages of the commands that read or write a file named by -f, and
// the one way such a command finishes a file it wrote.

#include "core/CtMessage.h"
#include "core/FileIO.h"

namespace reportfile {

const unsigned int MsgOpenFailed = 0x30009;  // "ERROR: Failed to open file %s.\n"
const unsigned int MsgWriteFailed = 0x36078; // "\n File write failed \n"

// Closes a file the command wrote; false, after the write-failure message, when any part of it
// did not reach the file (a full disk or a size limit shows only when the buffer is flushed).
inline bool closeWritten(FileHandle* file) {
    if (FileIO::getInstance()->closeWritten(file) == 0)
        return true;
    CtMessage::print(MsgWriteFailed);
    return false;
}

} // namespace reportfile

#endif
