#include "CpControllerMgmt.h"

#include "CmdPro/common/WalkFailure.h"
#include "CpController.h"
#include "controller/Controller.h"
#include "controller/LinuxDiscovery.h"
#include "controller/PellanoxIr2.h"
#include "core/CtMessage.h"
#include "core/CtPrint.h"
#include "core/FirmwareStatusTexts.h"
#include "core/TesError.h"
#include "frontend/ParsedObject.h"

#include <cstdio>

void releaseRaidManagers();

namespace {

enum : uint16_t {
    kCmdAdpCount = 6,
    kCmdLdGetNum = 26,
    kCmdPdGetNum = 35,
    kCmdHostCaching = 137,
};

enum : unsigned int {
    kMsgNoManager = 0x30001,
    kMsgNoIdList = 0x30002,
    kMsgNotPresent = 0x30003,
    kMsgNoContext = 0x30004,
    kMsgNoCpController = 0x30005,
    kMsgControllerCount = 0x31001,
};

// The count commands answer with counts: a non-zero result is no failure by itself.
bool answersCounts(uint16_t code) { return code == kCmdLdGetNum || code == kCmdPdGetNum; }

// Deletes the objects from FIRST on (the earlier ones were given away) and the list.
void deleteCommands(ArrayList<ParsedObject*>* commands, unsigned char first) {
    if (!commands)
        return;
    for (unsigned char i = first; i < commands->getCount(); ++i)
        delete commands->get(i);
    delete commands;
}

void deleteContexts(ArrayList<CpController*>* contexts) {
    if (!contexts)
        return;
    for (unsigned char i = 0; i < contexts->getCount(); ++i)
        delete contexts->get(i);
    delete contexts;
}

} // namespace

CpControllerMgmt* CpControllerMgmt::getInstance() {
    static CpControllerMgmt instance;
    return &instance;
}

CpControllerMgmt::CpControllerMgmt() : detected_(nullptr), opened_(nullptr), unopened_(0), unopenedStatus_(0) {
    registerCpControllerKinds();
}

ControllerMgmt* CpControllerMgmt::managerFor(uint16_t commandCode) const {
    if (commandCode == kCmdHostCaching)
        return PxIr2ControllerMgmt::getInstance(0);
    return LinuxControllerMgmt::getInstance(255);
}

void CpControllerMgmt::detectControllers(uint16_t commandCode) {
    if (detected_)
        return;
    ControllerMgmt* manager = managerFor(commandCode);
    if (!manager) {
        CtMessage::print(kMsgNoManager);
        return;
    }
    detected_ = manager->enumerate();
}

Controller* CpControllerMgmt::findOpened(uint8_t adapter, ArrayList<Controller*>* opened) const {
    for (unsigned char i = 0; opened && i < opened->getCount(); ++i) {
        Controller* controller = opened->get(i);
        if (controller->getControllerId()->getNumber() == adapter)
            return controller;
    }
    return nullptr;
}

uint8_t CpControllerMgmt::nextNumber() const {
    // Numbers are given in detection order, to the controllers that could not be opened too.
    for (int i = detected_ ? detected_->getCount() - 1 : -1; i >= 0; --i) {
        const uint8_t number = detected_->get(static_cast<unsigned char>(i))->getNumber();
        if (number != 255)
            return static_cast<uint8_t>(number + 1);
    }
    return 0xFF;
}

void CpControllerMgmt::numberAndKeep(Controller* controller) {
    uint8_t number = nextNumber();
    if (number == 0xFF)
        number = controller->getBaseNumber();
    controller->getControllerId()->setNumber(number);
    if (!opened_)
        opened_ = new ArrayList<Controller*>(4);
    if (opened_)
        opened_->add(controller);
}

Controller* CpControllerMgmt::openAndNumber(ControllerMgmt* manager, ControllerId* id) {
    Controller* controller = manager->open(id);
    if (controller) {
        numberAndKeep(controller);
        return controller;
    }
    // Every controller kind numbers from 0.
    const uint8_t number = nextNumber();
    id->setNumber(number == 0xFF ? 0 : number);
    return nullptr;
}

void CpControllerMgmt::reportUnopened(const ControllerId* id) {
    char line[80];
    snprintf(line, sizeof line, "Adapter %d: Failed to read controller information.\n", id->getNumber());
    CtMessage::print(MSG_TEXT, line);
    if (unopened_ != 0)
        return;
    // Nothing but the controller information was sent to open it: the last status is its.
    unopenedStatus_ = TesError::peekLastStatus();
    unopened_ = isPendingFirmwareStatus(unopenedStatus_) ? static_cast<int>(unopenedStatus_ & 0xFFFF) : -1;
}

bool CpControllerMgmt::isUnopened(uint8_t adapter) const {
    for (unsigned char i = 0; detected_ && i < detected_->getCount(); ++i) {
        ControllerId* id = detected_->get(i);
        if (id->getNumber() == adapter)
            return !findOpened(adapter, opened_);
    }
    return false;
}

CpController* CpControllerMgmt::getCpController(ParsedObject* command) {
    uint16_t code = command->getCommandId();
    uint8_t adapter = command->getAdapter();
    if (adapter == kAdapterNone && CpController::needsNoController(code))
        return new CpController(nullptr, command);

    Controller* controller = adapter == kAdapterNone ? nullptr : findOpened(adapter, opened_);
    if (!controller && adapter != kAdapterNone) {
        if (!detected_) {
            detectControllers(code);
            if (!detected_) {
                if (CpController::needsNoController(code))
                    return new CpController(nullptr, command);
                printf("ERROR:Could not detect controller.\n");
                CtMessage::print(kMsgNoIdList);
                return nullptr;
            }
        }
        // Lazy opening resumes after the last id that was given a number.
        int resume = 0;
        for (int i = detected_->getCount() - 1; i >= 0; --i)
            if (detected_->get(static_cast<unsigned char>(i))->getNumber() != 255) {
                resume = i + 1;
                break;
            }
        if (resume >= detected_->getCount() && !isUnopened(adapter))
            return nullptr;
        ControllerMgmt* manager = managerFor(code);
        for (int i = resume; manager && i < detected_->getCount() && !isUnopened(adapter); ++i) {
            Controller* opened = openAndNumber(manager, detected_->get(static_cast<unsigned char>(i)));
            if (opened && opened->getControllerId()->getNumber() == adapter)
                controller = opened;
            if (controller)
                break;
        }
    }
    if (!controller && adapter != kAdapterNone && isUnopened(adapter)) {
        // Version and help print whatever the controller answers: one whose information could not
        // be read leaves them the standard wording, as one that is not there does, and no failure.
        if (CpController::needsNoController(code))
            return new CpController(nullptr, command);
        for (unsigned char i = 0; i < detected_->getCount(); ++i)
            if (detected_->get(i)->getNumber() == adapter)
                reportUnopened(detected_->get(i));
        return nullptr;
    }
    if (!controller) {
        if (CpController::needsNoController(code))
            return new CpController(nullptr, command);
        CtMessage::print(kMsgNotPresent);
        return nullptr;
    }
    CpControllerFactory* factory = CpControllerFactory::getInstance();
    if (!factory)
        return nullptr;
    CpController* context = factory->createCpController(controller, command);
    if (!context)
        CtMessage::print(kMsgNoContext);
    return context;
}

ArrayList<CpController*>* CpControllerMgmt::getAllCpControllers(ParsedObject* command) {
    if (!opened_) {
        detectControllers(command->getCommandId());
        ControllerMgmt* manager = managerFor(command->getCommandId());
        if (!detected_ || detected_->getCount() == 0 || !manager) {
            delete command;
            return nullptr;
        }
        // A controller that cannot be opened is named, and the others go on.
        for (unsigned char i = 0; i < detected_->getCount(); ++i)
            if (!openAndNumber(manager, detected_->get(i)))
                reportUnopened(detected_->get(i));
        if (!opened_)
            opened_ = new ArrayList<Controller*>(0);
    } else {
        for (unsigned char i = 0; detected_ && i < detected_->getCount(); ++i)
            if (isUnopened(detected_->get(i)->getNumber()))
                reportUnopened(detected_->get(i));
    }
    return contextsPerController(command, opened_);
}

ArrayList<CpController*>* CpControllerMgmt::contextsPerController(ParsedObject* command,
                                                                  ArrayList<Controller*>* controllers) {
    CpControllerFactory* factory = CpControllerFactory::getInstance();
    if (!factory || !controllers) {
        delete command;
        return nullptr;
    }
    ArrayList<CpController*>* contexts = new ArrayList<CpController*>(controllers->getCount());
    for (unsigned char i = 0; contexts && i < controllers->getCount(); ++i) {
        Controller* controller = controllers->get(i);
        ParsedObject* copy = command->clone();
        if (copy)
            copy->setAdapter(controller->getControllerId()->getNumber());
        CpController* context = factory->createCpController(controller, copy);
        if (!context) {
            delete copy;
            deleteContexts(contexts);
            contexts = nullptr;
            break;
        }
        contexts->add(context);
    }
    // Every copy stands on its own: the object they were cloned from goes before any runs.
    delete command;
    return contexts;
}

int CpControllerMgmt::runContexts(ArrayList<CpController*>* contexts, uint16_t commandCode, int result,
                                  WalkFailure* failure) {
    // A command that changes the configuration stops at its first failed controller: what it did
    // there may be what the next one's change depends on. A count or a report reads only, so the
    // others are still read; the run ends with the first failure whatever came after it, its last
    // status put back for the description at the end.
    WalkFailure own;
    WalkFailure& first = failure ? *failure : own;
    while (contexts && contexts->getCount() > 0) {
        CpController* context = contexts->get(0);
        contexts->removeAt(0);
        // A failure line a controller left open is ended before the next controller prints.
        if (first.result() != 0 && CtPrint::getInstance()->isLineOpen())
            CtMessage::print(MSG_NEWLINE);
        result = context->process();
        const bool failed = answersCounts(commandCode) ? !context->resultIsCount() : result != 0;
        const bool goesOn = answersCounts(commandCode) || context->isReport();
        delete context;
        if (failed)
            first.first(result);
        if (failed && !goesOn)
            break;
    }
    deleteContexts(contexts);
    return first.result() != 0 ? first.result() : result;
}

void CpControllerMgmt::releaseControllers() {
    if (opened_) {
        for (unsigned char i = 0; i < opened_->getCount(); ++i)
            opened_->get(i)->release();
        delete opened_;
        opened_ = nullptr;
    }
    if (detected_) {
        for (unsigned char i = 0; i < detected_->getCount(); ++i)
            delete detected_->get(i);
        delete detected_;
        detected_ = nullptr;
    }
    unopened_ = 0;
    unopenedStatus_ = 0;
}

bool CpControllerMgmt::answersItself(uint16_t code) { return code == kCmdAdpCount; }

int CpControllerMgmt::run(ArrayList<ParsedObject*>* commands) {
    int result = 0;
    // A failure on one parsed object does not stop the next, nor does the next one's success hide
    // it: the run ends with its first failure, described as it was (kept past the releases below).
    WalkFailure failure;
    unsigned char count = commands ? commands->getCount() : 0;
    unsigned char next = 0;
    while (next < count) {
        ParsedObject* command = commands->get(next++);
        uint16_t code = command->getCommandId();

        if (answersItself(code)) {
            ArrayList<CpController*>* contexts = getAllCpControllers(command);
            // Every controller detected counts, one that could not be opened too: the numbers of
            // -aN go up to the count less one. The count is the result, not a refusal: the
            // firmware's answer to the information read of one that could not be opened is
            // described after it, and does not take its place as the exit code.
            int controllers = detected_ ? detected_->getCount() : 0;
            const uint32_t unopenedStatus = unopenedStatus_;
            takeLastFirmwareStatus();
            deleteContexts(contexts);
            deleteCommands(commands, next);
            releaseControllers();
            CtMessage::print(kMsgControllerCount, controllers);
            if (isPendingFirmwareStatus(unopenedStatus))
                printFwStatusDescription(static_cast<int>(unopenedStatus & 0xFFFF));
            return controllers;
        }

        ArrayList<CpController*>* contexts = nullptr;
        if (command->getAdapter() == kAdapterAll) {
            contexts = getAllCpControllers(command);
        } else if (CpController* context = getCpController(command)) {
            contexts = new ArrayList<CpController*>(1);
            if (contexts)
                contexts->add(context);
            else
                delete context;
        } else {
            // The controller that could not be opened has been named already.
            if (!isUnopened(command->getAdapter()))
                CtMessage::print(kMsgNoCpController);
            delete command;
        }
        // A controller named and not opened failed before any context of this object ran.
        if (unopened_ != 0 && failure.result() == 0) {
            TesError::setLastStatus(unopenedStatus_);
            // Its OEM id was never read: it is described in the standard words.
            gOemWording = 0;
            failure.first(unopened_);
        }
        // All adapters with none that opened has carried nothing out: that is no success.
        if (!contexts || contexts->getCount() == 0) {
            deleteContexts(contexts);
            result = -1;
            break;
        }
        result = runContexts(contexts, code, result, &failure);
    }
    // The objects after a failed one are neither run nor kept.
    deleteCommands(commands, next);
    releaseRaidManagers();
    releaseControllers();
    return failure.result() != 0 ? failure.result() : result;
}
