#ifndef NORVCLI_CPMGMT_CMDPRO_PROGRESSDISPLAY_H
#define NORVCLI_CPMGMT_CMDPRO_PROGRESSDISPLAY_H

// The full-screen progress display of long firmware operations, shared by every command that
// offers -ProgDsply: the check made before the screen opens, the tick loop (a redraw every tick,
// a firmware read every 15th, local second counting in between) and the item line with its
// 50-character bar. What differs between the commands is one row of the variant table; what
// an item is (a logical drive, a drive) is the command's ProgressItems.

#include <stddef.h>
#include <stdint.h>

#include <vector>

class LdParsedObject;
class PhysicalDevice;
class ProgressTerminal;
class RaidManager;

namespace progress {

// The logical-drive progress record (opcode::LdProgress): running bits, one (progress, elapsed seconds)
// pair per operation in bit order, and the suspended bits.
namespace ldrec {
enum : uint32_t { Size = 36, Active = 0x00, Pairs = 0x04, PairSize = 4, Suspended = 0x18 };
enum : int { Check = 0, Bgi = 1, Init = 2, Recon = 3, SecureErase = 4 };
inline uint32_t pairOffset(int bit) { return Pairs + static_cast<uint32_t>(bit) * PairSize; }
} // namespace ldrec

// The drive progress record (opcode::PdProgress).
namespace pdrec {
enum : uint32_t { Size = 32, Active = 0x00, RebuildPair = 0x04, ClearPair = 0x0C, Suspended = 0x10 };
enum : int { Rebuild = 0, Clear = 2, Copyback = 3, SecureErase = 4 };
} // namespace pdrec

// A progress of this value marks an operation seen ended; it renders as 100 percent.
const uint16_t kDone = 0xFFFF;
const unsigned kBarWidth = 50;
const unsigned kReadPeriod = 15;
const uint8_t kEsc = 27;

struct Pair {
    uint16_t progress; // in 1/65535 steps
    uint16_t elapsed;  // seconds
};

// progress x 100 / 65535, truncated: 65535 gives 100, 32767 gives 49.
unsigned percentOf(uint16_t progress);

// How a line is drawn: the filler of the bar's undone part, the ERROR form after a failed read,
// and whether a progress of 0 stands for a finished operation.
struct LineStyle {
    char filler;
    bool error;
    bool zeroIsFull;
};

// The 50 bar characters of PAIR (BAR holds kBarWidth + 1).
void renderBar(const Pair& pair, const LineStyle& style, char* bar);
// The leading columns of a logical drive's line, and of a drive's (enclosure 0xFFFF: "--").
void formatLdPosition(uint8_t number, char* out, size_t size);
void formatDrivePosition(uint16_t enclosure, uint8_t slot, char* out, size_t size);
// One whole item line: position, bar, " hh:mm:ss\n\r".
void formatLine(const char* position, const Pair& pair, const LineStyle& style, char* out, size_t size);
// The line written to standard output with printf: the item lines bypass the output log.
void printLine(const char* position, const Pair& pair, const LineStyle& style);

// How the in-between ticks count the seconds of a shown item.
enum class Counting : uint8_t {
    OnceStarted, // unless ended (kDone) or not yet seen running (elapsed 0)
    Always,
    UntilEnded, // unless ended (kDone)
};

// The record an item's read fills.
enum class Record : uint8_t { LogicalDrive, Drive };

// One command's display. The rows stand in the variant table of ProgressDisplay.cpp.
struct Variant {
    const char* name;
    Record record;
    int activeBit;             // running bit of the record
    int suspendedBit;          // -1: the operation cannot be suspended
    uint32_t pairOffset;       // the operation's pair in the record
    const char* suspendedText; // printed before the idle text when the suspended bit is set
    unsigned idleMessage;      // the not-running text, with the item's number
    bool pairOnEveryRead;      // the entry takes the pair whether the bit is set or not
    bool presenceRecheck;      // the logical drive's presence is asked of the firmware every tick
    unsigned titleMessage;
    unsigned headerMessage;
    unsigned openingMessage; // printed once as the screen opens (0: none)
    bool blankBeforeClear;   // message 2 before every "clear"
    char filler;
    Counting counting;
    bool zeroIsFullAfterFirstRead; // a progress of 0 read after tick 0 shows 100 %
    bool errorForm;                // a failed read shows ERROR and counts a second
    bool clearAfterClose;
};

enum class VariantId : uint8_t {
    LdCheck,
    LdInit,
    LdBgi,
    LdRecon,
    SecureEraseLd,
    SecureEraseDrive,
    DriveRebuild,
    DriveCopyback,
    DriveClear,
};

const Variant& variant(VariantId id);

uint32_t recordSize(Record record);
bool recordBit(const uint8_t* record, uint32_t offset, int bit);
// Running as the check before the screen counts it: the bit set and not suspended.
bool runningBeforeScreen(const Variant& v, const uint8_t* record);

// What a display shows, one item per line.
class ProgressItems {
public:
    enum Outcome { Read, LookupFailed, ReadFailed };

    virtual ~ProgressItems() {}
    virtual unsigned count() const = 0;
    // Whether item I is still configured; asked every tick when the variant re-checks presence.
    virtual bool present(unsigned i) = 0;
    // Fills RECORD (recordSize of the variant's record, zeroed first) for item I. STATUS gets
    // the lookup's or the read's status.
    virtual Outcome read(unsigned i, uint8_t* record, int* status) = 0;
    // The leading columns of item I's line.
    virtual void position(unsigned i, char* out, size_t size) = 0;
};

// Logical drives by number (target id), looked up afresh for every read.
class LdProgressItems : public ProgressItems {
public:
    LdProgressItems(RaidManager* manager, const std::vector<uint8_t>& numbers) : manager_(manager), numbers_(numbers) {}
    unsigned count() const override { return static_cast<unsigned>(numbers_.size()); }
    uint8_t number(unsigned i) const { return numbers_[i]; }
    bool present(unsigned i) override;
    Outcome read(unsigned i, uint8_t* record, int* status) override;
    void position(unsigned i, char* out, size_t size) override { formatLdPosition(numbers_[i], out, size); }

private:
    RaidManager* manager_;
    std::vector<uint8_t> numbers_;
};

// Drives found before the screen opens (they belong to the RAID model), shown by the enclosure
// id and slot they were found at.
class DriveProgressItems : public ProgressItems {
public:
    struct Drive {
        PhysicalDevice* pd;
        uint16_t enclosure; // 0xFFFF: none
        uint8_t slot;
    };
    explicit DriveProgressItems(const std::vector<Drive>& drives) : drives_(drives) {}
    unsigned count() const override { return static_cast<unsigned>(drives_.size()); }
    const Drive& drive(unsigned i) const { return drives_[i]; }
    bool present(unsigned) override { return true; }
    Outcome read(unsigned i, uint8_t* record, int* status) override;
    void position(unsigned i, char* out, size_t size) override {
        formatDrivePosition(drives_[i].enclosure, drives_[i].slot, out, size);
    }

private:
    std::vector<Drive> drives_;
};

// The screen: opens the terminal and ticks until no shown item runs on a read tick or Esc is
// read. SKIP holds one flag per item (an item with its flag set is never shown). The result is
// the status of the last lookup or read made (0 when all succeeded), or -1 when the terminal
// could not be set up (its message printed).
int runScreen(ProgressTerminal& terminal, const Variant& v, ProgressItems& items, const std::vector<uint8_t>& skip);

// The whole display for a command over a logical-drive list (-L numbers, or 64 for all): the
// check before the screen (missing drives, not-running texts and the five-second pause), then
// the screen when an item runs. 0 when nothing runs (the screen never opened).
int displayLdList(RaidManager* manager, LdParsedObject* po, uint8_t adapter, VariantId id, ProgressTerminal& terminal);

} // namespace progress

#endif
