#ifndef NORVCLI_CPMGMT_CMDPRO_ADPFWFLASHCP_H
#define NORVCLI_CPMGMT_CMDPRO_ADPFWFLASHCP_H

// -AdpFwFlash: checks a controller firmware image file against the controller (size, component
// headers, signature, firmware or package version), downloads it in 32 KiB chunks and has the
// controller write it to its flash. The command runs without the RAID model: it talks to the
// firmware through its own commands only.
//
// An image is a row of components, each starting with a 1084-byte header found by its signature
// word at one of four probe offsets inside a 64 KiB block; the header's size field leads to the
// next component. Every offset and length the header carries is checked against the header
// before it is used, so a damaged image is refused instead of read out of bounds.

#include "CpMgmt/CommandProcessor.h"
#include "core/List.h"

#include <stdint.h>

class FileHandle;

// One component header as read from the image file, read by offset.
class FLASH_HDR {
public:
    enum : uint32_t {
        Size = 1084,
        Signature = 0,
        Name = 16,
        ComponentSize = 24,
        VersionOffset = 28,
        KeyBlockOffset = 40,
        // The version texts are compared in buffers of this size, terminator included.
        MaxTextLength = 127,
    };

    uint8_t bytes[Size];

    uint32_t signature() const;
    uint32_t nameWord() const;
    uint32_t componentSize() const;
    // The zero-terminated version text inside the header (checked when the header was read).
    const char* version() const;
    // True when the header has a key block (its offset lies below the component size).
    bool hasKeyBlock() const;
    // The value of the first KEY=VALUE text of the key block whose key is KEY; null when none.
    const char* keyValue(const char* key) const;
    // False when an offset or length points outside the header or a text is too long.
    bool isSound() const;
};

class AdpFwFlashCp : public CommandProcessor {
public:
    // Component kinds of findHeader: 0 any, then "APP ", "BIOS", "BTBL", "CTLR", "PCLI", "ZEVC".
    enum ComponentKind { KindAny = 0, KindApp, KindBios, KindBootBlock, KindCtlr, KindPcli, KindZevc };
    static const uint32_t kBlockSize = 65536;
    static const uint32_t kChunkSize = 32768;

    AdpFwFlashCp() : headers_(nullptr), fwType_(0), checkRefusal_(0) {}
    ~AdpFwFlashCp() override;
    int process(CpController* context, ParsedObject* command) override;

    static CommandProcessor* create(unsigned short key);
    static ArrayList<unsigned short>* commandIds();

    // The size of the file in bytes; -1 when it cannot be opened (after its message) or measured.
    static int32_t getImageFileSize(const char* fileName);
    // 0 when one or more headers were found and every one is sound; 1 when none was found, one
    // is damaged, there are more than a list holds, or the size rule of the firmware type fails.
    int buildHeaderList(FileHandle* file, int32_t size);
    // The first header of kind KIND from START on, searched 64 KiB block by block over REMAINING
    // bytes: 0 with OUT set (null when there is none), or 1 when the header found is damaged.
    static int findHeader(FileHandle* file, uint32_t start, uint32_t remaining, int kind, FLASH_HDR** out);
    // Greater than 0 when IMAGE is the newer version text, 0 when both are the same, else below.
    static int16_t compareVersionStrings(const char* image, const char* controller);

    const ArrayList<FLASH_HDR*>* headers() const { return headers_; }
    void setFwType(uint8_t type) { fwType_ = type; }

private:
    int sendDcmd(uint32_t opcode, uint32_t mailbox0, void* buffer, CpController* context, uint32_t length);
    // 0 accepted, 1 invalid (message printed), 2 older, or -1 when the check could not run.
    int checkImage(FileHandle* file, int32_t size, const uint8_t* info, bool checkSignature, bool checkVersion,
                   CpController* context);
    int checkVersion(const uint8_t* info, CpController* context);
    // 0, or the status of the failing download (-1 for a file error).
    int download(FileHandle* file, int32_t size, CpController* context);
    void clearHeaders();

    ArrayList<FLASH_HDR*>* headers_;
    uint8_t fwType_;
    // The firmware's status of a read the version check needed and could not make.
    int checkRefusal_;
};

#endif
