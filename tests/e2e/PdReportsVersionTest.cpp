// -Version end to end: the controller firmware, the tool, the driver and the drives, per
// controller, with the values taken from the emulated state.
#include "PdReportsSupport.h"
#include "support/RowName.h"

#include <string>
#include <vector>

namespace {

using namespace pdreports;

std::string ctrlBlock(const emu::Controller& c) {
    std::string firmware;
    for (const emu::ImageComponent& image : c.identity.images)
        if (image.name.compare(0, 3, "APP") == 0 && firmware.empty())
            firmware = image.version;
    return "\t\tCTRL VERSION:\n\t\t================\n\nProduct Name : " + c.identity.productName +
           "\nSerial No : " + c.identity.serialNumber + "\nFw Package Build : " + c.identity.packageVersion +
           "\nFW Version : " + firmware + "\n";
}

std::string driverBlock(const emu::Host& h) {
    return "\n\t\tDRIVER VERSION:\n\t\t================\n\nDriver Name:        norvraid_sas\nDriver Version:     " +
           h.driver.version + "\n";
}

std::string pdBlock(const emu::Controller& c) {
    std::string t = "Location\tModel\t        Fw Version\n";
    for (const emu::Drive& d : c.drives)
        // The inquiry data from the product identification to its first zero byte: product,
        // revision and the serial number in the vendor-specific bytes after them.
        t += std::to_string(d.enclosureId) + " " + std::to_string(d.slot) + " \t\t" + padded(d.model, 16) +
             padded(d.firmware, 4) + padded(d.serial, 8) + "\n";
    return t;
}

struct Component {
    const char* name;
    std::vector<std::string> setup;
    const char* command;
};

std::ostream& operator<<(std::ostream& o, const Component& r) { return o << r.name; }

class VersionComponent : public testing::TestWithParam<Component> {};

const Component kComponents[] = {
    {"ctrl", {"create"}, "-Version -Ctrl -aALL"},
    {"ctrl-two",
     {"create --controllers 2", "set controllers.1.identity.productName NR-N416-16e",
      "set controllers.1.identity.packageVersion 23.34.0-0019"},
     "-Version -Ctrl -aALL"},
    {"ctrl-app-image-not-first",
     {"create", "set controllers.0.identity.images [{\"name\":\"BIOS\",\"version\":\"6.1\"},"
                "{\"name\":\"APP2\",\"version\":\"4.680.00-8249\"},{\"name\":\"APP\",\"version\":\"1.0\"}]"},
     "-Version -Ctrl -a0"},
    {"ctrl-no-app-image",
     {"create", "set controllers.0.identity.images [{\"name\":\"BIOS\",\"version\":\"6.1\"}]"},
     "-Version -Ctrl -a0"},
    {"driver", {"create --controllers 2", "set driver.version 07.700.52.00-rc1"}, "-Version -Driver -aALL"},
    {"pd", {"create"}, "-Version -Pd -a0"},
    {"pd-two", {"create --controllers 2 --drives 4,3"}, "-Version -Pd -aALL"},
    {"pd-direct-drive", {"create", "set controllers.0.drives.9.enclosureId 65535"}, "-Version -Pd -a0"},
    {"pd-none", {"create --drives 0"}, "-Version -Pd -a0"},
};

TEST_P(VersionComponent, EachComponentPerController) {
    const Component& c = GetParam();
    EmuHost h(std::string("version-") + c.name);
    for (const std::string& step : c.setup)
        emuOk(h, step);
    emu::Host state = stateOf(h);
    std::string expected = kBlankedLine;
    bool all = has(c.command, "-aALL");
    for (size_t i = 0; i < (all ? state.controllers.size() : 1); ++i) {
        if (has(c.command, "-Ctrl"))
            expected += ctrlBlock(state.controllers[i]);
        if (has(c.command, "-Driver"))
            expected += driverBlock(state);
        if (has(c.command, "-Pd"))
            expected += pdBlock(state.controllers[i]);
    }
    Result r = h.cli(words(c.command));
    EXPECT_EQ(0, r.exitCode) << r.out;
    EXPECT_EQ(expected + exitLine(0), r.out);
}

INSTANTIATE_TEST_SUITE_P(Version, VersionComponent, testing::ValuesIn(kComponents), clitest::rowNameOf<Component>);

// The tool's banner, once per controller.
TEST(Version, ToolBannerPerController) {
    EmuHost h("version-cli");
    emuOk(h, "create --controllers 2");
    Result r = h.cli(words("-Version -Cli -aALL"));
    EXPECT_EQ(0, r.exitCode) << r.out;
    const std::string banner = "\n      NorvCLI SAS RAID Management Tool  Ver ";
    size_t first = r.out.find(banner);
    ASSERT_NE(std::string::npos, first) << r.out;
    size_t end = r.out.find("\n\n", first + banner.size());
    ASSERT_NE(std::string::npos, end) << r.out;
    std::string line = r.out.substr(first, end + 2 - first);
    EXPECT_EQ(kBlankedLine + line + line + exitLine(0), r.out);
}

// A component the report does not serve prints nothing and fails.
TEST(Version, UnservedComponentsFail) {
    for (const char* command : {"-Version -uEfi -a0", "-Version -a0"}) {
        SCOPED_TRACE(command);
        EmuHost h("version-unserved");
        emuOk(h, "create");
        Result r = h.cli(words(command));
        EXPECT_EQ(1, r.exitCode) << r.out;
        EXPECT_EQ(kBlankedLine + exitLine(1), r.out);
    }
}

} // namespace
