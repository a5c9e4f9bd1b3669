// How many of the controller's logical drives are SSD caching volumes: each logical drive's
// information record says so itself, so every one is read afresh.
#include "SnapShotRaidManager.h"

#include "ConfigRecords.h"
#include "VirtualDisk.h"
#include "controller/Controller.h"
#include "controller/DpParams.h"

#include <string.h>

namespace {
const uint32_t OpLdInfo = 0x03020000;
const uint32_t kLdInfoSize = 384;
} // namespace

int SnapShotRaidManager::getSscdCount(uint8_t* out) {
    ArrayList<VirtualDisk*>* vds = nullptr;
    int status = getVirtualDisks(&vds);
    if (status != 0)
        return status;
    if (!getController())
        return -1;
    uint8_t count = 0;
    for (unsigned i = 0; vds && i < vds->getCount(); ++i) {
        uint8_t info[kLdInfoSize];
        memset(info, 0, sizeof info);
        DcmdTgoDpParams params(OpLdInfo, static_cast<uint8_t>(vds->get(static_cast<unsigned char>(i))->getTargetId()),
                               0, 0, info, sizeof info);
        status = getController()->sendCommand(&params);
        if (status != 0)
            return status;
        if (info[ldrec::Sscd] != 0)
            ++count;
    }
    *out = count;
    return 0;
}
