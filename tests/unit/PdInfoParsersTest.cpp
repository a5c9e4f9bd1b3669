// The parsers of the drive information and drive state commands: lines scanned and checked by the
// grammar, then parsed by the parser the factory registered for the command word.

#include "frontend/ParsedObjectsPd.h"
#include "support/CliRun.h"
#include "support/ParseLine.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

typedef std::vector<std::pair<int, int>> Drives;

using clitest::ParsedLine;

// The drives an object names, whichever way it holds them.
Drives drivesOf(const ParsedObject* p) {
    Drives drives;
    if (const PdInfoParsedObject* info = dynamic_cast<const PdInfoParsedObject*>(p)) {
        const ArrayList<EnclSlotId*>* list = info->getPhysDrvList();
        for (unsigned char i = 0; list && i < list->getCount(); ++i)
            drives.push_back({list->get(i)->getEnclosureId(), list->get(i)->getSlot()});
    }
    if (const PdOffLineParsedObject* off = dynamic_cast<const PdOffLineParsedObject*>(p)) {
        const ArrayList<EnclSlotId*>* list = off->getPhysDrvList();
        for (unsigned char i = 0; list && i < list->getCount(); ++i)
            drives.push_back({list->get(i)->getEnclosureId(), list->get(i)->getSlot()});
    }
    if (const PdOnLineParsedObject* on = dynamic_cast<const PdOnLineParsedObject*>(p)) {
        for (unsigned char i = 0; on->drives && i < on->drives->getCount(); ++i)
            drives.push_back({on->drives->get(i)->getEnclId(), on->drives->get(i)->getSlotId()});
    }
    return drives;
}

// What each kind of object carries beyond its drives, as text: "op S stop T", "force F",
// "array A row R", or "" for the objects with nothing more.
std::string extrasOf(const ParsedObject* p) {
    if (const PdOnLineParsedObject* on = dynamic_cast<const PdOnLineParsedObject*>(p))
        return "op " + std::to_string(on->getOperation()) + " stop " + std::to_string(on->isLocateStop());
    if (const PdOffLineParsedObject* off = dynamic_cast<const PdOffLineParsedObject*>(p))
        return "force " + std::to_string(off->force);
    if (const PdReplaceMissingParsedObject* r = dynamic_cast<const PdReplaceMissingParsedObject*>(p))
        return "array " + std::to_string(r->getArray()) + " row " + std::to_string(r->getRow());
    return "";
}

TEST(PdInfoParsers, OneObjectPerAdapterWithTheCommandsValues) {
    struct Row {
        const char* line;
        uint16_t code;
        std::vector<int> adapters;
        Drives drives;
        const char* extras;
    } rows[] = {
        {"-PDInfo -PhysDrv[252:1,252:2 :3] -a0,1", 37, {0, 1}, {{252, 1}, {252, 2}, {0xFFFF, 3}}, ""},
        {"-PDInfo -PhysDrv[?:5] -aALL", 37, {252}, {{0xCCCC, 5}}, ""},
        {"-PDList -aALL", 36, {252}, {}, ""},
        {"-GetPreservedCacheList -a0", 94, {0}, {}, ""},
        {"-PDOffline -PhysDrv[252:1] -a0", 38, {0}, {{252, 1}}, "force 0"},
        {"-PDMakeGood -PhysDrv[252:1] -Force -a0", 66, {0}, {{252, 1}}, "force 1"},
        {"-PDMakeGood -PhysDrv[252:1] -a0", 66, {0}, {{252, 1}}, "force 0"},
        // The four online commands are one command to their processor, told apart by the operation.
        {"-PdMarkMissing -PhysDrv[252:1,:2] -a0", 39, {0}, {{252, 1}, {0xFFFF, 2}}, "op 0 stop 0"},
        {"-PdGetMissing -a0", 39, {0}, {}, "op 1 stop 0"},
        {"-PDOnline -PhysDrv[252:4] -a0,1", 39, {0, 1}, {{252, 4}}, "op 2 stop 0"},
        {"-PDLocate -PhysDrv[252:4] -a0", 39, {0}, {{252, 4}}, "op 3 stop 0"},
        {"-PDLocate -Start -PhysDrv[252:4] -a0", 39, {0}, {{252, 4}}, "op 3 stop 0"},
        {"-PDLocate -Stop -PhysDrv[252:4] -a0", 39, {0}, {{252, 4}}, "op 3 stop 1"},
        {"-PDLocate -Abort -PhysDrv[252:4] -a0", 39, {0}, {{252, 4}}, "op 3 stop 1"},
        {"-PdReplaceMissing -PhysDrv[252:1] -Array127 -row31 -a0", 44, {0}, {{252, 1}}, "array 127 row 31"},
        {"-PdReplaceMissing -PhysDrv[252:1] -Array0 -row0 -a1", 44, {1}, {{252, 1}}, "array 0 row 0"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        ParsedLine p;
        clitest::parseCommandLine(r.line, p.list);
        ASSERT_EQ(r.adapters.size(), p.count());
        for (unsigned i = 0; i < p.count(); ++i) {
            EXPECT_EQ(r.code, p.at(i)->getCommandId());
            EXPECT_EQ(r.adapters[i], p.at(i)->getAdapter());
            EXPECT_EQ(r.drives, drivesOf(p.at(i)));
            EXPECT_EQ(std::string(r.extras), extrasOf(p.at(i)));
        }
    }
}

// An unreadable drive list, a value beyond its field or an adapter above the last fails the parse,
// each named: the element that cannot be read, the number with its range, the adapter check's line.
TEST(PdInfoParsers, RefusedLines) {
    const std::string splitElement =
        "Invalid drive 252: give it as E:S, the enclosure's device id and a slot number of 0 ~ 255.\n";
    struct Row {
        const char* line;
        std::string out;
    } rows[] = {
        {"-PDInfo -PhysDrv[252 :1] -a0", splitElement},
        {"-PDOffline -PhysDrv[252 :1] -a0", splitElement},
        {"-PDMakeGood -PhysDrv[252 :1] -a0", splitElement},
        {"-PDOnline -PhysDrv[252 :1] -a0", splitElement},
        {"-PdMarkMissing -PhysDrv[252 :1] -a0", splitElement},
        {"-PDLocate -PhysDrv[252 :1] -a0", splitElement},
        {"-PdReplaceMissing -PhysDrv[252 :1] -Array0 -row0 -a0", splitElement},
        {"-PdReplaceMissing -PhysDrv[252:1] -Array128 -row0 -a0",
         "Invalid value 128 provided! Valid values are 0 ~ 127.\n"},
        {"-PdReplaceMissing -PhysDrv[252:1] -Array300 -row0 -a0",
         "Invalid value 300 provided! Valid values are 0 ~ 127.\n"},
        {"-PdReplaceMissing -PhysDrv[252:1] -Array0 -row32 -a0",
         "Invalid value 32 provided! Valid values are 0 ~ 31.\n"},
        {"-PDInfo -PhysDrv[252:300] -a0",
         "Invalid drive 252:300: give it as E:S, the enclosure's device id and a slot number of 0 ~ 255.\n"},
        {"-PDInfo -PhysDrv[65535:1] -a0",
         "Invalid drive 65535:1: give it as E:S, the enclosure's device id and a slot number of 0 ~ 255.\n"},
        {"-PDInfo -PhysDrv[252:1] -a251", "Invalid Adapter number.\n"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        ParsedLine p;
        // The scanner blanks the typed line out first.
        EXPECT_EQ(clitest::kBlankedLine + r.out, p.parsePrinting(r.line));
        EXPECT_EQ(nullptr, p.list);
    }
}

} // namespace
