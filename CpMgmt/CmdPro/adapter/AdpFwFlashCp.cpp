// -AdpFwFlash: writes a controller firmware image into the controller's flash.
#include "CpMgmt/CmdPro/adapter/AdpFwFlashCp.h"

#include "CpMgmt/CmdPro/common/CpKeys.h"
#include "CpMgmt/CmdPro/common/DriveReport.h"
#include "CpMgmt/CpController.h"
#include "controller/Controller.h"
#include "controller/DpParams.h"
#include "controller/LeBytes.h"
#include "controller/Opcodes.h"
#include "core/CtMessage.h"
#include "core/FileIO.h"
#include "CpMgmt/CmdPro/common/ReportFile.h"
#include "core/Logs.h"
#include "core/MessageCatalog.h"
#include "core/TesError.h"
#include "frontend/ParsedObjectsAdapter.h"
#include "frontend/TokenCodes.h"
#include "raid/adapter/AdapterRecords.h"

#include <stdio.h>
#include <string.h>

namespace {

CpRegistration<AdpFwFlashCp> gAdpFwFlashCpRegistration;

// MsgOpenFileFailed reuses the report-file module's open message, so an unopenable image reads the
// same as an unopenable report file.
enum : unsigned int {
    MsgVendorDevice = 0x17,
    MsgOpenFileFailed = reportfile::MsgOpenFailed,
    MsgSizeInvalid = 0x31800,
    MsgImageInvalid = 0x31802,
    MsgSizeNotBlocks = 0x37328,
    MsgNoImageHeader = 0x37329,
    MsgSignatureMismatch = 0x3732a,
    MsgImageEmpty = 0x3732b,
    MsgNoControllerInfo = 0x31803,
    MsgFwVersionController = 0x31804,
    MsgFwVersionImage = 0x31805,
    MsgPackageController = 0x31806,
    MsgPackageImage = 0x31807,
    MsgImageOlder = 0x31808,
    MsgNoFlashMemory = 0x31809,
    MsgFlashBusy = 0x3180a,
    MsgOpenFailed = 0x3180b,
    MsgDownloadFailed = 0x3180c,
    MsgFlashing = 0x3180d,
    MsgFlashFailed = 0x3180e,
    MsgFlashCompleted = 0x3180f,
};

// Firmware statuses with a meaning of their own in the flash sequence.
const int kStatusNoMemory = 14;
const int kStatusFlashBusy = 15;
// Status of the ResetNow form of FlashWrite when the image cannot take effect at once; process
// then stops without closing the flash sequence.
const int kStatusOnlineNotNow = 0x69;

// Results of the image checks.
enum { kImageAccepted = 0, kImageInvalid = 1, kImageOlder = 2 };
// Exit code process returns for a bad file size or an invalid image; distinct from kImageInvalid,
// which is only checkImage's verdict.
const int kInvalidImageResult = 17;

// Battery design record: the cache-backup module's firmware version.
namespace design {
// The module version spans bytes 49 to 56 of the 64-byte design record and need not carry its own
// terminator; copyText adds one.
enum : uint32_t { Size = 64, ModuleVersion = 49, ModuleVersionWidth = 8 };
}

// Where a header may start inside a 64 KiB block, in the order they are tried.
const uint16_t kProbeOffsets[] = {0x0000, 0x0020, 0x2020, 0xFF80};

// The image signatures this tool knows; the controller names the one it takes.
const char kSignatures[16][5] = {
    "NVR0", "NVR1", "NVR2", "NVR3", "NVR4", "NVR5", "NVR6", "NVR7",
    "NVR8", "NVR9", "NVRA", "NVRB", "NVRC", "NVRD", "NVRE", "NVRF",
};

// Indexed by ComponentKind and matched as 4-byte words against a header's Name word, trailing
// space included ("APP "); entry 0 is never compared, since KindAny accepts any name.
const char kKindNames[7][5] = {"", "APP ", "BIOS", "BTBL", "CTLR", "PCLI", "ZEVC"};

// Both the file word and each candidate go through u32At, so the match is byte for byte whatever
// order u32At assembles them in.
bool isKnownSignature(uint32_t word) {
    for (const char* signature : kSignatures)
        if (u32At(signature, 0) == word)
            return true;
    return false;
}

// Reads exactly COUNT bytes at OFFSET; a short read is no read.
bool readAt(FileHandle* file, uint32_t offset, void* buffer, uint32_t count) {
    FileIO* io = FileIO::getInstance();
    // Offsets above the largest int32_t are refused before the seek, which takes a signed offset
    // and would otherwise see a negative one.
    if (offset > 0x7FFFFFFFu || io->seek(file, static_cast<int32_t>(offset), SEEK_SET) != 0)
        return false;
    // A read that ends early at the file's end counts as a failure, so callers never treat a
    // partial buffer as whole.
    return io->read(buffer, 1, count, file) == static_cast<int>(count);
}

// Length of the zero-terminated text at TEXT within LIMIT bytes; LIMIT when it has no end there.
uint32_t boundedLength(const uint8_t* text, uint32_t limit) {
    uint32_t n = 0;
    while (n < limit && text[n] != 0)
        ++n;
    return n;
}

// A version text of at most MaxTextLength characters, copied from the controller's record.
void copyText(char* target, const uint8_t* source, uint32_t width) {
    // TARGET must hold min(WIDTH, MaxTextLength) + 1 bytes; e.g. an 8-byte field with no zero
    // copies all 8 bytes and puts the terminator at index 8.
    uint32_t n = boundedLength(source, width);
    if (n > FLASH_HDR::MaxTextLength)
        n = FLASH_HDR::MaxTextLength;
    memcpy(target, source, n);
    target[n] = 0;
}

void printText(const char* text) { CtMessage::print(MSG_TEXT, text); }

} // namespace

// Header --------------------------------------------------------------------------------------

uint32_t FLASH_HDR::signature() const { return u32At(bytes, Signature); }
uint32_t FLASH_HDR::nameWord() const { return u32At(bytes, Name); }
uint32_t FLASH_HDR::componentSize() const { return u32At(bytes, ComponentSize); }
// Points into bytes at the stored offset; isSound has already found that offset and a terminator
// inside the header, and findHeader keeps only headers that pass it.
const char* FLASH_HDR::version() const { return reinterpret_cast<const char*>(bytes + u32At(bytes, VersionOffset)); }
bool FLASH_HDR::hasKeyBlock() const { return u32At(bytes, KeyBlockOffset) < componentSize(); }

bool FLASH_HDR::isSound() const {
    // A component of no bytes would have the walk find this same header again.
    if (componentSize() == 0)
        return false;
    const uint32_t versionAt = u32At(bytes, VersionOffset);
    // The version offset must land inside the 1084-byte header before anything is read there.
    if (versionAt >= Size)
        return false;
    const uint32_t versionLength = boundedLength(bytes + versionAt, Size - versionAt);
    // Reaching Size means no terminator inside the header: offset 1000 followed by 84 nonzero
    // bytes gives length 84, and 1084 >= Size refuses it.
    if (versionAt + versionLength >= Size || versionLength > MaxTextLength)
        return false;
    if (!hasKeyBlock())
        return true;
    const uint32_t blockAt = u32At(bytes, KeyBlockOffset);
    // The key block's length word must fit whole, and its length must leave the texts inside the
    // header: a block at 1000 allows at most 1084 - 4 - 1000 = 80 bytes.
    if (blockAt > Size - 4)
        return false;
    return u32At(bytes, blockAt) <= Size - 4 - blockAt;
}

// The texts follow the length word one after another; the scan ends at an empty text or where
// the next text would start past the block. A text that runs to the block's end has no value.
const char* FLASH_HDR::keyValue(const char* key) const {
    if (!hasKeyBlock())
        return nullptr;
    const uint32_t blockAt = u32At(bytes, KeyBlockOffset);
    // END stays within the header because isSound bounded the length word; keyValue relies on that
    // check having passed.
    const uint32_t end = blockAt + 4 + u32At(bytes, blockAt);
    const size_t keyLength = strlen(key);
    uint32_t at = blockAt + 4;
    while (at < end) {
        const uint8_t* text = bytes + at;
        const uint32_t length = boundedLength(text, end - at);
        if (length == 0 || length == end - at)
            return nullptr;
        // Requiring length > keyLength leaves room for the '='; key PACKAGE matches "PACKAGE=5.1"
        // and returns "5.1", but not "PACKAGEX=5.1".
        if (length > keyLength && memcmp(text, key, keyLength) == 0 && text[keyLength] == '=')
            return reinterpret_cast<const char*>(text + keyLength + 1);
        // Skips the text and its terminator to reach the next one.
        at += length + 1;
    }
    return nullptr;
}

// Image walk ----------------------------------------------------------------------------------

int AdpFwFlashCp::findHeader(FileHandle* file, uint32_t start, uint32_t remaining, int kind, FLASH_HDR** out) {
    *out = nullptr;
    // An unknown kind finds nothing: 0 with OUT null, exactly as when no header exists.
    if (kind < KindAny || kind > KindZevc)
        return 0;
    // Computed in 64 bits so that START + REMAINING near 4 GiB cannot wrap and end the walk early.
    const uint64_t end = static_cast<uint64_t>(start) + remaining;
    // In each 64 KiB block the first probe offset holding a known signature decides for the whole
    // block: a cut-short read or a header of another kind moves the search to the next block, not
    // to the next probe.
    for (uint64_t p = start; p < end; p += kBlockSize) {
        for (uint16_t probe : kProbeOffsets) {
            uint8_t word[4];
            // An unreadable or unknown word only moves on to the next probe offset of the same
            // block.
            if (!readAt(file, static_cast<uint32_t>(p + probe), word, sizeof word) || !isKnownSignature(u32At(word, 0)))
                continue;
            FLASH_HDR* header = new FLASH_HDR;
            if (!header)
                return 1;
            // A header cut short by the end of the file is not a header.
            if (!readAt(file, static_cast<uint32_t>(p + probe), header->bytes, FLASH_HDR::Size)) {
                delete header;
                break;
            }
            if (!header->isSound()) {
                delete header;
                // A damaged header ends the whole search with 1 instead of being skipped.
                return 1;
            }
            if (kind == KindAny || header->nameWord() == u32At(kKindNames[kind], 0)) {
                *out = header;
                return 0;
            }
            delete header;
            break;
        }
    }
    return 0;
}

int AdpFwFlashCp::buildHeaderList(FileHandle* file, int32_t size) {
    // Type 1 skips the block rule; any other type needs a whole number of 64 KiB blocks, so 196608
    // (3 blocks) passes and 200000 fails.
    if (fwType_ != 1 && (size < 0 || size % kBlockSize != 0))
        return 1;
    // The list is created once and kept: a second call appends to the headers already there.
    if (!headers_)
        headers_ = new ArrayList<FLASH_HDR*>(4);
    // A negative size still fails here for type 1, which the block rule let through.
    if (!headers_ || size < 0)
        return 1;
    const uint32_t total = static_cast<uint32_t>(size);
    uint32_t sum = 0;
    uint32_t remaining = total;
    while (sum < total) {
        FLASH_HDR* header = nullptr;
        if (findHeader(file, sum, remaining, KindAny, &header) != 0)
            return 1;
        if (!header)
            break;
        // The list holds 255 headers; an image that claims more is not one this tool can check.
        if (!headers_->add(header)) {
            delete header;
            return 1;
        }
        // Each component's size gives the next search start: total 196608 and a first component of
        // 65536 start the second search at 65536 over the remaining 131072 bytes.
        const uint32_t step = header->componentSize();
        // A component that fills or overruns the rest of the file is the last one.
        if (step >= remaining)
            break;
        sum += step;
        remaining -= step;
    }
    // Fails only when not a single header was found; a walk that simply ran out keeps what it
    // collected.
    return headers_->getCount() == 0 ? 1 : 0;
}

// Digit runs are compared as numbers of 64 bits (a longer run counts as the largest), so a run
// of 40000 is newer than 1 whatever its width. When one text ends where the other goes on, the
// shorter one is the older.
int16_t AdpFwFlashCp::compareVersionStrings(const char* image, const char* controller) {
    char a[FLASH_HDR::MaxTextLength + 1];
    char b[FLASH_HDR::MaxTextLength + 1];
    // Both texts are cut to 127 characters in local copies, so the scan below always stops at a
    // terminator placed here.
    copyText(a, reinterpret_cast<const uint8_t*>(image), FLASH_HDR::MaxTextLength + 1);
    copyText(b, reinterpret_cast<const uint8_t*>(controller), FLASH_HDR::MaxTextLength + 1);
    size_t i = 0, j = 0;
    int16_t r = 0;
    for (;;) {
        uint64_t x = 0, y = 0;
        for (; a[i] >= '0' && a[i] <= '9'; ++i)
            x = x > (UINT64_MAX - 9) / 10 ? UINT64_MAX : x * 10 + static_cast<uint64_t>(a[i] - '0');
        for (; b[j] >= '0' && b[j] <= '9'; ++j)
            y = y > (UINT64_MAX - 9) / 10 ? UINT64_MAX : y * 10 + static_cast<uint64_t>(b[j] - '0');
        // R records which text ended first at this step; it decides only when the numbers tie on
        // the final step. For "5.1" against "5.1.2" the runs tie 5 = 5 and 1 = 1, then the first
        // text ends, giving -1.
        if (a[i] == 0 && b[j] != 0)
            r = -1;
        else if (a[i] != 0 && b[j] == 0)
            r = 1;
        const bool last = a[i] == 0 || b[j] == 0;
        if (x != y)
            return x > y ? 1 : -1;
        if (last)
            return r;
        // The character after a run is skipped unexamined, so "5.1" and "5-1" compare equal, while
        // "5.10" beats "5.9" because 10 > 9.
        ++i;
        ++j;
    }
}

// Command -------------------------------------------------------------------------------------

AdpFwFlashCp::~AdpFwFlashCp() { clearHeaders(); }

void AdpFwFlashCp::clearHeaders() {
    if (!headers_)
        return;
    // An unsigned char index is enough because the list holds at most 255 headers.
    for (unsigned char i = 0; i < headers_->getCount(); ++i)
        delete headers_->get(i);
    delete headers_;
    headers_ = nullptr;
}

CommandProcessor* AdpFwFlashCp::create(unsigned short key) { return createForAcceptedKey<AdpFwFlashCp>(key); }

ArrayList<unsigned short>* AdpFwFlashCp::commandIds() {
    static const uint16_t kCodes[] = {TOKEN_ADPFWFLASH};
    return commandCodeList(kCodes, 1);
}

int32_t AdpFwFlashCp::getImageFileSize(const char* fileName) {
    FileIO* io = FileIO::getInstance();
    FileHandle* file = io->open(fileName, "r");
    if (!file) {
        CtMessage::print(MsgOpenFileFailed, fileName);
        return -1;
    }
    int32_t size = -1;
    // The size is the position at the file's end; a failed seek leaves -1, which process turns
    // into MsgSizeInvalid.
    if (io->seek(file, 0, SEEK_END) == 0)
        size = io->tell(file);
    io->close(file);
    return size;
}

// A missing controller reads as -1, like any failed command. Mailbox0 carries the only value the
// flash steps pass: the image size for FlashOpen, the byte offset for FlashDownload, the form of
// FlashWrite.
int AdpFwFlashCp::sendDcmd(uint32_t opcode, uint32_t mailbox0, void* buffer, CpController* context, uint32_t length) {
    Controller* controller = context->getController();
    if (!controller)
        return -1;
    return controller->sendDcmd(opcode, mailbox0, 0, 0, buffer, length);
}

int AdpFwFlashCp::checkVersion(const uint8_t* info, CpController* context) {
    const FLASH_HDR* header = nullptr;
    // The first APP or ZEVC header in list order is the one compared; an image with neither is
    // accepted unchecked.
    for (unsigned char i = 0; headers_ && i < headers_->getCount() && !header; ++i) {
        const FLASH_HDR* candidate = headers_->get(i);
        if (candidate->nameWord() == u32At(kKindNames[KindApp], 0) ||
            candidate->nameWord() == u32At(kKindNames[KindZevc], 0))
            header = candidate;
    }
    if (!header)
        return kImageAccepted;

    // ZEVC images are judged against the cache-backup module's version in the battery design
    // record, not against the controller's component table.
    if (header->nameWord() == u32At(kKindNames[KindZevc], 0)) {
        uint8_t record[design::Size];
        memset(record, 0, sizeof record);
        int status = sendDcmd(opcode::BatteryDesign, 0, record, context, 0);
        if (status != 0) {
            AppLog::logFirmwareFailure("CpMgmt/CmdPro/AdFlshCp", __LINE__, opcode::BatteryDesign, status);
            CtMessage::print(MSG_ADAPTER_TEXT, adapterNumberOf(context), "Get BBU Design Info Failed.");
            // Keeps the firmware's status so that process can return it as the exit code; the -1
            // returned reaches process as a verdict that is neither accepted, invalid nor older.
            checkRefusal_ = status;
            return -1;
        }
        char module[design::ModuleVersionWidth + 1];
        copyText(module, record + design::ModuleVersion, design::ModuleVersionWidth);
        CtMessage::print(MsgFwVersionController, module);
        CtMessage::print(MsgFwVersionImage, header->version());
        // The module takes its own version again: only an older one is refused.
        return strncmp(header->version(), module, 6) < 0 ? kImageOlder : kImageAccepted;
    }

    // The controller's component table holds at most the entries its record has room for.
    uint32_t count = u32At(info, info::ImageCount);
    // A count read from the controller is clamped so the loop never walks past the table the
    // record has room for.
    if (count > info::MaxImages)
        count = info::MaxImages;
    const uint8_t* appEntry = nullptr;
    for (uint32_t i = 0; i < count && !appEntry; ++i) {
        const uint8_t* entry = info + info::Images + i * info::ImageEntrySize;
        // Entries are matched on the 3 bytes "APP".
        if (memcmp(entry, "APP", 3) == 0)
            appEntry = entry;
    }
    char controllerVersion[FLASH_HDR::MaxTextLength + 1];
    // A nonzero first byte means the controller reports a package version; when the image also
    // carries a PACKAGE key, that comparison decides and the APP entry is never read.
    if (u8At(info, info::PackageVersion) != 0) {
        const char* imagePackage = header->keyValue("PACKAGE");
        if (imagePackage) {
            copyText(controllerVersion, info + info::PackageVersion, info::PackageVersionWidth);
            CtMessage::print(MsgPackageController, controllerVersion);
            CtMessage::print(MsgPackageImage, imagePackage);
            // An equal or lower image package counts as older, so reflashing the same package is
            // refused while version checks are on.
            return compareVersionStrings(imagePackage, controllerVersion) <= 0 ? kImageOlder : kImageAccepted;
        }
    }
    // A controller listing no APP component leaves nothing to compare against, and the image is
    // accepted.
    if (!appEntry)
        return kImageAccepted;
    copyText(controllerVersion, appEntry + info::ImageVersion, info::ImageEntrySize - info::ImageVersion);
    CtMessage::print(MsgFwVersionController, controllerVersion);
    CtMessage::print(MsgFwVersionImage, header->version());
    return compareVersionStrings(header->version(), controllerVersion) <= 0 ? kImageOlder : kImageAccepted;
}

int AdpFwFlashCp::checkImage(FileHandle* file, int32_t size, const uint8_t* info, bool checkSignature,
                             bool checkVersion_, CpController* context) {
    if (buildHeaderList(file, size) != 0) {
        CtMessage::print(MsgNoImageHeader);
        CtMessage::print(MsgImageInvalid);
        return kImageInvalid;
    }
    // Only the first header's signature is compared with the controller's image signature word.
    if (checkSignature && headers_->get(0)->signature() != u32At(info, info::ImageSignature)) {
        CtMessage::print(MsgSignatureMismatch);
        CtMessage::print(MsgImageInvalid);
        return kImageInvalid;
    }
    return checkVersion_ ? checkVersion(info, context) : kImageAccepted;
}

int AdpFwFlashCp::download(FileHandle* file, int32_t size, CpController* context) {
    FileIO* io = FileIO::getInstance();
    uint8_t* chunk = new uint8_t[kChunkSize];
    if (!chunk)
        return -1;
    int status = 0;
    // Rewinds to offset 0, since the header walk left the file position wherever its last read
    // ended.
    if (io->seek(file, 0, SEEK_SET) != 0)
        status = -1;
    const uint32_t total = static_cast<uint32_t>(size);
    uint32_t sent = 0;
    uint32_t percent = 0;
    // K numbers the chunks; each is sent with mailbox0 = k * 32768, its byte offset in the image.
    for (uint32_t k = 0; status == 0; ++k) {
        const int n = io->read(chunk, 1, kChunkSize, file);
        // A file that has grown since it was measured would send more than the firmware made
        // room for: that is a read error as much as a short one.
        const bool error = n < 0 || io->error(file) != 0 || static_cast<uint32_t>(n) > total - sent;
        // A short read without an error is the last piece of data and is still sent; the next read
        // returns 0 and ends the loop with the completion line. Images of whole blocks send only
        // full chunks.
        if (error || n < static_cast<int>(kChunkSize)) {
            if (error) {
                fputs("\nFile Read Error!!!!!!\n", stdout);
                fflush(stdout);
                CtMessage::print(MsgDownloadFailed);
                status = -1;
                break;
            }
            if (n == 0) {
                printText("\rDownload Completed.     \n");
                break;
            }
        }
        status = sendDcmd(opcode::FlashDownload, k * kChunkSize, chunk, context, static_cast<uint32_t>(n));
        if (status != 0) {
            CtMessage::print(MsgDownloadFailed);
            break;
        }
        sent += static_cast<uint32_t>(n);
        // Progress climbs at most 5 points per chunk and only once SENT passes the threshold: with
        // a total of 655360, chunk one (32768) equals the 5% mark and prints nothing, and chunk
        // two (65536) prints 5%.
        if (static_cast<uint64_t>(percent + 5) * total / 100 < sent) {
            percent += 5;
            // The percentage goes straight to stdout and also through the message printer.
            printf("\r%u%%   Completed", percent);
            fflush(stdout);
            char line[48];
            snprintf(line, sizeof line, "\r%u %%  Download Completed", percent);
            printText(line);
        }
    }
    delete[] chunk;
    return status;
}

int AdpFwFlashCp::process(CpController* context, ParsedObject* command) {
    const uint8_t adapter = adapterNumberOf(context);
    AdpFwFlashPo* po = dynamic_cast<AdpFwFlashPo*>(command);
    if (!po) {
        CtMessage::print(MSG_CAST_FAILED, adapter, "AdpFwFlashPo *");
        return -1;
    }
    const string fileName = po->getFileName();
    const int32_t size = getImageFileSize(fileName.c_str());
    // fwType_ must be set before the size rule and buildHeaderList read it.
    fwType_ = po->getFwType();
    // Only types 0 and 1 go on.
    if (fwType_ >= 2) {
        printText("Invalid FW Type\n");
        return -1;
    }
    // An empty image passes the block rule but holds nothing the controller could flash.
    if (size == 0 || (fwType_ != 1 && (size < 0 || size % kBlockSize != 0))) {
        // A file that could not be opened was named so already.
        if (size == 0)
            CtMessage::print(MsgImageEmpty, fileName.c_str());
        else if (size > 0)
            CtMessage::print(MsgSizeNotBlocks, fileName.c_str(), static_cast<int>(size),
                             static_cast<int>(kBlockSize / 1024));
        // Closes each failing case: empty, not whole blocks, and unmeasurable.
        CtMessage::print(MsgSizeInvalid, fileName.c_str());
        return kInvalidImageResult;
    }
    FileIO* io = FileIO::getInstance();
    FileHandle* file = io->open(fileName.c_str(), "rb");
    if (!file) {
        CtMessage::print(MsgOpenFileFailed, fileName.c_str());
        return -1;
    }
    uint8_t* info = new uint8_t[info::Size];
    if (!info) {
        io->close(file);
        return -1;
    }
    int result = 0;
    bool open = false;
    // Each failing step breaks to one cleanup path, which closes a still-open flash sequence,
    // frees the info buffer and closes the file.
    do {
        memset(info, 0, info::Size);
        // The controller info feeds the printed name and IDs as well as the signature and version
        // checks.
        int status = sendDcmd(opcode::ControllerInfo, 0, info, context, info::Size);
        if (status != 0) {
            CtMessage::print(MsgNoControllerInfo);
            result = status;
            break;
        }
        char productName[info::ProductNameWidth + 1];
        copyText(productName, info + info::ProductName, info::ProductNameWidth);
        CtMessage::print(MSG_ADAPTER_TEXT, adapter, productName);
        CtMessage::print(MsgVendorDevice, u16At(info, info::VendorId), u16At(info, info::DeviceId));

        // The checks run when either one is wanted; with both switched off, no headers are read at
        // all.
        if (!po->isNoSigChk() || !po->isNoVerChk()) {
            int verdict = checkImage(file, size, info, !po->isNoSigChk(), !po->isNoVerChk(), context);
            if (verdict == kImageInvalid) {
                result = kInvalidImageResult;
                break;
            }
            if (verdict == kImageOlder) {
                CtMessage::print(MsgImageOlder);
                result = -1;
                break;
            }
            if (verdict != kImageAccepted) {
                // The remaining verdict is checkVersion's -1, which hands on the firmware status
                // it kept.
                result = checkRefusal_ != 0 ? checkRefusal_ : -1;
                break;
            }
        }

        // A sequence left open by an earlier run would refuse the open.
        sendDcmd(opcode::FlashClose, 0, nullptr, context, 0);
        // FlashOpen takes the image size in mailbox0; statuses 14 and 15 get messages of their
        // own.
        status = sendDcmd(opcode::FlashOpen, static_cast<uint32_t>(size), nullptr, context, 0);
        if (status != 0) {
            CtMessage::print(status == kStatusNoMemory    ? MsgNoFlashMemory
                             : status == kStatusFlashBusy ? MsgFlashBusy
                                                          : MsgOpenFailed);
            result = status;
            break;
        }
        // From here on, a failure leaves the sequence open, and the cleanup closes it.
        open = true;
        status = download(file, size, context);
        if (status != 0) {
            result = status;
            break;
        }
        memset(info, 0, info::Size);
        // The info is read again after the download; its flash capability byte decides whether
        // ResetNow may go on.
        status = sendDcmd(opcode::ControllerInfo, 0, info, context, info::Size);
        if (status != 0) {
            CtMessage::print(MsgNoControllerInfo);
            result = status;
            break;
        }
        CtMessage::print(MsgFlashing);
        if (po->isResetNow()) {
            // Without the online-update bit the run fails with the sequence still open, so the
            // cleanup closes it.
            if (!(u8At(info, info::FlashAndBiosCaps) & info::OnlineFwUpdateBit)) {
                printText("Online FW update not supported");
                result = -1;
                break;
            }
            status = sendDcmd(opcode::FlashWrite, 1, nullptr, context, 0);
            if (status == kStatusOnlineNotNow) {
                printText("Online FW update is not possible.Please reboot the system for the changes to take effect\n");
                // The controller keeps the image for the next boot: the sequence stays as it is.
                open = false;
                result = status;
                break;
            }
        } else {
            status = sendDcmd(opcode::FlashWrite, 0, nullptr, context, 0);
        }
        if (status != 0) {
            CtMessage::print(MsgFlashFailed);
            result = status;
            break;
        }
        // A finished write leaves nothing to close.
        open = false;
        CtMessage::print(MsgFlashCompleted, adapter);
        if (!po->isResetNow())
            CtMessage::print(MSG_REBOOT);
    } while (false);
    if (open) {
        // Whatever the close answers, the run ends describing the refusal that came before it.
        const KeptLastStatus refusal;
        sendDcmd(opcode::FlashClose, 0, nullptr, context, 0);
    }
    delete[] info;
    io->close(file);
    return result;
}
