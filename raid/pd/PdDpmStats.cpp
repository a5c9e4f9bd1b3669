// A drive's performance statistics as the controller's drive performance monitor keeps them: one
// command (opcode::DpmStatistics, the drive in mailbox word 0, the statistics type in word 1) whose reply
// length decides which part of the statistics comes back.
#include "controller/Opcodes.h"
#include "raid/pd/PdDataTgo.h"

#include "controller/Controller.h"

#include <string.h>

namespace {

const uint32_t kHeaderSize = 56;
const uint32_t kLongestCommandsType = 2;
const uint32_t kLongestCommandsSize = 400;
const uint32_t kStatisticsSize = 40;
const uint32_t kHistogramType = 3;
const uint32_t kHistogramSize = 152;

} // namespace

int PdDataTgo::readDpmStatistics(uint32_t type, void* out, uint32_t length) {
    uint32_t reference = 0;
    int status = getDeviceRef(&reference);
    if (status != 0)
        return status;
    if (!getController())
        return -1;
    return getController()->sendDcmd(opcode::DpmStatistics, reference, type, 0, out, length);
}

int PdDataTgo::getDpmStatHeader(uint32_t type, void* out) {
    uint8_t header[kHeaderSize];
    memset(header, 0, sizeof header);
    int status = readDpmStatistics(type, header, sizeof header);
    if (status == 0)
        memcpy(out, header, sizeof header);
    return status;
}

int PdDataTgo::getDpmStatData(uint32_t type, void* out) {
    uint8_t data[kLongestCommandsSize];
    memset(data, 0, sizeof data);
    const uint32_t length = type == kLongestCommandsType ? kLongestCommandsSize : kStatisticsSize;
    int status = readDpmStatistics(type, data, length);
    if (status == 0)
        memcpy(out, data, length);
    return status;
}

int PdDataTgo::getDpmHistogram(void* out) {
    memset(out, 0, kHistogramSize);
    return readDpmStatistics(kHistogramType, out, kHistogramSize);
}
