/*
 * Draws the full-screen progress display. displayLdList checks each listed logical drive once
 * before the screen opens: it prints the not-running texts and marks those items skipped, then
 * calls runScreen only when at least one item runs. runScreen redraws every shown item once per
 * one-second tick. Every kReadPeriod-th tick it reads the firmware record through the command's
 * ProgressItems; on the ticks between it counts seconds locally. Each line goes out through
 * printLine, formatLine and renderBar. Everything command-specific comes from the Variant row that
 * variant() picks, and the screen ends when a tick leaves no shown item holding it open, on Esc,
 * or when a pause is interrupted.
 */
#include "CpMgmt/CmdPro/common/ProgressDisplay.h"

#include "CpMgmt/CmdPro/common/LdReportSupport.h"

#include "ParsedObjectsLdCfg.h"
#include "raid/pd/PhysicalDevice.h"
#include "raid/manager/RaidElement.h"
#include "raid/manager/RaidManager.h"
#include "raid/ld/VirtualDisk.h"
#include "controller/LeBytes.h"
#include "core/CtMessage.h"
#include "core/MessageCatalog.h"
#include "core/ProgressTerminal.h"

#include <stdio.h>
#include <string.h>

namespace progress {

namespace {

// Message ids for CtMessage::print: the Esc hint closes every frame, the LD title and header serve
// every logical-drive row, and the drive header serves every drive row.
const unsigned int MSG_ESC_HINT = 0x16;
const unsigned int MSG_LD_TITLE = 0x32316;
const unsigned int MSG_LD_HEADER = 0x32318;
const unsigned int MSG_RECON_OPENING = 0x32315;
const unsigned int MSG_DRIVE_HEADER = 0x33100;

// Where the percentage stands inside the bar.
const unsigned kPercentAt = 22;
// Overlays bar positions 22 to 26 in the error form; only its five letters are read, never the
// terminator.
const char kErrorText[] = "ERROR";

// One row per command that shows a display; the columns are the fields of Variant in order.
const struct {
    // variant() returns the first row whose id matches, so a second row with the same id would
    // never be used.
    VariantId id;
    Variant v;
} kVariants[] = {
    {VariantId::LdCheck,
     {"LDCC", Record::LogicalDrive, ldrec::Check, ldrec::Check, ldrec::pairOffset(ldrec::Check),
      "LD-CC is in Suspend Stage\n", 0x32307, false, true, MSG_LD_TITLE, MSG_LD_HEADER, 0, true, ' ',
      Counting::OnceStarted, false, false, false}},
    {VariantId::LdInit,
     {"LDINIT", Record::LogicalDrive, ldrec::Init, -1, ldrec::pairOffset(ldrec::Init), nullptr, 0x32309, false, true,
      MSG_LD_TITLE, MSG_LD_HEADER, 0, true, ' ', Counting::OnceStarted, false, false, false}},
    {VariantId::LdBgi,
     {"LDBI", Record::LogicalDrive, ldrec::Bgi, ldrec::Bgi, ldrec::pairOffset(ldrec::Bgi),
      "LD-BGI is in Suspend Stage\n", 0x3230b, false, true, MSG_LD_TITLE, MSG_LD_HEADER, 0, true, ' ',
      Counting::OnceStarted, false, false, false}},
    {VariantId::LdRecon,
     {"LDRECON", Record::LogicalDrive, ldrec::Recon, -1, ldrec::pairOffset(ldrec::Recon), nullptr, 0x3230d, true, false,
      MSG_LD_TITLE, MSG_LD_HEADER, MSG_RECON_OPENING, true, '*', Counting::Always, true, false, false}},
    // A logical drive's secure erase reports its figures in the consistency check's pair.
    {VariantId::SecureEraseLd,
     {"SECUREERASE -L", Record::LogicalDrive, ldrec::SecureErase, -1, ldrec::pairOffset(ldrec::Check), nullptr, 0x37011,
      false, true, MSG_LD_TITLE, MSG_LD_HEADER, 0, true, '*', Counting::OnceStarted, false, false, false}},
    {VariantId::SecureEraseDrive,
     {"SECUREERASE -PhysDrv", Record::Drive, pdrec::SecureErase, -1, pdrec::ClearPair, nullptr, 0x33612, false, false,
      0x33615, MSG_DRIVE_HEADER, 0, false, '*', Counting::UntilEnded, false, true, true}},
    {VariantId::DriveRebuild,
     {"PDRBLD", Record::Drive, pdrec::Rebuild, pdrec::Rebuild, pdrec::RebuildPair, "PD is in Suspend Stage :- ",
      0x33300, false, false, 0x33306, MSG_DRIVE_HEADER, 0, false, '*', Counting::UntilEnded, false, true, true}},
    {VariantId::DriveCopyback,
     {"PDCPYBK", Record::Drive, pdrec::Copyback, pdrec::Copyback, pdrec::RebuildPair,
      "PD-Copyback is in Suspend Stage\n", 0x36048, false, false, 0x36051, MSG_DRIVE_HEADER, 0, false, '*',
      Counting::UntilEnded, true, true, true}},
    {VariantId::DriveClear,
     {"PDCLEAR", Record::Drive, pdrec::Clear, -1, pdrec::ClearPair, nullptr, 0x33200, false, false, 0x33206,
      MSG_DRIVE_HEADER, 0, false, '*', Counting::UntilEnded, true, false, false}},
};

// Saturates at 0xFFFF (shown as 18:12:15) instead of wrapping to 0, which under
// Counting::OnceStarted would read as not yet started and stop the count.
uint16_t oneSecondMore(uint16_t elapsed) { return elapsed == 0xFFFF ? elapsed : static_cast<uint16_t>(elapsed + 1); }

// The shown state of one item across ticks: the last pair read or counted, and whether its latest
// read failed in the error form.
struct Entry {
    Pair pair;
    bool error;
};

} // namespace

// Linear search of the table; an id without a row falls back to the first row, the consistency
// check's.
const Variant& variant(VariantId id) {
    for (const auto& row : kVariants)
        if (row.id == id)
            return row.v;
    return kVariants[0].v;
}

unsigned percentOf(uint16_t progress) { return static_cast<unsigned>(progress) * 100u / 65535u; }

uint32_t recordSize(Record record) { return record == Record::Drive ? uint32_t(pdrec::Size) : uint32_t(ldrec::Size); }

// Tests BIT of the 32-bit word at OFFSET; a bit outside 0-31, such as the -1 of a variant that
// cannot be suspended, reads as clear.
bool recordBit(const uint8_t* record, uint32_t offset, int bit) {
    return bit >= 0 && bit < 32 && ((u32At(record, offset) >> bit) & 1u);
}

// The running bits sit at offset 0 in both record kinds, but the suspended bits sit at a different
// offset in each.
static uint32_t suspendedOffset(Record record) {
    return record == Record::Drive ? uint32_t(pdrec::Suspended) : uint32_t(ldrec::Suspended);
}

bool runningBeforeScreen(const Variant& v, const uint8_t* record) {
    return recordBit(record, 0, v.activeBit) && !recordBit(record, suspendedOffset(v.record), v.suspendedBit);
}

// The done part is p / 2 '#' characters, so the 50 positions span 100 percent, and positions 22 to
// 26 then carry ERROR or the percent text. Example: progress 32767 gives p 49, so 24 '#' then the
// filler, with "49 %" at 23 to 26. At 100 the tens digit is 0 and position 22 becomes '1', giving
// "100 %". Below 10 the tens digit shows as 0, as in "07 %".
void renderBar(const Pair& pair, const LineStyle& style, char* bar) {
    // zeroIsFull draws a read progress of 0 as a full bar; kDone already reaches 100 through
    // percentOf.
    unsigned p = style.zeroIsFull && pair.progress == 0 ? 100 : percentOf(pair.progress);
    for (unsigned k = 0; k < kBarWidth; ++k) {
        char c = k < p / 2 ? '#' : style.filler;
        if (style.error) {
            if (k >= kPercentAt && k < kPercentAt + 5)
                c = kErrorText[k - kPercentAt];
        } else if (k == kPercentAt + 1) {
            c = static_cast<char>('0' + (p / 10) % 10);
        } else if (k == kPercentAt + 2) {
            c = static_cast<char>('0' + p % 10);
        } else if (k == kPercentAt + 3) {
            c = ' ';
        } else if (k == kPercentAt + 4) {
            c = '%';
        } else if (k == kPercentAt && p == 100) {
            c = '1';
        }
        bar[k] = c;
    }
    // BAR must hold kBarWidth + 1 characters for this terminator.
    bar[kBarWidth] = '\0';
}

// For numbers 0-99 the prefix is a fixed 20 columns, so the bars of all logical-drive lines line
// up.
void formatLdPosition(uint8_t number, char* out, size_t size) { snprintf(out, size, "         %2d         ", number); }

// %.3d and %.2d pad with zeros, so enclosure 5, slot 3 reads "005 :03"; enclosure 0xFFFF prints
// "--" in place of the id.
void formatDrivePosition(uint16_t enclosure, uint8_t slot, char* out, size_t size) {
    if (enclosure == 0xFFFF)
        snprintf(out, size, "       -- :%.2d     ", slot);
    else
        snprintf(out, size, "       %.3d :%.2d     ", enclosure, slot);
}

// Elapsed seconds are split into hours, minutes and seconds, so 3725 gives 01:02:05; snprintf cuts
// a line longer than SIZE.
void formatLine(const char* position, const Pair& pair, const LineStyle& style, char* out, size_t size) {
    char bar[kBarWidth + 1];
    renderBar(pair, style, bar);
    unsigned e = pair.elapsed;
    snprintf(out, size, "%s%s %.2u:%.2u:%.2u\n\r", position, bar, e / 3600, (e % 3600) / 60, e % 60);
}

void printLine(const char* position, const Pair& pair, const LineStyle& style) {
    // 160 characters fit a position of up to 47 characters (the screen's buffer), the 50-character
    // bar and the time.
    char line[160];
    formatLine(position, pair, style, line, sizeof line);
    printf("%s", line);
}

// A missing manager reads as absent, so a variant that re-checks presence then shows no item.
bool LdProgressItems::present(unsigned i) { return manager_ && manager_->isVdPresent(numbers_[i], 1) != 0; }

ProgressItems::Outcome LdProgressItems::read(unsigned i, uint8_t* record, int* status) {
    memset(record, 0, ldrec::Size);
    VdIdTgo id(numbers_[i], -1);
    VirtualDisk* vd = nullptr;
    *status = manager_ ? manager_->findVirtualDisk(&id, &vd) : -1;
    // A zero status with no drive found still counts as a failed lookup, with -1 so that the
    // caller never sees success.
    if (*status != 0 || !vd) {
        if (*status == 0)
            *status = -1;
        return LookupFailed;
    }
    *status = vd->getProgress(record);
    // A drive the lookup made for this read is this read's; one from the snapshot stays there.
    ArrayList<VirtualDisk*>* vds = nullptr;
    // When the snapshot list cannot be read, the drive is treated as this read's own and deleted.
    if (manager_->getVirtualDisks(&vds) != 0 || !ldreport::inSnapshot(vds, vd))
        delete vd;
    return *status == 0 ? Read : ReadFailed;
}

ProgressItems::Outcome DriveProgressItems::read(unsigned i, uint8_t* record, int* status) {
    memset(record, 0, pdrec::Size);
    // A drive not found before the screen opened is a lookup failure on every read tick, so its
    // line is not drawn on those ticks.
    if (!drives_[i].pd) {
        *status = -1;
        return LookupFailed;
    }
    *status = drives_[i].pd->getProgress(record);
    return *status == 0 ? Read : ReadFailed;
}

int runScreen(ProgressTerminal& terminal, const Variant& v, ProgressItems& items, const std::vector<uint8_t>& skip) {
    // A failure returns before anything is drawn and without calling close.
    if (!terminal.open()) {
        CtMessage::print(MSG_TEXT, "Failed to set up the terminal for the progress display.\n");
        return -1;
    }
    const unsigned n = items.count();
    // Entries start at progress 0 and elapsed 0, so an item whose reads all fail shows an empty
    // bar at 00:00:00, or ERROR in the error form.
    std::vector<Entry> entries(n, Entry{{0, 0}, false});
    std::vector<uint8_t> record(recordSize(v.record));
    // Every read overwrites this, so the screen's result is the status of the last lookup or read,
    // not of the first failure.
    int result = 0;
    // Stays false through tick 0 and turns true on the first successful read of a later tick;
    // after that, zeroIsFullAfterFirstRead can draw a progress of 0 as full.
    bool readAfterFirstTick = false;
    if (v.openingMessage != 0)
        CtMessage::print(v.openingMessage);
    // One pass per second, since pause(1) ends each pass. Ticks 0, 15, 30 and so on read the
    // firmware; the others only advance the local seconds.
    for (uint32_t tick = 0;; ++tick) {
        // Any shown item can clear this; when none does, the loop ends after this frame is drawn.
        bool finished = true;
        if (v.blankBeforeClear)
            CtMessage::print(MSG_NEWLINE);
        terminal.clearScreen();
        CtMessage::print(v.titleMessage);
        CtMessage::print(v.headerMessage);
        const bool readTick = tick % kReadPeriod == 0;
        for (unsigned i = 0; i < n; ++i) {
            // SKIP may be shorter than the item list; items past its end are shown.
            if (i < skip.size() && skip[i])
                continue;
            // An item no longer present is left out of this frame and does not hold the screen
            // open.
            if (v.presenceRecheck && !items.present(i))
                continue;
            Entry& entry = entries[i];
            // Between reads each shown item keeps the screen open, so an operation's end is
            // noticed only on a read tick.
            if (!readTick) {
                // UntilEnded and OnceStarted stop counting at kDone; OnceStarted also waits for a
                // nonzero elapsed, that is, an operation already seen running.
                bool counts = v.counting == Counting::Always ||
                              (v.counting == Counting::UntilEnded && entry.pair.progress != kDone) ||
                              (v.counting == Counting::OnceStarted && entry.pair.progress != kDone &&
                               entry.pair.elapsed != 0);
                if (counts)
                    entry.pair.elapsed = oneSecondMore(entry.pair.elapsed);
                finished = false;
            } else {
                int status = 0;
                ProgressItems::Outcome outcome = items.read(i, record.data(), &status);
                result = status;
                // A failed lookup draws no line this tick and does not hold the screen open.
                if (outcome == ProgressItems::LookupFailed)
                    continue;
                if (outcome == ProgressItems::ReadFailed) {
                    // The record holds nothing of this item: the entry stays as it was and the
                    // item does not keep the screen open.
                    if (v.errorForm) {
                        entry.error = true;
                        entry.pair.elapsed = oneSecondMore(entry.pair.elapsed);
                    }
                } else {
                    entry.error = false;
                    if (tick > 0)
                        readAfterFirstTick = true;
                    // The pair is two 16-bit values, progress and then elapsed seconds, at the
                    // variant's offset.
                    Pair read = {u16At(record.data(), v.pairOffset), u16At(record.data(), v.pairOffset + 2)};
                    bool active = recordBit(record.data(), 0, v.activeBit);
                    // An operation read as not running is drawn as done: its progress becomes
                    // kDone (100 percent) and its elapsed time stays, unless the variant takes the
                    // pair on every read.
                    if (active || v.pairOnEveryRead)
                        entry.pair = read;
                    else
                        entry.pair.progress = kDone;
                    if (active)
                        finished = false;
                }
            }
            char position[48];
            items.position(i, position, sizeof position);
            // A zero progress is drawn full only for variants that ask for it, and only after some
            // item had a successful read after tick 0.
            LineStyle style = {v.filler, entry.error, v.zeroIsFullAfterFirstRead && readAfterFirstTick};
            printLine(position, entry.pair, style);
        }
        CtMessage::print(MSG_ESC_HINT);
        // The finish test comes before the Esc check and the pause, so the final frame stays on
        // the terminal when the operations end.
        if (finished)
            break;
        if (terminal.keyPending()) {
            int key = terminal.readKey();
            // -1 is ignored, and only the key's low byte is compared with Esc.
            if (key != -1 && (key & 0xFF) == kEsc)
                break;
        }
        terminal.refresh();
        // An interrupted sleep ends the display as Esc does, with the terminal given back.
        if (!terminal.pause(1))
            break;
    }
    terminal.close();
    // The screen is wiped only after the terminal has been handed back.
    if (v.clearAfterClose)
        terminal.clearScreen();
    return result;
}

// A null MANAGER or PO returns -1 with no message; a failed count, or a controller with no logical
// drives, prints its message and returns -1.
int displayLdList(RaidManager* manager, LdParsedObject* po, uint8_t adapter, VariantId id, ProgressTerminal& terminal) {
    const Variant& v = variant(id);
    uint8_t vdCount = 0;
    if (!manager || !po)
        return -1;
    if (manager->getVdCount(&vdCount) != 0) {
        CtMessage::print(MSG_VD_COUNT_FAILED, adapter);
        return -1;
    }
    if (vdCount == 0) {
        CtMessage::print(MSG_NO_VD, adapter);
        return -1;
    }
    std::vector<uint8_t> numbers;
    // A first listed number of 64 selects every logical drive, in the order of ldreport's sorted
    // list; a failed list returns its status.
    if (po->getLdCount() > 0 && po->getLdAt(0) == 64) {
        ArrayList<VirtualDisk*>* vds = nullptr;
        int listed = ldreport::sortedVirtualDisks(manager, &vds);
        if (listed != 0) {
            CtMessage::print(MSG_OPERATION_FAILED, adapter, "LD");
            return listed;
        }
        // The count and the list come from one snapshot; a shorter list ends the items.
        for (unsigned char i = 0; i < vdCount && i < vds->getCount(); ++i)
            if (vds->get(i))
                numbers.push_back(static_cast<uint8_t>(vds->get(i)->getTargetId()));
    } else {
        // Otherwise the numbers keep the given order; the lookup below skips any that is not
        // found.
        for (unsigned i = 0; i < po->getLdCount(); ++i)
            numbers.push_back(po->getLdAt(static_cast<uint8_t>(i)));
    }
    LdProgressItems items(manager, numbers);
    // One skip flag per number; the check below sets it for each item the screen must not show.
    std::vector<uint8_t> skip(numbers.size(), 0);
    std::vector<uint8_t> record(ldrec::Size);
    unsigned running = 0;
    bool pause = false;
    int failed = 0;
    // After this check each item is counted as running, skipped as missing or idle, or left
    // unskipped after a failed read. Example: with drives 0 and 1, where 0 runs and 1 is idle,
    // drive 1's idle text prints, the five-second pause follows, and the screen shows only drive
    // 0.
    for (unsigned i = 0; i < numbers.size(); ++i) {
        int unread = 0;
        ldreport::Lookup found = ldreport::lookUpVd(manager, adapter, numbers[i], 0, &unread);
        if (found != ldreport::Lookup::Found) {
            // A drive the configuration could not be read for is a failed read, not an absence.
            if (found == ldreport::Lookup::Unread)
                failed = unread;
            skip[i] = 1;
            continue;
        }
        int status = 0;
        // A drive whose state could not be read is neither counted nor called idle: the screen
        // shows it when another drive opens it.
        if (items.read(i, record.data(), &status) != ProgressItems::Read) {
            failed = status;
            continue;
        }
        // A running item is neither announced nor skipped; only such items open the screen.
        if (runningBeforeScreen(v, record.data())) {
            ++running;
            continue;
        }
        // The suspended text comes before the not-running text; a variant with suspendedBit -1
        // never prints it.
        if (v.suspendedText && recordBit(record.data(), ldrec::Suspended, v.suspendedBit))
            CtMessage::print(MSG_TEXT, v.suspendedText);
        CtMessage::print(v.idleMessage, numbers[i]);
        skip[i] = 1;
        pause = true;
    }
    // The pause lets the texts be read before the screen clears them; interrupted, no screen opens.
    if ((pause && !terminal.pause(5)) || running == 0)
        return failed;
    // Before this point, the pause runs whenever an idle text was printed, even when nothing runs,
    // and FAILED (0 when every lookup and read succeeded) is returned when no screen opens. Once
    // the screen opens, its result replaces FAILED.
    return runScreen(terminal, v, items, skip);
}

} // namespace progress
