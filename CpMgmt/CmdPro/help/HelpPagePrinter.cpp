/*
 * Renders the help data through a caller-supplied sink, one string per call. renderHelpPage prints
 * the heading line and its dash underline, then hands the page's pieces to emitPieces, which
 * renderUsage also uses. In emitPieces a group piece expands to every line of each matching
 * kGroups row, and any other piece takes oem2Text under kSecondWordingOemId when it has one. Each
 * line is run through printf formatting with the program name chosen by the OEM id, and empty
 * results never reach the sink. The version text and both banner wordings live here too, so help
 * and version output follow one OEM rule.
 */
#include "CpMgmt/CmdPro/help/HelpText.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace HelpText {

// copyAppVersionString copies sizeof of this array, so the assert ties its length to
// kAppVersionTextLength and so to the size of the caller's buffer.
const char kAppVersionText[] = "1.00.01 Dec 12, 2025";
static_assert(sizeof(kAppVersionText) == kAppVersionTextLength + 1, "version text is 20 characters");

namespace {

const char kAdapterLine[] = "          -aN         N specifies the adapter number for the command.\n";
const char kAllAdaptersLine[] = "          -aALL       Specifies the command is for all adapters.\n";

// Group lines are formatted like any other piece, so a percent sign in them must be written %%.
const char* const kAdapterGroup[] = {
    kAdapterLine,
    "          -a0,1,2     Specifies the command is for adapters 0, 1, and 2. More than one adapter can be selected.\n",
    kAllAdaptersLine,
};
const char* const kAdapterOlderGroup[] = {
    kAdapterLine,
    "          -a0,1,2     Specifies the command is for adapters 0, 1, and 2. You can \n",
    "             \t      select two or more adapters in this manner.\n",
    kAllAdaptersLine,
};
const char* const kAdapterOlderSecondGroup[] = {
    kAdapterLine,
    "          -a0,1,2     Specifies the command is for adapters 0, 1, and 2. You can \n",
    "              \t      select two or more adapters in this manner.\n",
    "          -aALL      Specifies the command is for all adapters. \n",
};
const char* const kSingleAdapterGroup[] = {kAdapterLine};
const char* const kDriveListGroup[] = {
    "          -PhysDrv[E0:S0,E1:S1....]  List of physical drives, E specifies enclosure \n",
    "                     id and S specifies Slot number of physical drive.  \n",
};
const char* const kLogicalDriveGroup[] = {
    "          -lN         N specifies the virtual/logical drive number for the command.\n",
    "          -l0,1,2     Specifies the command is for virtual/logical drive number 0, 1, and 2. More than one virtual/logical driver number can be selected.\n",
    "          -lALL       Specifies the command is for all virtual/logical drive.\n",
};

// The count comes from the array's size through groupLines, so a line can be added to a group
// without a count to keep in step.
struct GroupLines {
    HelpGroup group;
    const char* const* lines;
    size_t count;
};

template <size_t N>
constexpr GroupLines groupLines(HelpGroup g, const char* const (&lines)[N]) {
    return GroupLines{g, lines, N};
}

// emitPieces walks every row and prints each one whose group matches: a group listed twice prints
// twice, and one not listed prints nothing.
const GroupLines kGroups[] = {
    groupLines(HelpGroup::Adapter, kAdapterGroup),
    groupLines(HelpGroup::AdapterOlder, kAdapterOlderGroup),
    groupLines(HelpGroup::AdapterOlderSecond, kAdapterOlderSecondGroup),
    groupLines(HelpGroup::SingleAdapter, kSingleAdapterGroup),
    groupLines(HelpGroup::DriveList, kDriveListGroup),
    groupLines(HelpGroup::LogicalDrive, kLogicalDriveGroup),
};

// Formats into a buffer sized to the result, so no piece is ever cut.
std::string formatText(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string formatText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The first call only measures. The list is started again because a used va_list cannot be
    // read a second time. A format that prints nothing, or an encoding error, gives an empty
    // string.
    int length = vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (length <= 0) {
        return std::string();
    }
    // One more byte for the terminator vsnprintf writes, dropped by the resize: "Ver %s" with
    // "1.0" measures 7, fills 8 bytes and keeps 7.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    va_start(args, format);
    vsnprintf(&text[0], text.size(), format, args);
    va_end(args);
    text.resize(static_cast<size_t>(length));
    return text;
}

void emit(HelpTextSink sink, void* ctx, const std::string& text) {
    // Empty text never reaches the sink, which is how the "" side of an oemLine prints nothing.
    if (!text.empty()) {
        sink(ctx, text.c_str());
    }
}

// Pieces carry no conversion but %s and %%, so one program-name argument serves them all.
void emitPiece(HelpTextSink sink, void* ctx, const char* format, const char* name) {
    emit(sink, ctx, formatText(format, name));
}

void emitPieces(const HelpPiece* pieces, size_t count, uint8_t oemId, HelpTextSink sink, void* ctx) {
    // Looked up once per call; every piece in the run gets the same name.
    const char* name = programName(oemId);
    for (size_t i = 0; i < count; ++i) {
        const HelpPiece& piece = pieces[i];
        // A group piece prints its lines and never its own text.
        if (piece.group != HelpGroup::None) {
            for (const GroupLines& g : kGroups) {
                if (g.group == piece.group) {
                    for (size_t j = 0; j < g.count; ++j) {
                        emitPiece(sink, ctx, g.lines[j], name);
                    }
                }
            }
            continue;
        }
        const char* text = piece.text;
        // Only kSecondWordingOemId swaps wording, and only for pieces that set oem2Text. The
        // program-name OEM id changes the name, not the text.
        if (oemId == kSecondWordingOemId && piece.oem2Text != nullptr) {
            text = piece.oem2Text;
        }
        emitPiece(sink, ctx, text, name);
    }
}

} // namespace

// DEST must hold kAppVersionTextLength + 1 bytes. The terminator is copied, and DEST is returned
// so the call can sit inside an expression.
char* copyAppVersionString(char* dest) {
    std::memcpy(dest, kAppVersionText, sizeof(kAppVersionText));
    return dest;
}

// Every OEM id except kOemProgramNameOemId, the default included, gets the standard name.
const char* programName(uint8_t oemId) { return oemId == kOemProgramNameOemId ? "Vastrel2" : "NorvCli"; }

// The same OEM split as programName: one banner for kOemProgramNameOemId, the standard banner for
// every other id.
std::string formatVersionBanner(uint8_t oemId, const char* versionText) {
    if (oemId == kOemProgramNameOemId) {
        return formatText("\n\tOstra(R) RAID Command Line Utilities Version 2\n\t\tVer %s\n\n", versionText);
    }
    return formatText("\n      NorvCLI SAS RAID Management Tool  Ver %s\n\n", versionText);
}

void renderVersionBanner(uint8_t oemId, const char* versionText, HelpTextSink sink, void* ctx) {
    emit(sink, ctx, formatVersionBanner(oemId, versionText));
}

void renderUsage(uint8_t oemId, HelpTextSink sink, void* ctx) {
    emitPieces(kUsagePieces, kUsagePieceCount, oemId, sink, ctx);
}

void renderHelpPage(const HelpPage& page, uint8_t oemId, HelpTextSink sink, void* ctx) {
    // The heading swaps under the same rule as the pieces: the second-wording OEM id and a
    // non-null oem2Heading.
    const HelpHeading& heading = (oemId == kSecondWordingOemId && page.oem2Heading != nullptr) ? *page.oem2Heading
                                                                                               : page.heading;
    emit(sink, ctx, std::string("\n") + heading.indent + heading.name + heading.tail + "\n");
    // For standardHeading("AdpCount", 8) the two emits give a newline, the tabbed indent, AdpCount
    // and a newline, then the same indent, eight dashes and a blank line.
    emit(sink, ctx, std::string(heading.dashIndent) + std::string(heading.dashes, '-') + "\n\n");
    emitPieces(page.pieces, page.pieceCount, oemId, sink, ctx);
}

} // namespace HelpText
