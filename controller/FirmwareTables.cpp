/*
 * Maps firmware opcodes to the direction flags and data length a request announces. Four tables
 * serve three request kinds. General management commands take direction and length from two
 * separate tables. Private commands and driver requests each use one table whose rows carry both.
 * Every lookup is a linear scan for the first row whose inclusive range holds the opcode, and an
 * opcode with no row falls back to a default that differs by table. Lengths pass through a per-row
 * rule that decides whether the caller's requested length counts.
 */
#include "FirmwareTables.h"

#include <stddef.h>

namespace {

// How a row's length relates to the length the caller asked for.
enum LengthRule : uint8_t {
    kFixed,       // the row's length, whatever was asked
    // With this rule the row's length is never consulted. Asking for 0 yields 0, which
    // getCopyLength then treats as moving nothing.
    kRequested,   // exactly what was asked
    // Only a request of exactly 0 selects the row's length; any other request, larger or smaller,
    // is used unchanged.
    kRequestedOr, // what was asked, or the row's length when 0 was asked
};

// One general direction row. Opcodes first through last, both inclusive, share the flags.
struct OpcodeFlagsRow {
    uint32_t first;
    uint32_t last;
    // One of the kDir values; it is what getDirectionFlags answers for a general command and what
    // the frame's flags field receives.
    uint16_t flags;
};

// One general length row. The inclusive range first..last shares a base length and the rule that
// decides how the caller's request changes it. The range 0x01080101..0x01080102, for instance,
// gives both opcodes 8.
struct OpcodeLengthRow {
    uint32_t first;
    uint32_t last;
    // A byte count; rows with kRequested keep 0 here because the rule ignores it.
    uint32_t length;
    LengthRule rule;
};

// Direction and length sit in one row, so the private and driver lookups answer both from the same
// entry, unlike the general commands, whose two tables are independent.
struct PrivateRow {
    uint32_t first;
    uint32_t last;
    uint16_t flags;
    uint32_t length;
    LengthRule rule;
};

// Opcodes outside this table move data from the controller.
const OpcodeFlagsRow kGeneralDirection[] = {
    // clang-format off
    {0x01030200, 0x01030200, kDirNone},
    {0x01030300, 0x01030300, kDirNone},
    {0x01030400, 0x01030400, kDirNone},
    {0x01030500, 0x01030500, kDirNone},
    {0x01040200, 0x01040200, kDirNone},
    {0x01050000, 0x01050000, kDirNone},
    {0x01070400, 0x01070400, kDirNone},
    {0x01070500, 0x01070500, kDirNone},
    {0x01070600, 0x01070600, kDirNone},
    {0x01090100, 0x01090100, kDirNone},
    {0x010A0200, 0x010A0200, kDirNone},
    {0x010A0300, 0x010A0300, kDirNone},
    {0x010A0400, 0x010A0400, kDirNone},
    {0x010D0000, 0x010D0000, kDirNone},
    {0x010E0204, 0x010E0204, kDirNone},
    {0x010F0100, 0x010F0100, kDirNone},
    {0x010F0300, 0x010F0300, kDirNone},
    {0x010F0400, 0x010F0400, kDirNone},
    {0x01101000, 0x01101000, kDirNone},
    {0x01120100, 0x01120100, kDirNone},
    {0x01120200, 0x01120200, kDirNone},
    {0x01150900, 0x01150900, kDirNone},
    {0x01170100, 0x01170100, kDirNone},
    {0x01180100, 0x01180100, kDirNone},
    {0x01190000, 0x01190000, kDirNone},
    {0x02030100, 0x02030100, kDirNone},
    {0x02040100, 0x02040100, kDirNone},
    {0x02040200, 0x02040200, kDirNone},
    {0x02050100, 0x02050100, kDirNone},
    {0x02050200, 0x02050200, kDirNone},
    {0x02070100, 0x02070100, kDirNone},
    {0x02070200, 0x02070200, kDirNone},
    {0x02080100, 0x02080100, kDirNone},
    {0x02080200, 0x02080200, kDirNone},
    {0x02090100, 0x02090100, kDirNone},
    {0x02090200, 0x02090200, kDirNone},
    {0x020B0100, 0x020B0100, kDirNone},
    {0x020B0200, 0x020B0200, kDirNone},
    {0x020C0100, 0x020C0100, kDirNone},
    {0x020C0300, 0x020C0300, kDirNone},
    {0x020E0100, 0x020E0100, kDirNone},
    {0x020E0200, 0x020E0200, kDirNone},
    {0x020F0200, 0x020F0200, kDirNone},
    {0x03040010, 0x03040010, kDirNone},
    {0x03050100, 0x03050100, kDirNone},
    {0x03050200, 0x03050200, kDirNone},
    {0x03060100, 0x03060100, kDirNone},
    {0x03060200, 0x03060200, kDirNone},
    {0x03090000, 0x03090000, kDirNone},
    {0x030A0100, 0x030A0100, kDirNone},
    {0x030A0200, 0x030A0200, kDirNone},
    {0x030C0000, 0x030C0000, kDirNone},
    {0x030D0100, 0x030D0100, kDirNone},
    {0x030E0000, 0x030E0000, kDirNone},
    {0x030F0200, 0x030F0200, kDirNone},
    {0x030F0D00, 0x030F0D00, kDirNone},
    {0x03110100, 0x03110100, kDirNone},
    {0x03110300, 0x03110300, kDirNone},
    {0x03120100, 0x03120100, kDirNone},
    {0x03120200, 0x03120200, kDirNone},
    {0x03130200, 0x03130200, kDirNone},
    {0x03140100, 0x03140100, kDirNone},
    {0x04030000, 0x04030000, kDirNone},
    {0x04050000, 0x04050000, kDirNone},
    {0x04060400, 0x04060400, kDirNone},
    {0x04060500, 0x04060500, kDirNone},
    {0x05040000, 0x05040000, kDirNone},
    {0x05060100, 0x05060100, kDirNone},
    {0x05060200, 0x05060200, kDirNone},
    {0x09020000, 0x09020000, kDirNone},
    {0x0A030000, 0x0A030000, kDirNone},
    {0x01020200, 0x01020200, kDirToController},
    {0x01070300, 0x01070300, kDirToController},
    {0x01080102, 0x01080102, kDirToController},
    {0x01080202, 0x01080202, kDirToController},
    {0x010C0200, 0x010C0200, kDirToController},
    {0x010C0400, 0x010C0400, kDirToController},
    {0x010E0103, 0x010E0103, kDirToController},
    {0x010E0202, 0x010E0202, kDirToController},
    {0x010E0385, 0x010E0385, kDirToController},
    {0x010EE101, 0x010EE101, kDirToController},
    {0x010F0200, 0x010F0200, kDirToController},
    {0x01130200, 0x01130200, kDirToController},
    {0x01140300, 0x01140300, kDirToController},
    {0x01150100, 0x01150100, kDirToController},
    {0x01150302, 0x01150302, kDirToController},
    {0x01150500, 0x01150500, kDirToController},
    {0x01150700, 0x01150700, kDirToController},
    {0x01150800, 0x01150800, kDirToController},
    {0x020F0100, 0x020F0100, kDirToController},
    {0x03040000, 0x03040000, kDirToController},
    {0x03070100, 0x03070100, kDirToController},
    {0x030F0100, 0x030F0100, kDirToController},
    {0x030F0400, 0x030F0400, kDirToController},
    {0x030F0500, 0x030F0500, kDirToController},
    {0x030F0600, 0x030F0600, kDirToController},
    {0x030F0700, 0x030F0700, kDirToController},
    {0x03100100, 0x03100100, kDirToController},
    {0x03130100, 0x03130100, kDirToController},
    {0x04020000, 0x04020000, kDirToController},
    {0x04040000, 0x04040000, kDirToController},
    {0x04060000, 0x04060000, kDirToController},
    {0x05050200, 0x05050200, kDirToController},
    {0x07020200, 0x07020200, kDirToController},
    {0x07050000, 0x07050000, kDirToController},
    {0x020D0200, 0x020D0200, kDirBoth},
    {0x030F0300, 0x030F0300, kDirBoth},
    {0x07040000, 0x07040000, kDirBoth},
    // clang-format on
};
// Opcodes outside this table have the length 0xFFFF.
const OpcodeLengthRow kGeneralLength[] = {
    // clang-format off
    {0x01030200, 0x01030200, 0, kFixed},
    {0x01030300, 0x01030300, 0, kFixed},
    {0x01030400, 0x01030400, 0, kFixed},
    {0x01030500, 0x01030500, 0, kFixed},
    {0x01040200, 0x01040200, 0, kFixed},
    {0x01050000, 0x01050000, 0, kFixed},
    {0x01070400, 0x01070400, 0, kFixed},
    {0x01070500, 0x01070500, 0, kFixed},
    {0x01070600, 0x01070600, 0, kFixed},
    {0x01090100, 0x01090100, 0, kFixed},
    {0x010A0200, 0x010A0200, 0, kFixed},
    {0x010A0300, 0x010A0300, 0, kFixed},
    {0x010A0400, 0x010A0400, 0, kFixed},
    {0x010D0000, 0x010D0000, 0, kFixed},
    {0x010E0103, 0x010E0103, 0, kFixed},
    {0x010E0204, 0x010E0204, 0, kFixed},
    {0x010F0100, 0x010F0100, 0, kFixed},
    {0x010F0300, 0x010F0300, 0, kFixed},
    {0x010F0400, 0x010F0400, 0, kFixed},
    {0x01101000, 0x01101000, 0, kFixed},
    {0x01120200, 0x01120200, 0, kFixed},
    {0x01150900, 0x01150900, 0, kFixed},
    {0x01170100, 0x01170100, 0, kFixed},
    {0x01190000, 0x01190000, 0, kFixed},
    {0x02030100, 0x02030100, 0, kFixed},
    {0x02040100, 0x02040100, 0, kFixed},
    {0x02040200, 0x02040200, 0, kFixed},
    {0x02050100, 0x02050100, 0, kFixed},
    {0x02050200, 0x02050200, 0, kFixed},
    {0x02070100, 0x02070100, 0, kFixed},
    {0x02070200, 0x02070200, 0, kFixed},
    {0x02080100, 0x02080100, 0, kFixed},
    {0x02080200, 0x02080200, 0, kFixed},
    {0x02090100, 0x02090100, 0, kFixed},
    {0x02090200, 0x02090200, 0, kFixed},
    {0x020B0100, 0x020B0100, 0, kFixed},
    {0x020B0200, 0x020B0200, 0, kFixed},
    {0x020C0100, 0x020C0100, 0, kFixed},
    {0x020C0300, 0x020C0300, 0, kFixed},
    {0x020E0100, 0x020E0100, 0, kFixed},
    {0x020E0200, 0x020E0200, 0, kFixed},
    {0x020F0100, 0x020F0100, 0, kFixed},
    {0x020F0200, 0x020F0200, 0, kFixed},
    {0x03040010, 0x03040010, 0, kFixed},
    {0x03050100, 0x03050100, 0, kFixed},
    {0x03050200, 0x03050200, 0, kFixed},
    {0x03060100, 0x03060100, 0, kFixed},
    {0x03060200, 0x03060200, 0, kFixed},
    {0x03090000, 0x03090000, 0, kFixed},
    {0x030A0100, 0x030A0100, 0, kFixed},
    {0x030A0200, 0x030A0200, 0, kFixed},
    {0x030C0000, 0x030C0000, 0, kFixed},
    {0x030D0100, 0x030D0100, 0, kFixed},
    {0x030E0000, 0x030E0000, 0, kFixed},
    {0x030F0200, 0x030F0200, 0, kFixed},
    {0x030F0D00, 0x030F0D00, 0, kFixed},
    {0x03110100, 0x03110100, 0, kFixed},
    {0x03110300, 0x03110300, 0, kFixed},
    {0x03120100, 0x03120100, 0, kFixed},
    {0x03120200, 0x03120200, 0, kFixed},
    {0x03130100, 0x03130100, 0, kFixed},
    {0x03130200, 0x03130200, 0, kFixed},
    {0x03140100, 0x03140100, 0, kFixed},
    {0x04030000, 0x04030000, 0, kFixed},
    {0x04050000, 0x04050000, 0, kFixed},
    {0x04060400, 0x04060400, 0, kFixed},
    {0x04060500, 0x04060500, 0, kFixed},
    {0x05040000, 0x05040000, 0, kFixed},
    {0x05060100, 0x05060100, 0, kFixed},
    {0x05060200, 0x05060200, 0, kFixed},
    {0x07050000, 0x07050000, 0, kFixed},
    {0x09020000, 0x09020000, 0, kFixed},
    {0x0A030000, 0x0A030000, 0, kFixed},
    {0x01030100, 0x01030100, 1, kFixed},
    {0x010A0100, 0x010A0100, 1, kFixed},
    {0x01040400, 0x01040400, 4, kFixed},
    {0x01080201, 0x01080202, 4, kFixed},
    {0x010C0400, 0x010C0400, 4, kFixed},
    {0x020A0000, 0x020A0000, 4, kFixed},
    {0x030B0000, 0x030B0000, 4, kFixed},
    {0x04070000, 0x04070000, 4, kFixed},
    {0x07020100, 0x07020100, 5, kFixed},
    {0x07020200, 0x07020200, 5, kFixed},
    {0x01080101, 0x01080102, 8, kFixed},
    {0x010E0100, 0x010E0101, 8, kFixed},
    {0x030D0000, 0x030D0000, 8, kFixed},
    {0x01070100, 0x01070100, 16, kFixed},
    {0x01140100, 0x01140100, 16, kFixed},
    {0x0A010000, 0x0A010000, 16, kFixed},
    {0x01040100, 0x01040100, 20, kFixed},
    {0x010E8481, 0x010E8481, 24, kFixed},
    {0x010E0301, 0x010E0302, 32, kFixed},
    {0x02060000, 0x02060000, 32, kFixed},
    {0x03030000, 0x03030000, 32, kFixed},
    {0x03040000, 0x03040000, 32, kFixed},
    {0x05050100, 0x05050100, 32, kFixed},
    {0x05050200, 0x05050200, 32, kFixed},
    {0x03080000, 0x03080000, 36, kFixed},
    {0x01130200, 0x01130200, 40, kFixed},
    {0x04040000, 0x04040000, 40, kFixed},
    {0x05020000, 0x05020000, 48, kFixed},
    {0x01020100, 0x01020100, 64, kFixed},
    {0x01020200, 0x01020200, 64, kFixed},
    {0x010C0100, 0x010C0100, 64, kFixed},
    {0x010C0200, 0x010C0200, 64, kFixed},
    {0x05010000, 0x05010000, 64, kFixed},
    {0x05030000, 0x05030000, 64, kFixed},
    {0x010E0201, 0x010E0203, 72, kFixed},
    {0x01150500, 0x01150500, 104, kFixed},
    {0x01150700, 0x01150700, 104, kFixed},
    {0x01150800, 0x01150800, 104, kFixed},
    {0x03070100, 0x03070100, 136, kFixed},
    {0x03070200, 0x03070200, 136, kFixed},
    {0x01140200, 0x01140200, 168, kFixed},
    {0x01140300, 0x01140300, 168, kFixed},
    {0x07030000, 0x07030000, 168, kFixed},
    {0x04060100, 0x04060100, 196, kFixed},
    {0x01070200, 0x01070200, 208, kFixed},
    {0x01070300, 0x01070300, 208, kFixed},
    {0x01040500, 0x01040500, 256, kFixed},
    {0x01150200, 0x01150200, 256, kFixed},
    {0x01150301, 0x01150302, 256, kFixed},
    {0x07010000, 0x07010000, 264, kFixed},
    {0x01150100, 0x01150100, 364, kFixed},
    {0x03020000, 0x03020000, 384, kFixed},
    {0x02020000, 0x02020000, 512, kFixed},
    {0x010C0300, 0x010C0300, 1032, kFixed},
    {0x03010000, 0x03010000, 1032, kFixed},
    {0x01010000, 0x01010000, 2048, kFixed},
    {0x09010000, 0x09010000, 4616, kFixed},
    {0x01120100, 0x01120100, 204800, kFixed},
    {0x010E0384, 0x010E0385, 0, kRequested},
    {0x010EE100, 0x010EE101, 0, kRequested},
    {0x010F0200, 0x010F0200, 0, kRequested},
    {0x01170200, 0x01170200, 0, kRequested},
    {0x01180200, 0x01180200, 4, kRequestedOr},
    {0x030F0400, 0x030F0400, 8, kRequestedOr},
    {0x030F0600, 0x030F0600, 8, kRequestedOr},
    {0x030F0700, 0x030F0700, 8, kRequestedOr},
    {0x03010100, 0x03010100, 12, kRequestedOr},
    {0x030F0B00, 0x030F0B00, 12, kRequestedOr},
    {0x03100100, 0x03100100, 12, kRequestedOr},
    {0x03100200, 0x03100200, 12, kRequestedOr},
    {0x05070100, 0x05070100, 12, kRequestedOr},
    {0x030F0100, 0x030F0100, 16, kRequestedOr},
    {0x01040300, 0x01040300, 20, kRequestedOr},
    {0x02010000, 0x02010000, 32, kRequestedOr},
    {0x02010100, 0x02010100, 32, kRequestedOr},
    {0x020D0100, 0x020D0100, 32, kRequestedOr},
    {0x020D0200, 0x020D0200, 32, kRequestedOr},
    {0x030E0100, 0x030E0100, 32, kRequestedOr},
    {0x07040000, 0x07040000, 32, kRequestedOr},
    {0x01180300, 0x01180300, 40, kRequestedOr},
    {0x030F0C00, 0x030F0C00, 40, kRequestedOr},
    {0x030F0300, 0x030F0300, 72, kRequestedOr},
    {0x030F0500, 0x030F0500, 72, kRequestedOr},
    {0x0A020000, 0x0A020000, 96, kRequestedOr},
    {0x030F0900, 0x030F0900, 144, kRequestedOr},
    {0x030F0A00, 0x030F0A00, 152, kRequestedOr},
    {0x030F0800, 0x030F0800, 288, kRequestedOr},
    {0x04060000, 0x04060000, 288, kRequestedOr},
    {0x03110200, 0x03110200, 616, kRequestedOr},
    {0x04010000, 0x04010000, 616, kRequestedOr},
    {0x04020000, 0x04020000, 616, kRequestedOr},
    {0x04060200, 0x04060200, 616, kRequestedOr},
    {0x04060300, 0x04060300, 616, kRequestedOr},
    {0x01090200, 0x01090200, 1024, kRequestedOr},
    {0x010B0100, 0x010B0100, 1024, kRequestedOr},
    {0x030E0200, 0x030E0200, 2056, kRequestedOr},
    // clang-format on
};

// Private command rows. An opcode with no row reads from the controller with kUnknownLength.
// Neighbouring opcodes can differ in direction, as 0x010EE100 (from the controller) and 0x010EE101
// (to it) do, which is why they sit in separate rows.
const PrivateRow kPrivate[] = {
    {0x010DE100, 0x010DE100, kDirNone, 0, kFixed},
    {0x0305E100, 0x0305E100, kDirNone, 0, kFixed},
    {0x010E0182, 0x010E0182, kDirToController, 8, kFixed},
    {0x010E0382, 0x010E0383, kDirToController, 32, kFixed},
    {0x010E0482, 0x010E0482, kDirToController, 0, kRequested},
    {0x010E8481, 0x010E8481, kDirFromController, 24, kFixed},
    {0x010E8483, 0x010E8483, kDirFromController, 24, kFixed},
    {0x010E8482, 0x010E8482, kDirToController, 24, kFixed},
    {0x010EE100, 0x010EE100, kDirFromController, 0, kRequested},
    {0x010EE101, 0x010EE101, kDirToController, 0, kRequested},
};

// Driver request rows for the 0xF0xxxxxx opcodes. Every row here is kFixed, and driverDataLength
// reads the length column directly.
const PrivateRow kDriver[] = {
    {0xF0010100, 0xF0010100, kDirFromController, 112, kFixed},
    {0xF0010200, 0xF0010200, kDirFromController, 112, kFixed},
    {0xF0010300, 0xF0010300, kDirFromController, 1536, kFixed},
    {0xF0020100, 0xF0020100, kDirFromController, 0, kFixed},
    {0xF0020200, 0xF0020200, kDirNone, 4, kFixed},
    {0xF0020300, 0xF0020300, kDirFromController, 4, kFixed},
    {0xF0040200, 0xF0040200, kDirNone, 64, kFixed},
};

// Scans the rows in order and returns the first whose range holds the opcode, or nullptr. Where
// ranges overlap, the earlier row wins, so reordering rows can change results. The array reference
// takes N from the table itself, so adding a row needs no count kept elsewhere.
template <typename Row, size_t N>
const Row* findRow(const Row (&rows)[N], uint32_t opcode) {
    for (size_t i = 0; i < N; ++i)
        if (opcode >= rows[i].first && opcode <= rows[i].last)
            return &rows[i];
    // No row matched; each caller substitutes its own default.
    return nullptr;
}

// Worked cases: the kFixed row 0x01070100 (16) gives 16 whatever was asked. The kRequested row
// 0x010F0200 gives exactly what was asked, 0 included. The kRequestedOr row 0x030F0100 (16) gives
// 16 when 0 was asked and 40 when 40 was asked.
uint32_t applyRule(LengthRule rule, uint32_t length, uint32_t requested) {
    switch (rule) {
        case kRequested: return requested;
        case kRequestedOr: return requested != 0 ? requested : length;
        // kFixed leaves the switch for the shared return, which also answers for any value outside
        // the enumeration.
        case kFixed: break;
    }
    return length;
}

} // namespace

// An opcode absent from the direction table is taken to move data from the controller. 0x01070100
// has no direction row, so it reads its 16 bytes from the controller.
uint16_t dcmdDirectionFlags(uint32_t opcode) {
    const OpcodeFlagsRow* row = findRow(kGeneralDirection, opcode);
    return row ? row->flags : kDirFromController;
}

// Direction and length are looked up independently. 0x01180100 has a direction row (no data) but
// no length row, so it gets kUnknownLength whatever was asked. getCopyLength then moves nothing
// when 0 was asked and caps the copy by the request otherwise.
uint32_t dcmdDataLength(uint32_t opcode, uint32_t requestedLength) {
    const OpcodeLengthRow* row = findRow(kGeneralLength, opcode);
    return row ? applyRule(row->rule, row->length, requestedLength) : kUnknownLength;
}

// Private opcodes without a row default to reading from the controller, the same default as the
// general direction lookup.
uint16_t dcmdPrivateDirectionFlags(uint32_t opcode) {
    const PrivateRow* row = findRow(kPrivate, opcode);
    return row ? row->flags : kDirFromController;
}

// Applies the same rules as dcmdDataLength over the private table: 0x010E0382 gives a fixed 32,
// and 0x010E0482 gives whatever was asked.
uint32_t dcmdPrivateDataLength(uint32_t opcode, uint32_t requestedLength) {
    const PrivateRow* row = findRow(kPrivate, opcode);
    return row ? applyRule(row->rule, row->length, requestedLength) : kUnknownLength;
}

// Unlike the management lookups, an unknown driver opcode defaults to moving no data.
uint16_t driverDirectionFlags(uint32_t opcode) {
    const PrivateRow* row = findRow(kDriver, opcode);
    return row ? row->flags : kDirNone;
}

// No requested length is taken and the row's rule is not applied, so 0xF0010100 always answers 112
// and 0xF0020100 always answers 0.
uint32_t driverDataLength(uint32_t opcode) {
    const PrivateRow* row = findRow(kDriver, opcode);
    return row ? row->length : kUnknownLength;
}
