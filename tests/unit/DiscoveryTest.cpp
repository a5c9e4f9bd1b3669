// Controller discovery and numbering through the dispatcher, on emulated hosts made with
// norvemu. The dispatcher runs in a child run of this binary, whose seam is the emulated host's.
#include "CpMgmt/CpController.h"
#include "CpMgmt/CpControllerMgmt.h"
#include "controller/Controller.h"
#include "frontend/ParsedObject.h"
#include "support/ChildRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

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

// Child: the contexts of -aALL, or of the one adapter named by NORVCLI_ADAPTER.
TEST(DiscoveryChild, Contexts) {
    NORVCLI_CHILD_ONLY("DiscoveryChild.Contexts");
    CpControllerMgmt* dispatcher = CpControllerMgmt::getInstance();
    const char* adapter = getenv("NORVCLI_ADAPTER");
    if (adapter) {
        CpController* context = dispatcher->getCpController(new ProbeCommand(
            static_cast<uint8_t>(atoi(adapter))));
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
}

std::string contexts(const EmuHost& h, const char* adapter = nullptr) {
    std::map<std::string, std::string> env;
    if (adapter)
        env["NORVCLI_ADAPTER"] = adapter;
    clitest::Result r = clitest::runChildTest(h, "DiscoveryChild.Contexts", env);
    // Only the lines the child printed itself.
    std::string out;
    size_t at = 0;
    while (at < r.out.size()) {
        size_t end = r.out.find('\n', at);
        std::string line = r.out.substr(at, end == std::string::npos ? std::string::npos : end - at + 1);
        if (line.compare(0, 8, "adapter ") == 0 || line.compare(0, 6, "ERROR:") == 0)
            out += line;
        at = end == std::string::npos ? r.out.size() : end + 1;
    }
    return out;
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
        {"one", "--controllers 1 --hosts 6 --pci 04:00.0", nullptr, nullptr,
         "adapter 0 host 6 kind 0 pci 04:00.0\n"},
        {"sorted", "--controllers 3 --hosts 3,1,2 --pci 05:00.0,07:00.0,0a:01.1", nullptr, nullptr,
         "adapter 0 host 1 kind 0 pci 07:00.0\n"
         "adapter 1 host 2 kind 0 pci 0a:01.1\n"
         "adapter 2 host 3 kind 0 pci 05:00.0\n"},
        {"unreadable", "--controllers 3 --hosts 0,1,2", "info-unreadable --host 1", nullptr,
         "adapter 0 host 0 kind 0 pci 02:00.0\n"
         "adapter 1 host 2 kind 0 pci 04:00.0\n"},
        {"lazy", "--controllers 3 --hosts 0,1,2", "info-unreadable --host 1", "1",
         "adapter 1 host 2 kind 0 pci 04:00.0\n"},
        {"software-raid", "--controllers 2 --driver swr,sas --hosts 5,2", nullptr, nullptr,
         "adapter 0 host 2 kind 0 pci 03:00.0\n"
         "adapter 1 host 5 kind 1 pci 02:00.0\n"},
        {"old-kernel", "--controllers 3 --hosts 3,1,2 --pci 05:00.0,07:00.0,0a:01.1 --old-kernel",
         nullptr, nullptr,
         "adapter 0 host 1 kind 0 pci 07:00.0\n"
         "adapter 1 host 2 kind 0 pci 0a:01.1\n"
         "adapter 2 host 3 kind 0 pci 05:00.0\n"},
        {"no-driver", "--controllers 2 --driver-unloaded", nullptr, "0",
         "ERROR:Could not detect controller.\n"},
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
}

} // namespace
