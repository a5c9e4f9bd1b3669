#ifndef NORVCLI_CONTROLLER_DPPARAMS_H
#define NORVCLI_CONTROLLER_DPPARAMS_H

// One firmware request each. The caller builds the object, sends it with
// Controller::sendCommand, reads the answer from its own buffer and destroys the object. A send
// never changes the object: its frame and mailbox keep what the constructor put there.

#include "TgoFrame.h"

#include <stdint.h>

class ControllerId;

// The transport that carries a request.
enum DpKind {
    kKindDcmd = 0,
    kKindDcdb = 1,
    kKindDriver = 2,
    kKindStp = 3,
    kKindPellanoxIr2 = 4,
};

class DpParams {
public:
    explicit DpParams(void* dataBuffer) : dataBuffer_(dataBuffer), controllerId_(nullptr) {}
    virtual int getKind() const = 0;
    virtual ~DpParams() = 0;

    void* getDataBuffer() const { return dataBuffer_; }
    ControllerId* getControllerId() const { return controllerId_; }
    void setControllerId(ControllerId* id) { controllerId_ = id; }

private:
    void* dataBuffer_;
    ControllerId* controllerId_;
};

// The requests that travel as a firmware frame through the driver.
class TgoDpParams : public DpParams {
public:
    TgoDpParams(uint8_t frameCommand, void* dataBuffer, uint32_t requestedLength);
    ~TgoDpParams() override;

    virtual uint32_t getFrameCommand() const { return frameCommand_; }
    virtual void buildFrame() = 0;
    virtual uint32_t getDataLength() const = 0;
    virtual uint16_t getDirectionFlags() const = 0;
    virtual uint32_t getControlWord() const = 0;
    virtual uint16_t getExtraValue() const = 0;

    TgoFrame* getFrame() const { return frame_; }
    // What the caller's buffer holds: no copy into or out of it goes further, whatever the opcode
    // tables say. A caller that asks for 0 takes the opcode's own length (when it has one).
    uint32_t getRequestedLength() const { return requestedLength_; }
    uint32_t getCopyLength() const;

private:
    TgoDpParams(const TgoDpParams&);
    TgoDpParams& operator=(const TgoDpParams&);

    uint32_t frameCommand_;
    TgoFrame* frame_;
    uint32_t requestedLength_;
};

// The twelve mailbox bytes of a firmware management command, filled byte by byte.
struct DcmdMailbox {
    uint8_t b[12];
};

// Requests named by a 32-bit opcode with twelve mailbox bytes. The mailbox queries answer what
// the constructor was given, never a reply.
class OpcodeTgoDpParams : public TgoDpParams {
public:
    OpcodeTgoDpParams(uint32_t opcode, const uint32_t mbox[3], void* buffer, uint32_t length)
        : TgoDpParams(kFrameDcmd, buffer, length), opcode_(opcode), mbox_{mbox[0], mbox[1], mbox[2]} {}

    uint32_t getOpcode() const { return opcode_; }
    uint32_t getMailboxWord0() const { return mbox_[0]; }
    uint32_t getMailboxWord1() const { return mbox_[1]; }
    uint32_t getMailboxWord2() const { return mbox_[2]; }

protected:
    // The frame layout both share.
    void writeCommandFrame(uint8_t sgeCount);

private:
    uint32_t opcode_;
    uint32_t mbox_[3];
};

// A firmware management command.
class DcmdTgoDpParams : public OpcodeTgoDpParams {
public:
    DcmdTgoDpParams(uint32_t opcode, uint32_t mbox0, uint32_t mbox1, uint32_t mbox2, void* buffer, uint32_t length,
                    uint16_t extraValue = 0, uint32_t controlWord = 0);
    DcmdTgoDpParams(uint32_t opcode, DcmdMailbox mailbox, void* buffer, uint32_t length, uint16_t extraValue = 0,
                    uint32_t controlWord = 0);

    int getKind() const override { return kKindDcmd; }
    void buildFrame() override;
    uint32_t getDataLength() const override;
    uint16_t getDirectionFlags() const override;
    uint32_t getControlWord() const override { return controlWord_; }
    uint16_t getExtraValue() const override { return extraValue_; }

private:
    uint16_t extraValue_;
    uint32_t controlWord_;
};

// A private firmware management command: its own length and direction table. The frame keeps the
// general table's direction flags (it is built while the object is still a plain command) but
// carries the private length; the transport copies by the private direction.
class DcmdTgoDpPrvParams : public DcmdTgoDpParams {
public:
    DcmdTgoDpPrvParams(uint32_t opcode, uint32_t mbox0, uint32_t mbox1, uint32_t mbox2, void* buffer, uint32_t length,
                       uint16_t extraValue = 0, uint32_t controlWord = 0);
    DcmdTgoDpPrvParams(uint32_t opcode, DcmdMailbox mailbox, void* buffer, uint32_t length, uint16_t extraValue = 0,
                       uint32_t controlWord = 0);

    uint32_t getDataLength() const override;
    uint16_t getDirectionFlags() const override;

private:
    void writePrivateLength();
};

// A request to the kernel driver itself (opcodes 0xF0xxxxxx).
class DriverTgoDPParams : public OpcodeTgoDpParams {
public:
    DriverTgoDPParams(uint32_t opcode, uint32_t mbox0, uint32_t mbox1, uint32_t mbox2, void* buffer, uint32_t length,
                      uint16_t extraValue = 0, uint32_t controlWord = 0);
    DriverTgoDPParams(uint32_t opcode, DcmdMailbox mailbox, void* buffer, uint32_t length, uint16_t extraValue = 0,
                      uint32_t controlWord = 0);

    int getKind() const override { return kKindDriver; }
    void buildFrame() override;
    uint32_t getDataLength() const override;
    uint16_t getDirectionFlags() const override;
    uint32_t getControlWord() const override;
    uint16_t getExtraValue() const override { return 180; }
};

// A SCSI pass-through to a logical (frame command 3) or physical (4) drive.
class DcdbTgoDpParams : public TgoDpParams {
public:
    // direction: 0 none, 1 to the device, 2 from the device, 3 both (low two bits only).
    DcdbTgoDpParams(uint8_t frameCommand, uint8_t targetId, uint8_t lun, uint8_t cdbLength, const uint8_t* cdb,
                    uint32_t dataLength, void* dataBuffer, uint8_t direction, uint8_t senseLength, void* senseBuffer,
                    uint16_t extraValue = 0, uint32_t controlWord = 0);

    int getKind() const override { return kKindDcdb; }
    void buildFrame() override;
    uint32_t getDataLength() const override { return dataLength_; }
    uint16_t getDirectionFlags() const override { return directionFlags_; }
    uint32_t getControlWord() const override { return controlWord_; }
    uint16_t getExtraValue() const override { return extraValue_; }

    uint8_t getCdbLength() const { return cdbLength_; }
    uint8_t getSenseLength() const { return senseLength_; }

private:
    uint8_t targetId_;
    uint8_t lun_;
    uint8_t senseLength_;
    void* senseBuffer_;
    uint32_t dataLength_;
    uint16_t directionFlags_;
    uint8_t cdbLength_;
    uint8_t cdb_[kCdbSize];
    uint16_t extraValue_;
    uint32_t controlWord_;
};

// A SATA pass-through: the kind exists for the transport's table; nothing builds one.
class StpTgoDpParams : public TgoDpParams {
public:
    StpTgoDpParams(void* buffer, uint32_t length);
    int getKind() const override { return kKindStp; }
    void buildFrame() override;
    uint32_t getDataLength() const override { return getRequestedLength(); }
    uint16_t getDirectionFlags() const override { return 0x0001; }
    uint32_t getControlWord() const override { return 0; }
    uint16_t getExtraValue() const override { return 0; }
};

// One command record of the closed storage library over the caller's DATA buffer (LENGTH bytes,
// which the library fills or reads); record and buffer stay the caller's. The transport writes
// the record's data length and address.
class PellanoxIr2DpParams : public DpParams {
public:
    explicit PellanoxIr2DpParams(uint8_t* record, void* data = nullptr, uint32_t length = 0)
        : DpParams(data), record_(record), dataLength_(length) {}
    int getKind() const override { return kKindPellanoxIr2; }
    uint8_t* getRecord() const { return record_; }
    uint32_t getDataLength() const { return dataLength_; }

private:
    uint8_t* record_;
    uint32_t dataLength_;
};

#endif
