/*
 * Builds the firmware frame for each request kind when the request is constructed, so the object
 * is complete before it is sent. TgoDpParams owns the frame it allocates. Each subclass
 * constructor calls buildFrame, which fills the frame from its fields and from the virtual length
 * and direction queries. The opcode-named kinds take length and direction from the FirmwareTables
 * lookups; the pass-through kinds use what the caller gave. A virtual call made inside a
 * constructor reaches only the class being built, so a derived request that needs its own values
 * must rewrite frame fields in its own constructor, as the private command does.
 */
#include "DpParams.h"

#include "FirmwareTables.h"
#include "LeBytes.h"

#include <cstring>

// It must be defined even though it is pure, because every derived destructor calls it.
DpParams::~DpParams() {}

// The frame is allocated here and freed in the destructor. The header makes copying private, so no
// two objects can share and free one frame.
TgoDpParams::TgoDpParams(uint8_t frameCommand, void* dataBuffer, uint32_t requestedLength)
    : DpParams(dataBuffer), frameCommand_(frameCommand), frame_(new TgoFrame()), requestedLength_(requestedLength) {}

TgoDpParams::~TgoDpParams() { delete frame_; }

// Example with opcode 0x01070100, whose table length is a fixed 16. Asking for 64 copies 16.
// Asking for 8 copies 8, although the frame still announces 16. Asking for 0 copies 16.
uint32_t TgoDpParams::getCopyLength() const {
    uint32_t length = getDataLength();
    if (requestedLength_ != 0)
        return length < requestedLength_ ? length : requestedLength_;
    // Asking for 0 means the opcode's own length; an opcode without one moves nothing.
    return length == kUnknownLength ? 0 : length;
}

namespace {

// Packs the three mailbox words from three values, or from the twelve bytes read by u32At at
// offsets 0, 4 and 8. The constructors pass a temporary's array, and the base copies it into mbox_
// in the same initializer, while the temporary still exists.
struct MailboxWords {
    uint32_t w[3];
    MailboxWords(uint32_t a, uint32_t b, uint32_t c) : w{a, b, c} {}
    explicit MailboxWords(const DcmdMailbox& m) : w{u32At(m.b, 0), u32At(m.b, 4), u32At(m.b, 8)} {}
};

} // namespace

// This runs from buildFrame inside a constructor, so getFrameCommand, getDirectionFlags and
// getDataLength resolve to the class being constructed at that moment, not to a further-derived
// one. The context field holds the frame's own address. The data entry fields point at the
// caller's buffer and carry the table length, not the copy length.
void OpcodeTgoDpParams::writeCommandFrame(uint8_t sgeCount) {
    TgoFrame* frame = getFrame();
    frame->set8(kFrameCommand, static_cast<uint8_t>(getFrameCommand()));
    frame->set8(kFrameStatus, 0xFF);
    frame->set8(kFrameSgeCount, sgeCount);
    frame->set32(kFrameContext, addressOf(frame->getBuffer()));
    frame->set16(kFrameFlags, getDirectionFlags());
    frame->set16(kFrameTimeout, 0);
    frame->set32(kFrameDataLength, getDataLength());
    frame->set32(kDcmdOpcode, opcode_);
    for (int i = 0; i < 3; ++i)
        frame->set32(kDcmdMailbox + 4 * i, mbox_[i]);
    frame->set32(kDcmdSgeAddress, addressOf(getDataBuffer()));
    frame->set32(kDcmdSgeLength, getDataLength());
}

// buildFrame runs in the body, after extraValue_ and controlWord_ are set, and fills the frame
// from the general tables.
DcmdTgoDpParams::DcmdTgoDpParams(uint32_t opcode, uint32_t mbox0, uint32_t mbox1, uint32_t mbox2, void* buffer,
                                 uint32_t length, uint16_t extraValue, uint32_t controlWord)
    : OpcodeTgoDpParams(opcode, MailboxWords(mbox0, mbox1, mbox2).w, buffer, length), extraValue_(extraValue),
      controlWord_(controlWord) {
    buildFrame();
}

DcmdTgoDpParams::DcmdTgoDpParams(uint32_t opcode, DcmdMailbox mailbox, void* buffer, uint32_t length,
                                 uint16_t extraValue, uint32_t controlWord)
    : OpcodeTgoDpParams(opcode, MailboxWords(mailbox).w, buffer, length), extraValue_(extraValue),
      controlWord_(controlWord) {
    buildFrame();
}

// One scatter-gather entry, covering the caller's buffer.
void DcmdTgoDpParams::buildFrame() { writeCommandFrame(1); }

uint32_t DcmdTgoDpParams::getDataLength() const { return dcmdDataLength(getOpcode(), getRequestedLength()); }

uint16_t DcmdTgoDpParams::getDirectionFlags() const { return dcmdDirectionFlags(getOpcode()); }

// The base constructor has already built the frame with the general tables. Only now does
// getDataLength reach the private table, so both length fields are written again, while the
// direction flags stay as first written.
DcmdTgoDpPrvParams::DcmdTgoDpPrvParams(uint32_t opcode, uint32_t mbox0, uint32_t mbox1, uint32_t mbox2, void* buffer,
                                       uint32_t length, uint16_t extraValue, uint32_t controlWord)
    : DcmdTgoDpParams(opcode, mbox0, mbox1, mbox2, buffer, length, extraValue, controlWord) {
    writePrivateLength();
}

DcmdTgoDpPrvParams::DcmdTgoDpPrvParams(uint32_t opcode, DcmdMailbox mailbox, void* buffer, uint32_t length,
                                       uint16_t extraValue, uint32_t controlWord)
    : DcmdTgoDpParams(opcode, mailbox, buffer, length, extraValue, controlWord) {
    writePrivateLength();
}

// For opcode 0x010E8482 the general length table has no row, so the frame first carries
// kUnknownLength; this writes the private 24 into both fields. The flags keep the general default
// kDirFromController, while getDirectionFlags answers kDirToController.
void DcmdTgoDpPrvParams::writePrivateLength() {
    getFrame()->set32(kFrameDataLength, getDataLength());
    getFrame()->set32(kDcmdSgeLength, getDataLength());
}

uint32_t DcmdTgoDpPrvParams::getDataLength() const { return dcmdPrivateDataLength(getOpcode(), getRequestedLength()); }

uint16_t DcmdTgoDpPrvParams::getDirectionFlags() const { return dcmdPrivateDirectionFlags(getOpcode()); }

// The extra value and control word arguments are ignored: getExtraValue always answers 180, and
// getControlWord derives from the opcode.
DriverTgoDPParams::DriverTgoDPParams(uint32_t opcode, uint32_t mbox0, uint32_t mbox1, uint32_t mbox2, void* buffer,
                                     uint32_t length, uint16_t, uint32_t)
    : OpcodeTgoDpParams(opcode, MailboxWords(mbox0, mbox1, mbox2).w, buffer, length) {
    buildFrame();
}

DriverTgoDPParams::DriverTgoDPParams(uint32_t opcode, DcmdMailbox mailbox, void* buffer, uint32_t length, uint16_t,
                                     uint32_t)
    : OpcodeTgoDpParams(opcode, MailboxWords(mailbox).w, buffer, length) {
    buildFrame();
}

void DriverTgoDPParams::buildFrame() {
    // The driver's own requests leave the entry count to the transport.
    writeCommandFrame(0);
}

// The requested length plays no part: 0xF0010300 always has 1536. getCopyLength then caps the copy
// at what the caller asked for, unless the caller asked for 0.
uint32_t DriverTgoDPParams::getDataLength() const { return driverDataLength(getOpcode()); }

uint16_t DriverTgoDPParams::getDirectionFlags() const { return driverDirectionFlags(getOpcode()); }

// Keeps the opcode's upper half, so 0xF0010300 gives 0xF0010000.
uint32_t DriverTgoDPParams::getControlWord() const { return getOpcode() & 0xFFFF0000u; }

// Members are initialised in declaration order, so the clamped cdbLength_ is ready before the
// body's memcpy uses it. cdb_() zeroes the array, so bytes past cdbLength_, or all of them when
// cdb is null, reach the frame as zero. Direction 2 gives flags (2 << 3) | 1 = 0x11.
DcdbTgoDpParams::DcdbTgoDpParams(uint8_t frameCommand, uint8_t targetId, uint8_t lun, uint8_t cdbLength,
                                 const uint8_t* cdb, uint32_t dataLength, void* dataBuffer, uint8_t direction,
                                 uint8_t senseLength, void* senseBuffer, uint16_t extraValue, uint32_t controlWord)
    : TgoDpParams(frameCommand, dataBuffer, dataLength), targetId_(targetId), lun_(lun),
      // The driver's sense area holds 32 bytes; a longer request would let it write past it.
      senseLength_(senseLength > 32 ? 32 : senseLength), senseBuffer_(senseBuffer), dataLength_(dataLength),
      directionFlags_(static_cast<uint16_t>(((direction & 3) << 3) | 1)),
      cdbLength_(cdbLength > kCdbSize ? kCdbSize : cdbLength), cdb_(), extraValue_(extraValue),
      controlWord_(controlWord) {
    if (cdb)
        memcpy(cdb_, cdb, cdbLength_);
    buildFrame();
}

// Writes all kCdbSize command bytes, not just cdbLength_ of them, with a timeout of 30 and one
// data entry over the caller's buffer and length.
void DcdbTgoDpParams::buildFrame() {
    TgoFrame* frame = getFrame();
    frame->set8(kFrameCommand, static_cast<uint8_t>(getFrameCommand()));
    frame->set8(kFrameSenseLength, senseLength_);
    frame->set8(kFrameStatus, 0xFF);
    frame->set8(kFrameScsiStatus, 0);
    frame->set8(kFrameTargetId, targetId_);
    frame->set8(kFrameLun, lun_);
    frame->set8(kFrameCdbLength, cdbLength_);
    frame->set8(kFrameSgeCount, 1);
    frame->set32(kFrameContext, addressOf(frame->getBuffer()));
    frame->set16(kFrameFlags, directionFlags_);
    frame->set16(kFrameTimeout, 30);
    frame->set32(kFrameDataLength, dataLength_);
    frame->set32(kDcdbSenseAddress, addressOf(senseBuffer_));
    for (size_t i = 0; i < kCdbSize; ++i)
        frame->set8(kDcdbCdb + i, cdb_[i]);
    frame->set32(kDcdbSgeAddress, addressOf(getDataBuffer()));
    frame->set32(kDcdbSgeLength, dataLength_);
}

StpTgoDpParams::StpTgoDpParams(void* buffer, uint32_t length) : TgoDpParams(kFrameStp, buffer, length) { buildFrame(); }

// Only the command and status bytes are set; this sets no other frame field.
void StpTgoDpParams::buildFrame() {
    getFrame()->set8(kFrameCommand, kFrameStp);
    getFrame()->set8(kFrameStatus, 0xFF);
}
