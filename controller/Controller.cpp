/*
 * Implements controller objects and the process-wide registries that discover and build them.
 * Registration enters detectors into per-layer detect lists, makers into the factory by type code,
 * and supported-device makers into a device list that is rebuilt on demand. Detection walks the
 * root list down through the layers to a type code, and the factory turns that code into a
 * Controller. Each firmware request a Controller sends is wrapped in a DpParams and handed to the
 * first data provider that supports its kind. The first ControllerMgmt enters the kinds; each
 * manager's destruction releases the device list, which the kept makers rebuild on the next use.
 */
#include "Controller.h"

#include "DataProvider.h"
#include "DpParams.h"
#include "LeBytes.h"
#include "LinuxDiscovery.h"
#include "Opcodes.h"
#include "PellanoxIr2.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <new>

// A null codes_ leaves capacity 0, so every later add is dropped.
ControllerTypeList::ControllerTypeList(uint16_t capacity)
    : capacity_(capacity), count_(0), codes_(new uint16_t[capacity]) {
    if (!codes_)
        capacity_ = 0;
}

ControllerTypeList::~ControllerTypeList() { delete[] codes_; }

// Codes past the capacity are dropped silently; with the default 32 a type list holds at most 32
// layers.
void ControllerTypeList::add(uint16_t code) {
    if (count_ < capacity_)
        codes_[count_++] = code;
}

uint16_t ControllerTypeList::getAt(uint16_t index) const { return index < count_ ? codes_[index] : kNoControllerType; }

// The root code 0 goes first; because Controller is a virtual base, this runs once, before each
// layer constructor appends its code. For KelSasHwrController the list becomes 0, 1, 4, 2, 5, 10,
// 11, 7.
Controller::Controller(ControllerId* id)
    : types_(32), id_(id), providers_(new ArrayList<DataProvider*>(4)), pciRecord_(), controllerInfo_(nullptr) {
    types_.add(0);
}

Controller::~Controller() {
    delete providers_;
    delete[] controllerInfo_;
}

void Controller::keepControllerInfo(uint8_t* record) {
    if (!record)
        return;
    delete[] controllerInfo_;
    controllerInfo_ = record;
}

// The buffer is zeroed, filled by one ControllerInfo command, and kept only on status 0. The
// pointer handed out stays owned by this object and is freed by forgetControllerInfo,
// keepControllerInfo or destruction.
int Controller::getControllerInfo(const uint8_t** out) {
    if (!out)
        return -1;
    if (!controllerInfo_) {
        uint8_t* record = new (std::nothrow) uint8_t[kControllerInfoSize];
        if (!record)
            return -1;
        memset(record, 0, kControllerInfoSize);
        int status = sendDcmd(opcode::ControllerInfo, 0, 0, 0, record, kControllerInfoSize);
        if (status != 0) {
            delete[] record;
            return status;
        }
        controllerInfo_ = record;
    }
    *out = controllerInfo_;
    return 0;
}

void Controller::forgetControllerInfo() {
    delete[] controllerInfo_;
    controllerInfo_ = nullptr;
}

uint16_t Controller::findCommonType(const ControllerTypeList& list) const {
    // Scans this controller's codes from the leaf back to the root, so the most specific shared
    // code wins: with the KelSasHwrController list and LIST holding 4 and 5, it checks 7, 11 and
    // 10, then finds 5.
    for (int i = types_.getCount() - 1; i >= 0; --i) {
        uint16_t code = types_.getAt(static_cast<uint16_t>(i));
        for (uint16_t j = 0; j < list.getCount(); ++j)
            if (list.getAt(j) == code)
                return code;
    }
    return kNoControllerType;
}

int Controller::sendCommand(DpParams* params) {
    if (!params)
        return -1;
    uint8_t kind = static_cast<uint8_t>(params->getKind());
    // The provider learns the target controller from the params, so the id is set before dispatch.
    params->setControllerId(id_);
    // Providers are asked in the order they were added; the first that supports the kind executes
    // the request, and later ones are never tried.
    for (unsigned char i = 0; providers_ && i < providers_->getCount(); ++i) {
        DataProvider* provider = providers_->get(i);
        if (provider->supports(kind))
            return provider->execute(params);
    }
    return -1;
}

namespace {

// Packs the three mailbox words at byte offsets 0, 4 and 8 with putU32.
DcmdMailbox mailboxOf(uint32_t mbox0, uint32_t mbox1, uint32_t mbox2) {
    DcmdMailbox mailbox;
    putU32(mailbox.b, 0, mbox0);
    putU32(mailbox.b, 4, mbox1);
    putU32(mailbox.b, 8, mbox2);
    return mailbox;
}

} // namespace

int Controller::sendDcmd(uint32_t opcode, uint32_t mbox0, uint32_t mbox1, uint32_t mbox2, void* buffer, uint32_t length,
                         DcmdTable table) {
    return sendDcmd(opcode, mailboxOf(mbox0, mbox1, mbox2), buffer, length, table);
}

int Controller::sendDcmd(uint32_t opcode, const DcmdMailbox& mailbox, void* buffer, uint32_t length, DcmdTable table) {
    // Only the params type differs: the private one for kPrivateTable, the general one for every
    // other table.
    if (table == kPrivateTable) {
        DcmdTgoDpPrvParams params(opcode, mailbox, buffer, length);
        return sendCommand(&params);
    }
    DcmdTgoDpParams params(opcode, mailbox, buffer, length);
    return sendCommand(&params);
}

int sendDcmd(Controller* controller, uint32_t opcode, uint32_t mbox0, uint32_t mbox1, uint32_t mbox2, void* buffer,
             uint32_t length) {
    return controller ? controller->sendDcmd(opcode, mbox0, mbox1, mbox2, buffer, length) : -1;
}

// Short form with the second and third mailbox words zero.
int sendDcmd(Controller* controller, uint32_t opcode, uint32_t mbox0, void* buffer, uint32_t length) {
    return sendDcmd(controller, opcode, mbox0, 0, 0, buffer, length);
}

int Controller::sendDriverRequest(uint32_t opcode, void* buffer, uint32_t length) {
    DriverTgoDPParams params(opcode, 0, 0, 0, buffer, length);
    return sendCommand(&params);
}

int Controller::sendPassThrough(uint8_t frameCommand, uint8_t targetId, const uint8_t* cdb, uint8_t cdbLength,
                                void* buffer, uint32_t length, uint8_t direction, void* sense, uint8_t senseLength) {
    DcdbTgoDpParams params(frameCommand, targetId, 0, cdbLength, cdb, length, buffer, direction, senseLength, sense);
    return sendCommand(&params);
}

// Example: with an 8-byte head for which lengthOf answers 300, the first command reads 8 bytes and
// the head is freed. A second command with the same opcode and mbox0 then reads all 300 bytes into
// a fresh zeroed buffer.
int Controller::readSizedRecord(uint32_t opcode, uint32_t mbox0, uint32_t headLength, RecordLengthOf lengthOf,
                                uint8_t** out, uint32_t* length) {
    if (!out || !length || !lengthOf || headLength == 0)
        return -1;
    uint8_t* head = new (std::nothrow) uint8_t[headLength];
    if (!head)
        return -1;
    memset(head, 0, headLength);
    int status = sendDcmd(opcode, mbox0, 0, 0, head, headLength);
    // lengthOf is consulted only after a good read. The head is freed before either check, so it
    // is released on every path.
    uint32_t whole = status == 0 ? lengthOf(head) : 0;
    delete[] head;
    if (status != 0)
        return status;
    // A head that lengthOf rejects ends with -1, not with a firmware status.
    if (whole == 0)
        return -1;
    uint8_t* record = new (std::nothrow) uint8_t[whole];
    if (!record)
        return -1;
    memset(record, 0, whole);
    status = sendDcmd(opcode, mbox0, 0, 0, record, whole);
    if (status != 0) {
        delete[] record;
        return status;
    }
    *out = record;
    *length = whole;
    return 0;
}

void Controller::addDataProvider(DataProvider* provider) {
    if (providers_ && provider)
        providers_->add(provider);
}

// The location goes into the member pciRecord_ first and is copied out only on status 0; 255 means
// LinuxCddp gave no instance.
uint8_t Controller::getPciInfo(uint8_t* out) {
    ControllerDetectorDataProvider* source = LinuxCddp::getInstance();
    if (!source)
        return 255;
    uint8_t status = source->getPciLocation(id_, pciRecord_);
    if (status != 0)
        return status;
    if (out)
        memcpy(out, pciRecord_, kPciRecordSize);
    return 0;
}

ControllerDetectMethodList::ControllerDetectMethodList() : count_(0) {}

void ControllerDetectMethodList::add(const ControllerDetector& detector) {
    if (count_ < kMaxDetectors)
        detectors_[count_++] = detector;
}

// Detectors run in registration order, and the first answer other than 255 ends the scan, so an
// earlier detector shadows later ones for the same device.
uint16_t ControllerDetectMethodList::detect(CddpData* data) const {
    for (uint8_t i = 0; i < count_; ++i) {
        uint16_t type = detectors_[i](data);
        if (type != kNoControllerType)
            return type;
    }
    return kNoControllerType;
}

ControllerDetectMethodListContainer* ControllerDetectMethodListContainer::getInstance() {
    static ControllerDetectMethodListContainer instance;
    return &instance;
}

ControllerDetectMethodListContainer::~ControllerDetectMethodListContainer() {
    for (unsigned char i = 0; i < lists_.getCount(); ++i)
        delete lists_.get(i);
}

// The list is made on the layer's first detector and handed to the container, whose destructor
// deletes it at exit. LIST is a reference, so the layer's static pointer itself is set.
void appendDetector(ControllerDetectMethodList*& list, const ControllerDetector& detector) {
    if (!list) {
        list = new ControllerDetectMethodList();
        if (!list)
            return;
        ControllerDetectMethodListContainer::getInstance()->add(list);
    }
    list->add(detector);
}

// A function-local static pointer: null until the first appendDetector through this reference.
ControllerDetectMethodList*& Controller::detectList() {
    static ControllerDetectMethodList* list = nullptr;
    return list;
}

// Starts at the root list; the layers below answer through their own detect functions, such as
// KelController::detect.
uint16_t detectControllerType(CddpData* data) {
    ControllerDetectMethodList* root = Controller::detectList();
    return root ? root->detect(data) : kNoControllerType;
}

ControllerFactory* ControllerFactory::getInstance() {
    static ControllerFactory instance;
    return &instance;
}

// Out-of-range codes are ignored; a second maker for the same code replaces the first.
void ControllerFactory::registerMaker(uint16_t type, const ControllerMaker& maker) {
    if (type < kSlots)
        makers_[type] = maker;
}

// An empty slot equals a default-constructed maker, so a code without a maker yields null.
Controller* ControllerFactory::create(uint16_t type, ControllerId* id) {
    if (type >= kSlots || makers_[type] == ControllerMaker())
        return nullptr;
    return makers_[type](id);
}

namespace {
// Owns the merged entries of every registered kind; null before first use and after each release.
ArrayList<CtVendorDeviceId*>* gSupportedDevices = nullptr;

// The makers of the registered kinds' lists. The kinds are registered once per process, and the
// list is released whenever a command run ends: kept here, they make it again for the next
// discovery in the same process instead of leaving it to find no controller.
ArrayList<SupportedDevicesMaker>& deviceMakers() {
    static ArrayList<SupportedDevicesMaker> makers(2);
    return makers;
}

// Moves the entries of DEVICES into the global list and deletes the emptied DEVICES list itself;
// when the global list is null, the entries are deleted instead.
void addSupportedDevices(ArrayList<CtVendorDeviceId*>* devices) {
    if (!devices)
        return;
    if (!gSupportedDevices)
        gSupportedDevices = new ArrayList<CtVendorDeviceId*>(4);
    for (unsigned char i = 0; i < devices->getCount(); ++i) {
        if (gSupportedDevices)
            gSupportedDevices->add(devices->get(i));
        else
            delete devices->get(i);
    }
    delete devices;
}
} // namespace

ArrayList<CtVendorDeviceId*>* supportedDeviceList() {
    // Rebuilt only when absent: each kept maker is called again and its new entries are merged.
    if (!gSupportedDevices)
        for (unsigned char i = 0; i < deviceMakers().getCount(); ++i)
            addSupportedDevices(deviceMakers().get(i)());
    return gSupportedDevices;
}

void registerSupportedDevices(SupportedDevicesMaker maker) {
    deviceMakers().add(maker);
    // A list that already exists gets the new kind's entries at once; otherwise the next
    // supportedDeviceList call includes them through the kept maker. Registering one maker twice
    // puts its entries in twice.
    if (gSupportedDevices)
        addSupportedDevices(maker());
}

bool releaseVendorDeviceList() {
    if (!gSupportedDevices)
        return false;
    // The entries are deleted with the list, but the makers stay, so the list can be rebuilt.
    for (unsigned char i = 0; i < gSupportedDevices->getCount(); ++i)
        delete gSupportedDevices->get(i);
    delete gSupportedDevices;
    gSupportedDevices = nullptr;
    return true;
}

ControllerDetectMethodList*& KelController::detectList() {
    static ControllerDetectMethodList* list = nullptr;
    return list;
}

// Answers 4, this layer's own code, while no kind is registered below it; otherwise it gives the
// answer of the kinds below, which is 255 when none of them claims the device.
unsigned short KelController::detect(CddpData* data) {
    ControllerDetectMethodList* below = detectList();
    if (below && below->getCount() > 0)
        return below->detect(data);
    return 4;
}

string KelSasHwrController::getDisplayName() const {
    static const string name("KEL Sas Controller");
    return name;
}

unsigned short KelSasHwrController::detect(CddpData*) {
    // No kind is registered below this one.
    return kTypeCode;
}

Controller* KelSasHwrController::create(ControllerId* id) { return new KelSasHwrController(id); }

ArrayList<CtVendorDeviceId*>* KelSasHwrController::supportedDevices() {
    // The maker's thirteen SAS RAID devices and one built for an OEM.
    static const int kVendor = 0x1F2E;
    static const int kOemVendor = 0x1D4B;
    static const int kDevices[] = {0x0060, 0x0062, 0x0071, 0x0073, 0x0078, 0x0079, 0x007C,
                                   0x0411, 0x0413, 0x005B, 0x005D, 0x005F, 0x002F};
    ArrayList<CtVendorDeviceId*>* list = new ArrayList<CtVendorDeviceId*>(14);
    if (!list)
        return nullptr;
    for (int device : kDevices)
        list->add(new CtVendorDeviceId(kVendor, device));
    list->add(new CtVendorDeviceId(kOemVendor, 0x0015));
    return list;
}

// Each registration object does all its work in its constructor and is destroyed at the end of its
// block. The order sets the root list: the KelController detector comes before the PxIr2Controller
// one, so it is asked first. The SAS kind goes below KelController, into the supported-device
// makers, and into the factory under code 7.
void registerControllerKinds() {
    { OemControllerRegistration<KelController, Controller> kel; }
    { OemProtocolRaidBaseControllerRegistration<KelSasHwrController, KelController> sas; }
    { OemControllerRegistration<PxIr2Controller, Controller> library; }
}

namespace {
bool gKindsRegistered = false;
} // namespace

ControllerMgmt::ControllerMgmt() {
    // Only the first manager in the process registers; later ones find the flag set, which avoids
    // duplicate detectors and device makers.
    if (!gKindsRegistered) {
        registerControllerKinds();
        gKindsRegistered = true;
    }
}

// Each manager's destruction frees the device list; the kept makers rebuild it for the next
// discovery.
ControllerMgmt::~ControllerMgmt() { releaseVendorDeviceList(); }

namespace {

// A typed name can be long: the sum is kept wide enough never to overflow.
constexpr long long weightedSum(const char* text) {
    // Each character counts times its one-based position, read as a signed char, so bytes above
    // 127 count as negative: "AB" gives 1*65 + 2*66 = 197.
    long long sum = 0;
    for (long long i = 0; text[i]; ++i)
        sum += (i + 1) * static_cast<signed char>(text[i]);
    return sum;
}

// Only the sums of the OEM names are kept; the last row (the empty name) catches the rest.
struct OemRow {
    int id;
    long long sum;
};
// The sums are computed at compile time. Any text whose sum matches a row maps to that row's id,
// and the first matching row wins.
constexpr OemRow kOemRows[] = {
    {1, weightedSum("KEL")},     {2, weightedSum("NORV")},
    {3, weightedSum("VASTREL")}, {4, weightedSum("TESSARO")},
    {5, weightedSum("HALDEN")},  {6, weightedSum("ORVIK")},
    {7, weightedSum("QUANTEL")}, {8, weightedSum("MERIDA")},
    {9, weightedSum("SOLVARA")}, {10, 0},
};

} // namespace

int OemManager::getOemId(const char* text) const {
    // Null text maps to 10.
    if (!text)
        return 10;
    // A leading digit takes the number atoi reads from the front, capped at 10: "3x" gives 3 and
    // "42" gives 10.
    if (isdigit(static_cast<unsigned char>(text[0]))) {
        int value = atoi(text);
        return value > 10 ? 10 : value;
    }
    long long sum = weightedSum(text);
    for (const OemRow& row : kOemRows)
        if (row.sum == sum)
            return row.id;
    return 10;
}
