#ifndef NORVCLI_CONTROLLER_TGOFRAME_H
#define NORVCLI_CONTROLLER_TGOFRAME_H

// The 64-byte command frame in the firmware's own format. The firmware wants a frame that does
// not cross a 64 KiB boundary, so the frame sits at the first 64 KiB boundary of a larger buffer.

#include "os/LowMemory.h"

#include <stddef.h>
#include <stdint.h>

// Offsets common to every frame.
enum TgoFrameField : size_t {
    kFrameCommand = 0,
    kFrameSenseLength = 1, // pass-through frames
    kFrameStatus = 2,
    kFrameScsiStatus = 3, // pass-through frames
    kFrameTargetId = 4,   // pass-through frames
    kFrameLun = 5,        // pass-through frames
    kFrameCdbLength = 6,  // pass-through frames
    kFrameSgeCount = 7,
    kFrameContext = 8,
    kFrameFlags = 16,
    kFrameTimeout = 18,
    kFrameDataLength = 20,
    // Firmware management and driver commands.
    kDcmdOpcode = 24,
    kDcmdMailbox = 28,
    kDcmdSgeAddress = 40,
    kDcmdSgeLength = 44,
    // SCSI pass-through.
    kDcdbSenseAddress = 24,
    kDcdbSenseAddressHigh = 28,
    kDcdbCdb = 32,
    kDcdbSgeAddress = 48,
    kDcdbSgeLength = 52,
};

const size_t kFrameSize = 64;
const size_t kCdbSize = 16;

// Frame commands.
enum FrameCommand : uint8_t {
    kFrameLdScsi = 3,
    kFramePdScsi = 4,
    kFrameDcmd = 5,
    kFrameStp = 8,
};

class TgoFrame {
public:
    TgoFrame();
    virtual ~TgoFrame();

    // Each setter ignores an offset that does not fit the frame or the field's alignment.
    void set8(size_t offset, uint8_t value);
    void set16(size_t offset, uint16_t value);
    void set32(size_t offset, uint32_t value);

    // The frame's 64 bytes; null when its buffer could not be allocated.
    uint8_t* getBuffer() const { return frame_; }

private:
    TgoFrame(const TgoFrame&);
    TgoFrame& operator=(const TgoFrame&);

    // The frame's address is the context the firmware hands back: it must fit 32 bits.
    LowMemory raw_;
    uint8_t* frame_;
};

#endif
