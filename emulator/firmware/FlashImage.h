#ifndef NORVCLI_EMULATOR_FIRMWARE_FLASHIMAGE_H
#define NORVCLI_EMULATOR_FIRMWARE_FLASHIMAGE_H

// Controller firmware images as the emulated firmware reads them and norvemu writes them for
// tests: a row of components, each opening with a 1084-byte header whose signature word sits at
// one of four probe offsets inside a 64 KiB block; the header's size field leads to the next.

#include <cstdint>
#include <string>
#include <vector>

namespace emu {

struct ImageComponentSpec {
    std::string name; // APP, BIOS or ZEVC; padded to four characters in the header
    std::string version;
};

struct ImageSpec {
    std::vector<ImageComponentSpec> components;
    std::string package; // the PACKAGE key of the first APP component; empty: none
    uint32_t signature = 0;
    uint32_t size = 0; // 0: what the components take
    // "", or a damage: zero-size, many-headers, version-offset, key-offset, long-version,
    // short-probe.
    std::string broken;
};

// The other signature word a test image may carry: one the image format knows, not the
// controller's.
const uint32_t kOtherImageSignature = 0x3352564E; // "NVR3"

// The image bytes; false with ERROR for a spec that cannot be written.
bool buildFlashImage(const ImageSpec& spec, std::vector<uint8_t>& image, std::string& error);

struct FlashedComponent {
    std::string name; // trailing blanks removed
    std::string version;
};

// Reads the components of IMAGE that carry SIGNATURE; false when there is none or a header
// breaks the layout (size 0, texts or key block outside the header, more than 255 headers).
bool readFlashImage(const std::vector<uint8_t>& image, uint32_t signature, std::vector<FlashedComponent>& components,
                    std::string& package);

} // namespace emu

#endif
