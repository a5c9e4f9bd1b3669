#ifndef NORVCLI_TESTS_CHILDCONTROLLER_H
#define NORVCLI_TESTS_CHILDCONTROLLER_H

// In a child run (see ChildRun.h): the RAID manager of the emulated host's first controller,
// freshly read; null when the controller cannot be opened or its configuration read.

#include "raid/manager/RaidManager.h"
#include "controller/Controller.h"
#include "controller/LinuxDiscovery.h"

namespace clitest {

inline RaidManager* firstControllerManager(Controller** controllerOut = nullptr) {
    LinuxControllerMgmt* mgmt = LinuxControllerMgmt::getInstance();
    ArrayList<ControllerId*>* ids = mgmt ? mgmt->enumerate() : nullptr;
    Controller* controller = ids ? mgmt->open(ids->get(0)) : nullptr;
    RaidManager* manager = controller ? RaidManager::getInstance(controller) : nullptr;
    if (controllerOut)
        *controllerOut = controller;
    return manager && manager->refresh() == 0 ? manager : nullptr;
}

} // namespace clitest

#endif
