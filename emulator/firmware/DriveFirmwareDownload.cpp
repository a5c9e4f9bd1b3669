// Drive firmware download in the emulated firmware: the prepare request tells the controller the
// image size and the number of transfers; the image then arrives as WRITE BUFFER chunks at
// contiguous offsets (mode 07, or 0E with a later 0F activation), whole (mode 05), or as ATA
// DOWNLOAD MICROCODE blocks for SATA drives. A complete image becomes the drive's firmware
// revision (its first four bytes), which its INQUIRY data then shows.
#include "Firmware.h"

namespace emu {

namespace {

enum : uint32_t { OpPrepareDownload = 0x01130200 };

// Prepare request data (40 bytes).
namespace prep {
enum : size_t { Size = 40, Transfers = 0x00, ImageSize = 0x04 };
}

namespace wb {
enum : uint8_t { ModeChunk = 0x07, ModeDeferred = 0x0E, ModeActivate = 0x0F, ModeWhole = 0x05 };
enum : size_t { Mode = 1, BufferId = 2, Offset = 3, Length = 6 };
} // namespace wb
namespace ata {
enum : size_t { CountLow = 4, CountHigh = 5 };
const uint32_t kBlock = 512;
} // namespace ata

// The buffer ids a SAS-SATA bridge takes its image types by.
const uint8_t kBridgeBufferIds[] = {1, 239, 3, 10};
const size_t kRevisionBytes = 4;

uint32_t be24(const uint8_t* p) { return (p[0] << 16) | (p[1] << 8) | p[2]; }

uint8_t prepareDownload(FirmwareContext& ctx, DcmdRequest& rq) {
    if (rq.length < prep::Size || !rq.data)
        return FwInvalidParameter;
    const uint32_t deviceId = le16(rq.mailbox);
    for (Drive& d : ctx.controller.drives) {
        if (d.deviceId != deviceId)
            continue;
        // A new prepare starts the download afresh.
        d.download = DriveFirmwareDownload();
        d.download.prepared = true;
        d.download.transfers = rq.data[prep::Transfers];
        d.download.size = le32(rq.data + prep::ImageSize);
        ctx.changed = true;
        return FwOk;
    }
    return FwDeviceNotFound;
}

const DcmdRow kDownloadCommands[] = {
    {OpPrepareDownload, Transfer::FromHost, prepareDownload},
};
DcmdTableRegistration registerDownloadCommands(kDownloadCommands,
                                               sizeof kDownloadCommands / sizeof kDownloadCommands[0]);

// The record of the download stays (size, transfers, what arrived) until the next prepare.
void install(FirmwareContext& ctx, Drive& d) {
    if (!d.download.revision.empty())
        d.firmware = d.download.revision;
    d.download.prepared = false;
    d.download.awaitingActivation = false;
    ctx.changed = true;
}

// Takes LENGTH bytes of DATA at OFFSET of the prepared image; false when they do not continue it.
bool receive(FirmwareContext& ctx, Drive& d, uint32_t offset, uint32_t length, const uint8_t* data) {
    DriveFirmwareDownload& dl = d.download;
    if (!dl.prepared || dl.awaitingActivation || offset != dl.received || length > dl.size - dl.received ||
        dl.chunks >= dl.transfers + (dl.size == 0 ? 1 : 0))
        return false;
    if (offset == 0 && length > 0 && data)
        dl.revision.assign(reinterpret_cast<const char*>(data), length < kRevisionBytes ? length : kRevisionBytes);
    dl.received += length;
    ++dl.chunks;
    ctx.changed = true;
    return true;
}

bool validBufferId(const Drive& d, uint8_t mode, uint8_t bufferId) {
    if (!d.bridge || mode != wb::ModeChunk)
        return bufferId == 0;
    for (uint8_t id : kBridgeBufferIds)
        if (id == bufferId)
            return true;
    return false;
}

} // namespace

uint8_t driveWriteBuffer(FirmwareContext& ctx, ScsiRequest& rq, Drive& d) {
    const uint8_t mode = rq.cdb[wb::Mode] & 0x1F;
    const uint32_t offset = be24(rq.cdb + wb::Offset);
    const uint32_t length = be24(rq.cdb + wb::Length);
    DriveFirmwareDownload& dl = d.download;
    if (!validBufferId(d, mode, rq.cdb[wb::BufferId]) || length > rq.length)
        return FwScsiError;
    switch (mode) {
        case wb::ModeChunk:
        case wb::ModeDeferred:
            if (!receive(ctx, d, offset, length, rq.data))
                return FwScsiError;
            if (dl.received == dl.size) {
                if (mode == wb::ModeChunk)
                    install(ctx, d);
                else
                    dl.awaitingActivation = true;
            }
            return FwOk;
        case wb::ModeActivate:
            if (!dl.awaitingActivation)
                return FwScsiError;
            install(ctx, d);
            return FwOk;
        case wb::ModeWhole:
            if (!dl.prepared || offset != 0 || length != dl.size || dl.received != 0)
                return FwScsiError;
            dl.transfers = 1;
            if (!receive(ctx, d, 0, length, rq.data))
                return FwScsiError;
            install(ctx, d);
            return FwOk;
        default: return FwScsiError;
    }
}

// Whole blocks arrive; the last one may carry padding past the prepared size.
uint8_t driveDownloadMicrocode(FirmwareContext& ctx, ScsiRequest& rq, Drive& d) {
    if (d.interface != "SATA")
        return FwScsiError;
    DriveFirmwareDownload& dl = d.download;
    const uint32_t blocks = rq.cdb[ata::CountLow] | (rq.cdb[ata::CountHigh] << 8);
    const uint64_t bytes = static_cast<uint64_t>(blocks) * ata::kBlock;
    if (!dl.prepared || bytes > rq.length || dl.received > dl.size)
        return FwScsiError;
    const uint32_t remaining = dl.size - dl.received;
    // The padding of a last partial block is all the drive takes beyond the image.
    if (bytes > remaining + (remaining % ata::kBlock ? ata::kBlock - remaining % ata::kBlock : 0) ||
        (bytes < remaining && bytes % ata::kBlock != 0))
        return FwScsiError;
    const uint32_t taken = bytes < remaining ? static_cast<uint32_t>(bytes) : remaining;
    if (!receive(ctx, d, dl.received, taken, rq.data))
        return FwScsiError;
    if (dl.received == dl.size)
        install(ctx, d);
    return FwOk;
}

} // namespace emu
