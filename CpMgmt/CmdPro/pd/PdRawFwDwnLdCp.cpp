// -PdFwDownload: writes a firmware image into drives. The controller is told first (the prepare
// request, retried while another download keeps it busy); then the image goes to the drive as
// SCSI WRITE BUFFER chunks (SAS drives and SAS-SATA bridges) or ATA DOWNLOAD MICROCODE blocks
// (SATA drives), or whole in one WRITE BUFFER mode 5.
#include "CommandProcessor.h"
#include "CpController.h"
#include "CpMgmt/CmdPro/common/DriveReport.h"
#include "CpMgmt/CmdPro/common/WalkFailure.h"
#include "controller/Opcodes.h"
#include "raid/pd/PhysicalDevice.h"
#include "raid/manager/RaidManager.h"
#include "controller/Controller.h"
#include "controller/DpParams.h"
#include "controller/LeBytes.h"
#include "controller/TgoDataProvider.h"
#include "core/CtMessage.h"
#include "core/FileIO.h"
#include "CpMgmt/CmdPro/common/ReportFile.h"
#include "core/MessageCatalog.h"
#include "core/EnclSlotId.h"
#include "frontend/ParsedObjectsPd.h"
#include "frontend/TokenCodes.h"
#include "controller/HostFacts.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

enum : unsigned int {
    MsgOpenFileFailed = reportfile::MsgOpenFailed,
    MsgNotBridge = 0x33409,
    MsgNotAllowed = 0x33602,
    MsgDownloadFailed = 0x33605,
};

// Prepare request data (40 bytes).
namespace prep {
enum : uint32_t { Size = 40, Transfers = 0x00, ImageSize = 0x04 };
}
const uint32_t kControllerInfoSize = 2048;

// WRITE BUFFER (10) and ATA PASS-THROUGH (12) command blocks.
namespace wb {
enum : uint8_t {
    Length = 10,
    Opcode = 0x3B,
    ModeChunk = 0x07,
    ModeDeferred = 0x0E,
    ModeActivate = 0x0F,
    ModeWhole = 0x05
};
enum : size_t { Mode = 1, BufferId = 2, Offset = 3, TransferLength = 6 };
} // namespace wb
namespace ata {
enum : uint8_t {
    Length = 12,
    Opcode = 0xA1,
    PioDataOut = 0x0A,
    LengthInBlocks = 0x06,
    SubcommandOffsets = 0x07,
    Device = 0xA0,
    DownloadMicrocode = 0x92
};
enum : size_t { Protocol = 1, Flags = 2, Features = 3, CountLow = 4, CountHigh = 5, DeviceByte = 8, Command = 9 };
const uint32_t kBlock = 512;
} // namespace ata

const uint32_t kChunk = 32768;
// The prepare request counts transfers in one byte and the CDB carries offsets and lengths in
// three: a larger image would reach the drive cut, so it is refused before anything is sent.
const uint32_t kMaxTransfers = 0xFF;
const uint32_t kMaxWholeImage = 0xFFFFFF;
const int kPrepareAttempts = 7;
const uint8_t kDirectionToDevice = 1;
const uint8_t kSenseLength = 32;
const uint8_t kInterfaceSata = 3;
const uint8_t kPassThroughFrame = 4;
const int kModeWholeImage = 5, kModeChunked = 7;

enum : int {
    PrepareOk = 0,
    PrepareMultiple = 1,
    PrepareInvalid = 3,
    PrepareNoDevice = 12,
    PrepareNoMemory = 32,
    PrepareBusy = 50,
    PrepareArray = 64,
};

// The bridge image types by the four characters at the first '.' of the name as typed.
struct BridgeImage {
    const char* lower;
    const char* upper;
    uint8_t type;
};
const BridgeImage kBridgeImages[] = {
    {".dfw", ".DFW", 1},
    {".dab", ".DAB", 239},
    {".dao", ".DAO", 3},
    {".dpk", ".DPK", 10},
};

// What one drive's download needs to know.
struct Download {
    CpController* context;
    uint8_t adapter;
    uint16_t deviceId;
    std::string fileName;
    uint8_t bridge;
    uint8_t interface;
    uint8_t deferred;
};

int bridgeFwImageType(uint8_t* type, const std::string& fileName) {
    const char* name = fileName.c_str();
    const char* dot = strchr(name, '.');
    const char* extension = dot ? dot : name;
    for (const BridgeImage& image : kBridgeImages) {
        if (strncmp(extension, image.lower, 4) == 0 || strncmp(extension, image.upper, 4) == 0) {
            *type = image.type;
            return 0;
        }
    }
    CtMessage::print(MSG_TEXT, "Invalid firmware type for Quel device -- valid Quel firmware required\n");
    return -1;
}

int getFileSize(const std::string& fileName, uint32_t* size) {
    FileIO* io = FileIO::getInstance();
    FileHandle* file = io->open(fileName.c_str(), "rb");
    if (!file)
        return -1;
    int32_t end = -1;
    if (io->seek(file, 0, SEEK_END) == 0)
        end = io->tell(file);
    io->close(file);
    if (end < 0)
        return -1;
    *size = static_cast<uint32_t>(end);
    return 0;
}

// An image file that opened but is not sent, and why.
void refuseImage(const std::string& fileName, const char* reason) {
    CtMessage::print(MSG_TEXT, ("ERROR: File " + fileName + " " + reason + ".\n").c_str());
}

// The size of an image worth sending, or -1 after the message that says why there is none. An
// empty image would still be announced to the drive and followed by an empty transfer.
int imageSize(const std::string& fileName, uint32_t* size) {
    if (getFileSize(fileName, size) != 0) {
        CtMessage::print(MsgOpenFileFailed, fileName.c_str());
        return -1;
    }
    if (*size == 0) {
        refuseImage(fileName, "is empty");
        return -1;
    }
    return 0;
}

// The image size and the number of transfers the prepare request announces; -1 after its message
// when the file cannot be read or the image does not fit the request and command blocks.
int countChunks(const std::string& fileName, uint32_t* size, uint32_t* transfers, uint8_t mode, uint8_t deferred) {
    if (imageSize(fileName, size) != 0)
        return -1;
    if (mode == kModeWholeImage)
        *transfers = 1;
    else
        *transfers = *size / kChunk + (*size % kChunk != 0 ? 1 : 0) + (deferred ? 1 : 0);
    if (*size > kMaxWholeImage || *transfers > kMaxTransfers) {
        refuseImage(fileName, "is too large to download");
        return -1;
    }
    return 0;
}

int checkDataProvider(uint8_t adapter) {
    if (LinuxTgoDataProvider::getInstance())
        return 0;
    CtMessage::print(MSG_NO_TGO, adapter);
    return -1;
}

int prepareDriveFwDownload(const Download& d, uint8_t mode) {
    uint32_t size = 0, transfers = 0;
    if (countChunks(d.fileName, &size, &transfers, mode, d.deferred) != 0)
        return -1;
    Controller* controller = d.context->getController();
    int status = PrepareBusy;
    for (int attempt = 0; attempt < kPrepareAttempts && status == PrepareBusy; ++attempt) {
        if (checkDataProvider(d.adapter) != 0 || !controller)
            return -1;
        uint8_t data[prep::Size] = {};
        putU8(data, prep::Transfers, static_cast<uint8_t>(transfers));
        putU32(data, prep::ImageSize, size);
        status = controller->sendDcmd(opcode::PdPrepareDownload, d.deviceId, 0, 0, data, sizeof data);
        switch (status) {
            case PrepareOk: break;
            case PrepareBusy:
                CtMessage::print(MSG_TEXT, "\nMicroCode Update is already in progress. Please wait...");
                shellSleep(30);
                break;
            case PrepareMultiple:
                CtMessage::print(MSG_TEXT, "\nFw doesnt support microcode update to multiple PDs\n");
                return status;
            case PrepareInvalid:
                CtMessage::print(MSG_TEXT, "\nOne or more input Parameters is invalid\n");
                return status;
            case PrepareNoDevice: CtMessage::print(MSG_TEXT, "\ninvalid device ID\n"); return status;
            case PrepareNoMemory:
                CtMessage::print(MSG_TEXT, "\nFW can't allocate sufficient memory - try again later\n");
                return status;
            case PrepareArray:
                CtMessage::print(MSG_TEXT, "\nOnly one PD can be updated within an array, at one time\n");
                return status;
            default:
                CtMessage::print(MSG_TEXT, "\nExecution of NR_DCMD_CTRL_PD_FW_DOWNLOAD_PREPARE command failed\n ");
                return -1;
        }
    }
    if (status == PrepareBusy)
        CtMessage::print(MSG_TEXT, "\nMicroCode Update is already in progress. try again later");
    CtMessage::print(MSG_NEWLINE);
    return status;
}

int refreshControllerInfo(const Download& d) {
    if (checkDataProvider(d.adapter) != 0)
        return -1;
    Controller* controller = d.context->getController();
    if (!controller)
        return -1;
    std::vector<uint8_t> info(kControllerInfoSize, 0);
    int status = controller->sendDcmd(opcode::ControllerInfo, 0, 0, 0, info.data(), kControllerInfoSize);
    if (status != 0)
        CtMessage::print(MSG_OPERATION_FAILED, d.adapter, "Get Controller Info command failed");
    return status;
}

int sendFwChunk(const Download& d, const uint8_t* cdb, uint8_t cdbLength, uint32_t length, void* data) {
    if (checkDataProvider(d.adapter) != 0)
        return -1;
    Controller* controller = d.context->getController();
    if (!controller)
        return -1;
    // Straight to the terminal: this line is neither paged nor kept in the output log.
    printf("Flashing firmware image size 0x%x (0x%x 0x%x 0x%x). Please wait...\n", length, cdb[6], cdb[7], cdb[8]);
    fflush(stdout);
    uint8_t sense[kSenseLength] = {};
    return controller->sendPassThrough(kPassThroughFrame, static_cast<uint8_t>(d.deviceId & 0xFF), cdb, cdbLength, data,
                                       length, kDirectionToDevice, sense, kSenseLength);
}

void put24(uint8_t* cdb, size_t at, uint32_t value) {
    cdb[at] = static_cast<uint8_t>(value >> 16);
    cdb[at + 1] = static_cast<uint8_t>(value >> 8);
    cdb[at + 2] = static_cast<uint8_t>(value);
}

// The ATA form counts whole blocks: a partial last block is sent zero-padded. The byte length
// to send is returned.
uint32_t fillAtaCdb(uint8_t* cdb, uint32_t length) {
    uint32_t blocks = (length + ata::kBlock - 1) / ata::kBlock;
    cdb[0] = ata::Opcode;
    cdb[ata::Protocol] = ata::PioDataOut;
    cdb[ata::Flags] = ata::LengthInBlocks;
    cdb[ata::Features] = ata::SubcommandOffsets;
    cdb[ata::CountLow] = static_cast<uint8_t>(blocks);
    cdb[ata::CountHigh] = static_cast<uint8_t>(blocks >> 8);
    cdb[ata::DeviceByte] = ata::Device;
    cdb[ata::Command] = ata::DownloadMicrocode;
    return blocks * ata::kBlock;
}

// The command block of a transfer of *LENGTH bytes at OFFSET (WRITE BUFFER in MODE with
// BUFFERID, or the ATA form for a SATA drive, which may widen *LENGTH to whole blocks); its length.
uint8_t fillTransferCdb(uint8_t* cdb, const Download& d, uint8_t mode, uint8_t bufferId, uint32_t offset,
                        uint32_t* length) {
    if (d.interface == kInterfaceSata) {
        *length = fillAtaCdb(cdb, *length);
        return ata::Length;
    }
    cdb[0] = wb::Opcode;
    cdb[wb::Mode] = mode;
    cdb[wb::BufferId] = bufferId;
    put24(cdb, wb::Offset, offset);
    put24(cdb, wb::TransferLength, *length);
    return wb::Length;
}

// Reads exactly LENGTH bytes; a file that yields fewer (it changed, or cannot be read) fails.
bool readExactly(FileHandle* file, uint8_t* buffer, uint32_t length) {
    if (length == 0)
        return true;
    return FileIO::getInstance()->read(buffer, 1, length, file) == static_cast<int>(length);
}

// Result of one way of sending: the status, and whether the failure was found here (the file)
// rather than answered by the drive, in which case nothing more is sent.
struct SendResult {
    int status;
    bool local;
};

SendResult openImage(const Download& d, uint32_t* size, FileHandle** file) {
    FileIO* io = FileIO::getInstance();
    if (imageSize(d.fileName, size) != 0)
        return {-1, true};
    *file = io->open(d.fileName.c_str(), "rb");
    if (!*file) {
        CtMessage::print(MsgOpenFileFailed, d.fileName.c_str());
        return {-1, true};
    }
    return {0, false};
}

SendResult downloadFwChunked(const Download& d) {
    uint32_t size = 0;
    FileHandle* file = nullptr;
    SendResult result = openImage(d, &size, &file);
    if (result.status != 0)
        return result;
    FileIO* io = FileIO::getInstance();
    uint8_t bufferId = 0;
    if (d.bridge && d.interface != kInterfaceSata && !d.deferred && bridgeFwImageType(&bufferId, d.fileName) != 0) {
        io->close(file);
        return {-1, true};
    }
    std::vector<uint8_t> buffer(kChunk, 0);
    uint32_t offset = 0;
    do {
        const uint32_t asked = size - offset < kChunk ? size - offset : kChunk;
        std::fill(buffer.begin(), buffer.end(), 0);
        if (!readExactly(file, buffer.data(), asked)) {
            io->close(file);
            refuseImage(d.fileName, "could not be read whole");
            return {-1, true};
        }
        uint8_t cdb[ata::Length] = {};
        uint32_t length = asked;
        const uint8_t cdbLength = fillTransferCdb(cdb, d, d.deferred ? wb::ModeDeferred : wb::ModeChunk, bufferId,
                                                  offset, &length);
        result.status = sendFwChunk(d, cdb, cdbLength, length, buffer.data());
        if (result.status != 0) {
            io->close(file);
            return result;
        }
        offset += asked;
    } while (offset < size);
    io->close(file);
    if (d.deferred && d.interface != kInterfaceSata) {
        uint8_t cdb[ata::Length] = {};
        cdb[0] = wb::Opcode;
        cdb[wb::Mode] = wb::ModeActivate;
        result.status = sendFwChunk(d, cdb, wb::Length, 0, nullptr);
    }
    return result;
}

SendResult downloadFwWhole(const Download& d) {
    uint32_t size = 0;
    FileHandle* file = nullptr;
    SendResult result = openImage(d, &size, &file);
    if (result.status != 0)
        return result;
    FileIO* io = FileIO::getInstance();
    if (size > kMaxWholeImage) {
        io->close(file);
        refuseImage(d.fileName, "is too large to download");
        return {-1, true};
    }
    std::vector<uint8_t> image((size + ata::kBlock - 1) / ata::kBlock * ata::kBlock + 1, 0);
    bool whole = readExactly(file, image.data(), size);
    io->close(file);
    if (!whole) {
        refuseImage(d.fileName, "could not be read whole");
        return {-1, true};
    }
    uint8_t cdb[ata::Length] = {};
    uint32_t length = size;
    const uint8_t cdbLength = fillTransferCdb(cdb, d, wb::ModeWhole, 0, 0, &length);
    result.status = sendFwChunk(d, cdb, cdbLength, length, image.data());
    return result;
}

class PdRawFwDwnLdCp : public CommandProcessor {
public:
    int process(CpController* context, ParsedObject* command) override {
        PdFwDownloadPo* download = dynamic_cast<PdFwDownloadPo*>(command);
        if (!download)
            return -1;
        return downloadDriveFirmware(context, download);
    }

    static CommandProcessor* create(unsigned short key) { return key == 0 ? new PdRawFwDwnLdCp() : nullptr; }
    static ArrayList<unsigned short>* commandIds() { return newCodeList({TOKEN_PDFWDOWNLOAD}); }

private:
    static int downloadDriveFirmware(CpController* context, PdFwDownloadPo* po) {
        const uint8_t adapterNumber = adapterNumberOf(context);
        RaidManager* manager = raidManagerOf(context, adapterNumber);
        if (!manager)
            return -1;
        // The model the command context has just refreshed: refreshed again, a read that failed the
        // first time would pass unseen behind the second.
        Adapter* adapter = nullptr;
        if (manager->getAdapter(&adapter) != 0 || !adapter) {
            CtMessage::print(MSG_ADAPTER_UNREACHABLE, adapterNumber);
            return -1;
        }
        Download d{context, adapterNumber, 0, po->getFileName().c_str(), 0, 0, po->isForceActivate()};
        ArrayList<EnclSlotId*>* drives = po->getPhysDrvList();
        // A drive that is not there is named and the others are still written; the command ends
        // with its first failure, so that a later download does not pass the run off as done.
        WalkFailure failure;
        for (unsigned char i = 0; drives && i < drives->getCount(); ++i) {
            uint16_t enclosure = drives->get(i)->getEnclosureId();
            const uint8_t slot = drives->get(i)->getSlot();
            uint8_t mode = static_cast<uint8_t>(po->getMode());
            char enclosureText[8];
            if (po->isEncdevIdList()) {
                // Named by device id: nothing is looked up or checked, and the chunked form is used.
                d.deviceId = enclosure;
                d.bridge = 0;
                d.interface = 0;
                mode = kModeChunked;
                snprintf(enclosureText, sizeof enclosureText, "%d", enclosure);
            } else {
                int status = resolveEnclosureId(context, &enclosure);
                if (status != 0) {
                    failure.first(status);
                    return failure.result();
                }
                PhysicalDevice* drive = nullptr;
                status = lookUpDrive(manager, adapterNumber, enclosure, slot, &drive);
                if (status != 0) {
                    failure.first(status);
                    continue;
                }
                snprintf(enclosureText, sizeof enclosureText, "%s", formatEnclosureId(enclosure));
                if (!drive) {
                    CtMessage::print(MSG_DRIVE_NOT_FOUND, adapterNumber, enclosureText, slot);
                    failure.first(-1);
                    continue;
                }
                status = checkDrive(d, drive, po, adapterNumber, enclosureText, slot, &mode);
                if (status != 0) {
                    failure.first(status);
                    return failure.result();
                }
            }
            const uint8_t shownSlot = po->isEncdevIdList() ? 0 : slot;
            int status = prepareDriveFwDownload(d, mode);
            if (status != 0) {
                CtMessage::print(MsgDownloadFailed, enclosureText, shownSlot, adapterNumber);
                failure.first(status);
                return failure.result();
            }
            status = refreshControllerInfo(d);
            if (status != 0) {
                failure.first(status);
                return failure.result();
            }
            SendResult sent = {0, false};
            if (mode == kModeChunked)
                sent = downloadFwChunked(d);
            if (!d.deferred && !sent.local && (mode == kModeWholeImage || sent.status != 0))
                sent = downloadFwWhole(d);
            if (sent.status != 0) {
                // A refused transfer says nothing of its own; a local failure has said why already.
                if (!sent.local)
                    CtMessage::print(MsgDownloadFailed, enclosureText, shownSlot, adapterNumber);
                failure.first(sent.status);
                return failure.result();
            }
        }
        return failure.result();
    }

    // A read of the drive that failed: the drive is named and nothing is sent to it.
    static int unreadDrive(int status, uint8_t adapter, const char* enclosure, uint8_t slot) {
        CtMessage::print(MSG_DRIVE_UNREADABLE, adapter, enclosure, slot);
        return status;
    }

    // The checks of a drive named by enclosure and slot; fills in what its download needs.
    static int checkDrive(Download& d, PhysicalDevice* drive, PdFwDownloadPo* po, uint8_t adapter,
                          const char* enclosure, uint8_t slot, uint8_t* mode) {
        d.bridge = 0;
        if (po->isSataBridge()) {
            int status = drive->hasSasSataBridge(&d.bridge);
            if (status != 0)
                return unreadDrive(status, adapter, enclosure, slot);
            if (!d.bridge) {
                CtMessage::print(MsgNotBridge, adapter, enclosure, slot);
                return -1;
            }
            *mode = kModeChunked;
            uint8_t type = 0;
            if (bridgeFwImageType(&type, d.fileName) != 0)
                return -1;
        }
        // The facade answers 1 when the drive may be updated, also when the controller has no
        // per-drive answer to give.
        uint8_t allowed = 1;
        int status = drive->isFirmwareDownloadAllowed(&allowed);
        if (status != 0)
            return unreadDrive(status, adapter, enclosure, slot);
        if (!allowed) {
            CtMessage::print(MsgNotAllowed, enclosure, slot, adapter);
            return -1;
        }
        status = drive->getDeviceId(&d.deviceId);
        if (status == 0)
            status = drive->getPdType(&d.interface);
        return status != 0 ? unreadDrive(status, adapter, enclosure, slot) : 0;
    }
};

CpRegistration<PdRawFwDwnLdCp> gPdRawFwDwnLdCpRegistration;

} // namespace
