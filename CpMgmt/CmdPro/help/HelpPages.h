// Help pages and usage text as data: each piece is a printf format whose only conversion is %s
// (the program name); "%%" prints one percent sign. One printer (HelpPagePrinter.cpp) renders them.
#ifndef NORVCLI_CPMGMT_CMDPRO_HELPPAGES_H
#define NORVCLI_CPMGMT_CMDPRO_HELPPAGES_H

#include <cstddef>
#include <cstdint>

namespace HelpText {

// The convention groups that many pages share; a piece may stand for a whole group.
enum class HelpGroup : uint8_t {
    None,
    Adapter,            // -aN, -a0,1,2 (more than one adapter), -aALL
    AdapterOlder,       // the older wording, -a0,1,2 over two lines
    AdapterOlderSecond, // the older wording with the wider continuation and "-aALL      "
    SingleAdapter,      // -aN alone
    DriveList,          // -PhysDrv[E0:S0,...]
    LogicalDrive,       // -lN, -l0,1,2, -lALL
};

// OEM id whose controllers get the second wording of the variant pieces.
constexpr uint8_t kSecondWordingOemId = 2;
// OEM id whose controllers know the tool under its OEM program name.
constexpr uint8_t kOemProgramNameOemId = 8;

struct HelpPiece {
    const char* text;     // printf format; unused for a group piece
    const char* oem2Text; // wording under the second-wording OEM id; nullptr: same as text
    HelpGroup group;      // not None: the piece prints that convention group
};

constexpr HelpPiece line(const char* text) { return HelpPiece{text, nullptr, HelpGroup::None}; }
// "" on one side prints nothing for that wording.
constexpr HelpPiece oemLine(const char* text, const char* oem2Text) {
    return HelpPiece{text, oem2Text, HelpGroup::None};
}
constexpr HelpPiece group(HelpGroup g) { return HelpPiece{"", nullptr, g}; }

// "\n" + indent + name + tail + "\n", then dashIndent + dashes + "\n\n".
struct HelpHeading {
    const char* indent;
    const char* name;
    const char* tail;
    const char* dashIndent;
    uint8_t dashes;
};

constexpr const char* kStandardIndent = "        \t";
constexpr HelpHeading standardHeading(const char* name, uint8_t dashes) {
    return HelpHeading{kStandardIndent, name, "", kStandardIndent, dashes};
}

struct HelpPage {
    HelpHeading heading;
    const HelpHeading* oem2Heading; // nullptr: the same heading under every OEM id
    const HelpPiece* pieces;        // everything after the underline, in print order
    size_t pieceCount;
};

template <size_t N>
constexpr HelpPage page(HelpHeading heading, const HelpPiece (&pieces)[N], const HelpHeading* oem2Heading = nullptr) {
    return HelpPage{heading, oem2Heading, pieces, N};
}

// Section headings shared by the pages.
constexpr HelpPiece kDescription = line("\nDescription: \n");
constexpr HelpPiece kDescriptionMisspelled = line("\nDescritption: \n");
constexpr HelpPiece kConvention = line("\nConvention:   \n");

// Policy lines that the logical-drive and configuration pages share.
constexpr HelpPiece kWritePolicyLine = line("        WT (Write through), WB (Write back): Selects write policy.\n");
constexpr HelpPiece kReadPolicyLine = line("        NORA (No read ahead), RA (Read ahead): Selects read policy.\n");
constexpr HelpPiece kCachePolicyLine = line("        Direct, Cached: Selects cache policy.\n");
constexpr HelpPiece kBadBbuPolicyLine = line(
    "        CachedBadBBU|NoCachedBadBBU: Specifies whether to use write cache when the BBU is bad.\n");

// A help topic word (upper case, without '-') and the page it prints.
struct HelpTopic {
    const char* word;
    const HelpPage* page;
    uint8_t onlyOemId; // 0: any OEM id; else the word names the page only under that OEM id
};

struct HelpTopicTable {
    const HelpTopic* rows;
    size_t count;
};

template <size_t N>
constexpr HelpTopicTable topicTable(const HelpTopic (&rows)[N]) {
    return HelpTopicTable{rows, N};
}

// Each group of pages contributes its topic rows; the lookup walks them in this order.
extern const HelpTopicTable kAdapterHelpTopics;
extern const HelpTopicTable kAdapterPropertyHelpTopics;
extern const HelpTopicTable kDriveHelpTopics;
extern const HelpTopicTable kConfigHelpTopics;
extern const HelpTopicTable kSecurityHelpTopics;
extern const HelpTopicTable kVersionHelpTopics;

// Pages of commands that no help topic word names; nothing prints them today.
extern const HelpPage kAdpSetVerifyRawPage;
extern const HelpPage kBbuMfgSetPage;

// The usage text, in print order.
extern const HelpPiece kUsagePieces[];
extern const size_t kUsagePieceCount;

} // namespace HelpText

#endif
