// Controller discovery and numbering through the dispatcher, on emulated hosts made with
// norvemu and installed as this process's seam.
#include "CpMgmt/CommandProcessor.h"
#include "CpMgmt/CpController.h"
#include "CpMgmt/CpControllerMgmt.h"
#include "controller/Controller.h"
#include "emulator/EmulatedHost.h"
#include "frontend/ParsedObject.h"
#include "os/OsSeam.h"
#include "support/InstalledHost.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

using clitest::EmuHost;
using clitest::words;

class ProbeCommand : public ParsedObject {
public:
    ProbeCommand(uint8_t adapter) : ParsedObject(27, adapter) {}
    ParsedObject* clone() const override { return new ProbeCommand(getAdapter()); }
};

void printContext(CpController* context) {
    Controller* c = context->getController();
    const LinuxCtrlId* id = dynamic_cast<const LinuxCtrlId*>(c->getControllerId());
    uint8_t pci[kPciRecordSize] = {};
    c->getPciInfo(pci);
    printf("adapter %d host %u kind %d pci %02x:%02x.%x\n", context->getParsedObject()->getAdapter(),
           id->getHostNumber(), id->getDriverKind(), pci[0], pci[4], pci[5]);
}

// The contexts of -aALL, or of the one ADAPTER, made in-process against the seam installed now;
// only the lines they printed ("adapter ..." or "ERROR:...").
std::string installedContexts(const char* adapter = nullptr) {
    testing::internal::CaptureStdout();
    CpControllerMgmt* dispatcher = CpControllerMgmt::getInstance();
    if (adapter) {
        CpController* context = dispatcher->getCpController(new ProbeCommand(static_cast<uint8_t>(atoi(adapter))));
        if (context)
            printContext(context);
        delete context;
    } else {
        ArrayList<CpController*>* contexts = dispatcher->getAllCpControllers(new ProbeCommand(252));
        for (unsigned char i = 0; contexts && i < contexts->getCount(); ++i) {
            printContext(contexts->get(i));
            delete contexts->get(i);
        }
        delete contexts;
    }
    fflush(stdout);
    const std::string printed = testing::internal::GetCapturedStdout();
    std::string out;
    size_t at = 0;
    while (at < printed.size()) {
        size_t end = printed.find('\n', at);
        std::string line = printed.substr(at, end == std::string::npos ? std::string::npos : end - at + 1);
        if (line.compare(0, 8, "adapter ") == 0 || line.compare(0, 6, "ERROR:") == 0)
            out += line;
        at = end == std::string::npos ? printed.size() : end + 1;
    }
    return out;
}

// The same against host H, installed with ENV set for the while.
std::string contexts(const EmuHost& h, const char* adapter = nullptr, std::map<std::string, std::string> env = {}) {
    clitest::InstalledHost installed(h);
    clitest::ScopedEnvironment scoped(env);
    return installedContexts(adapter);
}

struct DiscoveryCase {
    const char* name;
    const char* create;
    const char* fault;   // norvemu fault arguments, or null
    const char* adapter; // null: all adapters
    const char* expected;
};

TEST(Discovery, NumberingFollowsHostAndPciOrder) {
    const DiscoveryCase cases[] = {
        {"one", "--controllers 1 --hosts 6 --pci 04:00.0", nullptr, nullptr, "adapter 0 host 6 kind 0 pci 04:00.0\n"},
        {"sorted", "--controllers 3 --hosts 3,1,2 --pci 05:00.0,07:00.0,0a:01.1", nullptr, nullptr,
         "adapter 0 host 1 kind 0 pci 07:00.0\n"
         "adapter 1 host 2 kind 0 pci 0a:01.1\n"
         "adapter 2 host 3 kind 0 pci 05:00.0\n"},
        // A controller that cannot be read keeps its number: the one after it is still 2.
        {"unreadable", "--controllers 3 --hosts 0,1,2", "info-unreadable --host 1", nullptr,
         "adapter 0 host 0 kind 0 pci 02:00.0\n"
         "adapter 2 host 2 kind 0 pci 04:00.0\n"},
        {"lazy", "--controllers 3 --hosts 0,1,2", "info-unreadable --host 1", "2",
         "adapter 2 host 2 kind 0 pci 04:00.0\n"},
        {"lazy-unreadable", "--controllers 3 --hosts 0,1,2", "info-unreadable --host 1", "1", ""},
        {"software-raid", "--controllers 2 --driver swr,sas --hosts 5,2", nullptr, nullptr,
         "adapter 0 host 2 kind 0 pci 03:00.0\n"
         "adapter 1 host 5 kind 1 pci 02:00.0\n"},
        {"old-kernel", "--controllers 3 --hosts 3,1,2 --pci 05:00.0,07:00.0,0a:01.1 --old-kernel", nullptr, nullptr,
         "adapter 0 host 1 kind 0 pci 07:00.0\n"
         "adapter 1 host 2 kind 0 pci 0a:01.1\n"
         "adapter 2 host 3 kind 0 pci 05:00.0\n"},
        {"no-driver", "--controllers 2 --driver-unloaded", nullptr, "0", "ERROR:Could not detect controller.\n"},
        {"not-present", "--controllers 2", nullptr, "7", ""},
    };
    for (const DiscoveryCase& c : cases) {
        SCOPED_TRACE(c.name);
        EmuHost h(std::string("discovery-") + c.name);
        h.emu(words(std::string("create ") + c.create));
        if (c.fault)
            h.emu(words(std::string("fault ") + c.fault));
        EXPECT_EQ(c.expected, contexts(h, c.adapter));
    }
}

// A sysfs laid out as older kernels do it: the class entry is the host directory itself and its
// device link climbs three levels. The proc_name is read into a buffer of its own size with room
// for the terminator: a longer name fills it without matching.
TEST(Discovery, OlderSysfsLayoutAndProcNamesThatDoNotFit) {
    const struct {
        const char* name;
        std::string procName;
        const char* expected;
        const char* hostName;
    } cases[] = {
        {"driver", "norvraid_sas\n", "adapter 0 host 3 kind 0 pci 05:00.0\n", "host3"},
        {"longer", "norvraid_sas" + std::string(40, 'x') + "\n", "", "host3"},
        {"other driver", "norvraid_sas2\n", "", "host3"},
        {"no line end", "norvraid_sas", "adapter 0 host 3 kind 0 pci 05:00.0\n", "host3"},
        // 65539 in the driver's 16-bit host field would be host 3.
        {"host number beyond 16 bits", "norvraid_sas\n", "", "host65539"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EmuHost h("discovery-old-sysfs");
        h.emu(words("create --controllers 1 --hosts 3 --pci 05:00.0"));
        const std::string root = h.dir() + "/sysfs";
        const std::string device = "devices/pci0000:00/0000:00:1c.0/0000:05:00.0/" + std::string(c.hostName);
        const std::string host = root + "/class/scsi_host/" + c.hostName;
        std::filesystem::create_directories(root + "/" + device);
        std::filesystem::create_directories(host);
        clitest::writeFile(host + "/proc_name", c.procName);
        ASSERT_EQ(0, symlink(("../../../" + device).c_str(), (host + "/device").c_str()));
        EXPECT_EQ(c.expected, contexts(h, nullptr, {{"SYSFS_PATH", root + "/"}}));
    }
}

// The supported-device list is released when a command run ends (VastrelCleaner); a discovery
// after that in the same process finds the controllers all the same.
TEST(Discovery, FindsTheControllersAfterTheDeviceListWasReleased) {
    EmuHost h("discovery-released");
    h.emu(words("create --controllers 1 --hosts 6 --pci 04:00.0"));
    ASSERT_EQ("adapter 0 host 6 kind 0 pci 04:00.0\n", contexts(h));
    releaseVendorDeviceList();
    EXPECT_EQ("adapter 0 host 6 kind 0 pci 04:00.0\n", contexts(h));
}

TEST(Discovery, NodeWithWrongMajorIsMadeAgain) {
    EmuHost h("discovery-node");
    h.emu(words("create --controllers 1"));
    h.emu(words("fault node-major --major 99"));
    EXPECT_EQ("adapter 0 host 0 kind 0 pci 02:00.0\n", contexts(h));
    std::string nodes = h.emu(words("get deviceNodes")).out;
    std::string major = h.emu(words("get driver.sasMajor")).out;
    while (!major.empty() && major.back() == '\n')
        major.pop_back();
    EXPECT_NE(std::string::npos, nodes.find("\"major\":" + major)) << nodes;
    EXPECT_EQ(std::string::npos, nodes.find("\"major\":99")) << nodes;
    // Made again as a character device (major, 0), readable by its owner only.
    EXPECT_NE(std::string::npos, nodes.find("\"major\":" + major + ",\"minor\":0,\"mode\":256")) << nodes;
}

// Two runs making the driver's node at once: the one whose mknod comes second finds the node made
// by the other and uses it. The other run here started after the host changed, so that its files
// are not this run's: this run does not see the node before its mknod.
TEST(Discovery, NodeMadeMeanwhileByAnotherRunIsUsed) {
    EmuHost h("discovery-node-meanwhile");
    h.emu(words("create --controllers 1"));
    clitest::InstalledHost installed(h);
    ASSERT_TRUE(installed.ok());
    h.emu(words("set facts.hostName \"renamed\""));
    const unsigned major = static_cast<unsigned>(std::stoul(h.emu(words("get driver.sasMajor")).out));
    const char* node = "/dev/norvraid_sas_ioctl_node";
    {
        std::string error;
        std::unique_ptr<OsSeam> other(openEmulatedHost(h.stateFile().c_str(), error));
        ASSERT_NE(nullptr, other) << error;
        ASSERT_EQ(0, other->makeCharNode(node, S_IFCHR | 0400, makedev(major, 0)));
    }
    ASSERT_NE(0, osSeam().accessPath(node, R_OK));
    EXPECT_EQ("adapter 0 host 0 kind 0 pci 02:00.0\n", installedContexts());
    // The node is the other run's, not made twice.
    const std::string nodes = h.emu(words("get deviceNodes")).out;
    EXPECT_EQ(nodes.find(node), nodes.rfind(node)) << nodes;
    EXPECT_NE(std::string::npos, nodes.find(node)) << nodes;
}

} // namespace

namespace {

// Processors on codes no command uses: each prints the adapter it ran on and answers the
// result its code stands for (210: 5, 211: 0; 212 only reads, and fails with 6 on adapter 0 and
// with 7 on adapter 2).
class ReportingCp : public CommandProcessor {
public:
    int process(CpController*, ParsedObject* command) override {
        printf("ran %d on %d\n", command->getCommandId(), command->getAdapter());
        if (command->getCommandId() == 212)
            return command->getAdapter() == 0 ? 6 : command->getAdapter() == 2 ? 7 : 0;
        return command->getCommandId() == 210 ? 5 : 0;
    }
    bool isReport(const ParsedObject& command) const override { return command.getCommandId() == 212; }
    static CommandProcessor* create(unsigned short) { return new ReportingCp(); }
};

class CodedCommand : public ParsedObject {
public:
    CodedCommand(uint16_t code, uint8_t adapter) : ParsedObject(code, adapter) {}
    ParsedObject* clone() const override { return new CodedCommand(getCommandId(), getAdapter()); }
};

// Runs COMMANDS ("code:adapter ...") through the dispatcher in-process against the installed
// host: the lines the processors printed and the run's result.
std::string runLines(const EmuHost& h, const std::string& commands) {
    static bool registered = false;
    if (!registered) {
        CpFactory::getInstance()->registerCreator(210, makeFunctor(&ReportingCp::create));
        CpFactory::getInstance()->registerCreator(211, makeFunctor(&ReportingCp::create));
        CpFactory::getInstance()->registerCreator(212, makeFunctor(&ReportingCp::create));
        registered = true;
    }
    clitest::InstalledHost installed(h);
    ArrayList<ParsedObject*>* list = new ArrayList<ParsedObject*>(4);
    for (const std::string& item : words(commands))
        list->add(new CodedCommand(static_cast<uint16_t>(std::stoi(item)),
                                   static_cast<uint8_t>(std::stoi(item.substr(item.find(':') + 1)))));
    testing::internal::CaptureStdout();
    printf("result %d\n", CpControllerMgmt::getInstance()->run(list));
    fflush(stdout);
    const std::string printed = testing::internal::GetCapturedStdout();
    std::string out;
    size_t at = 0;
    while (at < printed.size()) {
        size_t end = printed.find('\n', at);
        std::string line = printed.substr(at, end - at + 1);
        if (line.compare(0, 4, "ran ") == 0 || line.compare(0, 7, "result ") == 0)
            out += line;
        at = end + 1;
    }
    return out;
}

TEST(Dispatcher, RunOverSeveralCommands) {
    EmuHost h("dispatch-run");
    h.emu(words("create --controllers 3"));
    struct {
        const char* commands;
        const char* lines;
    } cases[] = {
        // A failing command does not stop the next one, whose success does not hide the failure.
        {"210:0 211:1", "ran 210 on 0\nran 211 on 1\nresult 5\n"},
        {"211:1 210:2", "ran 211 on 1\nran 210 on 2\nresult 5\n"},
        {"211:0 211:1", "ran 211 on 0\nran 211 on 1\nresult 0\n"},
        // All adapters: one copy per controller; a change stops at the first failure.
        {"211:252", "ran 211 on 0\nran 211 on 1\nran 211 on 2\nresult 0\n"},
        {"210:252 211:0", "ran 210 on 0\nran 211 on 0\nresult 5\n"},
        // A report reads every controller and ends with its first failure.
        {"212:252", "ran 212 on 0\nran 212 on 1\nran 212 on 2\nresult 6\n"},
        {"212:1 212:2 212:0", "ran 212 on 1\nran 212 on 2\nran 212 on 0\nresult 7\n"},
        // An adapter that is not there ends the run with -1.
        {"211:0 211:7 211:1", "ran 211 on 0\nresult -1\n"},
        // Without a controller only version and help may run.
        {"211:255", "result -1\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.lines, runLines(h, c.commands)) << c.commands;
}

} // namespace
