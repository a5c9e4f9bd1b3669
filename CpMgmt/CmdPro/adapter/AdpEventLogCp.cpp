// -AdpEventLog: the controller's event log: its sequence numbers, the events since a number, the
// latest ones, those of a consistency check's inconsistencies, to the screen or a file, and clearing.
#include "CpMgmt/CmdPro/adapter/AdpEventLogCp.h"
#include "CpMgmt/CmdPro/common/AdapterCpSupport.h"

#include "controller/Opcodes.h"
#include "raid/adapter/Adapter.h"
#include "CpController.h"
#include "CpMgmt/CmdPro/common/CpKeys.h"
#include "CpMgmt/CmdPro/common/DriveReport.h"
#include "CpMgmt/CmdPro/common/LdReportSupport.h"
#include "core/FirmwareTime.h"
#include "raid/manager/RaidManager.h"
#include "raid/ld/VirtualDisk.h"
#include "controller/LeBytes.h"
#include "core/CtMessage.h"
#include "core/FileIO.h"
#include "core/FirmwareStatusTexts.h"
#include "CpMgmt/CmdPro/common/ReportFile.h"
#include "core/Logs.h"
#include "core/MessageCatalog.h"
#include "frontend/ParsedObjectsAdapter.h"
#include "frontend/TokenCodes.h"

#include <inttypes.h>
#include <new>
#include <stdio.h>
#include <string.h>

namespace {

// Not referenced anywhere in this file; only its construction matters.
CpRegistration<AdpEventLogCp> gAdpEventLogCpRegistration;

// Source tag given as the first argument of every DebugLog::logMessage call here.
const char* const kSource = "CpMgmt/CmdPro/AdEvLgCp";

const unsigned int MSG_OPEN_FAILED = reportfile::MsgOpenFailed, MSG_LOG_INFO = 0x34001, MSG_EVENT_COUNT = 0x34002,
                   MSG_SEQUENCE = 0x34003, MSG_SINCE_BOOT = 0x34004, MSG_TIME = 0x34005, MSG_CODE = 0x34006,
                   MSG_DESCRIPTION = 0x34007, MSG_DATA = 0x34008, MSG_NONE = 0x34009, MSG_LD_COUNT = 0x3400a,
                   MSG_CDB = 0x3400b, MSG_SENSE = 0x3400c, MSG_LBA = 0x3400d, MSG_VD_LBA = 0x3400e, MSG_STRIP = 0x3400f,
                   MSG_SAS_DEVICE = 0x34010, MSG_OWNER = 0x34011, MSG_STATE = 0x34012, MSG_ERROR = 0x34013,
                   MSG_PCI = 0x34014, MSG_RATE = 0x34015, MSG_STRING = 0x34016, MSG_POWER_ON = 0x34017,
                   MSG_REGISTERS = 0x34018, MSG_PREVIOUS_PROPS = 0x34019, MSG_NEW_PROPS = 0x3401a, MSG_PROPS = 0x3401b,
                   MSG_SPARE = 0x3401c, MSG_INDEX = 0x3401d, MSG_DIAG = 0x3401e, MSG_DIAG_FAILED = 0x3401f,
                   MSG_PORT = 0x34021, MSG_ROW = 0x34022, MSG_OTHER_NONE = 0x34023, MSG_DRIVE = 0x34024,
                   MSG_TARGET = 0x34025, MSG_NOTHING_LOGGED = 0x34041, MSG_REDUNDANT_PATH = 0x36044,
                   MSG_SAS_ADDRESS_2 = 0x36061, MSG_PD_LBA = 0x36064, MSG_WRITE_FAILED = reportfile::MsgWriteFailed,
                   MSG_NO_CC_ERRORS = 0x36202;

// Reply size for a full chunk: the list header up to evlist::Records, then room for
// evlist::ChunkRecords records of evrec::Size bytes each.
const uint32_t kChunkSize = evlist::Records + evlist::ChunkRecords * evrec::Size;
// Reply size for exactly one record, used by writeLatestEvents, which reads a single event per
// request.
const uint32_t kOneRecord = evlist::Records + evrec::Size;
// A getEventCount status that is accepted like 0; the count is then taken from the count block,
// which starts zeroed.
const int kStatusNoEvents = 35;

// Event filter words: locale in bytes 0-1, the lowest class in byte 3.
const uint32_t kAllEvents = 0x0000FFFF;
// Same locale bits as kAllEvents but with byte 3 set; used only by writeLatestEvents.
const uint32_t kAllEventsAnyClass = 0xFE00FFFF;
// Filter word for the count and the reads in writeCcInconsistencies.
const uint32_t kLdEvents = 0x00000001;

// What GETCCINCON looks for: an inconsistency found by a consistency check, on the logical drive
// at argument offset 8.
const uint32_t kInconsistencyCode = 0x3F;
// Argument type 9 is the case in putArguments that reads a logical-drive target at offset 8, which
// is the same offset as kInconsistencyTarget.
const uint8_t kInconsistencyArgType = 9;
const uint32_t kInconsistencyTarget = 8;

// An event collection of more than this is not held in memory.
const uint64_t kMaxCollected = 0x4000000;

// Logical-drive properties block in the argument area.
namespace ldprops {
// Byte offsets in one properties block read by putLdProperties; the name fills bytes 0 to 15, so
// the single-byte fields start at 16.
enum : uint32_t {
    Name = 0,
    NameWidth = 16,
    DefaultCache = 16,
    Access = 17,
    DiskCache = 18,
    CurrentCache = 19,
    NoBgi = 20
};
}
// Spare block: flags, array count, array references.
namespace spare {
// References are 16-bit and start at byte 12, so the 42 allowed end at byte 12 + 2 * 42 = 96.
enum : uint32_t { Flags = 8, ArrayCount = 11, Arrays = 12, MaxArrays = 42 };
}

// Sub-commands.
enum : uint8_t {
    // Sub-command values dispatched by process; 1, 2, 4 and 5 all go to writeEvents, which differs
    // only in the landmark it starts from.
    SubClear = 0,
    SubSinceReboot = 1,
    SubSinceShutdown = 2,
    SubInfo = 3,
    SubEvents = 4,
    SubIncludeDeleted = 5,
    SubLatest = 6,
    SubCcInconsistencies = 7,
};

// The five sequence numbers of the event-log information.
namespace loginfo {
// Byte offsets of five 32-bit numbers, 4 bytes apart.
enum : uint32_t { Newest = 0, Oldest = 4, Clear = 8, Shutdown = 12, Boot = 16 };
}

// Writes one line; false when the file refused it.
template <class... T>
bool put(FileHandle* file, unsigned int id, T... values) {
    // True only when printToFile returns 0.
    return CtMessage::printToFile(file, id, values...) == 0;
}

// Each byte is written as its own MSG_HEX4 item, and writing stops at the first refused write; a
// count of 0 writes nothing and succeeds.
bool putBytes(FileHandle* file, const uint8_t* bytes, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i)
        if (!put(file, MSG_HEX4, static_cast<unsigned int>(bytes[i])))
            return false;
    return true;
}

// The order of the values differs from the layout of the block: access, current cache, default
// cache, disk cache, name, then the no-BGI byte.
bool putLdProperties(FileHandle* file, const uint8_t* block) {
    return put(file, MSG_PROPS, block[ldprops::Access], block[ldprops::CurrentCache], block[ldprops::DefaultCache],
               block[ldprops::DiskCache], reinterpret_cast<const char*>(block + ldprops::Name), block[ldprops::NoBgi]);
}

// The asctime text of a firmware time written as a "Time:" line; false when the write failed.
bool putTime(FileHandle* file, uint32_t seconds, bool* converted) {
    // When conversion fails nothing is written and true is returned; the caller learns of the
    // failure only through *converted.
    char text[64];
    *converted = formatFirmwareTime(seconds, text, sizeof text);
    return !*converted || put(file, MSG_TIME, text);
}

// The arguments of one event by its argument type.
bool putArguments(const uint8_t* record, FileHandle* file) {
    // The lambdas turn the 0/-1 results of the writers into bools; every case chains its writes
    // with &&, so the first refused write ends the event.
    const uint8_t* a = record + evrec::Args;
    auto drive = [&](uint32_t at) { return AdpEventLogCp::writeDriveAddress(a + at, file) == 0; };
    auto ld = [&](uint32_t at) { return AdpEventLogCp::writeLdTarget(a + at, file) == 0; };
    auto text = [&](uint32_t at) { return reinterpret_cast<const char*>(a + at); };
    // Types 7 and 30 to 33 have no case of their own and fall to the default line; type 14 writes
    // nothing and succeeds.
    switch (record[evrec::ArgType]) {
        case 0: return put(file, MSG_NONE);
        case 1:
            // The 16 CDB bytes at offset 8 and the 64 sense bytes at 24 are always written in
            // full; a[4] and a[5] are only printed as values.
            return drive(0) && put(file, MSG_CDB, a[4]) && putBytes(file, a + 8, 16) && put(file, MSG_SENSE, a[5]) &&
                   putBytes(file, a + 24, 64);
        case 2: return ld(0);
        case 3: return put(file, MSG_LD_COUNT, u32At(a, 4)) && ld(0);
        case 4: return put(file, MSG_LBA, static_cast<unsigned long long>(u64At(a, 0))) && ld(8);
        case 5: return put(file, MSG_OWNER, u32At(a, 4), u32At(a, 8)) && ld(0);
        case 6:
            // Layout: virtual-disk block number at bytes 0 to 7, physical block number at 8 to 15,
            // target at 16, drive address at 20.
            return put(file, MSG_VD_LBA, static_cast<unsigned long long>(u64At(a, 0))) &&
                   put(file, MSG_PD_LBA, static_cast<unsigned long long>(u64At(a, 8))) && ld(16) && drive(20);
        case 8: return ld(0) && put(file, MSG_STATE, u32At(a, 4), u32At(a, 8));
        case 9: return ld(8) && put(file, MSG_STRIP, static_cast<unsigned long long>(u64At(a, 0)));
        case 10: return drive(0);
        case 11: return drive(0) && put(file, MSG_ERROR, u32At(a, 4));
        case 12: return drive(8) && put(file, MSG_LBA, static_cast<unsigned long long>(u64At(a, 0)));
        case 13: return drive(8) && ld(12) && put(file, MSG_LBA, static_cast<unsigned long long>(u64At(a, 0)));
        case 14: return true;
        case 15: return drive(0) && put(file, MSG_STATE, u32At(a, 4), u32At(a, 8));
        case 16: return put(file, MSG_PCI, u16At(a, 0), u16At(a, 2), u16At(a, 4), u16At(a, 6));
        case 17: return put(file, MSG_RATE, u32At(a, 0));
        case 18: return put(file, MSG_STRING, text(0));
        case 19: {
            bool converted = false;
            // Whether the time converts does not matter here; the flag is never read.
            return put(file, MSG_POWER_ON, u32At(a, 4)) && putTime(file, u32At(a, 0), &converted);
        }
        case 20: return put(file, MSG_REGISTERS, u32At(a, 0), u32At(a, 4), text(8));
        case 21:
            // The old properties block sits at 8 and the new one at 40, one 32-byte block apart.
            return ld(0) && put(file, MSG_PREVIOUS_PROPS) && putLdProperties(file, a + 8) && put(file, MSG_NEW_PROPS) &&
                   putLdProperties(file, a + 40);
        case 22: {
            // Bits 1, 2 and 4 each choose a word or an empty string, so any combination prints.
            const uint8_t flags = a[spare::Flags];
            if (!drive(0) || !put(file, MSG_SPARE, (flags & 1) ? "Dedicated" : "", (flags & 2) ? "Revertible" : "",
                                  (flags & 4) ? "Enclosure Affinity" : ""))
                return false;
            // The argument area holds 42 references whatever count the record claims.
            const uint32_t claimed = a[spare::ArrayCount];
            // Example: a claimed count of 50 lists 42 references, and a claimed count of 3 lists
            // 3.
            const uint32_t count = claimed < spare::MaxArrays ? claimed : static_cast<uint32_t>(spare::MaxArrays);
            for (uint32_t i = 0; i < count; ++i)
                if (!put(file, MSG_NUMBER, u16At(a, spare::Arrays + 2 * i)))
                    return false;
            return put(file, MSG_NEWLINE);
        }
        case 23: return drive(0) && put(file, MSG_INDEX, static_cast<long>(u32At(a, 4)));
        case 24: return put(file, MSG_DIAG, static_cast<long>(u32At(a, 0)), text(4));
        case 25:
            return put(file, MSG_DIAG_FAILED, static_cast<long>(u32At(a, 0)), static_cast<long>(u32At(a, 4)), a[8],
                       a[9], text(12));
        case 26: {
            // Both block numbers are 64-bit: the line is formatted here so that neither is cut.
            char line[96];
            // 96 bytes are enough: the fixed text takes 30 characters and each number at most 20
            // digits, which is 70 plus the terminator.
            snprintf(line, sizeof line, "Bad LBA     : %llu\nRemapped LBA: %llu\n",
                     static_cast<unsigned long long>(u64At(a, 0)), static_cast<unsigned long long>(u64At(a, 8)));
            // The drive address follows the two 8-byte block numbers, at 16.
            return drive(16) && put(file, MSG_TEXT, line);
        }
        case 27:
            return put(file, MSG_PORT, static_cast<unsigned long>(u32At(a, 0)),
                       static_cast<unsigned long>(u32At(a, 4)));
        case 28:
            return drive(0) &&
                   put(file, MSG_ROW, static_cast<unsigned long>(u32At(a, 4)), static_cast<unsigned long>(u32At(a, 8)));
        case 29:
            return put(file, MSG_SAS_DEVICE, u16At(a, 0), u16At(a, 2), a[4], a[5],
                       static_cast<unsigned long long>(u64At(a, 8))) &&
                   put(file, MSG_SAS_ADDRESS_2, static_cast<unsigned long long>(u64At(a, 16)));
        case 34: return put(file, MSG_REDUNDANT_PATH, u32At(a, 4));
        default: return put(file, MSG_OTHER_NONE);
    }
}

// The records a reply of LENGTH bytes holds from START on: never more than it claims, nor than
// fit, nor than were asked for, and only while their sequence numbers grow from START (a reply
// that claims more records than it wrote leaves the rest of the buffer as it was).
uint32_t recordsHeld(const uint8_t* reply, uint32_t length, uint32_t asked, uint32_t start) {
    // The claimed count is clamped first by the room in LENGTH and then by ASKED. Example: with
    // start 100 and sequences 100, 101, 103, 99, it returns 3; gaps are allowed but 99 is below
    // 104.
    uint32_t held = u32At(reply, evlist::Count);
    // Callers always pass at least evlist::Records, and one record more in every case.
    const uint32_t room = (length - evlist::Records) / evrec::Size;
    if (held > room)
        held = room;
    if (held > asked)
        held = asked;
    uint32_t valid = 0;
    // Kept 64-bit so that a sequence of UINT32_MAX makes previous 2^32 instead of 0, which would
    // accept any record after it.
    uint64_t previous = static_cast<uint64_t>(start);
    for (; valid < held; ++valid) {
        const uint32_t sequence = u32At(reply, evlist::Records + valid * evrec::Size + evrec::Sequence);
        if (sequence < previous)
            break;
        previous = static_cast<uint64_t>(sequence) + 1;
    }
    return valid;
}

FileHandle* openEventFile(const string& name, uint8_t append) {
    // Any append value other than 1 truncates the file.
    return FileIO::getInstance()->open(name.c_str(), append == 1 ? "a+" : "w");
}

// The adapter and its event-log information; the status of the read, or -1 without an adapter.
int readLogInfo(CpController* context, AdpEventLogPo* command, Adapter** adapter, const uint8_t** info) {
    *adapter = adapterOf(context, command->getAdapter());
    // Returns -1 without printing; info is set only when the read succeeds.
    if (!*adapter)
        return -1;
    void* block = nullptr;
    int status = (*adapter)->getEventLogInfo(&block);
    if (status == 0)
        *info = static_cast<const uint8_t*>(block);
    return status;
}

// The file named by -f, opened afresh for the first adapter and for appending after it; no file
// (and 0) when none was named, -1 when it cannot be opened.
int openNamedFile(AdpEventLogPo* command, FileHandle** file) {
    *file = nullptr;
    const string name = command->getFileName();
    // An empty name is not an error: the callers then only run the filter and write nothing.
    if (name.length() == 0)
        return 0;
    *file = openEventFile(name, command->isAppend());
    if (!*file) {
        // The failure is logged before it is printed, and -1 is returned with *file left null.
        DebugLog::logMessage(kSource, 300, 3, 3, 0x300, name.c_str());
        CtMessage::print(MSG_FILE_UNWRITABLE, name.c_str());
        return -1;
    }
    return 0;
}

// Without a file the status passes through; otherwise a failed close turns any status into -1.
int closeEventFile(FileHandle* file, int status) {
    if (!file)
        return status;
    return reportfile::closeWritten(file) ? status : -1;
}

} // namespace

CommandProcessor* AdpEventLogCp::create(unsigned short key) { return createForAcceptedKey<AdpEventLogCp>(key); }

ArrayList<unsigned short>* AdpEventLogCp::commandIds() { return newCodeList({TOKEN_ADPEVENTLOG}); }

// The drive line takes the 16-bit value at offset 0 and the bytes at 2 and 3; it returns 0 or -1
// because the lambdas in putArguments test for == 0.
int AdpEventLogCp::writeDriveAddress(const uint8_t* at, FileHandle* file) {
    return put(file, MSG_DRIVE, u16At(at, 0), at[2], at[3]) ? 0 : -1;
}

// Only the 16-bit target at offset 0 is written.
int AdpEventLogCp::writeLdTarget(const uint8_t* at, FileHandle* file) {
    return put(file, MSG_TARGET, u16At(at, 0)) ? 0 : -1;
}

// Lines go in the order sequence, time, code/class/locale, description, data heading, then the
// arguments, and writing stops at the first refused line.
int AdpEventLogCp::writeEvent(const uint8_t* record, FileHandle* file) {
    if (!put(file, MSG_SEQUENCE, u32At(record, evrec::Sequence)))
        return -1;
    const uint32_t time = u32At(record, evrec::Time);
    // Times at or above kFirmwareTimeSinceBoot are printed as their low 24 bits counted since
    // boot; lower times are converted as calendar times.
    if (time >= kFirmwareTimeSinceBoot) {
        if (!put(file, MSG_SINCE_BOOT, static_cast<int>(time & 0x00FFFFFF)))
            return -1;
    } else {
        bool converted = false;
        if (!putTime(file, time, &converted))
            return -1;
        // When the time does not convert, the event stops after its sequence line and still counts
        // as written.
        if (!converted)
            return 0;
    }
    // The class byte is printed as a signed value.
    if (!put(file, MSG_CODE, u32At(record, evrec::Code), static_cast<int>(static_cast<int8_t>(record[evrec::Class])),
             static_cast<unsigned int>(u16At(record, evrec::Locale))) ||
        !put(file, MSG_DESCRIPTION, reinterpret_cast<const char*>(record + evrec::Description)) || !put(file, MSG_DATA))
        return -1;
    return putArguments(record, file) ? 0 : -1;
}

// A zero mask passes every record. Otherwise classes 0 to 3 need bits 0x08, 0x10, 0x20 and 0x40 of
// the mask; for example class 2 passes only when bit 0x20 is set, and negative or higher classes
// never pass.
bool AdpEventLogCp::passesFilter(const uint8_t* record, uint8_t mask) {
    if (mask != 0) {
        static const uint8_t kBits[] = {0x08, 0x10, 0x20, 0x40};
        const int8_t eventClass = static_cast<int8_t>(record[evrec::Class]);
        if (eventClass < 0 || eventClass > 3 || (mask & kBits[eventClass]) == 0)
            return false;
    }
    // A side effect callers depend on: each passing record clears noMatch_, which process returns
    // when a mask was given.
    noMatch_ = 0;
    return true;
}

// True for every sub-command except clearing, and false when the command is not an AdpEventLogPo.
bool AdpEventLogCp::isReport(const ParsedObject& command) const {
    const AdpEventLogPo* po = dynamic_cast<const AdpEventLogPo*>(&command);
    return po && po->getSubCommand() != SubClear;
}

int AdpEventLogCp::process(CpController* context, ParsedObject* command) {
    AdpEventLogPo* po = dynamic_cast<AdpEventLogPo*>(command);
    if (!po) {
        CtMessage::print(MSG_CAST_FAILED, adapterNumberOf(context), "AdpEventLogPo *");
        return -1;
    }
    int result = -1;
    // An unknown sub-command leaves result at -1 and takes the failure path below.
    switch (po->getSubCommand()) {
        case SubClear: result = clearLog(context, po); break;
        case SubInfo: result = showLogInfo(context, po); break;
        case SubSinceReboot:
        case SubSinceShutdown:
        case SubEvents:
        case SubIncludeDeleted: result = writeEvents(context, po, po->getSubCommand()); break;
        case SubLatest: result = writeLatestEvents(context, po); break;
        case SubCcInconsistencies: result = writeCcInconsistencies(context, po); break;
        default: break;
    }
    if (result != 0) {
        CtMessage::print(MSG_TEXT, "AdpEventLog failed\n");
        // refused_ is set only when the controller or the RAID manager refused a request; other
        // failures return their own result.
        return refused_ ? describedFailure(-1) : result;
    }
    CtMessage::print(MSG_TEXT, "Success in AdpEventLog\n");
    // With a severity mask, success returns noMatch_, which passesFilter sets to 0 when any record
    // matched.
    return po->getSeverityMask() != 0 ? noMatch_ : 0;
}

// The adapter's clear status is returned unchanged.
int AdpEventLogCp::clearLog(CpController* context, AdpEventLogPo* command) {
    Adapter* adapter = adapterOf(context, command->getAdapter());
    return adapter ? adapter->clearEventLog() : -1;
}

int AdpEventLogCp::showLogInfo(CpController* context, AdpEventLogPo* command) {
    Adapter* adapter = nullptr;
    const uint8_t* info = nullptr;
    int status = readLogInfo(context, command, &adapter, &info);
    if (status != 0)
        return status;
    CtMessage::print(MSG_ADAPTER_HEADING, command->getAdapter());
    // Printed in the order newest, oldest, clear, shutdown, boot.
    CtMessage::print(MSG_LOG_INFO, static_cast<unsigned long>(u32At(info, loginfo::Newest)),
                     static_cast<unsigned long>(u32At(info, loginfo::Oldest)),
                     static_cast<unsigned long>(u32At(info, loginfo::Clear)),
                     static_cast<unsigned long>(u32At(info, loginfo::Shutdown)),
                     static_cast<unsigned long>(u32At(info, loginfo::Boot)));
    CtMessage::print(MSG_NEWLINE);
    return 0;
}

int AdpEventLogCp::writeEvents(CpController* context, AdpEventLogPo* command, uint8_t subCommand) {
    Adapter* adapter = nullptr;
    const uint8_t* info = nullptr;
    int status = readLogInfo(context, command, &adapter, &info);
    if (status != 0)
        return status;
    const uint32_t newest = u32At(info, loginfo::Newest), oldest = u32At(info, loginfo::Oldest);
    // Since-reboot starts at Boot, since-shutdown at Shutdown, events at Clear, and
    // include-deleted at Oldest. Example: with Clear at 200 and Oldest at 500 the walk starts at
    // 500.
    uint32_t start = u32At(info, subCommand == SubSinceReboot     ? loginfo::Boot
                                 : subCommand == SubSinceShutdown ? loginfo::Shutdown
                                 : subCommand == SubEvents        ? loginfo::Clear
                                                                  : loginfo::Oldest);
    // After the log wrapped the landmark may name an event that is gone.
    if (oldest > start)
        start = oldest;

    uint8_t* chunk = new (std::nothrow) uint8_t[kChunkSize];
    if (!chunk) {
        CtMessage::print(MSG_NO_MEMORY, "getting events");
        return -1;
    }
    uint8_t countBlock[4] = {0, 0, 0, 0};
    // The count covers every event from start on, and it bounds the chunk loop below.
    status = adapter->getEventCount(countBlock, start, kAllEvents);
    if (status != 0 && status != kStatusNoEvents) {
        DebugLog::logMessage(kSource, 204, 3, 0, 0x302, opcode::EventsRead, start, status, 0);
        delete[] chunk;
        refused_ = true;
        return -1;
    }
    const uint32_t count = u32At(countBlock, 0);

    FileIO* io = FileIO::getInstance();
    FileHandle* file = nullptr;
    if (openNamedFile(command, &file) != 0) {
        delete[] chunk;
        return -1;
    }
    // The heading lines are written only when a file was named.
    if (file) {
        if (!put(file, MSG_NEWLINE) ||
            !put(file, MSG_EVENT_COUNT, command->getAdapter(), static_cast<unsigned long>(count))) {
            CtMessage::print(MSG_WRITE_FAILED);
            io->close(file);
            delete[] chunk;
            return -1;
        }
    }

    // Chunks are read while they come back full, up to the one past the newest event (which
    // comes back empty when the log ends exactly at a chunk's end). The count bounds the walk
    // whatever the replies claim.
    const uint32_t maxChunks = count / evlist::ChunkRecords + 2;
    // Starting at a full chunk lets the loop run its first pass. Example for the bound: a count of
    // 0 allows 2 chunks, and a count of three full chunks allows 5.
    uint32_t held = evlist::ChunkRecords;
    status = 0;
    for (uint32_t chunks = 0; held == evlist::ChunkRecords && chunks < maxChunks &&
                              static_cast<uint64_t>(start) <= static_cast<uint64_t>(newest) + 1;
         ++chunks) {
        DebugLog::logMessage(kSource, 240, 3, 0, 0x302, opcode::EventsRead, start, 0, 0);
        // Zeroed so that records from the previous chunk cannot remain where this reply wrote
        // nothing.
        memset(chunk, 0, kChunkSize);
        // A failed read ends the loop, and its status becomes the result through closeEventFile.
        status = adapter->getEvents(start, chunk, kChunkSize, kAllEvents);
        if (status != 0) {
            DebugLog::logMessage(kSource, 245, 3, 0, 0x302, opcode::EventsRead, start, status, 0);
            break;
        }
        held = recordsHeld(chunk, kChunkSize, evlist::ChunkRecords, start);
        DebugLog::logMessage(kSource, 249, 3, 0, 0x302, opcode::EventsRead, start, 0, held);
        for (uint32_t i = 0; i < held; ++i) {
            const uint8_t* record = chunk + evlist::Records + i * evrec::Size;
            if (!passesFilter(record, command->getSeverityMask()))
                continue;
            // Without a file the first passing record ends the chunk, since all that is needed is
            // whether anything matches.
            if (!file)
                break;
            if (writeEvent(record, file) != 0) {
                CtMessage::print(MSG_WRITE_FAILED);
                io->close(file);
                delete[] chunk;
                return -1;
            }
        }
        // Without a file the walk goes on only while nothing has matched; an empty chunk always
        // ends it.
        if ((!file && noMatch_ == 0) || held == 0)
            break;
        const uint32_t last = u32At(chunk, evlist::Records + (held - 1) * evrec::Size + evrec::Sequence);
        // Continuing after UINT32_MAX would wrap start to 0.
        if (last == UINT32_MAX)
            break;
        start = last + 1;
    }
    delete[] chunk;
    return closeEventFile(file, status);
}

int AdpEventLogCp::writeLatestEvents(CpController* context, AdpEventLogPo* command) {
    Adapter* adapter = nullptr;
    const uint8_t* info = nullptr;
    int status = readLogInfo(context, command, &adapter, &info);
    if (status != 0)
        return status;
    const uint32_t oldest = u32At(info, loginfo::Oldest);
    uint32_t current = u32At(info, loginfo::Newest);
    // A count of 0 skips the loop and succeeds with nothing written.
    const uint16_t wanted = command->getLatestCount();

    FileIO* io = FileIO::getInstance();
    FileHandle* file = nullptr;
    if (openNamedFile(command, &file) != 0)
        return -1;
    uint8_t* reply = new (std::nothrow) uint8_t[kOneRecord];
    if (!reply) {
        CtMessage::print(MSG_NO_MEMORY, "getting events");
        if (file)
            io->close(file);
        return -1;
    }
    uint32_t written = 0, lastWritten = UINT32_MAX;
    // The walk goes down one sequence number per request and stops at the oldest event, at 0 (an
    // oldest above the newest would otherwise wrap round), or at a reply without a record.
    while (written < wanted) {
        DebugLog::logMessage(kSource, 305, 3, 0, 0x302, opcode::EventsRead, current, 0, 0);
        memset(reply, 0, kOneRecord);
        // Reads a single event with the any-class filter word.
        status = adapter->getEvents(current, reply, kOneRecord, kAllEventsAnyClass);
        if (status != 0) {
            DebugLog::logMessage(kSource, 309, 3, 0, 0x302, opcode::EventsRead, current, status, 0);
            break;
        }
        // recordsHeld accepts a reply only when its sequence is at least current, so the reply for
        // a missing number may be a newer event that was already written.
        if (recordsHeld(reply, kOneRecord, 1, current) == 0)
            break;
        const uint8_t* record = reply + evlist::Records;
        if (passesFilter(record, command->getSeverityMask())) {
            if (!file)
                break;
            const uint32_t sequence = u32At(record, evrec::Sequence);
            // This skips that repeat. Example: after 11 is written, a request for 10 that returns
            // 11 again writes nothing.
            if (sequence != lastWritten) {
                if (writeEvent(record, file) != 0) {
                    CtMessage::print(MSG_WRITE_FAILED);
                    io->close(file);
                    delete[] reply;
                    return -1;
                }
                lastWritten = sequence;
                ++written;
            }
        }
        // Stops at the oldest event or at 0, the check made before the decrement.
        if (current == oldest || current == 0)
            break;
        --current;
    }
    delete[] reply;
    return closeEventFile(file, status);
}

// Counts logical-drive events since boot, collects them all, and then writes to the named file,
// for each listed virtual disk, the consistency-check inconsistencies whose target matches.
int AdpEventLogCp::writeCcInconsistencies(CpController* context, AdpEventLogPo* command) {
    const uint8_t adapterNumber = command->getAdapter();
    Adapter* adapter = nullptr;
    const uint8_t* info = nullptr;
    int status = readLogInfo(context, command, &adapter, &info);
    if (status != 0)
        return status;
    RaidManager* manager = RaidManager::getInstance(context->getController());
    uint32_t start = u32At(info, loginfo::Boot);

    uint8_t vdCount = 0;
    // A missing manager is handled like a failed count.
    status = manager ? manager->getVdCount(&vdCount) : -1;
    if (status != 0) {
        CtMessage::print(MSG_OPERATION_FAILED, adapterNumber, "VD count");
        refused_ = true;
        return -1;
    }
    // Having no virtual disks is a failure (-1), not an empty report.
    if (vdCount == 0) {
        CtMessage::print(MSG_NO_VD, adapterNumber);
        return -1;
    }
    uint8_t countBlock[4] = {0, 0, 0, 0};
    status = adapter->getEventCount(countBlock, start, kLdEvents);
    if (status != 0 && status != kStatusNoEvents)
        return status;
    const uint32_t count = u32At(countBlock, 0);
    // Nothing logged is a success, and no file is opened.
    if (count == 0) {
        CtMessage::print(MSG_NOTHING_LOGGED, adapterNumber, "VD");
        return 0;
    }

    // Every counted event is collected first; the collection never holds more than was counted.
    const uint64_t bytes = static_cast<uint64_t>(count) * evrec::Size;
    // The product is taken in 64 bits so that a large count cannot wrap; a collection above
    // kMaxCollected is reported as a lack of memory.
    uint8_t* collected = bytes <= kMaxCollected ? new (std::nothrow) uint8_t[static_cast<size_t>(bytes)] : nullptr;
    uint8_t* chunk = new (std::nothrow) uint8_t[kChunkSize];
    if (!collected || !chunk) {
        CtMessage::print(MSG_NO_MEMORY, "getting events");
        delete[] collected;
        delete[] chunk;
        return -1;
    }
    uint32_t held = 0;
    // remaining drops by the amount asked even when fewer records come back, so there are at most
    // as many requests as the count needs chunks. Example: one more than a full chunk asks a full
    // chunk, then 1.
    for (uint32_t remaining = count; remaining > 0;) {
        const uint32_t asked = remaining < evlist::ChunkRecords ? remaining : evlist::ChunkRecords;
        const uint32_t length = evlist::Records + asked * evrec::Size;
        memset(chunk, 0, kChunkSize);
        status = adapter->getEvents(start, chunk, length, kLdEvents);
        if (status != 0) {
            delete[] collected;
            delete[] chunk;
            return status;
        }
        uint32_t got = recordsHeld(chunk, length, asked, start);
        // The clamp keeps held at or below count, so the copy stays within collected.
        if (got > count - held)
            got = count - held;
        memcpy(collected + held * evrec::Size, chunk + evlist::Records, got * evrec::Size);
        held += got;
        remaining -= asked;
        if (got == 0)
            break;
        const uint32_t last = u32At(chunk, evlist::Records + (got - 1) * evrec::Size + evrec::Sequence);
        if (last == UINT32_MAX)
            break;
        start = last + 1;
    }
    delete[] chunk;

    ArrayList<VirtualDisk*>* vds = nullptr;
    status = manager->getVirtualDisks(&vds);
    if (status != 0 || !vds) {
        CtMessage::print(MSG_OPERATION_FAILED, adapterNumber, "VD list");
        delete[] collected;
        refused_ = true;
        return -1;
    }
    // The sort sets the order in which the "all" case goes through the virtual disks.
    manager->sortVirtualDisks(vds);

    FileIO* io = FileIO::getInstance();
    const string name = command->getFileName();
    FileHandle* file = openEventFile(name, command->isAppend());
    if (!file) {
        CtMessage::print(MSG_OPEN_FAILED, name.c_str());
        delete[] collected;
        return -1;
    }
    int result = 0;
    bool anyWritten = false;
    bool writeFailed = !put(file, MSG_ADAPTER_HEADING, adapterNumber);
    const ArrayList<unsigned char>* listed = command->getLdList();
    // A first list entry of 64 means every virtual disk; {64} reports all of them, while {1, 3}
    // reports targets 1 and 3.
    const bool all = listed && listed->getCount() > 0 && listed->get(0) == 64;
    const unsigned total = all ? vds->getCount() : (listed ? listed->getCount() : 0);
    for (unsigned i = 0; i < total && !writeFailed; ++i) {
        uint32_t target = 0;
        if (all) {
            target = vds->get(static_cast<unsigned char>(i))->getTargetId();
        } else {
            target = listed->get(static_cast<unsigned char>(i));
            int unread = 0;
            const ldreport::Lookup found = ldreport::lookUpVd(manager, adapterNumber, static_cast<uint8_t>(target), 0,
                                                              &unread);
            // A failed lookup stops the whole listing with that status.
            if (found == ldreport::Lookup::Unread) {
                result = unread;
                break;
            }
            // A missing disk gets its own line in the file and makes the result -1, but the
            // listing continues.
            if (found == ldreport::Lookup::Missing) {
                writeFailed = !put(file, MSG_VD_MISSING, adapterNumber, target);
                result = -1;
                continue;
            }
        }
        // A record matches on code, argument type and the 16-bit target at argument offset 8; a
        // target listed twice gets its events twice.
        for (uint32_t k = 0; k < held && !writeFailed; ++k) {
            const uint8_t* record = collected + k * evrec::Size;
            if (u32At(record, evrec::Code) != kInconsistencyCode || record[evrec::ArgType] != kInconsistencyArgType ||
                u16At(record, evrec::Args + kInconsistencyTarget) != target)
                continue;
            writeFailed = writeEvent(record, file) != 0;
            anyWritten = true;
        }
    }
    // When no record matched any target, the no-errors line goes to both the file and the screen.
    if (!writeFailed && !anyWritten) {
        writeFailed = !put(file, MSG_NO_CC_ERRORS);
        if (!writeFailed)
            CtMessage::print(MSG_NO_CC_ERRORS);
    }
    delete[] collected;
    // After a refused write the file is closed directly and its close status is not checked.
    if (writeFailed) {
        io->close(file);
        CtMessage::print(MSG_WRITE_FAILED);
        return -1;
    }
    // result may be -1 from a missing disk even though the file was written in full.
    return closeEventFile(file, result);
}
