#ifndef NORVCLI_EMULATOR_FIRMWARE_RECORD_H
#define NORVCLI_EMULATOR_FIRMWARE_RECORD_H

// A firmware record being laid out: a zeroed byte block written field by field, little-endian,
// at the offsets of the record's own table. Writing past the end is an emulator bug and stops
// the process rather than answering a silently shortened record.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace emu {

class Record {
public:
    explicit Record(size_t size) : bytes_(size, 0) {}

    void put8(size_t off, uint32_t v) { at(off, 1)[0] = static_cast<uint8_t>(v); }
    void put16(size_t off, uint32_t v) { putLe(off, v, 2); }
    void put32(size_t off, uint32_t v) { putLe(off, v, 4); }
    void put64(size_t off, uint64_t v) { putLe(off, v, 8); }
    // Text of at most WIDTH - 1 characters, NUL-terminated within its field.
    void putText(size_t off, size_t width, const std::string& text) {
        uint8_t* p = at(off, width);
        memset(p, 0, width);
        memcpy(p, text.data(), text.size() < width ? text.size() : width - 1);
    }
    void putBytes(size_t off, const uint8_t* src, size_t len) { memcpy(at(off, len), src, len); }
    // Fixed-width text that fills its field without a terminator when it is that long.
    void putFixedText(size_t off, size_t width, const std::string& text) {
        putBytes(off, reinterpret_cast<const uint8_t*>(text.data()), text.size() < width ? text.size() : width);
    }

    const uint8_t* data() const { return bytes_.data(); }
    size_t size() const { return bytes_.size(); }

private:
    uint8_t* at(size_t off, size_t width) {
        if (off > bytes_.size() || width > bytes_.size() - off) {
            fprintf(stderr, "emulated firmware: field 0x%zx+%zu outside a %zu-byte record\n", off, width,
                    bytes_.size());
            abort();
        }
        return bytes_.data() + off;
    }
    void putLe(size_t off, uint64_t v, size_t width) {
        uint8_t* p = at(off, width);
        for (size_t i = 0; i < width; ++i)
            p[i] = static_cast<uint8_t>(v >> (8 * i));
    }
    std::vector<uint8_t> bytes_;
};

inline uint32_t le16(const uint8_t* p) { return p[0] | (p[1] << 8); }
inline uint32_t le32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

} // namespace emu

#endif
