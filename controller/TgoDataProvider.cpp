/*
 * Routes typed data-provider requests to handler functors and, on Linux, turns one firmware frame
 * into a driver ioctl. TgoDataProvider keeps up to kMaxHandlers pairs of kind and handler
 * registered in its constructor, and execute picks the last one that matches. sendTgoFrame copies
 * the caller's frame into a staging buffer whose addresses fit in 32 bits, and points its single
 * scatter-gather entry at the staged data area. It then builds the ioctl packet from that copy and
 * calls the driver node through the OS seam. Finally it records the last status and copies data
 * back when the status and the direction flags allow.
 */
#include "TgoDataProvider.h"

#include "ControllerId.h"
#include "DpParams.h"
#include "LeBytes.h"
#include "OsSeam.h"
#include "core/TesError.h"
#include "os/LowMemory.h"

#include <cerrno>
#include <cstring>

TgoDataProvider::TgoDataProvider() : handlers_(), handlerCount_(0), error_(0) {
    addHandler(kKindDcmd, makeFunctor(*this, &TgoDataProvider::callDcmd));
    addHandler(kKindDcdb, makeFunctor(*this, &TgoDataProvider::callDcdb));
    addHandler(kKindDriver, makeFunctor(*this, &TgoDataProvider::callDriver));
    addHandler(kKindStp, makeFunctor(*this, &TgoDataProvider::callStp));
}

TgoDataProvider::~TgoDataProvider() {}

void TgoDataProvider::addHandler(uint16_t kind, const Handler& handler) {
    // Registrations beyond kMaxHandlers are dropped without any error.
    if (handlerCount_ >= kMaxHandlers)
        return;
    handlers_[handlerCount_].kind = kind;
    handlers_[handlerCount_].handler = handler;
    ++handlerCount_;
}

int TgoDataProvider::execute(DpParams* params) {
    if (!params)
        return -1;
    uint16_t kind = static_cast<uint16_t>(params->getKind());
    // Searching from the end lets a later registration for a kind take over from an earlier one;
    // an unknown kind gives -1.
    for (int i = handlerCount_ - 1; i >= 0; --i)
        if (handlers_[i].kind == kind)
            return handlers_[i].handler(static_cast<TgoDpParams*>(params));
    return -1;
}

bool TgoDataProvider::supports(int kind) {
    for (int i = 0; i < handlerCount_; ++i)
        if (handlers_[i].kind == kind)
            return true;
    return false;
}

// The argument is ignored; every caller shares one instance.
LinuxTgoDataProvider* LinuxTgoDataProvider::getInstance(uint8_t) {
    static LinuxTgoDataProvider instance;
    return &instance;
}

int LinuxTgoDataProvider::sendFrame(TgoDpParams* params) { return sendTgoFrame(osSeam(), params); }

namespace {

// The staging buffer: a header the driver ignores but for the host number, the frame area, the
// sense area and the data area.
enum StagingField : size_t {
    // The frame area runs from 28 to 155 (128 bytes) and the sense area from 156 to 187, so the
    // buffer is 188 bytes plus the data length.
    kStageHost = 2,
    kStageVendor = 4,
    kStageTimeout = 12,
    kStageControlWord = 16,
    kStageFrame = 28,
    kStageSense = 156,
    kStageData = 188,
};
const size_t kSenseAreaSize = 32;
static_assert(kStageData == kStageSense + kSenseAreaSize, "the data area follows the sense area");

// Where the scatter-gather list starts inside a frame, by frame command.
const uint32_t kSglOffsetByCommand[] = {0, 40, 40, 48, 48, 40, 0, 32, 48};

// A completed call stores 0x02010000 ORed with the frame status: status 0x2D gives 0x0201002D. A
// failed ioctl stores 0x02020000 ORed with its return code.
const uint32_t kStatusCompleted = 0x02010000;
const uint32_t kStatusDriverFailed = 0x02020000;
// Statuses after which the data area still holds what the caller asked for.
const uint8_t kStatusPartial = 0x55;
const uint8_t kStatusReadDone = 0x59;

// Bit 0x08 marks data going to the controller and bit 0x10 data coming from it. Status 0 or 0x59
// copies back only for reads, 0x55 copies back for either direction, and any other status leaves
// the caller's buffer untouched.
bool copiesBack(uint8_t status, uint16_t flags) {
    bool toController = (flags & 0x08) != 0;
    bool fromController = (flags & 0x10) != 0;
    switch (status) {
        case 0: return fromController;
        case kStatusPartial: return toController || fromController;
        case kStatusReadDone: return fromController;
        default: return false;
    }
}

} // namespace

int sendTgoFrame(OsSeam& seam, TgoDpParams* params) {
    if (!params || !params->getFrame() || !params->getFrame()->getBuffer())
        return -1;
    const uint8_t* frame = params->getFrame()->getBuffer();
    uint8_t command = u8At(frame, kFrameCommand);
    const LinuxCtrlId* id = dynamic_cast<const LinuxCtrlId*>(params->getControllerId());
    if (!id)
        return -1;

    // Only logical-drive and physical-drive SCSI pass-through frames and DCMD frames are sent; any
    // other command gives -1 before anything is staged.
    bool passThrough = command == kFrameLdScsi || command == kFramePdScsi;
    if (!passThrough && command != kFrameDcmd)
        return -1;
    size_t sgeAddress = passThrough ? kDcdbSgeAddress : kDcmdSgeAddress;
    size_t sgeLength = passThrough ? kDcdbSgeLength : kDcmdSgeLength;
    uint32_t length = params->getDataLength();
    uint16_t flags = params->getDirectionFlags();
    uint32_t copyLength = params->getCopyLength();
    uint8_t* caller = static_cast<uint8_t*>(params->getDataBuffer());
    // Without a caller buffer nothing is copied either way, though the driver still gets a data
    // area of LENGTH bytes.
    if (!caller)
        copyLength = 0;

    // The driver takes frame, sense and data by their 32-bit addresses.
    LowMemory stage(kStageData + length);
    uint8_t* staging = stage.data();
    if (!staging)
        return -1;
    memcpy(staging + kStageVendor, "KELVORIX", 8);
    // Pass-through frames get a timeout of 30 and no control word, while DCMD frames get no
    // timeout and the caller's control word.
    putU32(staging, kStageTimeout, passThrough ? 30 : 0);
    putU32(staging, kStageControlWord, passThrough ? 0 : params->getControlWord());
    uint8_t* stagedFrame = staging + kStageFrame;
    memcpy(stagedFrame, frame, kFrameSize);
    uint8_t* dataArea = staging + kStageData;
    putU32(stagedFrame, sgeAddress, addressOf(dataArea));
    // The entry's length is taken from the frame's own data-length field, and the entry count is
    // forced to one.
    putU32(stagedFrame, sgeLength, u32At(stagedFrame, kFrameDataLength));
    putU8(stagedFrame, kFrameSgeCount, 1);
    if (passThrough) {
        uint32_t senseAddress = addressOf(staging + kStageSense);
        putU32(stagedFrame, kDcdbSenseAddress, senseAddress);
        // The high word is the sign extension of the sense address: 0x80001000 gets 0xFFFFFFFF,
        // and 0x00001000 gets 0.
        putU32(stagedFrame, kDcdbSenseAddressHigh, (senseAddress & 0x80000000u) ? 0xFFFFFFFFu : 0);
    }
    // Bit 0 of the flags is cleared only in the staged copy; the caller's frame keeps it.
    putU8(stagedFrame, kFrameFlags, static_cast<uint8_t>(u8At(stagedFrame, kFrameFlags) & ~1u));

    // Caller data is copied in only for transfers to the controller, and only copyLength bytes of
    // it.
    if ((flags & 0x08) && copyLength)
        memcpy(dataArea, caller, copyLength);
    putU16(staging, kStageHost, static_cast<uint16_t>(id->getHostNumber()));
    // A descriptor of 0 counts as no open node, so the call returns -1 without reaching the
    // driver.
    if (id->getDescriptor() == 0)
        return -1;

    uint8_t packet[kPacketSize];
    memset(packet, 0, sizeof packet);
    putU16(packet, kPacketHost, u16At(staging, kStageHost));
    memcpy(packet + kPacketFrame, stagedFrame, kPacketFrameAreaSize);
    if (passThrough) {
        // The SGL offset is looked up by frame command. Pass-through frames also carry the sense
        // offset and length, and a DCMD frame with no data leaves the offset and count at zero.
        putU32(packet, kPacketSglOffset, kSglOffsetByCommand[command]);
        putU32(packet, kPacketSgeCount, u8At(stagedFrame, kFrameSgeCount));
        putU32(packet, kPacketSenseOffset, kDcdbSenseAddress);
        putU32(packet, kPacketSenseLength, u8At(stagedFrame, kFrameSenseLength));
    } else if (u32At(stagedFrame, kFrameDataLength) != 0) {
        putU32(packet, kPacketSglOffset, kSglOffsetByCommand[command]);
        putU32(packet, kPacketSgeCount, u8At(stagedFrame, kFrameSgeCount));
    }
    putU32(packet, kPacketSgl, u32At(stagedFrame, sgeAddress));
    putU32(packet, kPacketSgl + 4, u32At(stagedFrame, sgeLength));

    // Ids of kind kDriverSwr use the SWR node's request number, and every other driver kind uses
    // the SAS one.
    unsigned long request = id->getDriverKind() == kDriverSwr ? kIoctlSwrNode : kIoctlSasNode;
    int rc = seam.ioctlFd(id->getDescriptor(), request, packet);
    if (rc == 0) {
        uint8_t status = u8At(packet, kPacketFrame + kFrameStatus);
        putU8(stagedFrame, kFrameStatus, status);
        TesError::setLastStatus(kStatusCompleted | status);
    } else {
        // errno is saved at once, before the calls below can change it.
        const int error = errno;
        TesError::setLastStatus(static_cast<uint32_t>(rc) | kStatusDriverFailed);
        recordDriverFailure(passThrough ? 0 : u32At(stagedFrame, kDcmdOpcode), rc, error);
    }

    int result = -1;
    // An rc of -1 returns -1 without copying back. Any other nonzero rc reads the staged frame's
    // status byte, which still holds the caller's own status because only a zero rc writes the
    // driver's.
    if (rc != -1) {
        uint8_t status = u8At(stagedFrame, kFrameStatus);
        if (copiesBack(status, flags) && copyLength)
            memcpy(caller, dataArea, copyLength);
        result = status;
    }
    return result;
}
