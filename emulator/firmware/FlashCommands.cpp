// The controller firmware download: open with the image size, downloads at their offsets, the
// flash itself, close. The image received so far is kept in the state, so that a sequence can
// run over several processes as it does over several commands.
#include "Firmware.h"
#include "FlashImage.h"

namespace emu {

namespace {

enum : uint8_t {
    FwNoFlashMemory = 0x0E,
    FwFlashBusy = 0x0F,
    FwOnlineUpdateNotNow = 0x69,
};

// The largest image the emulated flash takes.
const uint32_t kMaxImageSize = 32u << 20;
// Bit 16 of the extended capabilities (byte 1958 bit 0): the controller activates a new image
// without a reboot.
const uint32_t kOnlineFwUpdateCap = 1u << 16;
const char kHex[] = "0123456789abcdef";

// A state whose image text does not match its size is not a sequence in progress.
bool inProgress(const FlashState& f) {
    return f.open && f.size > 0 && f.size <= kMaxImageSize && f.image.size() == 2 * static_cast<size_t>(f.size);
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The received image; false while a byte is missing.
bool receivedImage(const FlashState& f, std::vector<uint8_t>& image) {
    image.resize(f.size);
    for (size_t i = 0; i < f.size; ++i) {
        int hi = hexValue(f.image[2 * i]), lo = hexValue(f.image[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        image[i] = static_cast<uint8_t>(hi << 4 | lo);
    }
    return true;
}

void closeFlash(FlashState& f) { f = FlashState(); }

uint8_t openFlash(FirmwareContext& ctx, DcmdRequest& rq) {
    FlashState& f = ctx.controller.flash;
    if (inProgress(f))
        return FwFlashBusy;
    uint32_t size = le32(rq.mailbox);
    if (size == 0 || size > kMaxImageSize)
        return FwNoFlashMemory;
    f.open = true;
    f.size = size;
    f.image.assign(2 * static_cast<size_t>(size), '?');
    ctx.changed = true;
    return FwOk;
}

uint8_t downloadChunk(FirmwareContext& ctx, DcmdRequest& rq) {
    FlashState& f = ctx.controller.flash;
    uint32_t offset = le32(rq.mailbox);
    if (!inProgress(f) || !rq.data || offset > f.size || rq.length > f.size - offset)
        return FwInvalidParameter;
    for (uint32_t i = 0; i < rq.length; ++i) {
        f.image[2 * (offset + i)] = kHex[rq.data[i] >> 4];
        f.image[2 * (offset + i) + 1] = kHex[rq.data[i] & 0x0F];
    }
    ctx.changed = true;
    return FwOk;
}

// Takes the image only when it is whole, readable and made for this controller; its component
// versions and package version become the controller's (the cache-backup module's version for a
// module image).
uint8_t flashImage(FirmwareContext& ctx, DcmdRequest& rq) {
    Controller& c = ctx.controller;
    FlashState& f = c.flash;
    if (!inProgress(f))
        return FwInvalidParameter;
    if (rq.mailbox[0] == 1 && !(c.capabilities.extendedCaps & kOnlineFwUpdateCap))
        return FwOnlineUpdateNotNow;
    std::vector<uint8_t> image;
    std::vector<FlashedComponent> components;
    std::string package;
    if (!receivedImage(f, image) || !readFlashImage(image, c.identity.imageSignature, components, package))
        return FwInvalidParameter;
    for (const FlashedComponent& fc : components) {
        if (fc.name == "ZEVC") {
            c.battery.design.moduleVersion = fc.version;
            continue;
        }
        bool replaced = false;
        for (ImageComponent& ic : c.identity.images) {
            if (ic.name == fc.name) {
                ic.version = fc.version;
                replaced = true;
            }
        }
        if (!replaced)
            c.identity.images.push_back({fc.name, fc.version});
    }
    if (!package.empty())
        c.identity.packageVersion = package;
    closeFlash(f);
    Record args(ArgAreaSize);
    args.putText(0, ArgAreaSize, c.identity.packageVersion);
    logEvent(ctx.host, c, evcode::FirmwareFlashed, EvInfo, LocaleController, ArgText, args,
             "Controller firmware flashed, package " + c.identity.packageVersion);
    ctx.changed = true;
    return FwOk;
}

// Close always succeeds, whatever state the sequence is in.
uint8_t closeFlashSequence(FirmwareContext& ctx, DcmdRequest&) {
    if (ctx.controller.flash.open || !ctx.controller.flash.image.empty()) {
        closeFlash(ctx.controller.flash);
        ctx.changed = true;
    }
    return FwOk;
}

const DcmdRow kFlashCommands[] = {
    {0x010F0100, Transfer::None, openFlash},
    {0x010F0200, Transfer::FromHost, downloadChunk},
    {0x010F0300, Transfer::None, flashImage},
    {0x010F0400, Transfer::None, closeFlashSequence},
};
DcmdTableRegistration registerFlashCommands(kFlashCommands, sizeof kFlashCommands / sizeof kFlashCommands[0]);

} // namespace

} // namespace emu
