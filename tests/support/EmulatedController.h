#ifndef NORVCLI_TESTS_EMULATEDCONTROLLER_H
#define NORVCLI_TESTS_EMULATEDCONTROLLER_H

// One controller of an emulated host opened in-process, as discovery would open it, so that
// tests can run the RAID model and command processors against the emulated firmware directly.

#include "controller/Controller.h"
#include "controller/ControllerId.h"
#include "controller/DpParams.h"
#include "os/OsSeam.h"
#include "controller/TgoDataProvider.h"
#include "emulator/EmulatedHost.h"
#include "raid/manager/RaidManager.h"
#include "support/CliRun.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <memory>
#include <string>
#include <sys/sysmacros.h>

namespace clitest {

// Carries frames to the emulated driver of one seam.
class SeamProvider : public TgoDataProvider {
public:
    explicit SeamProvider(OsSeam& seam) : seam_(seam) {}
    int handleDcmd(TgoDpParams* p) override { return sendTgoFrame(seam_, p); }
    int handleDcdb(TgoDpParams* p) override { return sendTgoFrame(seam_, p); }
    int handleDriverCommand(TgoDpParams* p) override { return sendTgoFrame(seam_, p); }
    int handleStp(TgoDpParams* p) override { return sendTgoFrame(seam_, p); }

private:
    OsSeam& seam_;
};

// Carries frames to the emulated firmware and then changes one answer of OPCODE, its CALL-th,
// as a firmware whose records changed between two reads, or one that answers a wild count,
// would: WIDTH bytes at OFFSET become VALUE.
class AlteringProvider : public SeamProvider {
public:
    struct Change {
        uint32_t opcode;
        int call;
        uint32_t offset, width, value;
    };
    AlteringProvider(OsSeam& seam, const Change& change) : SeamProvider(seam), change_(change) {}
    int handleDcmd(TgoDpParams* p) override {
        int status = SeamProvider::handleDcmd(p);
        OpcodeTgoDpParams* op = dynamic_cast<OpcodeTgoDpParams*>(p);
        if (op && op->getOpcode() == change_.opcode && ++calls_ == change_.call &&
            change_.offset + change_.width <= op->getDataLength()) {
            uint8_t* data = static_cast<uint8_t*>(op->getDataBuffer());
            for (uint32_t i = 0; i < change_.width; ++i)
                data[change_.offset + i] = static_cast<uint8_t>(change_.value >> (8 * i));
        }
        return status;
    }

private:
    Change change_;
    int calls_ = 0;
};

// One controller of an emulated host, opened as discovery would.
class EmulatedController {
public:
    // MAKEPROVIDER, when given, makes the provider that carries the frames to the seam (a test's
    // own, to change what the firmware answers).
    explicit EmulatedController(const EmuHost& host, std::function<TgoDataProvider*(OsSeam&)> makeProvider = nullptr) {
        std::string error;
        seam_.reset(openEmulatedHost(host.stateFile().c_str(), error));
        EXPECT_NE(nullptr, seam_) << error;
        const char* node = "/dev/norvraid_sas_ioctl_node";
        seam_->makeCharNode(node, S_IFCHR | 0400, makedev(251, 0));
        int fd = seam_->openFd(node, O_RDONLY);
        EXPECT_GT(fd, 0);
        provider_.reset(makeProvider ? makeProvider(*seam_) : new SeamProvider(*seam_));
        id_.reset(new LinuxCtrlId(kDriverSas, fd, 0));
        controller_ = new KelSasHwrController(id_.get());
        controller_->addDataProvider(provider_.get());
    }
    ~EmulatedController() {
        RaidManager::releaseAll();
        controller_->release();
    }
    Controller* get() const { return controller_; }

private:
    std::unique_ptr<OsSeam> seam_;
    std::unique_ptr<TgoDataProvider> provider_;
    std::unique_ptr<LinuxCtrlId> id_;
    Controller* controller_;
};

} // namespace clitest

#endif
