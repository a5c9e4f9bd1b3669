// Making a drive a hot spare: the spare request of the drive, dedicated to the arrays given.
#include "controller/Opcodes.h"
#include "raid/pd/PdDataTgo.h"

#include "raid/adapter/Adapter.h"
#include "raid/manager/Array.h"
#include "raid/manager/RaidManager.h"
#include "controller/Controller.h"
#include "controller/LeBytes.h"

namespace {

// The spare request, laid out as the spare entry of the configuration record.
namespace sparerq {
enum : size_t { Size = 40, DeviceId = 0x00, Sequence = 0x02, Flags = 0x04, ArrayCount = 0x07, Arrays = 0x08 };
const size_t MaxArrays = (Size - Arrays) / 2;
const uint8_t kDedicated = 0x01, kRevertible = 0x02, kAffinity = 0x04;
} // namespace sparerq

} // namespace

int PdDataTgo::makeHotSpare(ArrayList<Array*>* arrays, uint8_t revertible, uint8_t enclosureAffinity) {
    RaidManager* manager = RaidManager::getInstance(getController());
    if (!manager)
        return -1;
    Adapter* adapter = nullptr;
    int status = manager->getAdapter(&adapter);
    if (status != 0)
        return status;
    if (!adapter)
        return -1;
    uint16_t revertibleSupported = 0;
    status = adapter->isRevertibleHotSpareSupported(&revertibleSupported);
    if (status != 0)
        return status;
    status = loadRecord();
    if (status != 0)
        return status;
    uint16_t deviceId = 0;
    uint16_t sequence = 0;
    getDeviceId(&deviceId);
    getSequenceNumber(&sequence);
    uint8_t request[sparerq::Size] = {};
    putU16(request, sparerq::DeviceId, deviceId);
    putU16(request, sparerq::Sequence, sequence);
    uint8_t flags = 0;
    if (arrays)
        flags |= sparerq::kDedicated;
    if (revertibleSupported && (revertible & 1))
        flags |= sparerq::kRevertible;
    if (enclosureAffinity & 1)
        flags |= sparerq::kAffinity;
    putU8(request, sparerq::Flags, flags);
    if (arrays) {
        // The request has room for so many array references; more would not fit the record.
        if (arrays->getCount() > sparerq::MaxArrays)
            return -1;
        putU8(request, sparerq::ArrayCount, arrays->getCount());
        for (unsigned char i = 0; i < arrays->getCount(); ++i) {
            uint16_t ref = 0;
            if (!arrays->get(i) || arrays->get(i)->getArrayRef(&ref) != 0)
                return -1;
            putU16(request, sparerq::Arrays + 2u * i, ref);
        }
    }
    return getController()->sendDcmd(opcode::MakeSpare, 0, 0, 0, request, sizeof request);
}
