// The SSD cache as the RAID data sees it: the caching volumes among the logical drives, the
// association list of the drives they cache, and the first-block reads that wake the logical
// drives up.
#include "controller/Opcodes.h"
#include "raid/manager/RmDataTgo.h"

#include "raid/manager/ConfigRecords.h"
#include "raid/ld/NewVdBlob.h"
#include "raid/manager/TgoData.h"
#include "raid/ld/VirtualDisk.h"
#include "controller/Controller.h"
#include "controller/LeBytes.h"

#include <new>
#include <string.h>

using newvdblob::listsTarget;
using newvdblob::readTargetList;
namespace targetlist = newvdblob::targetlist;

namespace {

// Selector 0 asks for the controller's whole association list; the write names no volume (0xFF)
// and goes to the caching volume the firmware keeps.
const uint8_t kWholeList = 0;
const uint8_t kAnyCacheVolume = 0xFF;
const uint8_t kWriteBack = 0x01; // bit of the default cache policy

const uint8_t kModeNone = 0, kModeReadOnly = 1, kModeReadWrite = 2;

} // namespace

int RmDataTgo::countSscds(uint8_t* sscds, uint8_t* writeBack) {
    uint8_t* list = nullptr;
    int status = tgoData_ ? tgoData_->getLdList(&list) : -1;
    if (status != 0)
        return status;
    // The cached list's count is bounded by its entries.
    uint32_t count = u32At(list, ldlist::Count);
    uint8_t caching = 0, writing = 0;
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t info[ldrec::InfoSize];
        memset(info, 0, sizeof info);
        uint8_t target = list[ldlist::Entries + i * ldlist::EntrySize + ldlist::TargetId];
        status = getController() ? getController()->sendDcmd(opcode::LdInfo, target, 0, 0, info, sizeof info) : -1;
        if (status != 0)
            return status;
        if (info[ldrec::Sscd] == 0)
            continue;
        ++caching;
        if (info[ldrec::DefaultCachePolicy] & kWriteBack)
            ++writing;
    }
    *sscds = caching;
    if (writeBack)
        *writeBack = writing;
    return 0;
}

int RmDataTgo::getSscdCount(uint8_t* out) { return countSscds(out, nullptr); }

int RmDataTgo::getSscdCacheMode(uint8_t* out) {
    uint8_t sscds = 0, writeBack = 0;
    int status = countSscds(&sscds, &writeBack);
    if (status != 0)
        return status;
    *out = sscds == 0 ? kModeNone : (writeBack != 0 ? kModeReadWrite : kModeReadOnly);
    return 0;
}

int RmDataTgo::getCacheAssociations(void** out, uint8_t selector) {
    uint8_t* list = nullptr;
    int status = readTargetList(getController(), opcode::CacheAssociationsGet, selector, &list);
    if (status == 0)
        *out = list;
    return status;
}

int RmDataTgo::isVdCached(uint8_t targetId, uint8_t* out) {
    void* list = nullptr;
    int status = getCacheAssociations(&list, kWholeList);
    if (status != 0)
        return status;
    *out = listsTarget(static_cast<uint8_t*>(list), targetId);
    delete[] static_cast<uint8_t*>(list);
    return 0;
}

int RmDataTgo::setCacheAssociation(uint8_t targetId, uint8_t associate) {
    void* read = nullptr;
    int status = getCacheAssociations(&read, kWholeList);
    if (status != 0)
        return status;
    uint8_t* list = static_cast<uint8_t*>(read);
    uint8_t listed = listsTarget(list, targetId);
    if ((listed != 0) == (associate == 1)) {
        delete[] list;
        return 0;
    }
    // The reader checked the count against the entries it read.
    uint32_t count = u32At(list, targetlist::Count);
    uint32_t length = associate == 1 ? count + targetlist::Unit : count + targetlist::Entries;
    uint8_t* record = new (std::nothrow) uint8_t[length];
    if (!record) {
        delete[] list;
        return -1;
    }
    memset(record, 0, length);
    uint32_t kept = 0;
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t entry = list[targetlist::Entries + i];
        // Taking a drive out drops every entry of it, so that the count says what is left.
        if (associate == 1 || entry != targetId)
            record[targetlist::Entries + kept++] = entry;
    }
    if (associate == 1)
        record[targetlist::Entries + kept++] = targetId;
    delete[] list;
    // The size is what the header and the entries take, which the list read has one fewer or
    // one more of.
    putU32(record, 0, targetlist::Entries + kept);
    putU32(record, targetlist::Count, kept);
    status = getController()
                 ? getController()->sendDcmd(opcode::CacheAssociationsSet, kAnyCacheVolume, 0, 0, record, length)
                 : -1;
    delete[] record;
    return status;
}

uint8_t RmDataTgo::checkVdsReadable() {
    RaidManager* manager = getController() ? RaidManager::getInstance(getController()) : nullptr;
    ArrayList<VirtualDisk*>* vds = nullptr;
    if (!manager || manager->getVirtualDisks(&vds) != 0)
        return 1;
    if (!vds)
        return 0;
    // A copy is sorted: the snapshot's own order stays as the configuration gives it.
    ArrayList<VirtualDisk*> sorted(*vds);
    if (manager->sortVirtualDisks(&sorted) != 0)
        return 1;
    for (unsigned char i = 0; i < sorted.getCount(); ++i)
        if (!sorted.get(i) || sorted.get(i)->readFirstBlock() != 0)
            return 1;
    return 0;
}
