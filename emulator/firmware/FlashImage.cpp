/*
 * Writes and reads the layout of a controller flash image. An image is a run of components, each
 * starting on a 64 KiB block, with a 1084-byte header at one of four probe offsets. The header
 * holds the signature, a four-character name, the component size, and offsets to a zero-terminated
 * version text and to a key block of zero-terminated KEY=value texts. buildFlashImage lays
 * components out from a spec, optionally with one named kind of damage. readFlashImage searches
 * block by block for the controller's signature, reads that header, then moves on by the component
 * size it gives.
 */
#include "FlashImage.h"

#include "Record.h"

#include <cstring>

namespace emu {

namespace {

namespace hdr {
// Byte offsets of the header fields; Size is how many bytes of a header must lie inside the image
// before the reader looks at it.
enum : size_t {
    Size = 1084,
    Signature = 0,
    Name = 16,
    ComponentSize = 24,
    VersionOffset = 28,
    KeyBlockOffset = 40,
    MaxText = 127
};
}
const size_t kBlock = 65536;
// Header positions inside a block, tried in this order; the last one, 0xFF80 (65408), ends at
// 65408 + 1084 = 66492, past the block's end.
const size_t kProbes[] = {0x0000, 0x0020, 0x2020, 0xFF80};
// Where the writer puts the version text and the key block inside a header.
const size_t kVersionAt = 0x80;
const size_t kKeyBlockAt = 0x200;
// The reader refuses an image at its 256th header, which is what many-headers builds.
const size_t kMaxComponents = 255;

// Little-endian, the order le32 reads back.
void put32(std::vector<uint8_t>& b, size_t off, uint32_t v) {
    for (size_t i = 0; i < 4; ++i)
        b[off + i] = static_cast<uint8_t>(v >> (8 * i));
}

// The caller keeps OFF plus the text and its zero terminator inside B.
void putText(std::vector<uint8_t>& b, size_t off, const std::string& text) {
    memcpy(b.data() + off, text.data(), text.size());
    b[off + text.size()] = 0;
}

// One component laid out at START with its header at START + PROBE.
void writeComponent(std::vector<uint8_t>& b, size_t start, size_t probe, uint32_t size, uint32_t signature,
                    const ImageComponentSpec& c, const std::string& package) {
    size_t h = start + probe;
    put32(b, h + hdr::Signature, signature);
    // Padded or cut to four characters: "APP" is stored as "APP ", which trimmed turns back into
    // "APP".
    std::string name = (c.name + "    ").substr(0, 4);
    putText(b, h + hdr::Name, name);
    put32(b, h + hdr::ComponentSize, size);
    put32(b, h + hdr::VersionOffset, kVersionAt);
    putText(b, h + kVersionAt, c.version);
    put32(b, h + hdr::KeyBlockOffset, kKeyBlockAt);
    // The key block is a uint32 byte count followed by the zero-terminated texts; "BUILD=norvemu"
    // with its zero takes 14 bytes.
    std::string keys = std::string("BUILD=norvemu") + '\0';
    if (!package.empty())
        keys += "PACKAGE=" + package + '\0';
    put32(b, h + kKeyBlockAt, static_cast<uint32_t>(keys.size()));
    memcpy(b.data() + h + kKeyBlockAt + 4, keys.data(), keys.size());
}

std::string trimmed(const uint8_t* text, size_t length) {
    std::string s(reinterpret_cast<const char*>(text), length);
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

// The zero-terminated text at OFF of header H, or false when it leaves the header or is too long.
bool headerText(const uint8_t* h, size_t off, size_t limit, std::string& text) {
    if (off >= limit)
        return false;
    size_t n = strnlen(reinterpret_cast<const char*>(h + off), limit - off);
    // A version "1.0" at 0x80 gives n = 3, well inside 1084, and is taken; a 200-character text
    // fails on n > 127, as does one that reaches LIMIT without a zero.
    if (off + n >= limit || n > hdr::MaxText)
        return false;
    text.assign(reinterpret_cast<const char*>(h + off), n);
    return true;
}

} // namespace

bool buildFlashImage(const ImageSpec& spec, std::vector<uint8_t>& image, std::string& error) {
    std::vector<ImageComponentSpec> components = spec.components;
    if (spec.broken == "many-headers")
        components.assign(kMaxComponents + 1, components.empty() ? ImageComponentSpec{"APP", "1.0"} : components[0]);
    for (const ImageComponentSpec& c : components) {
        if (c.name != "APP" && c.name != "BIOS" && c.name != "ZEVC") {
            error = "invalid component name: " + c.name;
            return false;
        }
        // The same 127-character limit headerText applies when reading.
        if (c.version.size() > hdr::MaxText || spec.package.size() > hdr::MaxText) {
            error = "a version text has at most 127 characters";
            return false;
        }
    }
    if (spec.broken == "short-probe") {
        // Nothing but the signature's first half at the last probe of the block, cut by the end
        // of the file, and a word at the probe before it that ends like the signature: a reader
        // that keeps the bytes of its previous probe finds a header that is not there.
        image.assign(0xFF82, 0);
        put32(image, 0x2020, (spec.signature & 0xFFFF0000u) | 0x5A5A);
        image[0xFF80] = static_cast<uint8_t>(spec.signature);
        image[0xFF81] = static_cast<uint8_t>(spec.signature >> 8);
        return true;
    }
    size_t total = 0;
    std::vector<size_t> starts, probes, sizes;
    for (size_t i = 0; i < components.size(); ++i) {
        // Components cycle through the four probes, so the fourth puts its header at 0xFF80.
        size_t probe = spec.broken == "many-headers" ? 0 : kProbes[i % 4];
        // A header at the last probe reaches into the next block, which the component then takes.
        size_t size = probe == 0xFF80 ? 2 * kBlock : kBlock;
        starts.push_back(total);
        probes.push_back(probe);
        sizes.push_back(size);
        total += size;
    }
    // With spec.size 0 the image is exactly the components; a larger size pads with zeros, a
    // smaller one cuts, and headers that no longer fit are left out below.
    image.assign(total < spec.size || spec.size == 0 ? total : spec.size, 0);
    if (spec.size > total)
        image.resize(spec.size, 0);
    bool packageWritten = false;
    for (size_t i = 0; i < components.size(); ++i) {
        if (starts[i] + probes[i] + hdr::Size > image.size())
            break;
        // Only the first APP component carries the PACKAGE text.
        bool carriesPackage = !packageWritten && components[i].name == "APP";
        packageWritten |= carriesPackage;
        writeComponent(image, starts[i], probes[i], static_cast<uint32_t>(sizes[i]), spec.signature, components[i],
                       carriesPackage ? spec.package : std::string());
    }
    if (components.empty() || spec.broken.empty() || spec.broken == "many-headers")
        return true;
    // The first component starts at 0, so its header lies at its probe alone.
    size_t h = probes[0];
    if (spec.broken == "zero-size") {
        put32(image, h + hdr::ComponentSize, 0);
    } else if (spec.broken == "version-offset") {
        put32(image, h + hdr::VersionOffset, 2000);
    } else if (spec.broken == "key-offset") {
        put32(image, h + hdr::KeyBlockOffset, 1100);
    } else if (spec.broken == "long-version") {
        putText(image, h + kVersionAt, std::string(200, '7'));
    } else {
        error = "unknown damage: " + spec.broken;
        return false;
    }
    return true;
}

bool readFlashImage(const std::vector<uint8_t>& image, uint32_t signature, std::vector<FlashedComponent>& components,
                    std::string& package) {
    components.clear();
    package.clear();
    const size_t size = image.size();
    size_t sum = 0;
    while (sum < size) {
        const uint8_t* h = nullptr;
        // A block with no matching header is passed over, and the search goes on in the next one.
        for (size_t p = sum; p < size && !h; p += kBlock) {
            for (size_t probe : kProbes) {
                // Probes ascend, so once one header would run past the image, none after it fits
                // either.
                if (p + probe + hdr::Size > size)
                    break;
                if (le32(image.data() + p + probe) == signature) {
                    h = image.data() + p + probe;
                    break;
                }
            }
        }
        if (!h)
            break;
        uint32_t componentSize = le32(h + hdr::ComponentSize);
        FlashedComponent c;
        // More than 255 components, a zero size or an unreadable version text rejects the whole
        // image.
        if (componentSize == 0 || components.size() == kMaxComponents ||
            !headerText(h, le32(h + hdr::VersionOffset), hdr::Size, c.version))
            return false;
        c.name = trimmed(h + hdr::Name, 4);
        uint32_t keyBlock = le32(h + hdr::KeyBlockOffset);
        // With the key block at 0x200, its byte count may be at most 1084 - 4 - 512 = 568; a
        // longer count rejects the image.
        if (keyBlock < componentSize) {
            if (keyBlock + 4 > hdr::Size || le32(h + keyBlock) > hdr::Size - 4 - keyBlock)
                return false;
            size_t end = keyBlock + 4 + le32(h + keyBlock);
            for (size_t at = keyBlock + 4; at < end;) {
                std::string text;
                // An empty text, two zeros in a row, ends the list early.
                if (!headerText(h, at, end, text) || text.empty())
                    break;
                if (package.empty() && text.compare(0, 8, "PACKAGE=") == 0)
                    package = text.substr(8);
                at += text.size() + 1;
            }
        }
        components.push_back(c);
        // The last component ends the walk, and sum never passes the image size.
        if (componentSize >= size - sum)
            break;
        sum += componentSize;
    }
    return !components.empty();
}

} // namespace emu
