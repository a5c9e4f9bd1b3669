#ifndef NORVCLI_CONTROLLER_TGODATAPROVIDER_H
#define NORVCLI_CONTROLLER_TGODATAPROVIDER_H

// The transports of frame-based requests (kinds 0 to 3), dispatched by kind through a table of
// handlers. LinuxTgoDataProvider carries them through the driver's ioctl.

#include "DataProvider.h"
#include "core/Functor.h"

#include <stdint.h>

class OsSeam;
class TgoDpParams;

class TgoDataProvider : public DataProvider {
public:
    TgoDataProvider();
    ~TgoDataProvider() override;

    // The handler's status: the firmware's status byte, or -1 when the request could not be sent
    // or no handler takes the kind. A failed driver call stays -1, so that the run ends with 1
    // and not with a status the firmware never gave.
    int execute(DpParams* params) override;
    bool supports(int kind) override;

    virtual int handleDcmd(TgoDpParams* params) = 0;
    virtual int handleDcdb(TgoDpParams* params) = 0;
    virtual int handleDriverCommand(TgoDpParams* params) = 0;
    virtual int handleStp(TgoDpParams* params) = 0;

    // The error holder that nothing reads; kept for the transport's interface.
    int getError() const { return error_; }
    void setError(int error) { error_ = error; }

private:
    typedef CBFunctor1wRet<TgoDpParams*, int> Handler;
    struct HandlerRow {
        uint16_t kind;
        Handler handler;
    };
    static const int kMaxHandlers = 32;

    void addHandler(uint16_t kind, const Handler& handler);
    int callDcmd(TgoDpParams* p) { return handleDcmd(p); }
    int callDcdb(TgoDpParams* p) { return handleDcdb(p); }
    int callDriver(TgoDpParams* p) { return handleDriverCommand(p); }
    int callStp(TgoDpParams* p) { return handleStp(p); }

    HandlerRow handlers_[kMaxHandlers];
    uint8_t handlerCount_;
    int error_;
};

class LinuxTgoDataProvider : public TgoDataProvider {
public:
    static LinuxTgoDataProvider* getInstance(uint8_t ignored = 255);

    int handleDcmd(TgoDpParams* params) override { return sendFrame(params); }
    int handleDcdb(TgoDpParams* params) override { return sendFrame(params); }
    int handleDriverCommand(TgoDpParams* params) override { return sendFrame(params); }
    int handleStp(TgoDpParams* params) override { return sendFrame(params); }

    // The firmware's status byte (0 = success), or -1 when the request could not be sent.
    int sendFrame(TgoDpParams* params);
};

// One frame through the driver ioctl of SEAM: staging, the ioctl packet, the last status and the
// copy back into the caller's buffer.
int sendTgoFrame(OsSeam& seam, TgoDpParams* params);

// The driver's ioctl packet.
enum DriverPacketField {
    kPacketHost = 0,
    kPacketSglOffset = 4,
    kPacketSgeCount = 8,
    kPacketSenseOffset = 12,
    kPacketSenseLength = 16,
    kPacketFrame = 20,
    kPacketSgl = 148,
};
const unsigned kPacketSize = 276;
const unsigned kPacketFrameAreaSize = 128;
const unsigned long kIoctlSasNode = 0xC1144D01UL;
const unsigned long kIoctlSwrNode = 0xC1145201UL;

#endif
