#ifndef NORVCLI_RAID_ADAPTERDATATGO_H
#define NORVCLI_RAID_ADAPTERDATATGO_H

// The adapter's data over firmware management commands. Each firmware record is read at most once
// for the life of the object (one run, one controller) and kept; setters change the cached copy
// and mark it dirty, and only the matching save operation writes it back. Nothing is saved on
// destruction.

#include "raid/adapter/AdapterData.h"

class AdapterDataTgo : public AdapterData {
public:
    AdapterDataTgo(Controller* controller, RaidElementId* id);
    ~AdapterDataTgo() override;
    string print() override { return string(""); }

#define ADAPTER_OP(R, NAME, PARAMS, ARGS) R NAME PARAMS override;
#define ADAPTER_DATA_OP ADAPTER_OP
#include "raid/adapter/AdapterOps.def"
#undef ADAPTER_OP
#undef ADAPTER_DATA_OP

    int loadControllerInfo();
    int loadDefaultSettings();
    int loadConnectors();
    int loadPhyInfo();
    // The four header bytes of a configuration page.
    int readConfigPageHeader(uint8_t pageType, uint8_t extPageType, uint8_t pageNumber, uint32_t address, uint8_t* out);

private:
    AdapterDataTgo(const AdapterDataTgo&);
    AdapterDataTgo& operator=(const AdapterDataTgo&);

    // A record read once: its read and write commands, its size, where it is kept and its
    // dirty flag.
    struct CachedRecord {
        uint32_t readOpcode;
        uint32_t writeOpcode;
        uint32_t size;
        uint8_t* AdapterDataTgo::*cache;
        bool AdapterDataTgo::*dirty;
    };
    static const CachedRecord kProperties, kBiosData, kDefaultSettings, kMuxModes, kConnectors, kPhyInfo, kOemSwitches,
        kPatrolReadProperties, kCcSchedule;
    int load(const CachedRecord& record);
    int save(const CachedRecord& record);

    template <class T>
    int propertyGet(uint32_t offset, int width, bool nonZero, T* out);
    template <class T>
    int propertyGetBit(uint32_t offset, int bit, T* out);
    int propertySet(uint32_t offset, int width, uint32_t value);
    int propertySetBit(uint32_t offset, int bit, uint32_t value);
    template <class T>
    int infoGet(uint32_t offset, int width, T* out);
    template <class T>
    int infoGetBit(uint32_t offset, int bit, T* out);
    uint8_t infoBitOr(uint32_t offset, int bit, uint8_t unreadable);
    template <class T>
    int defaultsGet(uint32_t offset, T* out);
    int imageVersion(const char* name, size_t prefix, string& out);
    int bootDriveId(PhysicalDevice* drive, uint16_t* deviceId);
    int setBootDevice(uint16_t device, uint8_t kind);
    int allowedOperationBit(int bit, uint8_t* out);
    int driveCountEntry(uint8_t level, bool maximum, uint8_t* out);
    int phyErrorCounters(uint32_t phy, void* out, bool flat);
    // Patrol read and consistency-check scheduling: the two settings records are loaded once and
    // written whole at every change; the status records are read at every call.
    int loadPatrolReadProperties();
    int savePatrolReadProperties();
    int loadCcSchedule();
    int saveCcSchedule();
    int getPatrolReadStatus(uint8_t* status);
    int getCcStatus(uint8_t* status);
    template <class T>
    int ccStatusField(uint32_t offset, T* out);
    int sendScheduleCommand(uint32_t opcode, uint8_t mailbox0, uint8_t* buffer, uint32_t length);

    uint8_t* properties_;
    uint8_t* eventLogInfo_;
    uint8_t* biosData_;
    uint8_t* controllerInfo_;
    uint8_t* defaultSettings_;
    uint8_t* patrolReadProperties_;
    uint32_t allowedOperations_;
    uint8_t* muxModes_;
    uint8_t* connectors_;
    uint8_t* ccSchedule_;
    uint8_t* phyInfo_;
    uint8_t* oemSwitches_;
    bool propertiesDirty_;
    bool muxDirty_;
    bool biosDirty_;
};

#endif
