#ifndef NORVCLI_CPMGMT_CMDPRO_ENCLSTATUS_H
#define NORVCLI_CPMGMT_CMDPRO_ENCLSTATUS_H

// An enclosure's element status, read from its enclosure-services pages 1 (which element types,
// how many of each) and 2 (one status descriptor per element), copied into a status record and
// printed. The basic record serves ENCSTATUS, the extended one ENCINFO.

#include <stdint.h>

class CpController;

const uint32_t kEnclBasicRecordSize = 1024;
const uint32_t kEnclExtendedRecordSize = 2048;

// Position of the element's status descriptor in page 2, or 0 when the type is not listed or the
// configuration record is not page 1. Headers are read only as far as the record holds them.
uint32_t SESEnclGetElemOffset(const uint8_t* config, uint8_t type, uint8_t index);

int FillEnclBasicStatus(const uint8_t* config, uint8_t* record, const uint8_t* page2, uint32_t page2Length);
int FillEnclStatus(const uint8_t* config, uint8_t* record, const uint8_t* page2, uint32_t page2Length);
// The result of GetEnclStatusFunc and GetEnclStatusExFunc for an enclosure with more elements
// than the status record holds: its message names the counts, and the caller goes on with the
// next enclosure and fails at the end. Zeroed entries would show every element as unsupported.
const int kEnclElementsBeyondRecord = -2;

int GetEnclStatusFunc(uint8_t adapter, uint16_t deviceId, uint32_t size, uint8_t* record, CpController* context);
int GetEnclStatusExFunc(uint8_t adapter, uint16_t deviceId, uint32_t size, uint8_t* record, CpController* context);
int PrintEnclStatus(const uint8_t* record);
int PrintEnclStatusEx(const uint8_t* record);

#endif
