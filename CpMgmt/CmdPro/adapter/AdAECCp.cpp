// -AdpAEC: the controller's advanced event capture, which records events into a buffer of 32 KB
// segments: start, stop, disable, capture mode, filter masks, the settings, and a copy of the
// captured segments into a file.
#include "raid/adapter/Adapter.h"
#include "CpController.h"
#include "CpMgmt/CmdPro/common/CpKeys.h"
#include "CpMgmt/CommandProcessor.h"
#include "CpMgmt/CmdPro/common/DriveReport.h"
#include "raid/manager/RaidManager.h"
#include "controller/LeBytes.h"
#include "core/CtMessage.h"
#include "core/FileIO.h"
#include "CpMgmt/CmdPro/common/ReportFile.h"
#include "core/Logs.h"
#include "core/MessageCatalog.h"
#include "frontend/ParsedObjectsAdapter.h"
#include "frontend/TokenCodes.h"

#include <new>
#include <string.h>

namespace {

const unsigned int MSG_WRITE_FAILED = reportfile::MsgWriteFailed, MSG_TO_CAPTURE = 0x37207, MSG_CAPTURED = 0x37208,
                   MSG_SEGMENTS = 0x37209, MSG_HOST_MASK = 0x3720a, MSG_FIRMWARE_MASK = 0x3720b, MSG_ENABLED = 0x3720d,
                   MSG_CAPTURE = 0x3720e, MSG_MODE = 0x3720f;

// Event-capture settings record (40 bytes).
namespace aec {
enum : uint32_t {
    Size = 40,
    Enabled = 0x00,
    Started = 0x01,
    Mode = 0x02,
    ToCapture = 0x04,
    Captured = 0x08,
    Segments = 0x0C,
    HostMask = 0x10,
    FirmwareMask = 0x14,
};
}
const uint32_t kSegmentSize = 32768;
// The firmware answers this while the capture runs: nothing can be read then.
const int kStatusCaptureRunning = 0x61;

enum : uint8_t {
    SubStart = 1,
    SubStop = 2,
    SubDisable = 3,
    SubMode = 4,
    SubGet = 5,
    SubShow = 6,
    SubFilter = 7,
    SubClear = 8
};

class AdAECCp : public CommandProcessor {
public:
    AdAECCp() : manager_(nullptr) {}
    int process(CpController* context, ParsedObject* command) override;

    static CommandProcessor* create(unsigned short key) { return createForAcceptedKey<AdAECCp>(key); }
    static ArrayList<unsigned short>* commandIds() { return newCodeList({TOKEN_ADPAEC}); }

private:
    int show(Adapter* adapter);
    int get(Adapter* adapter, const string& fileName);

    RaidManager* manager_;
};

CpRegistration<AdAECCp> gAdAECCpRegistration;

int notStopped() {
    CtMessage::print(MSG_TEXT, "Advanced Event Capture is not stopped.");
    CtMessage::print(MSG_NEWLINE);
    return -1;
}

// A control action's result: its line on success, -1 without a message otherwise.
int reportControl(int status, const char* text) {
    if (status != 0)
        return -1;
    CtMessage::print(MSG_TEXT, text);
    return 0;
}

} // namespace

int AdAECCp::process(CpController* context, ParsedObject* command) {
    const uint8_t adapterNumber = adapterNumberOf(context);
    AdAECPo* po = dynamic_cast<AdAECPo*>(command);
    if (!po) {
        CtMessage::print(MSG_CAST_FAILED, adapterNumber, "AdAECPo *");
        return -1;
    }
    manager_ = context ? RaidManager::getInstance(context->getController()) : nullptr;
    if (!manager_) {
        CtMessage::print(MSG_NO_RAID_MANAGER, adapterNumber);
        return -1;
    }
    manager_->refresh();
    Adapter* adapter = nullptr;
    if (manager_->getAdapter(&adapter) != 0 || !adapter) {
        CtMessage::print(MSG_ADAPTER_UNREACHABLE, adapterNumber);
        return -1;
    }
    switch (po->getSubCommand()) {
        case SubStart:
            return reportControl(adapter->startAec(static_cast<uint32_t>(po->getNumEvents())),
                                 "Advanced Event Capture is started.\n");
        case SubStop: return reportControl(adapter->stopAec(), "Advanced Event Capture is stopped.\n");
        case SubDisable: return reportControl(adapter->disableAec(), "Advanced Event Capture is disabled.\n");
        case SubMode:
            return reportControl(adapter->setAecMode(po->getCaptureMode()), "Advanced Event Capture mode is set.\n");
        case SubGet: return get(adapter, po->getFileName());
        case SubShow: return show(adapter);
        case SubFilter:
            return reportControl(adapter->setAecFilterMask(static_cast<uint32_t>(po->getFilterMask()), po->getGroup()),
                                 "Advanced Event Capture filter mask is set. \n");
        case SubClear:
            return reportControl(
                adapter->clearAecFilterMask(static_cast<uint32_t>(po->getFilterMask()), po->getGroup()),
                "Advanced Event Capture mode filter mask is cleared. \n");
        default: return 0;
    }
}

int AdAECCp::show(Adapter* adapter) {
    uint8_t settings[aec::Size];
    if (adapter->getAecSettings(settings) != 0)
        return -1;
    CtMessage::print(MSG_TEXT, "Advanced Event Capture Settings: \n\n");
    CtMessage::print(MSG_ENABLED, settings[aec::Enabled] ? "Yes" : "No");
    CtMessage::print(MSG_CAPTURE, settings[aec::Started] ? "Started" : "Stopped");
    CtMessage::print(MSG_MODE, settings[aec::Mode] ? "Full" : "Continuous");
    CtMessage::print(MSG_TO_CAPTURE, static_cast<int32_t>(u32At(settings, aec::ToCapture)));
    CtMessage::print(MSG_CAPTURED, static_cast<int32_t>(u32At(settings, aec::Captured)));
    CtMessage::print(MSG_SEGMENTS, static_cast<int32_t>(u32At(settings, aec::Segments)));
    CtMessage::print(MSG_HOST_MASK, static_cast<int32_t>(u32At(settings, aec::HostMask)));
    CtMessage::print(MSG_FIRMWARE_MASK, static_cast<int32_t>(u32At(settings, aec::FirmwareMask)));
    return 0;
}

int AdAECCp::get(Adapter* adapter, const string& fileName) {
    // The settings say how many segments there are: without them nothing is written, and an
    // existing file of that name is left alone.
    uint8_t settings[aec::Size];
    if (adapter->getAecSettings(settings) != 0)
        return -1;
    const uint32_t segments = u32At(settings, aec::Segments);
    // A running capture cannot be read: an earlier capture file is not truncated for nothing.
    if (settings[aec::Started])
        return notStopped();
    FileIO* io = FileIO::getInstance();
    FileHandle* file = io->open(fileName.c_str(), "wb");
    if (!file) {
        AppLog::logFailure("CpMgmt/CmdPro/AdAECCp", 139, string("cannot open file ") + fileName);
        return -1;
    }
    uint8_t* segment = new (std::nothrow) uint8_t[kSegmentSize];
    if (!segment) {
        io->close(file);
        return -1;
    }
    int result = 0;
    for (uint32_t index = 0; index < segments; ++index) {
        memset(segment, 0, kSegmentSize);
        int32_t length = 0;
        if (adapter->readAecData(segment, index, &length) == kStatusCaptureRunning) {
            result = notStopped();
            break;
        }
        // A segment the firmware could not read still takes its place in the file.
        if (io->write(segment, 1, kSegmentSize, file) != static_cast<int>(kSegmentSize)) {
            CtMessage::print(MSG_WRITE_FAILED);
            result = -1;
            break;
        }
    }
    delete[] segment;
    if (result != 0) {
        io->close(file);
        return result;
    }
    // The closing line names a file that holds every segment, so the close is checked first.
    if (!reportfile::closeWritten(file))
        return -1;
    CtMessage::print(MSG_TEXT, "Events are captured in the file ");
    CtMessage::print(MSG_TEXT, fileName.c_str());
    CtMessage::print(MSG_NEWLINE);
    return 0;
}
