// Lookup rules of the main catalog, the firmware-status descriptions and the small catalogs,
// checked over every row of each table.

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <set>

#include "FirmwareStatusTexts.h"
#include "MessageCatalog.h"
#include "SmallCatalogs.h"

namespace {

// True when every '%' of TEXT starts a complete printf conversion (or is "%%").
bool isWellFormedFormat(const char* text) {
    // TEXT is walked once. After each '%' come the printf parts in their order: flags, width
    // digits, a precision after '.', length letters, and then one conversion letter.
    for (const char* p = text; *p; ++p) {
        if (*p != '%') {
            continue;
        }
        // This steps onto the character after '%'; for "%%", the loop's own ++p then moves past
        // the second '%'.
        ++p;
        if (*p == '%') {
            continue;
        }
        // *p is tested first because strchr also matches the terminating NUL; without the test,
        // this loop would run past the end.
        while (*p && std::strchr("-+ #0", *p))
            ++p;
        // Only digits are skipped, so a '*' width is refused.
        while (std::isdigit(static_cast<unsigned char>(*p)))
            ++p;
        if (*p == '.') {
            ++p;
            while (std::isdigit(static_cast<unsigned char>(*p)))
                ++p;
        }
        // The same NUL test as above keeps the length letters from matching the terminator.
        while (*p && std::strchr("hlLqjzt", *p))
            ++p;
        // Returning here on a NUL also keeps the for loop's ++p from stepping past the terminator,
        // as a trailing lone '%' would. Traced: "%.2x" passes '.' and '2' and ends on 'x'; "%5%"
        // ends on '%', which is no conversion, so it is refused.
        if (!*p || !std::strchr("diouxXeEfgGcsp", *p)) {
            return false;
        }
    }
    return true;
}

TEST(MessageCatalogTest, EveryRowIsFoundByItsOwnIdAndIsAFormat) {
    // The size check catches an empty or cut-short table, which the loop alone would pass with no
    // failure.
    ASSERT_GT(kMessageCatalogSize, 700u);
    std::set<unsigned int> seen;
    for (unsigned int i = 0; i < kMessageCatalogSize; ++i) {
        const CtMessageRow& row = kMessageCatalog[i];
        // insert's second member is false when the id is already in the set, which flags a
        // repeated id.
        EXPECT_TRUE(seen.insert(row.id).second) << std::hex << "id 0x" << row.id << " stands twice";
        // This compares pointers, so the lookup must return that row's own text, not an equal
        // copy.
        EXPECT_EQ(messageCatalogText(row.id), row.text) << std::hex << "id 0x" << row.id;
        EXPECT_TRUE(isWellFormedFormat(row.text)) << std::hex << "id 0x" << row.id << ": " << row.text;
        // The id's bits above the lowest 12 give its area; for example, 0x10001 >> 12 is 0x10.
        unsigned int area = row.id >> 12;
        EXPECT_TRUE(area == 0x0 || area == 0x10 || area == 0x20 || area == 0x30 || (area >= 0x31 && area <= 0x37) ||
                    area == 0x80 || row.id == MSG_END_ROW)
            << std::hex << "id 0x" << row.id;
    }
    // The table ends on the MSG_END_ROW row, the one id allowed outside the listed areas.
    EXPECT_EQ(kMessageCatalog[kMessageCatalogSize - 1].id, MSG_END_ROW);
}

TEST(MessageCatalogTest, CoreMessagesAndMisses) {
    EXPECT_STREQ(messageCatalogText(MSG_TEXT), "%s");
    EXPECT_STREQ(messageCatalogText(MSG_NEWLINE), "\n");
    EXPECT_STREQ(messageCatalogText(MSG_PARSE_FAILED), "Failed to parse command. Use -h option for usage.\n");
    EXPECT_STREQ(messageCatalogText(MSG_EXIT_CODE), "\nExit Code: 0x%.2x\n");
    EXPECT_STREQ(messageCatalogText(MSG_END_ROW), "Last Message String.");
    // The grammar test builds this same text as its error line.
    EXPECT_STREQ(messageCatalogText(0x10001),
                 "\rInvalid input at or near token %s                                           \n");
    // Ids between rows and past every area return null rather than a text.
    for (unsigned int missing : {0x8u, 0x10000u, 0x80003u, 0x7FFFFFFFu}) {
        EXPECT_EQ(messageCatalogText(missing), nullptr) << std::hex << missing;
    }
}

TEST(FirmwareStatusTextsTest, BothWordingsHoldTheSameCodesInOrder) {
    std::set<int> seen;
    for (unsigned int i = 0; i < kFwStatusTextCount; ++i) {
        int code = kFwStatusTextsStandard[i].code;
        // Row layout, traced: rows 0 to 87 hold codes 1 to 88, row 88 holds 255 and row 89 holds
        // 89. From row 90 on, each row holds its index plus 5, so row 90 holds 95 and codes 90 to
        // 94 have no row.
        int expected = i < 88 ? static_cast<int>(i) + 1 : i == 88 ? 255 : i == 89 ? 89 : static_cast<int>(i) + 5;
        EXPECT_EQ(code, expected) << "row " << i;
        // The OEM table must list the same code on the same row.
        EXPECT_EQ(kFwStatusTextsOem[i].code, code) << "row " << i;
        EXPECT_TRUE(seen.insert(code).second) << code;
        // Both lookups are pointer comparisons, so each must return the table's own string for the
        // chosen wording.
        EXPECT_EQ(fwStatusDescription(code, false), kFwStatusTextsStandard[i].text) << code;
        EXPECT_EQ(fwStatusDescription(code, true), kFwStatusTextsOem[i].text) << code;
        // Descriptions go out as the value of "%s", never as a format: any text is allowed.
        EXPECT_EQ(std::strncmp(kFwStatusTextsStandard[i].text, "\n", 1), 0) << code;
        // Codes 95 to 104 have the same wording in both tables. Every other OEM text starts with a
        // newline and two blanks, and contains neither "disk" nor "assphrase"; the latter catches
        // both cases of its first letter.
        if (code >= 95 && code <= 104) {
            EXPECT_STREQ(kFwStatusTextsOem[i].text, kFwStatusTextsStandard[i].text) << code;
        } else {
            EXPECT_EQ(std::strncmp(kFwStatusTextsOem[i].text, "\n  ", 3), 0) << code;
            EXPECT_EQ(std::strstr(kFwStatusTextsOem[i].text, "disk"), nullptr) << code;
            EXPECT_EQ(std::strstr(kFwStatusTextsOem[i].text, "assphrase"), nullptr) << code;
        }
    }
}

TEST(FirmwareStatusTextsTest, WordingsAndMisses) {
    // Beyond the words, the two wordings differ in leading blanks: one after the newline in the
    // standard text, two in the OEM text.
    EXPECT_STREQ(fwStatusDescription(70, false), "\n The specified passphrase is not valid.  \n");
    EXPECT_STREQ(fwStatusDescription(70, true), "\n  The specified security key is not valid.  \n");
    EXPECT_STREQ(fwStatusDescription(12, true),
                 "\n  The requested command cannot be completed, as the specified device does not exist.  \n");
    // Some codes hold only blanks between their newlines, with a different count of blanks per
    // wording.
    EXPECT_STREQ(fwStatusDescription(83, false), "\n    \n");
    EXPECT_STREQ(fwStatusDescription(83, true), "\n   \n");
    EXPECT_STREQ(fwStatusDescription(52, true), "\n    \n");
    EXPECT_STREQ(
        fwStatusDescription(45, true),
        "\n  The requested operation could not be completed as device is busy or unexpected error occurred.   \n");
    // The apostrophe of code 78 is the single Windows-1252 byte, not a UTF-8 sequence.
    EXPECT_STREQ(fwStatusDescription(78, false),
                 "\n The physical disk\x92"
                 "s security properties are not valid for the requested operation.  \n");
    EXPECT_STREQ(fwStatusDescription(78, true), "\n  The physical drive\x92"
                                                "s security properties are not valid for the requested operation.  \n");
    // 0, the gap from 90 to 94, 105 past the last code, 256 and -1 all give null in both wordings.
    for (int missing : {0, 90, 94, 105, 256, -1}) {
        EXPECT_EQ(fwStatusDescription(missing, false), nullptr) << missing;
        EXPECT_EQ(fwStatusDescription(missing, true), nullptr) << missing;
    }
}

TEST(SmallCatalogsTest, BlockAndEntryRules) {
    const char* const* const* catalogs[] = {kVastrelErrorStringsBlocks, kCtAppLogDebugStringsBlocks,
                                            kVastrelDebugStringsBlocks};
    for (auto blocks : catalogs) {
        // These ids give an empty string, not null, in all three catalogs.
        for (unsigned short empty : {0x020, 0x800, 0x500, 0xFFFF, 0x0FF}) {
            EXPECT_STREQ(smallCatalogText(blocks, empty), "") << std::hex << empty;
        }
    }
    EXPECT_STREQ(smallCatalogText(kVastrelErrorStringsBlocks, 0x001),
                 "Fatal error - Vastrelon invoked with wrong parameters");
    // Entry 0x000 is empty although 0x001 beside it has text.
    EXPECT_STREQ(smallCatalogText(kVastrelErrorStringsBlocks, 0x000), "");
    EXPECT_STREQ(smallCatalogText(kVastrelErrorStringsBlocks, 0x101), "Error - Invalid option %s specified");
    EXPECT_STREQ(smallCatalogText(kCtAppLogDebugStringsBlocks, 0x307), "LdAdd option execution completed successfully");
    // 0x308 is empty right after the filled 0x307. 0x001, filled in the error catalog, is empty
    // here, because each catalog looks up its ids on its own.
    EXPECT_STREQ(smallCatalogText(kCtAppLogDebugStringsBlocks, 0x308), "");
    EXPECT_STREQ(smallCatalogText(kCtAppLogDebugStringsBlocks, 0x001), "");
    EXPECT_STREQ(smallCatalogText(kVastrelDebugStringsBlocks, 0x005), "Get Instance of DeVoVadi successfull");
    EXPECT_STREQ(smallCatalogText(kVastrelDebugStringsBlocks, 0x302),
                 "Event Opcode: 0x%.8x, seqNum: %d, retCode: %d, Event Count: %d");
}

} // namespace
