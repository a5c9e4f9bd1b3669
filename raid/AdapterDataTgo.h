#ifndef NORVCLI_RAID_ADAPTERDATATGO_H
#define NORVCLI_RAID_ADAPTERDATATGO_H

// The adapter's data over firmware management commands. Each firmware record is read at most once
// for the life of the object (one run, one controller) and kept; setters change the cached copy
// and mark it dirty, and only the matching save operation writes it back. Nothing is saved on
// destruction.

#include "AdapterData.h"

class AdapterDataTgo : public AdapterData {
public:
    AdapterDataTgo(Controller* controller, RaidElementId* id);
    ~AdapterDataTgo() override;
    string print() override { return string(""); }

#define ADAPTER_OP(R, NAME, PARAMS, ARGS, FAIL) R NAME PARAMS override;
#define ADAPTER_OP_PENDING ADAPTER_OP
#define ADAPTER_DATA_OP ADAPTER_OP
#include "AdapterOps.def"
#undef ADAPTER_OP
#undef ADAPTER_OP_PENDING
#undef ADAPTER_DATA_OP

    int loadControllerInfo();
    int loadDefaultSettings();
    int loadConnectors();
    int loadPhyInfo();

private:
    AdapterDataTgo(const AdapterDataTgo&);
    AdapterDataTgo& operator=(const AdapterDataTgo&);

    // A record read once: its read command, its size and where it is kept.
    struct CachedRecord;
    int load(const CachedRecord& record);
    int save(const CachedRecord& record);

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
    bool propertiesDirty_;
    bool muxDirty_;
    bool biosDirty_;
};

#endif
