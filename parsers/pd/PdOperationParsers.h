#ifndef NORVCLI_PARSERS_PD_PDOPERATIONPARSERS_H
#define NORVCLI_PARSERS_PD_PDOPERATIONPARSERS_H

// Parsers of the long drive operations (rebuild, copyback, clear) and of the drive firmware
// download.

#include "PdInfoParsers.h"

// PDRBLD and PDCPYBK: the command word takes the one operation word of the whole line; the drives
// of every bracket list are appended and each parsed object copies them.
class PdDriveOperationParser : public Parser {
public:
    PdDriveOperationParser(uint16_t commandWord);
    ~PdDriveOperationParser() override;

protected:
    int onCommandWord(TokenList* tokens, unsigned char position);
    int onDriveList(TokenList* tokens, unsigned char position);
    int onPhysDrv(TokenList* tokens, unsigned char position);

    const uint16_t commandWord;
    ArrayList<PdIdListObject*> drives;
    uint16_t operation; // token code, 0 until found
};

class PdRbldParser : public PdDriveOperationParser {
public:
    PdRbldParser();
    ParsedObjectList* parse(TokenList* tokens) override;
    static Parser* create(unsigned short code);
    static ArrayList<unsigned short>* commandIds();
};

class PdCopyBackParser : public PdDriveOperationParser {
public:
    PdCopyBackParser();
    ParsedObjectList* parse(TokenList* tokens) override;
    static Parser* create(unsigned short code);
    static ArrayList<unsigned short>* commandIds();
};

// PDCLEAR: the operation as a number (0 start, 1 stop, 2 show progress, 3 progress display); the
// drive list passes to the parsed objects, which share it.
class PdClearParser : public PdInfoParser {
public:
    explicit PdClearParser(uint16_t commandCode);
    ParsedObjectList* parse(TokenList* tokens) override;
    static Parser* create(unsigned short code);
    static ArrayList<unsigned short>* commandIds();

    // SUSPEND and RESUME reach the parser without a handler of their own: the operation keeps
    // this value, which no clear operation has, and the command refuses it.
    static const uint8_t kNoOperation = 0xFF;

private:
    int onOperation(TokenList* tokens, unsigned char position);

    uint8_t operation;
};

// PDFWDOWNLOAD and PDFWFLASH.
class PdFwDownloadParser : public Parser {
public:
    explicit PdFwDownloadParser(uint16_t commandCode);
    // Frees the drive list when no parsed object took it.
    ~PdFwDownloadParser() override;
    ParsedObjectList* parse(TokenList* tokens) override;
    static Parser* create(unsigned short code);
    static ArrayList<unsigned short>* commandIds();

    // The drives of a device-id list text: each comma-separated element a decimal number up to
    // 65535 with blanks around it allowed, an empty element device 0. Null when an element is
    // anything else, after naming it: a typed id is never turned into another drive's.
    static EnclSlotList* parseDeviceIdList(const char* text);

private:
    int onKeyword(TokenList* tokens, unsigned char position);
    int onDriveList(TokenList* tokens, unsigned char position);
    int onDeviceIdList(TokenList* tokens, unsigned char position);
    int onMode(TokenList* tokens, unsigned char position);
    void replaceDrives(EnclSlotList* list);

    EnclSlotList* drives;
    bool handedOver;
    uint8_t sataBridge;
    uint8_t offline;
    uint8_t forceActivate;
    int32_t mode;
    uint8_t encdevId;
};

#endif
