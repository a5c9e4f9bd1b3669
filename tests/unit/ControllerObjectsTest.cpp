// Controller kinds, detect lists, factories and the OEM table.
#include "controller/Controller.h"
#include "controller/DpParams.h"
#include "controller/LinuxDiscovery.h"
#include "controller/PellanoxIr2.h"
#include "controller/TgoDataProvider.h"

#include <gtest/gtest.h>

namespace {

void ensureKindsRegistered() { LinuxControllerMgmt::getInstance(); }

// Copies the controller's type list into a vector so that a whole list can be compared in one
// EXPECT_EQ. It reads only up to getCount, so the value past the end is checked on its own below.
std::vector<int> typeList(const Controller& c) {
    std::vector<int> out;
    for (uint16_t i = 0; i < c.getTypeList().getCount(); ++i)
        out.push_back(c.getTypeList().getAt(i));
    return out;
}

TEST(ControllerKinds, TypeListsFollowTheClassLayers) {
    LinuxCtrlId id(kDriverSas, 5, 0);
    KelSasHwrController sas(&id);
    EXPECT_EQ(7, sas.getType());
    // The SAS controller's list ends with its own code 7, and reading one slot past the count
    // gives 255.
    EXPECT_EQ((std::vector<int>{0, 1, 4, 2, 5, 10, 11, 7}), typeList(sas));
    EXPECT_EQ(255, sas.getTypeList().getAt(8));
    EXPECT_STREQ("KEL Sas Controller", sas.getDisplayName().c_str());
    EXPECT_STREQ("KEL", sas.getVendorName().c_str());
    EXPECT_EQ(0, sas.getBaseNumber());
    EXPECT_EQ(&id, sas.getControllerId());

    PxIr2CtrlId cardId(0x100);
    PxIr2Controller card(&cardId);
    EXPECT_EQ(14, card.getType());
    EXPECT_EQ((std::vector<int>{0, 1, 14}), typeList(card));
    EXPECT_STREQ("Pellanox Ir2 Controller", card.getDisplayName().c_str());

    // For the SAS controller, {7,4} gives 7 and {1,4} gives 4 rather than 1, while a list with no
    // shared code, or an empty list, gives 255. The card answers 0 for every one of these lists,
    // including the empty one.
    struct {
        std::vector<uint16_t> list;
        uint16_t common;
    } cases[] = {{{7, 4}, 7}, {{1, 4}, 4}, {{3}, 255}, {{}, 255}};
    for (const auto& c : cases) {
        ControllerTypeList list;
        for (uint16_t code : c.list)
            list.add(code);
        EXPECT_EQ(c.common, sas.findCommonType(list));
        EXPECT_EQ(0, card.findCommonType(list));
    }
}

TEST(ControllerKinds, TypeListIgnoresCodesBeyondItsCapacity) {
    // A list made with capacity 2 drops the third add, so the count stays at 2 and the first
    // unused slot reads as 255.
    ControllerTypeList list(2);
    list.add(1);
    list.add(2);
    list.add(3);
    EXPECT_EQ(2, list.getCount());
    EXPECT_EQ(255, list.getAt(2));
}

TEST(ControllerKinds, DetectionAndFactoryAfterRegistration) {
    // This check runs only if no detect list exists yet in this process. In that case detection
    // has nothing to try, and it returns 255 for any data.
    if (!Controller::detectList()) {
        CddpData data(1, 2, 3, 4);
        EXPECT_EQ(255, detectControllerType(&data));
    }
    ensureKindsRegistered();
    CddpData data(0x60, 0, 0x1F2E, 0);
    EXPECT_EQ(7, detectControllerType(&data));
    ASSERT_NE(nullptr, supportedDeviceList());
    EXPECT_EQ(14, supportedDeviceList()->getCount());

    LinuxCtrlId id(kDriverSas, 5, 0);
    Controller* made = ControllerFactory::getInstance()->create(7, &id);
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(7, made->getType());
    made->release();
    // Code 14 with a LinuxCtrlId, and code 40, which is not registered, both give null from the
    // factory.
    EXPECT_EQ(nullptr, ControllerFactory::getInstance()->create(14, &id));
    EXPECT_EQ(nullptr, ControllerFactory::getInstance()->create(40, &id));

    ControllerDetectMethodList list;
    // The list keeps 32 methods, so the other 8 of the 40 adds are dropped.
    for (int i = 0; i < 40; ++i)
        list.add(makeFunctor(&KelSasHwrController::detect));
    EXPECT_EQ(32, list.getCount());
}

TEST(ControllerKinds, VendorDeviceListReleasesOnce) {
    ensureKindsRegistered();
    ASSERT_NE(nullptr, supportedDeviceList());
    EXPECT_TRUE(releaseVendorDeviceList());
    // The second release finds nothing left to release and reports false.
    EXPECT_FALSE(releaseVendorDeviceList());
}

TEST(Controller, SendCommandGoesToTheTransportOfItsKind) {
    LinuxCtrlId closedNode(kDriverSas, 0, 0);
    KelSasHwrController sas(&closedNode);
    uint8_t buf[64];
    DcmdTgoDpParams dcmd(0x01020100, 0, 0, 0, buf, sizeof buf);
    // No transport yet: nothing takes the request.
    EXPECT_EQ(-1, sas.sendCommand(&dcmd));
    sas.addDataProvider(LinuxTgoDataProvider::getInstance());
    // The driver transport took it, stamped the id, and refused the closed node.
    EXPECT_EQ(-1, sas.sendCommand(&dcmd));
    EXPECT_EQ(&closedNode, dcmd.getControllerId());
    uint8_t record[kLibCommandSize] = {};
    PellanoxIr2DpParams library(record);
    // A library-kind request finds no data provider of its kind on this controller, so it is
    // refused.
    EXPECT_EQ(-1, sas.sendCommand(&library));
}

TEST(OemManager, NumbersAndNames) {
    // Digit strings stand for their own number ("7" gives 7), while "15" gives 10. Names must
    // match exactly, so "kel" gives 10, as do empty and unknown text and a 9000-character name.
    OemManager oem;
    struct {
        const char* text;
        int id;
    } cases[] = {
        {"7", 7},    {"15", 10},          {"0", 0}, {"", 10}, {"KEL", 1}, {"NORV", 2}, {"SOLVARA", 9},
        {"kel", 10}, {"NO SUCH OEM", 10},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.id, oem.getOemId(c.text)) << c.text;
    std::string longName(9000, '\x7F');
    EXPECT_EQ(10, oem.getOemId(longName.c_str()));
}

} // namespace
