#ifndef NORVCLI_CPMGMT_CPCONTROLLER_H
#define NORVCLI_CPMGMT_CPCONTROLLER_H

// A command context binds one parsed command to one controller. It prepares the controller for
// the command, creates the command processor registered for the command code once, and runs it.
// A bare context (no controller) runs only the commands that need none.

#include "core/Functor.h"

#include <stdint.h>

class CommandProcessor;
class Controller;
class ParsedObject;

class CpController {
public:
    CpController(Controller* controller, ParsedObject* command);
    virtual int getType() const { return 0; }
    // 0, -1 or a status handed up by the processor.
    virtual int process();
    virtual Controller* getController() const { return controller_; }
    virtual ~CpController();

    bool isDone() const;
    // The processor's result was a count it read (a count command), not a failure.
    virtual bool resultIsCount() const;
    // The command only reads and prints (its processor says so); false when none was made.
    virtual bool isReport() const;
    ParsedObject* getParsedObject() const { return command_; }

    // Commands that run without a controller (version and help).
    static bool needsNoController(uint16_t commandCode);

private:
    CpController(const CpController&);
    CpController& operator=(const CpController&);

    // Brings the controller's RAID model up to date and checks the firmware before a command:
    // 0 to go on, else the command's result (its message printed).
    int prepareController(uint8_t adapter);

    Controller* controller_;
    ParsedObject* command_;
    CommandProcessor* processor_;
};

// The context kinds mirror the controller kinds; only the leaves are made.
class OemCpController : public virtual CpController {
public:
    OemCpController(Controller* c, ParsedObject* p) : CpController(c, p) {}
    int getType() const override { return 1; }
};

class ProtocolCpController : public virtual CpController {
public:
    ProtocolCpController(Controller* c, ParsedObject* p) : CpController(c, p) {}
    int getType() const override { return 2; }
};

class RAIDCpController : public virtual CpController {
public:
    RAIDCpController(Controller* c, ParsedObject* p) : CpController(c, p) {}
    int getType() const override { return 10; }
};

class KelCpController : public OemCpController {
public:
    KelCpController(Controller* c, ParsedObject* p) : CpController(c, p), OemCpController(c, p) {}
    int getType() const override { return 4; }
};

class SasCpController : public ProtocolCpController {
public:
    SasCpController(Controller* c, ParsedObject* p) : CpController(c, p), ProtocolCpController(c, p) {}
    int getType() const override { return 5; }
};

class HwrCpController : public RAIDCpController {
public:
    HwrCpController(Controller* c, ParsedObject* p) : CpController(c, p), RAIDCpController(c, p) {}
    int getType() const override { return 11; }
};

class KelSasHwrCpController : public KelCpController, public SasCpController, public HwrCpController {
public:
    static const uint16_t kTypeCode = 7;
    KelSasHwrCpController(Controller* c, ParsedObject* p)
        : CpController(c, p), KelCpController(c, p), SasCpController(c, p), HwrCpController(c, p) {}
    int getType() const override { return kTypeCode; }
    static CpController* create(Controller* c, ParsedObject* p);
};

// The host-caching cards of the closed storage library.
class VmohCpController : public KelCpController {
public:
    static const uint16_t kTypeCode = 14;
    VmohCpController(Controller* c, ParsedObject* p) : CpController(c, p), KelCpController(c, p) {}
    int getType() const override { return kTypeCode; }
    static CpController* create(Controller* c, ParsedObject* p);
};

typedef CBFunctor2wRet<Controller*, ParsedObject*, CpController*> CpControllerCreator;

// Context creators by controller type code.
class CpControllerFactory {
public:
    static const int kSlots = 32;
    static CpControllerFactory* getInstance();
    virtual void registerCreator(uint16_t type, const CpControllerCreator& creator);
    // The context kind of the controller's type; null when none is registered.
    virtual CpController* createCpController(Controller* controller, ParsedObject* command);
    virtual ~CpControllerFactory() {}

private:
    CpControllerFactory() {}
    CpControllerCreator creators_[kSlots];
};

template <class X>
class CpControllerRegistration {
public:
    CpControllerRegistration() {
        CpControllerFactory::getInstance()->registerCreator(X::kTypeCode, makeFunctor(&X::create));
    }
    virtual ~CpControllerRegistration() {}
};

// Enters the context kinds once per process.
void registerCpControllerKinds();

#endif
