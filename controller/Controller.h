#ifndef NORVCLI_CONTROLLER_CONTROLLER_H
#define NORVCLI_CONTROLLER_CONTROLLER_H

// One RAID controller as the rest of the program sees it: its identity, the type codes of its
// class layers, the transports that carry its firmware requests, and its PCI location. Every
// firmware request leaves through Controller::sendCommand.
//
// The class layers share one Controller (a virtual base); each appends its own type code after
// its bases, so the type list reads from the most general layer to the leaf.

#include "ControllerId.h"
#include "core/CppStr.h"
#include "core/Functor.h"
#include "core/List.h"

#include <stdint.h>

class ControllerDetectMethodList;
class DataProvider;
class DpParams;
struct DcmdMailbox;

const uint16_t kNoControllerType = 255;

class ControllerTypeList {
public:
    explicit ControllerTypeList(uint16_t capacity = 32);
    virtual ~ControllerTypeList();

    void add(uint16_t code);
    uint16_t getCount() const { return count_; }
    // 255 for an index at or past the count.
    uint16_t getAt(uint16_t index) const;

private:
    ControllerTypeList(const ControllerTypeList&);
    ControllerTypeList& operator=(const ControllerTypeList&);

    uint16_t capacity_;
    uint16_t count_;
    uint16_t* codes_;
};

// The PCI location record: bus (32 bits) at 0, device at 4, function at 5, the rest zero.
const size_t kPciRecordSize = 112;
enum PciRecordField { kPciBus = 0, kPciDevice = 4, kPciFunction = 5 };

// The controller information record.
const size_t kControllerInfoSize = 2048;

// Which opcode table sizes and directs a firmware management command.
enum DcmdTable { kGeneralTable, kPrivateTable };

class Controller {
public:
    explicit Controller(ControllerId* id);
    virtual ~Controller();

    virtual int getType() const { return 0; }
    virtual const ControllerTypeList& getTypeList() const { return types_; }
    virtual string getDisplayName() const = 0;
    virtual ControllerId* getControllerId() const { return id_; }
    virtual void release() { delete this; }
    // The adapter number the first controller of this kind gets.
    virtual uint8_t getBaseNumber() const = 0;
    virtual string getVendorName() const = 0;
    // The most specific of this controller's type codes that also stands in LIST; 255 for none.
    virtual uint16_t findCommonType(const ControllerTypeList& list) const;

    // The detectors of the kinds directly below Controller.
    static ControllerDetectMethodList*& detectList();

    // The firmware status (0 success), a transport failure, or -1 when no transport of this
    // controller carries the request's kind.
    int sendCommand(DpParams* params);
    // One firmware management command: OPCODE with mailbox words MBOX0-2 (or the twelve bytes
    // of MAILBOX) and BUFFER of LENGTH bytes; a LENGTH of 0 takes the opcode's own. The private
    // table keeps its own lengths and directions for the opcodes only it knows. The status as
    // sendCommand gives it.
    int sendDcmd(uint32_t opcode, uint32_t mbox0, uint32_t mbox1, uint32_t mbox2, void* buffer, uint32_t length,
                 DcmdTable table = kGeneralTable);
    int sendDcmd(uint32_t opcode, const DcmdMailbox& mailbox, void* buffer, uint32_t length,
                 DcmdTable table = kGeneralTable);
    // A request to the kernel driver itself, with an empty mailbox.
    int sendDriverRequest(uint32_t opcode, void* buffer, uint32_t length);
    // A SCSI pass-through (frame command 3 to a logical drive, 4 to a physical one); DIRECTION
    // 0 none, 1 to the device, 2 from the device.
    int sendPassThrough(uint8_t frameCommand, uint8_t targetId, const uint8_t* cdb, uint8_t cdbLength, void* buffer,
                        uint32_t length, uint8_t direction, void* sense, uint8_t senseLength);
    // A record the firmware sizes in its own head: HEADLENGTH bytes first, then the whole record
    // at the length LENGTHOF gives for that head (0 when the head is no record this program can
    // walk). OUT takes the new zeroed buffer (new[]), LENGTH its size; nothing is handed out on
    // failure.
    typedef uint32_t (*RecordLengthOf)(const uint8_t* head);
    int readSizedRecord(uint32_t opcode, uint32_t mbox0, uint32_t headLength, RecordLengthOf lengthOf, uint8_t** out,
                        uint32_t* length);
    void addDataProvider(DataProvider* provider);
    // Fills OUT (112 bytes) with the controller's PCI location: 0, the discovery's status, or
    // 255 without a discovery source. OUT is written only on success.
    uint8_t getPciInfo(uint8_t* out);

    // The controller information record, read once per controller: discovery reads it to learn
    // the controller's kind and hands it over here, and every later user (the adapter's cache,
    // the configuration and exposure steps that need one of its limits) is served this copy.
    // Takes RECORD (kControllerInfoSize bytes from new[]); null keeps nothing.
    void keepControllerInfo(uint8_t* record);
    // The kept record, read from the firmware when none is kept; a failed read keeps nothing
    // and returns the firmware status, so the next call asks again.
    int getControllerInfo(const uint8_t** out);
    // A refresh of the whole snapshot reads the record again.
    void forgetControllerInfo();

protected:
    void addType(uint16_t code) { types_.add(code); }

private:
    Controller(const Controller&);
    Controller& operator=(const Controller&);

    ControllerTypeList types_;
    ControllerId* id_;
    ArrayList<DataProvider*>* providers_;
    uint8_t pciRecord_[kPciRecordSize];
    uint8_t* controllerInfo_;
};

// The one send for callers whose controller may be missing (a model object or a command without
// a selected controller): -1 without one, else what Controller::sendDcmd gives.
int sendDcmd(Controller* controller, uint32_t opcode, uint32_t mbox0, uint32_t mbox1, uint32_t mbox2, void* buffer,
             uint32_t length);
int sendDcmd(Controller* controller, uint32_t opcode, uint32_t mbox0, void* buffer, uint32_t length);

// A controller's detector data: its PCI identity.
class CddpData {
public:
    CddpData(uint16_t deviceId, uint16_t subDeviceId, uint16_t vendorId, uint16_t subVendorId)
        : deviceId_(deviceId), subDeviceId_(subDeviceId), vendorId_(vendorId), subVendorId_(subVendorId),
          record_(nullptr) {}
    virtual ~CddpData() { delete[] record_; }
    // The whole record the identity was read from, when the detector read one (owned until
    // taken), so that the controller made from it need not read it again.
    void keepRecord(uint8_t* record) {
        delete[] record_;
        record_ = record;
    }
    uint8_t* takeRecord() {
        uint8_t* record = record_;
        record_ = nullptr;
        return record;
    }
    uint16_t getDeviceId() const { return deviceId_; }
    uint16_t getSubDeviceId() const { return subDeviceId_; }
    uint16_t getVendorId() const { return vendorId_; }
    uint16_t getSubVendorId() const { return subVendorId_; }

private:
    uint16_t deviceId_;
    uint16_t subDeviceId_;
    uint16_t vendorId_;
    uint16_t subVendorId_;
    uint8_t* record_;

    CddpData(const CddpData&);
    CddpData& operator=(const CddpData&);
};

typedef CBFunctor1wRet<CddpData*, unsigned short> ControllerDetector;
typedef CBFunctor1wRet<ControllerId*, Controller*> ControllerMaker;

// The detectors of the kinds directly below one class layer. A detector answers its kind's type
// code, or 255 for a controller that is not of its kind.
class ControllerDetectMethodList {
public:
    static const int kMaxDetectors = 32;
    ControllerDetectMethodList();
    virtual ~ControllerDetectMethodList() {}

    void add(const ControllerDetector& detector);
    uint8_t getCount() const { return count_; }
    // The first answer other than 255, in registration order; 255 when none.
    uint16_t detect(CddpData* data) const;

private:
    uint8_t count_;
    ControllerDetector detectors_[kMaxDetectors];
};

// Owns every detect list until exit.
class ControllerDetectMethodListContainer {
public:
    static ControllerDetectMethodListContainer* getInstance();
    ~ControllerDetectMethodListContainer();
    void add(ControllerDetectMethodList* list) { lists_.add(list); }

private:
    ControllerDetectMethodListContainer() : lists_(4) {}
    ArrayList<ControllerDetectMethodList*> lists_;
};

// Makers of controllers by type code.
class ControllerFactory {
public:
    static const int kSlots = 32;
    static ControllerFactory* getInstance();
    virtual ~ControllerFactory() {}

    void registerMaker(uint16_t type, const ControllerMaker& maker);
    // Null for a type without a maker.
    Controller* create(uint16_t type, ControllerId* id);

private:
    ControllerFactory() {}
    ControllerMaker makers_[kSlots];
};

// A supported PCI device.
class CtVendorDeviceId {
public:
    CtVendorDeviceId(int vendorId, int deviceId) : vendorId_(vendorId), deviceId_(deviceId) {}
    virtual ~CtVendorDeviceId() {}
    int getVendorId() const { return vendorId_; }
    int getDeviceId() const { return deviceId_; }

private:
    int vendorId_;
    int deviceId_;
};

// A new list of the PCI devices a controller kind serves; the entries pass to the caller.
typedef ArrayList<CtVendorDeviceId*>* (*SupportedDevicesMaker)();

// The process-wide supported-device list: null before any kind is registered, and made again
// from the registered kinds when it was released.
ArrayList<CtVendorDeviceId*>* supportedDeviceList();
void registerSupportedDevices(SupportedDevicesMaker maker);
// Frees the list until its next use; false when there was none.
bool releaseVendorDeviceList();

// The controller kinds, entered once per process by the first controller manager.
void registerControllerKinds();
// The type code by the root detect list; 255 before any kind is registered.
uint16_t detectControllerType(CddpData* data);

// Adds a detector to a class layer's list, making the list (owned by the container) on first use.
void appendDetector(ControllerDetectMethodList*& list, const ControllerDetector& detector);

// The class layers.
class OemController : public virtual Controller {
public:
    explicit OemController(ControllerId* id) : Controller(id) { addType(1); }
    int getType() const override { return 1; }
};

class ProtocolController : public virtual Controller {
public:
    explicit ProtocolController(ControllerId* id) : Controller(id) { addType(2); }
    int getType() const override { return 2; }
};

class RaidBaseController : public virtual Controller {
public:
    explicit RaidBaseController(ControllerId* id) : Controller(id) { addType(10); }
    int getType() const override { return 10; }
};

class KelController : public OemController {
public:
    explicit KelController(ControllerId* id) : Controller(id), OemController(id) { addType(4); }
    int getType() const override { return 4; }
    uint8_t getBaseNumber() const override { return 0; }
    string getVendorName() const override { return string("KEL"); }

    static ControllerDetectMethodList*& detectList();
    static unsigned short detect(CddpData* data);
};

class SasController : public ProtocolController {
public:
    explicit SasController(ControllerId* id) : Controller(id), ProtocolController(id) { addType(5); }
    int getType() const override { return 5; }
};

class HwrController : public RaidBaseController {
public:
    explicit HwrController(ControllerId* id) : Controller(id), RaidBaseController(id) { addType(11); }
    int getType() const override { return 11; }
};

// Every controller that the Linux driver serves.
class KelSasHwrController : public KelController, public SasController, public HwrController {
public:
    static const uint16_t kTypeCode = 7;
    explicit KelSasHwrController(ControllerId* id)
        : Controller(id), KelController(id), SasController(id), HwrController(id) {
        addType(kTypeCode);
    }
    int getType() const override { return kTypeCode; }
    string getDisplayName() const override;

    static unsigned short detect(CddpData* data);
    static Controller* create(ControllerId* id);
    // A new list of the PCI devices this kind serves; the entries pass to the caller.
    static ArrayList<CtVendorDeviceId*>* supportedDevices();
};

template <class X, class Base>
class OemControllerRegistration {
public:
    OemControllerRegistration() { appendDetector(Base::detectList(), makeFunctor(&X::detect)); }
    virtual ~OemControllerRegistration() {}
};

template <class X, class Base>
class OemProtocolRaidBaseControllerRegistration {
public:
    OemProtocolRaidBaseControllerRegistration() {
        registerSupportedDevices(&X::supportedDevices);
        appendDetector(Base::detectList(), makeFunctor(&X::detect));
        ControllerFactory::getInstance()->registerMaker(X::kTypeCode, makeFunctor(&X::create));
    }
    virtual ~OemProtocolRaidBaseControllerRegistration() {}
};

// Detector data, PCI locations, enumeration and opening: one family per controller source.
class ControllerDetectorDataProvider {
public:
    // A new record owned by the caller, or null.
    virtual CddpData* getDetectorData(ControllerId* id) = 0;
    virtual uint8_t getPciLocation(ControllerId* id, uint8_t* pciRecord) = 0;
    virtual ~ControllerDetectorDataProvider() {}
};

class ControllerExplorer {
public:
    virtual ArrayList<ControllerId*>* enumerate(ArrayList<CtVendorDeviceId*>* devices) = 0;
    virtual ~ControllerExplorer() {}
};

class ControllerMgmt {
public:
    ControllerMgmt();
    virtual ArrayList<ControllerId*>* enumerate() = 0;
    virtual Controller* open(ControllerId* id) = 0;
    virtual ~ControllerMgmt();
};

// Maps an OEM name or number to an OEM id (1 to 10).
class OemManager {
public:
    virtual ~OemManager() {}
    int getOemId(const char* text) const;
};

#endif
