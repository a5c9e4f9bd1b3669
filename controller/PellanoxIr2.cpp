/*
 * Reaches the host-caching flash cards through a dynamically loaded library whose single entry
 * point takes a 36-byte command record. The data provider loads and probes the library once. It
 * then forwards class-11 records with the current controller id filled in, staging any data buffer
 * in memory whose address fits the record's 32-bit field. The explorer asks the library for its
 * controller list, makes the first listed id current and wraps each id in a PxIr2CtrlId. The
 * management class opens a controller by running detection on placeholder detector data and
 * attaching the shared provider.
 */
#include "PellanoxIr2.h"

#include "DpParams.h"
#include "LeBytes.h"
#include "System.h"
#include "core/CtMessage.h"
#include "os/LowMemory.h"

#include <cstdio>
#include <cstring>

namespace {

// A class-0 record; its reply goes to a zeroed 68-byte area.
void makeTransportRecord(uint8_t* record, uint8_t code, uint8_t* area) {
    // Both buffers are cleared first, so fields this code never sets reach the library as zero,
    // and a short reply leaves zeros rather than stack contents.
    memset(record, 0, kLibCommandSize);
    memset(area, 0, kLibListSize);
    putU8(record, kLibClass, kLibClassTransport);
    putU8(record, kLibCode, code);
}

} // namespace

PellanoxIr2Dp* PellanoxIr2Dp::getInstance() {
    // Never deleted: the library stays loaded until the process ends.
    static PellanoxIr2Dp* instance = new PellanoxIr2Dp("pellanoxir-2", "ProcessLibCommandIR2");
    return instance;
}

// A failed load or a missing symbol returns early with ready_ still 0. Otherwise the probe, a
// transport-class record with code 0, decides whether ready_ stays 1, so execute answers -1 until
// a probe has succeeded.
PellanoxIr2Dp::PellanoxIr2Dp(const char* libraryName, const char* entryName)
    : handle_(nullptr), entry_(nullptr), currentController_(0), ready_(0) {
    System* system = SystemLinux::getInstance();
    handle_ = system->loadLibrary(libraryName);
    if (!handle_)
        return;
    entry_ = reinterpret_cast<LibEntryPoint>(system->getSymbol(handle_, entryName));
    if (!entry_)
        return;
    ready_ = 1;
    uint8_t record[kLibCommandSize];
    uint8_t area[kLibListSize];
    makeTransportRecord(record, kLibCodeProbe, area);
    if (callLibrary(record, area, kLibListSize) != 0)
        ready_ = 0;
    else
        currentController_ = 0;
}

PellanoxIr2Dp::~PellanoxIr2Dp() {
    if (handle_)
        SystemLinux::getInstance()->closeLibrary(handle_);
}

int PellanoxIr2Dp::execute(DpParams* params) {
    // Parameters of any other kind are refused here, because the static_cast below relies on the
    // kind to know the object is a PellanoxIr2DpParams.
    if (!entry_ || !handle_ || !ready_ || !params || params->getKind() != kKindPellanoxIr2)
        return -1;
    PellanoxIr2DpParams* request = static_cast<PellanoxIr2DpParams*>(params);
    uint8_t* record = request->getRecord();
    if (!record)
        return -1;
    // The current controller id overwrites whatever the caller put in this field, so each class-11
    // command goes to the controller chosen last by enumerate or setCurrentController.
    if (u8At(record, kLibClass) == kLibClassController)
        putU32(record, kLibControllerId, currentController_);
    return callLibrary(record, request->getDataBuffer(), request->getDataLength());
}

bool PellanoxIr2Dp::supports(int kind) { return kind == kKindPellanoxIr2; }

int PellanoxIr2Dp::callLibrary(uint8_t* record, void* data, uint32_t length) {
    if (!entry_)
        return 1;
    // The library takes the data by the 32-bit address in the record: it goes through memory
    // whose address fits, both ways, since the library may read or fill it.
    LowMemory area(data ? length : 0);
    uint8_t* staged = data ? area.data() : nullptr;
    // Returns -1 when the staging area cannot be allocated for a non-null DATA.
    if (data && !staged)
        return -1;
    if (staged)
        memcpy(staged, data, length);
    putU32(record, kLibDataLength, length);
    putU32(record, kLibDataAddress, addressOf(staged));
    int result = entry_(record);
    if (staged)
        memcpy(data, staged, length);
    return result;
}

string PxIr2Controller::getDisplayName() const {
    static const string name("Pellanox Ir2 Controller");
    return name;
}

ControllerDetectMethodList*& PxIr2Controller::detectList() {
    static ControllerDetectMethodList* list = nullptr;
    return list;
}

// Delegates to the registered detect list only when it has entries; otherwise every card is
// reported as type 14.
unsigned short PxIr2Controller::detect(CddpData* data) {
    ControllerDetectMethodList* below = detectList();
    if (below && below->getCount() > 0)
        return below->detect(data);
    return kTypeCode;
}

PxIr2ControllerExplorer* PxIr2ControllerExplorer::getInstance() {
    static PxIr2ControllerExplorer instance;
    return &instance;
}

ArrayList<ControllerId*>* PxIr2ControllerExplorer::enumerate(ArrayList<CtVendorDeviceId*>*) {
    PellanoxIr2Dp* library = PellanoxIr2Dp::getInstance();
    uint8_t record[kLibCommandSize];
    uint8_t area[kLibListSize];
    makeTransportRecord(record, kLibCodeListControllers, area);
    if (library->callLibrary(record, area, kLibListSize) != 0) {
        CtMessage::print(MSG_INTERNAL_ERROR);
        return nullptr;
    }
    uint16_t count = u16At(area, 0);
    // The reply area holds 16 ids; a larger count would read past it.
    if (count > kLibListMaxIds)
        count = kLibListMaxIds;
    // An empty list gives null, the same result as a failed library call, though only the failure
    // prints a message.
    if (count == 0)
        return nullptr;
    // The first listed id becomes current, so class-11 records go to it until setCurrentController
    // is called again.
    library->setCurrentController(u32At(area, kLibListIds));
    ArrayList<ControllerId*>* ids = new ArrayList<ControllerId*>(static_cast<unsigned char>(count));
    if (!ids)
        return nullptr;
    // Id i sits at offset 4 + 4i; the sixteenth (i = 15) sits at 64, the last four bytes of the
    // 68-byte area.
    for (uint16_t i = 0; i < count; ++i)
        ids->add(new PxIr2CtrlId(u32At(area, kLibListIds + 4u * i)));
    return ids;
}

PxIr2Cddp* PxIr2Cddp::getInstance() {
    static PxIr2Cddp instance;
    return &instance;
}

// Any non-null id gets all-zero detector data, which detect passes on only when a detect list is
// registered.
CddpData* PxIr2Cddp::getDetectorData(ControllerId* id) { return id ? new CddpData(0, 0, 0, 0) : nullptr; }

PxIr2ControllerMgmt* PxIr2ControllerMgmt::getInstance(uint8_t disabled) {
    static PxIr2ControllerMgmt instance(disabled);
    return &instance;
}

ArrayList<ControllerId*>* PxIr2ControllerMgmt::enumerate() {
    // disabled_ comes from the first getInstance call only, since the static instance is built
    // once; later arguments have no effect.
    if (disabled_) {
        printf("Error getting pxIr2ctrlexpl instance\n");
        return nullptr;
    }
    return PxIr2ControllerExplorer::getInstance()->enumerate(supportedDeviceList());
}

Controller* PxIr2ControllerMgmt::open(ControllerId* id) {
    if (disabled_)
        return nullptr;
    CddpData* data = PxIr2Cddp::getInstance()->getDetectorData(id);
    if (!data)
        return nullptr;
    // The detected type is not used: a PxIr2Controller is always made, and the detector data is
    // freed straight after.
    PxIr2Controller::detect(data);
    delete data;
    Controller* controller = new PxIr2Controller(id);
    if (controller)
        controller->addDataProvider(PellanoxIr2Dp::getInstance());
    return controller;
}
