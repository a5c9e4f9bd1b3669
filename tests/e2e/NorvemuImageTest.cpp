// norvemu image: the test firmware images it writes, read back with the emulated firmware's own
// reader of the image layout.
#include "emulator/HostModel.h"
#include "emulator/firmware/FlashImage.h"
#include "support/CliRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using clitest::EmuHost;
using clitest::Result;
using clitest::runProgram;
using clitest::words;

// Copies the text that readFile returns, byte for byte, into a vector, the form that
// readFlashImage takes.
std::vector<uint8_t> bytesOf(const std::string& path) {
    std::string text = clitest::readFile(path);
    return std::vector<uint8_t>(text.begin(), text.end());
}

TEST(NorvemuImage, ComponentsLandAtEveryProbeOffsetAndReadBack) {
    EmuHost h("emu-image");
    h.emu(words("create --drives 2"));
    // The image is written with the signature set in the controller's identity, and the same
    // number is passed to readFlashImage below, which reads only an image with that signature.
    h.emu(words("set controllers.0.identity.imageSignature 0x3552564E"));
    const std::string file = h.dir() + "/fw.rom";
    // Five components with APP and BIOS given twice, plus a package version; the reader must
    // return all five in the order given here.
    h.emu({"image", file, "--component", "APP:7.5", "--component", "BIOS:6.1", "--component", "ZEVC:2.06",
           "--component", "BIOS:6.2", "--component", "APP:7.6", "--package", "7.5.0-0001"});
    std::vector<uint8_t> image = bytesOf(file);
    // The fourth header sits at the last probe and takes two blocks.
    EXPECT_EQ(6u * 65536, image.size());
    std::vector<emu::FlashedComponent> components;
    std::string package;
    ASSERT_TRUE(emu::readFlashImage(image, 0x3552564E, components, package));
    ASSERT_EQ(5u, components.size());
    EXPECT_EQ("APP", components[0].name);
    EXPECT_EQ("ZEVC", components[2].name);
    EXPECT_EQ("6.2", components[3].version);
    EXPECT_EQ("7.6", components[4].version);
    EXPECT_EQ("7.5.0-0001", package);
    // Another signature is not this controller's image.
    EXPECT_FALSE(emu::readFlashImage(image, emu::kOtherImageSignature, components, package));
}

TEST(NorvemuImage, SizeAndDamage) {
    EmuHost h("emu-image-size");
    const std::string file = h.dir() + "/fw.rom";
    h.emu({"image", file, "--size", "131073"});
    // 131073 is 2 × 65536 + 1, one byte past two 64 KiB blocks, so the file keeps exactly the size
    // asked for rather than being rounded to whole blocks.
    EXPECT_EQ(131073u, bytesOf(file).size());
    std::vector<emu::FlashedComponent> components;
    std::string package;
    // Each kind of damage is written over the same file in turn, and the reader must refuse every
    // one; the kind is printed if it does not.
    for (const char* kind : {"zero-size", "version-offset", "key-offset", "long-version", "short-probe"}) {
        h.emu({"image", file, "--broken", kind});
        // This host is never given a signature, so the default identity's signature is the one to
        // read with.
        EXPECT_FALSE(emu::readFlashImage(bytesOf(file), emu::ControllerIdentity().imageSignature, components, package))
            << kind;
    }
    // An unknown component name, an unknown damage kind, a non-numeric signature and a zero size
    // are each usage errors that must exit with 2.
    for (const char* bad : {"--component FOO:1", "--broken nonsense", "--signature mine", "--size 0"}) {
        // The arguments are built by hand so that each bad run's exit code can be checked.
        std::vector<std::string> args = {"--state", h.stateFile(), "image", file};
        for (const std::string& w : words(bad))
            args.push_back(w);
        Result r = runProgram(NORVEMU_BIN, args, h.dir());
        EXPECT_EQ(2, r.exitCode) << bad;
    }
}

} // namespace
