// The closed storage library's stand-in. It answers the transport's own class-0 records from the
// emulated host named by NORVCLI_EMULATOR: the probe, and the list of its controllers (one per
// controller of the emulated host, numbered 0x100, 0x200, ...). Without an emulated host it
// knows no controller.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {

// The command record.
enum : size_t { kClass = 0, kCode = 1, kDataLength = 28, kDataAddress = 32 };
enum : uint8_t { kClassTransport = 0, kCodeProbe = 0, kCodeListControllers = 10 };
// Results.
enum : int { kOk = 0, kBadRecord = 2, kUnsupported = 3 };
// The controller list: a 16-bit count, then 32-bit ids from offset 4.
const uint32_t kListSize = 68;
const uint32_t kListIds = 4;
const uint32_t kIdStep = 0x100;

uint32_t u32At(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t emulatedControllerCount() {
    const char* state = getenv("NORVCLI_EMULATOR");
    if (!state || !*state)
        return 0;
    std::ifstream in(state);
    if (!in)
        return 0;
    nlohmann::json host = nlohmann::json::parse(in, nullptr, false);
    if (host.is_discarded() || !host.contains("controllers") || !host["controllers"].is_array())
        return 0;
    return static_cast<uint32_t>(host["controllers"].size());
}

int listControllers(uint8_t* area, uint32_t length) {
    if (length < kListIds)
        return kBadRecord;
    memset(area, 0, length);
    uint32_t count = emulatedControllerCount();
    uint32_t room = (length - kListIds) / 4;
    uint32_t listed = count < room ? count : room;
    area[0] = static_cast<uint8_t>(count);
    area[1] = static_cast<uint8_t>(count >> 8);
    for (uint32_t i = 0; i < listed; ++i)
        put32(area + kListIds + 4 * i, kIdStep * (i + 1));
    return kOk;
}

} // namespace

extern "C" __attribute__((visibility("default"))) int ProcessLibCommandIR2(void* command) {
    uint8_t* record = static_cast<uint8_t*>(command);
    if (!record)
        return kBadRecord;
    uint32_t length = u32At(record + kDataLength);
    uint8_t* area = reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(u32At(record + kDataAddress)));
    if (record[kClass] != kClassTransport)
        return kUnsupported;
    switch (record[kCode]) {
    case kCodeProbe:
        return kOk;
    case kCodeListControllers:
        if (!area || length < kListSize)
            return kBadRecord;
        return listControllers(area, length);
    default:
        return kUnsupported;
    }
}
