#ifndef NORVCLI_CONTROLLER_PELLANOXIR2_H
#define NORVCLI_CONTROLLER_PELLANOXIR2_H

// The host-caching flash cards, reached through the closed storage library "pellanoxir-2" and
// its one entry point, instead of the RAID driver.

#include "Controller.h"
#include "DataProvider.h"

#include <stdint.h>

// The library's command record, passed by address.
enum LibCommandField {
    kLibClass = 0,
    kLibCode = 1,
    kLibControllerId = 4,
    kLibDataLength = 28,
    kLibDataAddress = 32,
};
const size_t kLibCommandSize = 36;
// Class 0 belongs to the transport itself: code 0 probes, code 10 lists the controllers.
const uint8_t kLibClassTransport = 0;
const uint8_t kLibCodeProbe = 0;
const uint8_t kLibCodeListControllers = 10;
// Records of this class address one controller: the transport fills in which.
const uint8_t kLibClassController = 11;
// The reply of the controller list: a 16-bit count, then the ids from offset 4.
const size_t kLibListSize = 68;
const size_t kLibListIds = 4;
const uint16_t kLibListMaxIds = (kLibListSize - kLibListIds) / 4;

typedef int (*LibEntryPoint)(void* record);

class PellanoxIr2Dp : public DataProvider {
public:
    static PellanoxIr2Dp* getInstance();

    // The library's own result, unchanged; -1 when the library is not loaded and probed.
    int execute(DpParams* params) override;
    bool supports(int kind) override;
    ~PellanoxIr2Dp() override;

    void setCurrentController(uint32_t id) { currentController_ = id; }
    uint32_t getCurrentController() const { return currentController_; }
    // The entry point's result for RECORD over DATA (LENGTH bytes, or none when DATA is null), or
    // 1 when there is no entry point, -1 when the data cannot be staged.
    int callLibrary(uint8_t* record, void* data, uint32_t length);

private:
    PellanoxIr2Dp(const char* libraryName, const char* entryName);

    void* handle_;
    LibEntryPoint entry_;
    uint32_t currentController_;
    uint8_t ready_;
};

class PxIr2CtrlId : public ControllerId {
public:
    explicit PxIr2CtrlId(uint32_t libraryId) : libraryId_(libraryId) {}
    uint32_t getLibraryId() const { return libraryId_; }

private:
    uint32_t libraryId_;
};

class PxIr2Controller : public OemController {
public:
    static const uint16_t kTypeCode = 14;
    explicit PxIr2Controller(ControllerId* id) : Controller(id), OemController(id) { addType(kTypeCode); }
    int getType() const override { return kTypeCode; }
    string getDisplayName() const override;
    string getVendorName() const override { return string("KEL"); }
    uint8_t getBaseNumber() const override { return 0; }
    uint16_t findCommonType(const ControllerTypeList&) const override { return 0; }

    static ControllerDetectMethodList*& detectList();
    static unsigned short detect(CddpData* data);
};

class PxIr2ControllerExplorer : public ControllerExplorer {
public:
    static PxIr2ControllerExplorer* getInstance();
    ArrayList<ControllerId*>* enumerate(ArrayList<CtVendorDeviceId*>* devices) override;
};

class PxIr2Cddp : public ControllerDetectorDataProvider {
public:
    static PxIr2Cddp* getInstance();
    CddpData* getDetectorData(ControllerId* id) override;
    uint8_t getPciLocation(ControllerId*, uint8_t*) override { return 0; }
};

class PxIr2ControllerMgmt : public ControllerMgmt {
public:
    static PxIr2ControllerMgmt* getInstance(uint8_t disabled = 0);
    ArrayList<ControllerId*>* enumerate() override;
    Controller* open(ControllerId* id) override;

private:
    explicit PxIr2ControllerMgmt(uint8_t disabled) : disabled_(disabled) {}
    uint8_t disabled_;
};

#endif
