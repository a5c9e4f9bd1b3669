// The closed storage library's stand-in, found through each of the loader's three paths, by a
// child run against an emulated host whose loader sees the prepared paths.
#include "controller/DpParams.h"
#include "controller/LeBytes.h"
#include "controller/PellanoxIr2.h"
#include "os/LowMemory.h"
#include "support/ChildRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using clitest::EmuHost;
using clitest::words;

const std::string kLibrary = "libpellanoxir-2.so";
const std::string kBuiltLibrary = std::string(NORVCLI_BUILD_DIR) + "/" + kLibrary;

// The child: what the library manager enumerates, one line.
TEST(PellanoxIr2Child, Enumerate) {
    NORVCLI_CHILD_ONLY("PellanoxIr2Child.Enumerate");
    ArrayList<ControllerId*>* ids = PxIr2ControllerMgmt::getInstance(0)->enumerate();
    printf("controllers:");
    for (unsigned char i = 0; ids && i < ids->getCount(); ++i) {
        PxIr2CtrlId* id = static_cast<PxIr2CtrlId*>(ids->get(i));
        printf(" 0x%x/%d", id->getLibraryId(), id->getNumber());
    }
    printf(" current 0x%x\n", PellanoxIr2Dp::getInstance()->getCurrentController());
    // Records addressed to a controller carry the current one, whatever the caller wrote.
    for (uint8_t recordClass : {uint8_t(11), uint8_t(5)}) {
        uint8_t record[kLibCommandSize] = {recordClass, 1};
        putU32(record, kLibControllerId, 3);
        PellanoxIr2DpParams params(record);
        int result = PellanoxIr2Dp::getInstance()->execute(&params);
        printf("class %d: result %d controller 0x%x\n", recordClass, result, u32At(record, kLibControllerId));
    }
    fflush(stdout);
}

clitest::Result runChild(const EmuHost& h, const std::map<std::string, std::string>& env = {}) {
    return clitest::runChildTest(h, "PellanoxIr2Child.Enumerate", env);
}

void placeLibrary(const std::string& dir) {
    std::string target = dir + "/" + kLibrary;
    unlink(target.c_str());
    ASSERT_EQ(0, symlink(kBuiltLibrary.c_str(), target.c_str())) << target;
}

TEST(PellanoxIr2Load, FoundThroughEachPath) {
    struct Case {
        const char* name;
        int path; // 0 install directory, 1 loader search path, 2 working directory
    } cases[] = {{"install", 0}, {"search", 1}, {"cwd", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EmuHost h(std::string("pxload-") + c.name);
        h.emu(words("create --controllers 2"));
        std::map<std::string, std::string> env;
        if (c.path == 0) {
            std::string sandbox = h.emu({"sandbox"}).out;
            while (!sandbox.empty() && sandbox.back() == '\n')
                sandbox.pop_back();
            placeLibrary(sandbox + "/opt/NorvRAID/NorvCli");
        } else if (c.path == 1) {
            std::string dir = h.dir() + "/lib";
            mkdir(dir.c_str(), 0755);
            placeLibrary(dir);
            env["LD_LIBRARY_PATH"] = dir;
        } else {
            placeLibrary(h.dir());
        }
        clitest::Result r = runChild(h, env);
        // The host's flash accelerator card is listed after its two RAID controllers; records
        // without a data buffer are refused by the library.
        EXPECT_NE(std::string::npos, r.out.find("controllers: 0x100/255 0x200/255 0x300/255 current 0x100\n"
                                                "class 11: result 2 controller 0x100\n"
                                                "class 5: result 2 controller 0x3\n"))
            << r.out << r.err;
    }
}

// The library takes its data by the 32-bit address in the record; data it cannot reach is a bad
// record (2), as missing data is, and the library writes nothing.
TEST(PellanoxIr2Library, RefusesDataItCannotReach) {
    void* library = dlopen(kBuiltLibrary.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(nullptr, library) << dlerror();
    LibEntryPoint entry = reinterpret_cast<LibEntryPoint>(dlsym(library, "ProcessLibCommandIR2"));
    ASSERT_NE(nullptr, entry);
    LowMemory area(kLibListSize);
    ASSERT_NE(nullptr, area.data());
    struct Case {
        const char* name;
        uint32_t address;
        int result;
    } cases[] = {
        {"address 0", 0, 2},
        {"past the 32-bit address space", 0xFFFFFFF0u, 2},
        {"memory it reaches", addressOf(area.data()), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::fill(area.data(), area.data() + kLibListSize, 0xEE);
        uint8_t record[kLibCommandSize] = {kLibClassTransport, kLibCodeListControllers};
        putU32(record, kLibDataLength, kLibListSize);
        putU32(record, kLibDataAddress, c.address);
        EXPECT_EQ(c.result, entry(record));
        // A list the library wrote has zeros between its count and its first id.
        EXPECT_EQ(c.result == 0 ? 0 : 0xEE, area.data()[2]);
    }
    dlclose(library);
}

TEST(PellanoxIr2Load, MissingLibraryPrintsTheLoaderError) {
    EmuHost h("pxload-missing");
    h.emu(words("create --controllers 1"));
    h.emu(words("set closedLibraryInstalled false"));
    clitest::Result r = runChild(h);
    EXPECT_NE(std::string::npos,
              r.out.find("./libpellanoxir-2.so: cannot open shared object file: No such file or directory\n"))
        << r.out;
    // Not loaded: nothing reaches a library.
    EXPECT_NE(std::string::npos, r.out.find("controllers: current 0x0\n"
                                            "class 11: result -1 controller 0x3\n"))
        << r.out;
}

} // namespace

namespace {

TEST(PellanoxIr2Load, ReplyCountIsHeldToTheIdsItHolds) {
    EmuHost h("pxload-many");
    h.emu(words("create --controllers 20 --drives 1"));
    placeLibrary(h.dir());
    clitest::Result r = runChild(h);
    std::string expected = "controllers:";
    for (int i = 1; i <= 16; ++i) {
        char id[16];
        snprintf(id, sizeof id, " 0x%x/255", 0x100 * i);
        expected += id;
    }
    EXPECT_NE(std::string::npos, r.out.find(expected + " current 0x100\n")) << r.out;
}

} // namespace
