#ifndef NORVCLI_CPMGMT_CMDPRO_PRFMONCP_H
#define NORVCLI_CPMGMT_CMDPRO_PRFMONCP_H

// The performance monitor's results report.

#include <stdint.h>

class FileHandle;

// Appends the comma-separated report of a results buffer of SIZE bytes to FILE; always 0. Every
// entry walked lies inside the buffer, whatever counts and offsets the buffer claims.
int writePerfMonReport(const uint8_t* results, FileHandle* file, uint32_t size);

#endif
