// Foreign configurations: configurations another controller wrote on drives of this one. They are
// counted by a scan, read (as they are, or as they would be after an import) in the
// configuration's own format, imported and cleared; an imported or cleared one leaves the list,
// so the ones after it move down.
#include "controller/Opcodes.h"
#include "raid/manager/RmDataTgo.h"

#include "raid/pd/PhysicalDevice.h"
#include "raid/manager/RaidIds.h"
#include "raid/manager/TgoData.h"
#include "controller/Controller.h"
#include "controller/LeBytes.h"
#include "controller/LinExpLd.h"

#include <new>
#include <string.h>

namespace {

const uint32_t kScanSize = 196;
const uint8_t kAllConfigs = 255;

// The foreign configuration of INDEX in two reads, header first; BLOB and LENGTH are the caller's
// (new[]) on success. A configuration with neither logical drives nor spares gives 0 and no blob.
int readForeignBlob(Controller* controller, uint8_t index, uint8_t preview, uint8_t** blob, uint32_t* length) {
    uint32_t opcode = preview ? opcode::ForeignPreview : opcode::ForeignRead;
    *blob = nullptr;
    uint8_t* first = new (std::nothrow) uint8_t[cfgrec::HeaderRead];
    if (!first)
        return -1;
    memset(first, 0, cfgrec::HeaderRead);
    int status = sendDcmd(controller, opcode, index, first, cfgrec::HeaderRead);
    if (status != 0) {
        delete[] first;
        return status;
    }
    if (u16At(first, cfgrec::LdCount) == 0 && u16At(first, cfgrec::SpareCount) == 0) {
        delete[] first;
        return 0;
    }
    uint32_t size = configRecordLength(first);
    if (size == 0) {
        delete[] first;
        return -1;
    }
    if (size == cfgrec::HeaderRead) {
        *blob = first;
        *length = size;
        return 0;
    }
    delete[] first;
    uint8_t* record = new (std::nothrow) uint8_t[size];
    if (!record)
        return -1;
    memset(record, 0, size);
    status = sendDcmd(controller, opcode, index, record, size);
    if (status != 0) {
        delete[] record;
        return status;
    }
    *blob = record;
    *length = size;
    return 0;
}

// 0 and the number of foreign configurations, or the scan's status.
int scanCount(Controller* controller, uint32_t* count) {
    uint8_t answer[kScanSize];
    memset(answer, 0, sizeof answer);
    int status = sendDcmd(controller, opcode::ForeignScan, 0, answer, sizeof answer);
    if (status != 0)
        return status;
    *count = u32At(answer, 0);
    // The count is one byte wherever it is used; a larger one is no answer to walk.
    return *count > 255 ? -1 : 0;
}

} // namespace

int RmDataTgo::scanForeignConfigs() {
    uint32_t count = 0;
    return scanCount(getController(), &count) != 0 ? -1 : static_cast<int>(count);
}

int RmDataTgo::getForeignConfig(RmCfg** out, uint8_t index, uint8_t preview) {
    if (!out)
        return -1;
    *out = nullptr;
    if (!driveCache_)
        resetPdCache();
    uint8_t* blob = nullptr;
    uint32_t length = 0;
    int status = readForeignBlob(getController(), index, preview, &blob, &length);
    if (status != 0 || !blob)
        return status;
    RmCfg* cfg = nullptr;
    status = parseBlob(blob, length, 1, &cfg);
    if (status != 0) {
        delete[] blob;
        return status;
    }
    cfg->setForeign(1);
    cfg->setRawConfig(blob);
    *out = cfg;
    return 0;
}

int RmDataTgo::importForeignConfig(uint8_t index) {
    int status = sendDcmd(getController(), opcode::ForeignImport, index, nullptr, 0);
    if (status != 0)
        return status;
    return LinExpLd::getInstance()->expose(getController(), 0, kExposeAdd) != 0 ? kOsStepFailed : 0;
}

int RmDataTgo::clearForeignConfig(uint8_t index) {
    // The scan the clear's index is checked against: its refusal is the clear's.
    uint32_t count = 0;
    int status = scanCount(getController(), &count);
    if (status != 0)
        return status;
    if (index >= count)
        return -1;
    return sendDcmd(getController(), opcode::ForeignClear, index, nullptr, 0);
}

int RmDataTgo::getConflictingForeignDrives(PdList* drives) {
    if (!drives)
        return -1;
    if (!driveCache_ && (resetPdCache() != 0 || !driveCache_))
        return -1;
    uint8_t* blob = nullptr;
    uint32_t length = 0;
    int status = readForeignBlob(getController(), kAllConfigs, 1, &blob, &length);
    if (status != 0)
        return status;
    BlobLayout layout;
    if (blob && !checkBlob(blob, length, &layout)) {
        delete[] blob;
        return -1;
    }
    for (unsigned char i = 0; i < driveCache_->getCount(); ++i) {
        PhysicalDevice* drive = driveCache_->get(i);
        uint16_t deviceId = 0;
        if (!drive || drive->hasForeignFlag() != 1 || drive->isImportable() != 1 || drive->getDeviceId(&deviceId) != 0)
            continue;
        if (!blob || !blobUsesDrive(blob, deviceId))
            drives->add(drive);
    }
    delete[] blob;
    return 0;
}
