// -AdpAEC: the controller's advanced event capture, which records events into a buffer of 32 KB
// segments: start, stop, disable, capture mode, filter masks, the settings, and a copy of the
// captured segments into a file.
#include "raid/adapter/Adapter.h"
#include "CpController.h"
#include "CpMgmt/CmdPro/common/AdapterCpSupport.h"
#include "CpMgmt/CmdPro/common/CpKeys.h"
#include "CpMgmt/CmdPro/common/WalkFailure.h"
#include "CpMgmt/CommandProcessor.h"
#include "CpMgmt/CmdPro/common/DriveReport.h"
#include "raid/manager/RaidManager.h"
#include "controller/LeBytes.h"
#include "core/CtMessage.h"
#include "core/FirmwareStatusTexts.h"
#include "core/FileIO.h"
#include "CpMgmt/CmdPro/common/ReportFile.h"
#include "core/Logs.h"
#include "core/MessageCatalog.h"
#include "frontend/ParsedObjectsAdapter.h"
#include "frontend/TokenCodes.h"

#include <new>
#include <stdio.h>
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
    bool isReport(const ParsedObject& command) const override;
    int process(CpController* context, ParsedObject* command) override;

    static CommandProcessor* create(unsigned short key) { return createForAcceptedKey<AdAECCp>(key); }
    static ArrayList<unsigned short>* commandIds() { return newCodeList({TOKEN_ADPAEC}); }

private:
    int show(Adapter* adapter, uint8_t number);
    int get(Adapter* adapter, uint8_t number, const string& fileName);

    RaidManager* manager_;
};

CpRegistration<AdAECCp> gAdAECCpRegistration;

int notStopped() {
    CtMessage::print(MSG_TEXT, "Advanced Event Capture is not stopped.");
    CtMessage::print(MSG_NEWLINE);
    return -1;
}

// A control action's result: its line on success; otherwise the line that names the action the
// controller refused, the refusal described, and 1, the command's own code for a failed action.
int reportControl(uint8_t adapter, int status, const char* text, const char* action) {
    if (status != 0) {
        CtMessage::print(MSG_OPERATION_FAILED, adapter, action);
        return describedFailure(-1);
    }
    CtMessage::print(MSG_TEXT, text);
    return 0;
}

// The settings record, or the line that says it could not be read, the refusal described, and 1.
int readSettings(Adapter* adapter, uint8_t number, uint8_t* settings) {
    if (adapter->getAecSettings(settings) == 0)
        return 0;
    CtMessage::print(MSG_OPERATION_FAILED, number, "Advanced Event Capture settings read");
    return describedFailure(-1);
}

} // namespace

bool AdAECCp::isReport(const ParsedObject& command) const {
    const AdAECPo* po = dynamic_cast<const AdAECPo*>(&command);
    return po && (po->getSubCommand() == SubGet || po->getSubCommand() == SubShow);
}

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
    const int refreshed = refreshModel(manager_, adapterNumber);
    if (refreshed != 0)
        return refreshed;
    Adapter* adapter = nullptr;
    if (manager_->getAdapter(&adapter) != 0 || !adapter) {
        CtMessage::print(MSG_ADAPTER_UNREACHABLE, adapterNumber);
        return -1;
    }
    switch (po->getSubCommand()) {
        case SubStart:
            return reportControl(adapterNumber, adapter->startAec(static_cast<uint32_t>(po->getNumEvents())),
                                 "Advanced Event Capture is started.\n", "Advanced Event Capture start");
        case SubStop:
            return reportControl(adapterNumber, adapter->stopAec(), "Advanced Event Capture is stopped.\n",
                                 "Advanced Event Capture stop");
        case SubDisable:
            return reportControl(adapterNumber, adapter->disableAec(), "Advanced Event Capture is disabled.\n",
                                 "Advanced Event Capture disable");
        case SubMode:
            return reportControl(adapterNumber, adapter->setAecMode(po->getCaptureMode()),
                                 "Advanced Event Capture mode is set.\n", "Advanced Event Capture mode set");
        case SubGet: return get(adapter, adapterNumber, po->getFileName());
        case SubShow: return show(adapter, adapterNumber);
        case SubFilter:
            return reportControl(adapterNumber,
                                 adapter->setAecFilterMask(static_cast<uint32_t>(po->getFilterMask()), po->getGroup()),
                                 "Advanced Event Capture filter mask is set. \n", "Advanced Event Capture filter set");
        case SubClear:
            return reportControl(
                adapterNumber, adapter->clearAecFilterMask(static_cast<uint32_t>(po->getFilterMask()), po->getGroup()),
                "Advanced Event Capture mode filter mask is cleared. \n", "Advanced Event Capture filter clear");
        default: return 0;
    }
}

int AdAECCp::show(Adapter* adapter, uint8_t number) {
    uint8_t settings[aec::Size];
    const int status = readSettings(adapter, number, settings);
    if (status != 0)
        return status;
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

int AdAECCp::get(Adapter* adapter, uint8_t number, const string& fileName) {
    // The settings say how many segments there are: without them nothing is written, and an
    // existing file of that name is left alone.
    uint8_t settings[aec::Size];
    const int status = readSettings(adapter, number, settings);
    if (status != 0)
        return status;
    const uint32_t segments = u32At(settings, aec::Segments);
    // A running capture cannot be read: an earlier capture file is not truncated for nothing.
    if (settings[aec::Started])
        return notStopped();
    FileIO* io = FileIO::getInstance();
    FileHandle* file = io->open(fileName.c_str(), "wb");
    if (!file) {
        AppLog::logFailure("CpMgmt/CmdPro/AdAECCp", 139, string("cannot open file ") + fileName);
        CtMessage::print(reportfile::MsgOpenFailed, fileName.c_str());
        return -1;
    }
    uint8_t* segment = new (std::nothrow) uint8_t[kSegmentSize];
    if (!segment) {
        io->close(file);
        return -1;
    }
    int result = 0;
    // A segment the firmware could not read still takes its place in the file, so that the
    // segments after it keep theirs; the get then ends with the first such failure.
    WalkFailure unread;
    for (uint32_t index = 0; index < segments; ++index) {
        memset(segment, 0, kSegmentSize);
        int32_t length = 0;
        const int read = adapter->readAecData(segment, index, &length);
        if (read == kStatusCaptureRunning) {
            result = notStopped();
            break;
        }
        if (read != 0) {
            if (unread.result() == 0) {
                char action[64];
                snprintf(action, sizeof action, "Advanced Event Capture segment %u read", index);
                CtMessage::print(MSG_OPERATION_FAILED, number, action);
            }
            unread.first(refusalStatus(read));
        }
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
    if (unread.result() != 0)
        return unread.result();
    CtMessage::print(MSG_TEXT, "Events are captured in the file ");
    CtMessage::print(MSG_TEXT, fileName.c_str());
    CtMessage::print(MSG_NEWLINE);
    return 0;
}
