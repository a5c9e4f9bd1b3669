#include "CpController.h"

#include "CommandProcessor.h"
#include "controller/Controller.h"
#include "core/CtMessage.h"
#include "frontend/ParsedObject.h"

namespace {

// Commands that work on the controller without its RAID configuration.
enum : uint16_t {
    kCmdAdpNvram = 25,
    kCmdAdpFwFlash = 60,
    kCmdHostCaching = 137,
};

bool skipsPreparation(uint16_t code) {
    return code == kCmdAdpNvram || code == kCmdAdpFwFlash || code == kCmdHostCaching;
}

} // namespace

CpController::CpController(Controller* controller, ParsedObject* command)
    : controller_(controller), command_(command), processor_(nullptr) {}

CpController::~CpController() {
    delete command_;
    delete processor_;
}

bool CpController::needsNoController(uint16_t code) {
    // V, HELP, H and ?.
    return code >= 1 && code <= 4;
}

bool CpController::isDone() const { return processor_ ? processor_->isDone() : true; }

bool CpController::resultIsCount() const { return processor_ && processor_->resultIsCount(); }

bool CpController::isReport() const { return processor_ && command_ && processor_->isReport(*command_); }

int CpController::process() {
    // A copy that could not be made leaves nothing to carry out.
    if (!command_)
        return -1;
    uint16_t code = command_->getCommandId();
    uint8_t adapter = command_->getAdapter();
    if (!controller_ && !needsNoController(code)) {
        // Only version and help run without a controller; any other processor would reach for
        // one that is not there.
        return -1;
    }
    // The processor is made before the controller is prepared: whether the command only reports
    // decides how an all-adapters run goes on, also when the preparation fails.
    if (!processor_) {
        processor_ = CpFactory::getInstance()->createProcessor(this, command_);
        if (!processor_) {
            // A command the tool cannot carry out has failed.
            CtMessage::print(MSG_TEXT, "Un-supported command\n");
            return -1;
        }
    }
    if (controller_ && !skipsPreparation(code)) {
        int result = prepareController(adapter);
        if (result != 0)
            return result;
    }
    return processor_->process(this, command_);
}

CpController* KelSasHwrCpController::create(Controller* c, ParsedObject* p) { return new KelSasHwrCpController(c, p); }

CpController* VmohCpController::create(Controller* c, ParsedObject* p) { return new VmohCpController(c, p); }

CpControllerFactory* CpControllerFactory::getInstance() {
    static CpControllerFactory* instance = new CpControllerFactory();
    return instance;
}

void CpControllerFactory::registerCreator(uint16_t type, const CpControllerCreator& creator) {
    if (type < kSlots)
        creators_[type] = creator;
}

CpController* CpControllerFactory::createCpController(Controller* controller, ParsedObject* command) {
    if (!controller)
        return nullptr;
    int type = controller->getType();
    if (type < 0 || type >= kSlots || creators_[type] == CpControllerCreator())
        return nullptr;
    return creators_[type](controller, command);
}

void registerCpControllerKinds() {
    static bool pending = true;
    if (!pending)
        return;
    pending = false;
    { CpControllerRegistration<KelSasHwrCpController> sas; }
    { CpControllerRegistration<VmohCpController> library; }
}
