// The fault sweep: every command line of the table runs once as it is, and then once for each
// firmware request it sent (each opcode at each of its first three positions) with that one
// request failed, by a firmware status or by the driver call itself. A faulted run either ends
// non-zero, names what failed and, for a firmware status, describes that status and exits with it;
// or the read it lost stands in kIgnoredReads and the run prints what that row says, and nothing
// else changes. No faulted run crashes, hangs, or changes the state past a refused read.
//
// One test per command line, named by it: `ctest -R 'FaultSweep.*LDGetNum'` runs one word's lines.
#include "core/FirmwareStatusTexts.h"
#include "emulator/HostModel.h"
#include "emulator/HostState.h"
#include "support/CliRun.h"
#include "support/EmuState.h"
#include "support/HostTemplate.h"
#include "support/ReportBlock.h"
#include "support/RowName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using clitest::EmuHost;
using clitest::Result;
using clitest::words;

// Two controllers, each with three enclosures of eight drives: four logical drives (RAID 1 on
// 32:0-1, RAID 0 on 32:2, RAID 5 on 32:3-5, RAID 50 of two spans on 32:6-33:3), three drives of a
// foreign configuration (33:4-6), a global spare and the eight drives of enclosure 34 free. The
// driver leaves device changes to the tool and the device node is made, so that a report's run
// changes nothing.
const std::vector<std::string> kFixture = {
    "create --controllers 2 --enclosures 3 --drives 24 --lds 1:2,0:1,5:3,50:3:2 --spares global --foreign 3",
    "set driver.supportDeviceChange 0",
    "set deviceNodes [{\"major\":251,\"minor\":0,\"mode\":256,\"path\":\"/dev/norvraid_sas_ioctl_node\"}]"};

// One command line of the sweep. PREP runs once before the sweep, on the fixture every run copies:
// "emu ..." a norvemu verb, "file NAME TEXT" a file of the host's directory (';' ends a line of
// TEXT), anything else a NorvCli line.
// What a line's unfaulted run does: a report changes nothing, a change shows in the state, and a
// line that needs no controller prints the same and ends the same whatever the firmware answers.
enum class Effect { Reads, Changes, NoController };

// A request to the closed library: its group and operation, refused after the first AFTER of them
// went through (a walk over several devices fails at a later one).
struct LibraryCall {
    unsigned group;
    unsigned operation;
    unsigned after = 0;
};

struct SweepLine {
    const char* name;
    const char* line;
    std::vector<const char*> prep;
    const char* stdinText;
    int exitCode = 0; // the unfaulted run's
    Effect effect = Effect::Reads;
    // The closed library's requests the line sends, which the library's stand-in refuses by group
    // and operation; its calls are not journaled, so the line names them.
    std::vector<LibraryCall> libraryCalls = {};
    // The faults this row runs: those whose place in the line's list leaves PART over PARTS. A
    // line whose faulted runs take long is shared out over rows that each stay short.
    unsigned part = 0;
    unsigned parts = 1;
};

void PrintTo(const SweepLine& l, std::ostream* os) { *os << l.line; }

// A read whose failure the command passes over: the run prints SHOWN(its unfaulted output) and
// ends as the unfaulted run did. A row belongs here only where the read decides no action, no
// count and no exit code: a value shown as unknown or a line left out.
enum class Positions { Every, FirstOnItsHost, LaterOnItsHost, InRefresh, AfterRefresh };

struct IgnoredRead {
    std::vector<std::string> words; // the command words as the lines spell them; none: every command
    unsigned long opcode;
    const char* what; // which read of which report, and what is printed instead
    // The output when the POSITION-th request of the opcode fails, from the unfaulted output (and,
    // for a value read once per item, the faulted output, which tells the item).
    std::function<std::string(const std::string& clean, unsigned position, const std::string& faulted)> shown;
    // A run that does not print SHOWN is held to the rule of every failure instead: the same
    // opcode is also a processor's own read, whose failure must be named.
    bool elseNamed;
    // Which requests of the opcode the row covers: the first on each controller (the command
    // context's own, or a processor's read ahead of its sub-command), only the later ones, those
    // of the command context's refresh, which come before the processor's on each host, or the
    // processor's own after it.
    Positions positions;
    // The lines whose value a read failed on every request shows as "Unknown", each item its own:
    // such a run differs from the unfaulted one in those values alone.
    std::vector<std::string> unknownLeads = {};
};

// The POSITION-th line of TEXT that starts with LEAD, its value after LEAD replaced by VALUE.
std::string withValue(std::string text, const std::string& lead, unsigned position, const std::string& value) {
    size_t at = 0;
    for (unsigned seen = 0; (at = text.find("\n" + lead, at)) != std::string::npos; at += lead.size() + 1)
        if (++seen == position) {
            const size_t start = at + 1 + lead.size();
            return text.replace(start, text.find('\n', start) - start, value);
        }
    return text;
}

std::string unchanged(const std::string& out, unsigned, const std::string&) { return out; }

// Whether FAULTED is CLEAN with some values of lines that start with one of LEADS shown as
// "Unknown", and nothing else changed.
bool onlyValuesUnknown(const std::string& clean, const std::string& faulted, const std::vector<std::string>& leads) {
    const std::vector<std::string> a = clitest::splitLines(clean), b = clitest::splitLines(faulted);
    if (leads.empty() || a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i])
            continue;
        bool unknown = false;
        for (const std::string& lead : leads)
            unknown = unknown || (a[i].compare(0, lead.size(), lead) == 0 && b[i] == lead + "Unknown\n");
        if (!unknown)
            return false;
    }
    return true;
}

// CLEAN with the value of one line that starts with LEAD shown as VALUE: the line FAULTED shows so,
// when it differs from CLEAN in that line alone (a value read once for each item it is shown for).
std::string oneValueShownAs(const std::string& clean, const std::string& faulted, const std::string& lead,
                            const std::string& value) {
    const std::vector<std::string> a = clitest::splitLines(clean), b = clitest::splitLines(faulted);
    if (a.size() != b.size())
        return clean;
    size_t differing = a.size();
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) {
            if (differing != a.size())
                return clean;
            differing = i;
        }
    if (differing == a.size() || a[differing].compare(0, lead.size(), lead) != 0 || b[differing] != lead + value + "\n")
        return clean;
    return faulted;
}

// The first "Enclosure position" line of the POSITION-th controller's part of a drive report shown
// as unknown: each controller keeps its connector list once read, so a failed read costs the
// position of the first drive shown after it, and the next drive reads the list again.
std::string firstPositionUnknown(const std::string& out, unsigned position, const std::string&) {
    size_t from = 0;
    if (position > 1) {
        const std::string number = std::to_string(position - 1);
        from = out.find("\nAdapter #" + number + "\n");
        if (from == std::string::npos)
            from = out.find("\nAdapter: " + number + "\n");
        if (from == std::string::npos)
            return out;
    }
    const std::string lead = "Enclosure position: ";
    const size_t at = out.find("\n" + lead, from);
    if (at == std::string::npos)
        return out;
    std::string shown = out;
    const size_t start = at + 1 + lead.size();
    return shown.replace(start, shown.find('\n', start) - start, "Unknown");
}

const std::vector<IgnoredRead>& ignoredReads() {
    // The command context refreshes the RAID model before every command and goes on whatever the
    // refresh could not read: the processor reads again what it shows.
    static const char kRefresh[] = "the command context's refresh of the RAID model: the processor reads it again";
    static const char kConnectors[] =
        "a drive report's connector list: the first drive shown after it gives its \"Enclosure position\" as "
        "\"Unknown\"";
    static const char kCached[] =
        "the caching association list: one logical drive's \"Is VD Cached\" (a cache's associated target ids) "
        "shows \"Unknown\"";
    static const std::vector<std::string> kPositionLead = {"Enclosure position: "};
    static const char kEnclosureRecord[] =
        "a drive report's enclosure record: the first drive shown after it gives its \"Enclosure position\" as "
        "\"Unknown\"";
    static const auto positionUnknown = [](const std::string& clean, unsigned, const std::string& faulted) {
        return oneValueShownAs(clean, faulted, "Enclosure position: ", "Unknown");
    };
    static const std::vector<std::string> kCachedLeads = {"Is VD Cached: ", "Target Id of the Associated LDs : "};
    static const auto cachedUnknown = [](const std::string& clean, unsigned, const std::string& faulted) {
        const std::string cached = oneValueShownAs(clean, faulted, "Is VD Cached: ", "Unknown");
        return cached != clean ? cached
                               : oneValueShownAs(clean, faulted, "Target Id of the Associated LDs : ", "Unknown");
    };
    static const std::vector<IgnoredRead> rows = {
        {{"-AdpAllInfo"},
         0x010E0302,
         "the adapter report's battery FRU: its \"Battery FRU\" line shows \"N/A\"",
         [](const std::string& out, unsigned position, const std::string&) {
             return withValue(out, "Battery FRU     : ", position, "N/A");
         },
         false,
         Positions::Every},
        {{}, 0x02010000, kRefresh, unchanged, true, Positions::InRefresh},
        {{}, 0x02010100, kRefresh, unchanged, true, Positions::InRefresh},
        {{}, 0x04010000, kRefresh, unchanged, true, Positions::InRefresh},
        {{}, 0x02020000, kRefresh, unchanged, true, Positions::InRefresh},
        // The drive reports' enclosure position comes from the controller's connector list, which
        // decides nothing else.
        {{"-PDInfo", "-PDList", "-LdPdInfo", "-CfgDsply", "-CfgForeign", "-LDViewMirror", "-CfgVeltaMoreDsply"},
         0x07030000,
         kConnectors,
         firstPositionUnknown,
         true,
         Positions::Every,
         kPositionLead},
        // A drive's place in its enclosure also hangs on the enclosure's own record, which the
        // reports read after the refresh, once per enclosure: where it fails, the first drive shown
        // after it gives its position as unknown, and the next drive reads it again.
        {{"-PDInfo", "-PDList", "-LdPdInfo", "-CfgDsply", "-LDViewMirror", "-CfgVeltaMoreDsply"},
         0x02020000,
         kEnclosureRecord,
         positionUnknown,
         true,
         Positions::AfterRefresh},
        // A refresh of the model after the command context's re-reads the controller information
        // only for the drive-mix flags, which the first refresh of the run has set for good.
        {{},
         0x01010000,
         "a later refresh of the RAID model: the drive-mix flags it reads are kept from the first",
         unchanged,
         true,
         Positions::LaterOnItsHost},
        // The battery commands read the battery's status ahead of every sub-command; each part
        // reads it again where it uses it.
        {{"-AdpBbuCmd"},
         0x05010000,
         "the battery status read ahead of the sub-command: each part reads it again",
         unchanged,
         true,
         Positions::FirstOnItsHost},
        // The close sent before the open, in case an earlier run left a flash sequence open: its
        // answer decides nothing, and a sequence still open makes the open refuse, which is named.
        {{"-AdpFwFlash"},
         0x010F0400,
         "the close of a flash sequence an earlier run may have left open",
         unchanged,
         true,
         Positions::FirstOnItsHost},
        // The support report names its battery from the design record only for the battery types
        // whose name it holds; the sweep's battery takes its name from its type.
        {{"-AdpAlILog"},
         0x05030000,
         "the battery design record: a battery named by it shows \"Unknown\"",
         unchanged,
         true,
         Positions::Every},
        // The caching association list only tells whether a logical drive is cached; a forced
        // clear of the configuration does not need it.
        {{"-LDInfo", "-LdPdInfo", "-CfgDsply", "-LDViewMirror", "-CfgVeltaMoreDsply"},
         0x03100200,
         kCached,
         cachedUnknown,
         true,
         Positions::Every,
         kCachedLeads},
        {{"-CfgClr"},
         0x03100200,
         "the caching association list: a forced clear does not need it",
         unchanged,
         true,
         Positions::Every},
        // Each drive's new logical drive is built on a fresh model, whose OEM id its defaults read
        // first; one that fails is read again before the drive is made, and that read decides.
        {{"-CfgEachDskRaid0"},
         0x010E8481,
         "a new logical drive's defaults: the OEM id is read again before the drive is made",
         unchanged,
         true,
         Positions::LaterOnItsHost},
        // The consistency-check schedule's support check: only the firmware's own "not supported"
        // answer decides; the sub-command reads the schedule again before it shows or changes it.
        {{"-AdpCcSched"},
         0x01140200,
         "the schedule read of the support check: the sub-command reads it again",
         unchanged,
         true,
         Positions::FirstOnItsHost},
        // Only the wording of the firmware-status descriptions hangs on it, and the sweep's hosts
        // report the OEM id whose wording is the default.
        {{},
         0x010E8481,
         "the command context's OEM id: it picks the wording of the status descriptions",
         unchanged,
         true,
         Positions::FirstOnItsHost},
    };
    return rows;
}

// Opcodes that only read: a failure of one of them before any other request of the line must
// leave the state as it was.
const std::set<unsigned long> kReads = {
    0x01010000, 0x01020100, 0x01030100, 0x01040100, 0x01040300, 0x01040400, 0x01070100, 0x01070200, 0x01080101,
    0x01080201, 0x01090200, 0x010A0100, 0x010B0100, 0x010C0100, 0x010E0100, 0x010E0201, 0x010E0301, 0x010E0302,
    0x010E8481, 0x010EE100, 0x01140100, 0x01140200, 0x01150200, 0x01150301, 0x01170200, 0x01180300, 0x02010000,
    0x02010100, 0x02020000, 0x02060000, 0x020A0000, 0x03010000, 0x03010100, 0x03020000, 0x03080000, 0x030B0000,
    0x030D0000, 0x030E0100, 0x030E0200, 0x03100200, 0x04010000, 0x04060200, 0x04060300, 0x04070000, 0x05010000,
    0x05020000, 0x05030000, 0x05050100, 0x05070100, 0x07010000, 0x07020100, 0x07030000, 0x07040000, 0x09010000,
    0x0A010000, 0x0A020000, 0xF0010200};

// A faulted request: the firmware answers STATUS, or (STATUS 0) the driver call fails with EIO.
struct Fault {
    unsigned long opcode;
    unsigned position; // 1: the first request of the opcode
    unsigned status;
    // Every request of the opcode on HOST from POSITION on fails, not that one alone: a read that a
    // later caller retries absorbs a single failure.
    bool every = false;
    int host = -1;
    // A request to the closed library, which answers STATUS to each request of its group and
    // operation, in place of a firmware request.
    const LibraryCall* library = nullptr;
    std::string text() const {
        char b[128];
        if (library && library->after)
            snprintf(b, sizeof b, "library group %u operation %u answers 0x%04x after %u", library->group,
                     library->operation, status, library->after);
        else if (library)
            snprintf(b, sizeof b, "library group %u operation %u answers 0x%04x", library->group, library->operation,
                     status);
        else if (every && status)
            snprintf(b, sizeof b, "opcode 0x%08lx from #%u on host %d: every request answers status 0x%02x", opcode,
                     position, host, status);
        else if (every)
            snprintf(b, sizeof b, "opcode 0x%08lx from #%u on host %d: every driver call fails (EIO)", opcode, position,
                     host);
        else if (status)
            snprintf(b, sizeof b, "opcode 0x%08lx #%u answers status 0x%02x", opcode, position, status);
        else
            snprintf(b, sizeof b, "opcode 0x%08lx #%u: driver call fails (EIO)", opcode, position);
        return b;
    }
};

// How much of the matrix a run takes. The pruned matrix fails each request of the processor three
// ways (two at its first position, one at each of the next two) and the model reads in turn; the
// whole matrix (NORVCLI_SWEEP_FULL=1) every kind at every position of every opcode, some 6,000 runs.
// The checked build starts each program through the i386 launcher where the kernel needs one, at
// ten to twenty times the cost of a native start, and its CI run must stay short: it is built with
// NORVCLI_SWEEP_REDUCED, and fails each request of the processor once, at its first position, the
// kind turning from request to request and line to line, and leaves the model reads to the
// sanitizer build, which runs the pruned matrix natively.
enum class Depth { Reduced, Pruned, Whole };

Depth depth() {
    const char* full = getenv("NORVCLI_SWEEP_FULL");
    if (full && std::string(full) == "1")
        return Depth::Whole;
#ifdef NORVCLI_SWEEP_REDUCED
    return Depth::Reduced;
#else
    return Depth::Pruned;
#endif
}

const unsigned kKinds[] = {0x03, 0, 0x0c};

// The kinds of fault at each position of the pruned matrix: a status and a driver failure at the
// first, the other status at the second (where a retry or the next controller's request would hide
// a failure), a driver failure at the third.
std::vector<unsigned> faultKinds(unsigned position) {
    if (position == 1)
        return {0x03, 0};
    return position == 2 ? std::vector<unsigned>{0x0c} : std::vector<unsigned>{0};
}

// The reads of the command context's model, which every line sends for each controller before its
// processor's own requests: the same code, run some 25 times per line. Each line of the pruned
// matrix fails two of them once, at their first position, the reads and the kind turning from line
// to line, so that every kind meets every read across the table; the lines of kFullModelSweep take
// every read with the whole matrix. Under the i386 launcher the whole matrix on every line would
// cost three times the sweep's time (measured: 3,900 runs instead of 1,100).
const std::vector<unsigned long> kModelReads = {0x01010000, 0x02010000, 0x04010000, 0x02020000, 0x02010100, 0x010E8481};
const std::set<std::string> kFullModelSweep = {"AdpGetTime_aALL", "PDInfo_a0",    "LDInfo_Lall_aALL",
                                               "CfgLdAdd_a0",     "PDOffline_a0", "CfgForeign_Import_a0"};

// The faults one line runs for OPCODE, the line's ORDER-th opcode, sent COUNT times, as (position,
// status; 0: the driver call fails). TURN, the line's own number, turns the kinds.
std::vector<std::pair<unsigned, unsigned>> faultsFor(unsigned long opcode, unsigned count, bool fullModel, size_t turn,
                                                     size_t order) {
    std::vector<std::pair<unsigned, unsigned>> faults;
    const Depth d = depth();
    const auto model = std::find(kModelReads.begin(), kModelReads.end(), opcode);
    if (d == Depth::Reduced) {
        if (model == kModelReads.end())
            faults.push_back({1, kKinds[(turn + order) % 3]});
        return faults;
    }
    if (model != kModelReads.end() && !fullModel && d == Depth::Pruned) {
        const size_t index = static_cast<size_t>(model - kModelReads.begin());
        if (index % 3 == turn % 3)
            faults.push_back({1, kKinds[(turn / 3 + index) % 3]});
        return faults;
    }
    for (unsigned position = 1; position <= std::min(3u, count); ++position)
        for (unsigned status : d == Depth::Whole ? std::vector<unsigned>{0x03, 0x0c, 0} : faultKinds(position))
            faults.push_back({position, status});
    return faults;
}

// One request of a journal: the host it went to, its opcode, and whether the firmware refused it.
struct Request {
    std::string host;
    unsigned long opcode;
    bool refused;
};

const unsigned long kOemIdRead = 0x010E8481;

// Which of REQUESTS the command context sent: on each host, discovery and the refresh of the RAID
// model up to the OEM id read that ends it. A host with no OEM id read had no processor request.
std::vector<bool> contextRequests(const std::vector<Request>& requests) {
    std::map<std::string, size_t> ends;
    for (size_t i = 0; i < requests.size(); ++i)
        if (requests[i].opcode == kOemIdRead)
            ends.insert({requests[i].host, i});
    std::vector<bool> context(requests.size());
    for (size_t i = 0; i < requests.size(); ++i) {
        const auto end = ends.find(requests[i].host);
        context[i] = end == ends.end() || i <= end->second;
    }
    return context;
}

// The host number of a journal's "host N".
int hostNumber(const std::string& host) { return std::stoi(host.substr(host.rfind(' ') + 1)); }

std::vector<std::pair<unsigned long, unsigned>> sentOpcodes(const std::vector<Request>& requests);

// The faults of one line that sent REQUESTS. Each opcode is failed in the command context's
// refresh as faultsFor picks, at the first three of the processor's own requests of it after its
// controller's refresh (in the reduced matrix at the first), and on every request of its first
// request's host. TURN, the line's own number, turns the kinds.
std::vector<Fault> faultsOf(const std::vector<Request>& requests, bool fullModel, size_t turn) {
    const std::vector<bool> context = contextRequests(requests);
    const Depth d = depth();
    std::vector<Fault> faults;
    size_t order = 0;
    for (const auto& sent : sentOpcodes(requests)) {
        const unsigned long opcode = sent.first;
        std::vector<unsigned> inContext, own;
        int firstHost = -1;
        unsigned position = 0;
        for (size_t i = 0; i < requests.size(); ++i)
            if (requests[i].opcode == opcode) {
                (context[i] ? inContext : own).push_back(++position);
                if (firstHost < 0)
                    firstHost = hostNumber(requests[i].host);
            }
        const size_t kind = turn + order;
        if (!inContext.empty())
            for (const auto& fault : faultsFor(opcode, static_cast<unsigned>(inContext.size()), fullModel, turn, order))
                faults.push_back({opcode, inContext.at(fault.first - 1), fault.second});
        ++order;
        for (size_t k = 0; k < std::min<size_t>(3, own.size()); ++k) {
            std::vector<unsigned> kinds = faultKinds(static_cast<unsigned>(k + 1));
            if (d == Depth::Whole)
                kinds = {0x03, 0x0c, 0};
            else if (d == Depth::Reduced)
                kinds = k == 0 ? std::vector<unsigned>{kKinds[kind % 3]} : std::vector<unsigned>{};
            for (unsigned status : kinds)
                faults.push_back({opcode, own[k], status});
        }
        // The reduced matrix fails every request only of the opcodes the processor sends itself.
        if (d == Depth::Reduced && own.empty())
            continue;
        for (unsigned status :
             d == Depth::Whole ? std::vector<unsigned>{0x03, 0} : std::vector<unsigned>{kKinds[(kind + 1) % 3]}) {
            Fault f{opcode, 1, status};
            f.every = true;
            f.host = firstHost;
            faults.push_back(f);
        }
    }
    return faults;
}

std::vector<Request> requestsOf(const std::string& journal) {
    std::vector<Request> requests;
    std::istringstream in(journal);
    std::string line;
    while (std::getline(in, line)) {
        const size_t at = line.find(" opcode 0x");
        if (at == std::string::npos)
            continue;
        const size_t status = line.find(" status 0x");
        requests.push_back({line.substr(0, at), std::stoul(line.substr(at + 8, 10), nullptr, 16),
                            status != std::string::npos && line.compare(status + 10, 2, "00") != 0});
    }
    return requests;
}

// The opcodes of the requests in order of first use, with how often each was sent.
std::vector<std::pair<unsigned long, unsigned>> sentOpcodes(const std::vector<Request>& requests) {
    std::vector<std::pair<unsigned long, unsigned>> sent;
    for (const Request& r : requests) {
        auto at = std::find_if(sent.begin(), sent.end(), [&r](const auto& s) { return s.first == r.opcode; });
        if (at == sent.end())
            sent.push_back({r.opcode, 1});
        else
            ++at->second;
    }
    return sent;
}

// The index in REQUESTS of the POSITION-th request of OPCODE (the size when there is none).
size_t indexOf(const std::vector<Request>& requests, unsigned long opcode, unsigned position) {
    unsigned seen = 0;
    for (size_t i = 0; i < requests.size(); ++i)
        if (requests[i].opcode == opcode && ++seen == position)
            return i;
    return requests.size();
}

// Whether only reads came before the POSITION-th request of OPCODE.
bool onlyReadsBefore(const std::vector<Request>& requests, unsigned long opcode, unsigned position) {
    const size_t at = indexOf(requests, opcode, position);
    for (size_t i = 0; i < at; ++i)
        if (!kReads.count(requests[i].opcode))
            return false;
    return true;
}

// Whether the POSITION-th request of OPCODE is the first of the opcode on its host.
bool firstOnItsHost(const std::vector<Request>& requests, unsigned long opcode, unsigned position) {
    const size_t at = indexOf(requests, opcode, position);
    for (size_t i = 0; i < at; ++i)
        if (requests[i].opcode == opcode && requests[i].host == requests[at].host)
            return false;
    return at < requests.size();
}

// Whether the firmware refused a request before the POSITION-th one of OPCODE: that refusal is the
// run's first failure.
bool refusedBefore(const std::vector<Request>& requests, unsigned long opcode, unsigned position) {
    const size_t at = indexOf(requests, opcode, position);
    for (size_t i = 0; i < at; ++i)
        if (requests[i].refused)
            return true;
    return false;
}

// The state without its armed faults, which a run uses up, the closed library's statuses among them,
// and without the journal's mark, which any committed line moves.
std::string stateText(const EmuHost& h) {
    emu::Host state;
    bool existed = false;
    std::string error;
    EXPECT_TRUE(emu::loadHost(h.stateFile(), state, existed, error)) << error;
    state.faults = emu::Faults();
    state.hostCaching.statuses.clear();
    state.journal = emu::JournalMark();
    return emu::hostToJson(state);
}

std::string journalOf(const EmuHost& h) { return clitest::readFile(emu::journalFileOf(h.stateFile())); }

// A host of its own for one run, removed with everything the run left when it goes: the sweep
// makes thousands.
struct RunHost {
    std::unique_ptr<EmuHost> host;
    explicit RunHost(std::unique_ptr<EmuHost> h) : host(std::move(h)) {}
    RunHost(RunHost&&) = default;
    ~RunHost() {
        std::error_code ignored;
        if (host)
            std::filesystem::remove_all(host->dir(), ignored);
    }
};

// A copy of the prepared host FROM, whose state is STATE: the files the line reads and the state
// with FAULT armed (none when null), with an empty journal. The fault is armed in-process, as
// norvemu's own code writes it, and spares a start of norvemu per run.
RunHost copyOf(const EmuHost& from, const emu::Host& state, const Fault* fault) {
    namespace fs = std::filesystem;
    RunHost h(std::unique_ptr<EmuHost>(new EmuHost("sweep-run")));
    for (const fs::directory_entry& e : fs::directory_iterator(from.dir()))
        if (e.is_regular_file() && e.path() != fs::path(from.stateFile()) && e.path().extension() != ".lock" &&
            e.path().extension() != ".journal")
            fs::copy_file(e.path(), fs::path(h.host->dir()) / e.path().filename(),
                          fs::copy_options::overwrite_existing);
    emu::Host armed = state;
    if (fault && fault->library) {
        emu::LibraryStatus s;
        s.group = fault->library->group;
        s.operation = fault->library->operation;
        s.status = fault->status;
        s.after = fault->library->after;
        armed.hostCaching.statuses.push_back(s);
    } else if (fault) {
        emu::StatusFault f;
        f.opcode = static_cast<uint32_t>(fault->opcode);
        f.count = 1;
        f.after = fault->position - 1;
        if (fault->every) {
            // The first request of the opcode on its host is the first that fails.
            f.count = -1;
            f.host = fault->host;
            f.after = 0;
        }
        if (fault->status)
            f.status = fault->status;
        else
            f.errnoValue = 5; // EIO
        armed.faults.statuses.push_back(f);
    }
    clitest::saveState(*h.host, armed);
    clitest::clearJournal(*h.host);
    return h;
}

// NorvCli LINE on H, ended after a minute: a run that hangs is killed and reported as a signal.
Result runLine(const EmuHost& h, const std::string& line, const char* stdinText) {
    std::vector<std::string> args = {"-s", "KILL", "60"};
    std::string launcher = NORVCLI_LAUNCHER;
    if (!launcher.empty())
        args.push_back(launcher);
    args.push_back(NORVCLI_BIN);
    for (const std::string& w : words(line))
        args.push_back(w);
    return clitest::runProgram("/usr/bin/timeout", args, h.dir(), {{"NORVCLI_EMULATOR", h.stateFile()}},
                               stdinText ? stdinText : "");
}

const std::string kDescriptionLead = "\nFW error description: ";

// The host-caching driver's internal error, as the closed library's stand-in answers it.
const unsigned kLibraryInternalError = 0x6007;

// The lines of TEXT.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

// The lines a command prints for any failure, which say that it failed but not what could not be
// done or read (the adapter's number before them left out).
const std::set<std::string> kBareFailureLines = {
    "Configure Adapter Failed", "Failed to restore config data.", "Failed", "Failed.", "Internal Error.",
};

// LINE without the blanks around it and without an adapter's number ahead of it.
std::string withoutAdapter(const std::string& line) {
    const size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos)
        return "";
    std::string rest = line.substr(first, line.find_last_not_of(' ') + 1 - first);
    if (rest.compare(0, 7, "Adapter") == 0) {
        const size_t colon = rest.find(": ");
        if (colon != std::string::npos && colon < 14)
            rest = rest.substr(colon + 2);
        if (rest.compare(0, 2, "0:") == 0 || rest.compare(0, 2, "1:") == 0)
            rest = rest.substr(rest.find_first_not_of(' ', 2));
    }
    return rest;
}

// A line of the faulted output, not in the unfaulted one, that tells of a failure and names what
// could not be done or read: the firmware's description, the exit line and a command's bare
// failure line do not count.
bool namesTheFailure(const std::string& out, const std::string& clean) {
    std::string rest = out;
    size_t d = rest.find(kDescriptionLead);
    if (d != std::string::npos)
        rest.erase(d);
    std::set<std::string> before;
    for (const std::string& l : linesOf(clean))
        before.insert(l);
    static const char* const kWords[] = {"fail",          "error",     "unable",       "cannot",
                                         "can't",         "could not", "not possible", "invalid",
                                         "not supported", "aborted",   "not allowed",  "not found"};
    for (std::string l : linesOf(rest)) {
        if (before.count(l) || l.find("Exit Code") != std::string::npos || kBareFailureLines.count(withoutAdapter(l)))
            continue;
        for (char& c : l)
            c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
        for (const char* w : kWords)
            if (l.find(w) != std::string::npos)
                return true;
    }
    return false;
}

std::string excerpt(const std::string& text) {
    const size_t kMost = 1500;
    return text.size() <= kMost ? text : text.substr(0, 700) + "\n[...]\n" + text.substr(text.size() - 700);
}

// The lines of A that B lacks (counted: a line twice in A and once in B is once in the answer).
std::string linesNotIn(const std::string& a, const std::string& b) {
    std::multiset<std::string> rest;
    for (const std::string& l : linesOf(b))
        rest.insert(l);
    std::string out;
    for (const std::string& l : linesOf(a)) {
        auto at = rest.find(l);
        if (at != rest.end())
            rest.erase(at);
        else
            out += "  " + l + "\n";
    }
    return excerpt(out);
}

// Whether row R covers the POSITION-th request of OPCODE.
bool covers(const IgnoredRead& r, const std::vector<Request>& requests, unsigned long opcode, unsigned position) {
    if (r.positions == Positions::Every)
        return true;
    if (r.positions == Positions::InRefresh || r.positions == Positions::AfterRefresh) {
        const size_t at = indexOf(requests, opcode, position);
        return at < requests.size() && contextRequests(requests)[at] == (r.positions == Positions::InRefresh);
    }
    return (r.positions == Positions::FirstOnItsHost) == firstOnItsHost(requests, opcode, position);
}

// The row that covers the request F fails; for a fault on every request, one that covers each
// request of the opcode it fails.
const IgnoredRead* ignoredRead(const std::string& line, const Fault& f, const std::vector<Request>& requests) {
    if (f.library)
        return nullptr;
    const std::string word = words(line).at(0);
    for (const IgnoredRead& r : ignoredReads()) {
        if ((!r.words.empty() && std::find(r.words.begin(), r.words.end(), word) == r.words.end()) ||
            f.opcode != r.opcode)
            continue;
        bool all = true;
        unsigned position = 0;
        for (const Request& q : requests)
            if (q.opcode == f.opcode && ++position >= f.position &&
                (position == f.position || (f.every && hostNumber(q.host) == f.host)))
                all = all && covers(r, requests, f.opcode, position);
        if (all)
            return &r;
    }
    return nullptr;
}

// The tool's own code (-2) for a change the firmware made and the operating system was not told
// of, as a script sees it.
const int kOsNotToldExit = 254;

// Failures for which the command's own rule names the code the run ends with, in place of the
// firmware's status; the refusal is still described. Reviewed one by one: a row only where the
// rule names the code of that very failure.
struct NamedCode {
    const char* word; // the command word, and the sub-command where the rule is that one's alone
    unsigned long opcode;
    int exitCode;
    const char* rule; // the command's rule, in its words
};

// A row of kNamedCodes whose code holds for a failure of any request of its line.
const unsigned long kAnyRequest = 0;
// The code of a row whose command ends with what it counts, faulted or not: the unfaulted run's.
const int kTheCount = -2;

const NamedCode kNamedCodes[] = {
    // The properties record is written back once at the end; its refusal is the command's own.
    {"-AdpSetProp", 0x01020200, 1, "a failing write-back prints the failure line and returns -1"},
    // The deletion's count of logical drives.
    {"-CfgLdDel", 0x03010000, 1, "a failed count prints its message and gives -1"},
    {"-CfgVeltaMoreDel", 0x03010000, 1, "the deletion's failed count prints its message and gives -1"},
    // The schedule information is shown whole or not at all.
    {"-AdpCcSched", 0x01140100, 1,
     "the first failed read of the schedule information prints its message and gives -1; nothing else is printed"},
    // A change whose schedule cannot be loaded is the model's -1.
    {"-AdpCcSched", 0x01140200, 1, "every operation that needs the cached schedule returns -1 when its load fails"},
    // The boot device lives in the BIOS data record.
    {"-AdpBootDrive", 0x010C0100, 1,
     "a failed BIOS-data load prints the set or unset failure line and returns -1; a failed get of the boot "
     "drive prints its message; -1"},
    {"-AdpBootDrive", 0x010C0200, 1, "a failed BIOS-data save prints the set or unset failure line and returns -1"},
    {"-AdpBootDrive", 0x03010000, 1, "SnapShotRaidManager::getVdCount; failure: 0x32001; -1"},
    {"-AdpBootDrive", 0x02020000, 1, "returns 0 or -1"},
    // The automatic-rebuild flag is a byte of the controller-properties record.
    {"-AdpAutoRbld", 0x01020100, 1, "0x30007 \"Failed to get data on Adapter %d\"; -1"},
    {"-AdpAutoRbld", 0x01020200, 1, "save failed: 0x30008; -1"},
    {"-AdpCacheFlush", 0x01101000, 1, "0x31201 \"Cache Flush failed on adapter %d.\"; -1"},
    // The event count ahead of the events written.
    {"-AdpEventLog", 0x01040400, 1, "any other non-zero status makes a debug-log entry and returns -1"},
    // Event capture reports a failed control action or settings read only through -1.
    {"-AdpAEC", 0x01180100, 1, "the control sub-commands report failure only through the result -1"},
    {"-AdpAEC", 0x01180300, 1, "Adapter::getAecSettings; a failure gives -1"},
    {"-AdpBbuCmd", 0x05040000, 1,
     "Failure: the application-log entry and 0x18 with \"%s Failed\" filled with the name; -1"},
    {"-GetKeyID", 0x01150301, 1, "a non-zero status prints message 0x31f06 and gives -1"},
    {"-SetKeyID", 0x01150302, 1, "a non-zero status prints message 0x31f08 and gives -1 (the status is not handed up)"},
    // The patrol-read report's mode and delay are its own; a setter whose properties cannot be
    // loaded is the model's -1.
    {"-AdpPR", 0x01070200, 1,
     "INFO gives -1 only for an unknown mode or an unreadable delay; every setter returns -1 when the load fails"},
    // A new logical drive is described on the manufacturing defaults before anything is sent.
    {"-CfgLdAdd", 0x010E0201, 1, "a failed read of the manufacturing default data prints its message and gives -1"},
    {"-CfgSpanAdd", 0x010E0201, 1, "a failed read of the manufacturing default data prints its message and gives -1"},
    {"-CfgAllFreeDrv", 0x010E0201, 1,
     "a failed read of the manufacturing default data prints its message and gives -1"},
    // The logical-drive commands count the logical drives (and list them) before they walk them.
    {"-LDInfo", 0x03010000, 1, "SnapShotRaidManager::getVdCount; failure: 0x32001; -1"},
    {"-LDInfo", 0x04010000, 1, "the logical-drive list (SnapShotRaidManager::getVirtualDisks) ... no list: -1"},
    // The model builds its logical-drive list on the drive list: a list it cannot read leaves none.
    {"-LDInfo", 0x02010000, 1, "the logical-drive list (SnapShotRaidManager::getVirtualDisks) ... no list: -1"},
    {"-LDGetProp", 0x03010000, 1, "SnapShotRaidManager::getVdCount; failure: 0x32001; -1"},
    {"-LDSetProp", 0x03010000, 1, "SnapShotRaidManager::getVdCount; failure: 0x32001; -1"},
    {"-LDCC", 0x03010000, 1, "SnapShotRaidManager::getVdCount; failure: 0x36017 with \"LD\"; -1"},
    {"-LDInit", 0x03010000, 1, "SnapShotRaidManager::getVdCount; failure: 0x36017 with \"LD\"; -1"},
    {"-LDBI", 0x03010000, 1, "SnapShotRaidManager::getVdCount; failure: 0x36017 with \"LD\"; -1"},
    {"-LDRecon", 0x03010000, 1, "SnapShotRaidManager::getVdCount; failure: 0x32001; -1"},
    {"-LDSetPowerPolicy", 0x03010000, 1, "SnapShotRaidManager::getVdCount; failure: 0x36017 with \"LD\"; -1"},
    {"-LDBBMClr", 0x03010000, 1,
     "SnapShotRaidManager::getVdCount; failure: 0x32001; -1. The logical drives sorted by target id (none: -1)"},
    {"-GetBbtEntries", 0x03010000, 1,
     "SnapShotRaidManager::getVdCount; failure: 0x32001; -1. The logical drives sorted by target id (none: -1)"},
    {"-LDBBMClr", 0x04010000, 1, "The logical drives sorted by target id (none: -1)"},
    {"-GetBbtEntries", 0x04010000, 1, "The logical drives sorted by target id (none: -1)"},
    {"-LDBBMClr", 0x02010000, 1, "The logical drives sorted by target id (none: -1)"},
    {"-GetBbtEntries", 0x02010000, 1, "The logical drives sorted by target id (none: -1)"},
    {"-LDViewMirror", 0x03010000, 1, "SnapShotRaidManager::getVdCount; failure: 0x32001; -1"},
    {"-LDJoinMirror", 0x03010000, 1, "SnapShotRaidManager::getVdCount; failure: 0x32001; -1"},
    {"-LDBreakMirror", 0x03010000, 1, "SnapShotRaidManager::getVdCount; failure: 0x32001; -1"},
    {"-GetLdExpansionInfo", 0x03010000, 1,
     "SnapShotRaidManager::getVdCount; failure: 0x32001; -1; the configuration's logical drives (none: -1)"},
    {"-LdExpansion", 0x03010000, 1,
     "SnapShotRaidManager::getVdCount; failure: 0x32001; -1; the configuration's logical drives (none: -1)"},
    {"-GetLdExpansionInfo", 0x04010000, 1, "The configuration's logical drives (getVirtualDisks; none: -1)"},
    {"-LdExpansion", 0x04010000, 1, "The configuration's logical drives (getVirtualDisks; none: -1)"},
    {"-GetLdExpansionInfo", 0x02010000, 1, "The configuration's logical drives (getVirtualDisks; none: -1)"},
    {"-LdExpansion", 0x02010000, 1, "The configuration's logical drives (getVirtualDisks; none: -1)"},
    {"-LDMakeSecure", 0x03010000, 1, "RaidManager::getVdCount. A non-zero status: message 0x32001; -1"},
    {"-LDMakeSecure", 0x04010000, 1,
     "Take the list of logical drives with RaidManager::getVirtualDisks; none: -1, without a message"},
    {"-Veltamore", 0x03010000, 1,
     "SnapShotRaidManager::getVdCount; failure: message 0x36017 (adapter number, \"LD\"); -1"},
    // A clear the model holds back, its release of the logical drives' disks unread, is its -1.
    {"-CfgClr", 0x03010000, 1,
     "Any other value: 0x35002 \"Adapter %d: Failed to Clear Configuration.\\n\"; that value"},
    {"-CfgClr", 0x03020000, 1,
     "Any other value: 0x35002 \"Adapter %d: Failed to Clear Configuration.\\n\"; that value"},
    // A failed restore is one code whatever failed: the drive list and records it brings the file up
    // to date with, the configuration, the spin-ups, the add and the properties alike.
    {"-CfgRestore", kAnyRequest, 1, "a failed restore always returns -1 (exit code 1)"},
    {"-AdpCfgRestore", kAnyRequest, 1, "a failed restore always returns -1 (exit code 1)"},
    {"-DpmStat", 0x0A010000, 1,
     "Adapter::getDpmConfig; a failure prints message 0x36017 with \"get DPM performance monitoring configuration\" "
     "and gives -1"},
    // The Direct PD Mapping setting is a byte of the default-settings block.
    {"-DirectPdMapping", 0x010E0201, 1,
     "a failure prints message 0x30007 \"Failed to get data on Adapter %d\\n\" and gives -1"},
    {"-DirectPdMapping", 0x010E0202, 1,
     "A failure prints message 0x30008 \"Failed to Set data on Adapter %d\\n\" and gives -1"},
    // The connector list and the enclosure list ahead of the enclosures.
    {"-EncInfo", 0x07030000, 1, "Either query failing prints message 0x30023 and gives -1"},
    {"-EncInfo", 0x09010000, 1,
     "a non-zero status prints message 0x36008 (\"Failed to get Enclosure List...\\n\") and the result is -1"},
    {"-EncStatus", 0x07030000, 1, "Either query failing prints message 0x30023 and gives -1"},
    {"-EncStatus", 0x09010000, 1,
     "a non-zero status prints message 0x36008 (\"Failed to get Enclosure List...\\n\") and the result is -1"},
    {"-ShowSummary", 0x07030000, 1,
     "a failure of either prints message 0x30023 with the adapter number and returns -1"},
    {"-PdReplaceMissing", 0x02010000, 1, "Any failure: message 0x36017 ... and \"read PD list\"; result -1"},
    // The missing-drive report reads the configuration itself, twice when it holds logical drives.
    {"-PdGetMissing", 0x04010000, 1, "configuration cannot be read: no message; -1"},
    // Every controller detected is counted, one whose information cannot be read among them.
    {"-AdpCount", 0x01010000, kTheCount, "Print message 0x31001 with the count and return the count at once"},
};

// The change request a command is for: the firmware's refusal of it is told by the command's own
// failure line and the firmware's description, which name no other step because there is none.
const std::vector<std::pair<std::string, unsigned long>> kOwnChangeRequests = {
    {"-CfgLdAdd", 0x04020000},
    {"-CfgSpanAdd", 0x04020000},
    {"-CfgAllFreeDrv", 0x04020000},
    {"-CfgVeltaMoreAdd", 0x04020000},
};

bool isOwnChangeRequest(const std::string& line, unsigned long opcode) {
    const std::string word = words(line).at(0);
    for (const auto& own : kOwnChangeRequests)
        if (own.first == word && own.second == opcode)
            return true;
    return false;
}

// The exit code the command's rule names for a failure of OPCODE in LINE, or 0 when it names none.
int namedCode(const std::string& line, unsigned long opcode) {
    const std::vector<std::string> given = words(line);
    for (const NamedCode& n : kNamedCodes) {
        const std::vector<std::string> named = words(n.word);
        if ((opcode == n.opcode || n.opcode == kAnyRequest) && named.size() <= given.size() &&
            std::equal(named.begin(), named.end(), given.begin()))
            return n.exitCode;
    }
    return 0;
}

// The rule of every failure that no row of the table covers: the run ends non-zero and names
// what failed; a firmware status ends the run with that status (or with the code kNamedCodes
// gives, NAMED), described; a failed driver call carries no status and ends it with 1 (or with the
// code of a change the operating system was not told of, where the failed call came after the
// change, or with NAMED where that is a count), unless an earlier refusal is the run's first
// failure (REFUSED: the unfaulted run was refused before this request). OWNREQUEST: the request is
// the change the command is for (kOwnChangeRequests).
void checkNamed(const Result& r, const Result& clean, const Fault& f, bool refused, int named, bool ownRequest,
                std::vector<std::string>& failed) {
    const unsigned status = f.status;
    if (r.exitCode == clean.exitCode && r.out == clean.out)
        failed.push_back("hidden: output and exit code as unfaulted");
    else if (r.exitCode == 0)
        failed.push_back("exit 0: the failure passed for success");
    else if (status && r.exitCode != static_cast<int>(status) && r.exitCode != named)
        failed.push_back("exit " + std::to_string(r.exitCode) + " instead of the status " + std::to_string(status));
    else if (!status && !refused && r.exitCode != 1 && r.exitCode != kOsNotToldExit && r.exitCode != named)
        failed.push_back("exit " + std::to_string(r.exitCode) + " instead of 1 for a failed driver call");
    if (status) {
        const char* text = fwStatusDescription(static_cast<int>(status), false);
        const char* oemText = fwStatusDescription(static_cast<int>(status), true);
        const std::string description = text ? text : "\n  Unknown error \n";
        const std::string oemDescription = oemText ? oemText : "\n  Unknown error \n";
        if (r.out.find(kDescriptionLead + description) == std::string::npos &&
            r.out.find(kDescriptionLead + oemDescription) == std::string::npos)
            failed.push_back("no description of status " + std::to_string(status));
    }
    if (!(ownRequest && status) && !namesTheFailure(r.out, clean.out))
        failed.push_back("no line names what failed");
}

// The place of L in the table, which turns the model reads a line fails.
size_t lineNumber(const SweepLine& l);

// A controller whose information discovery could not read is named, and a line for all adapters
// goes on with the other controllers: their changes are the line's.
bool goesOnWithTheOthers(const std::string& line, const std::vector<Request>& requests, unsigned long opcode,
                         unsigned position) {
    const std::vector<std::string> w = words(line);
    // Each drive of -CfgEachDskRaid0 is a logical drive of its own: a drive refused is passed
    // over, and the drives after it are still configured.
    if (w.at(0) == "-CfgEachDskRaid0")
        return true;
    // A forced deletion does not wait for the caching associations it could not read: an
    // association would not keep the drive either.
    if (w.at(0) == "-CfgLdDel" && opcode == 0x03100200 && std::find(w.begin(), w.end(), "-Force") != w.end())
        return true;
    return opcode == 0x01010000 && firstOnItsHost(requests, opcode, position) &&
           std::find(w.begin(), w.end(), "-aALL") != w.end();
}

// A settings file the controller of the settings OEM takes.
const char kSettingsFile[] = "file settings.txt STRIPESIZE=5;BACKGROUNDRATE=50;SPINDOWNTIME=45;";
// Mirrors of the first three logical drives of the first controller, on free drives of enclosure
// 34, on a controller that answers the allowed-operations query the mirror commands ask first.
const char kMirrors[] =
    "emu set controllers.0.capabilities.controllerOps 1568145343 controllers.0.mirrors [{\"target\":0,\"config\":{\"arrays\":[{\"ref\":20,\"sizeBlocks\":2048000,\"drives\":[24,25]}],\"logicalDrives\":[{\"targetId\":0,\"raidLevel\":1,\"spans\":[{\"array\":20,\"blocks\":2048000}]}]}},{\"target\":1,\"config\":{\"arrays\":[{\"ref\":21,\"sizeBlocks\":2048000,\"drives\":[26]}],\"logicalDrives\":[{\"targetId\":1,\"raidLevel\":0,\"spans\":[{\"array\":21,\"blocks\":2048000}]}]}},{\"target\":2,\"config\":{\"arrays\":[{\"ref\":22,\"sizeBlocks\":2048000,\"drives\":[27,28,29]}],\"logicalDrives\":[{\"targetId\":2,\"raidLevel\":5,\"spans\":[{\"array\":22,\"blocks\":4096000}]}]}}]";

// A drive of the first logical drive taken offline and marked missing: its row waits for a drive.
const std::vector<const char*> kMissingMember = {"-AdpAutoRbld -Dsbl -a0", "-PDOffline -PhysDrv[32:1] -a0",
                                                 "-PdMarkMissing -PhysDrv[32:1] -a0"};
// Host caching: a cache device, a cache group of it caching one VD, and one of two of each.
const char kCacheDevice[] = "emu set hostCaching.cacheDevices.0.configured true";
const char kCacheGroup[] = "emu set hostCaching.cacheDevices.0.configured true hostCaching.vds.0.configured true";
const char kCacheGroupOfTwo[] =
    "emu set hostCaching.cacheDevices.0.configured true hostCaching.cacheDevices.1.configured true "
    "hostCaching.vds.0.configured true hostCaching.vds.1.configured true";

class FaultSweep : public testing::TestWithParam<SweepLine> {};

TEST_P(FaultSweep, EveryFailedRequestIsNamedOrIgnoredAsListed) {
    const SweepLine& l = GetParam();
    static clitest::HostCopies fixture(kFixture);
    RunHost preparedHost(fixture.copy("sweep-fixture"));
    const EmuHost* prepared = preparedHost.host.get();
    for (const char* step : l.prep) {
        const std::string s = step;
        if (s.compare(0, 5, "file ") == 0) {
            const size_t blank = s.find(' ', 5);
            std::string text = s.substr(blank + 1);
            for (char& c : text)
                if (c == ';')
                    c = '\n';
            clitest::writeFile(prepared->dir() + "/" + s.substr(5, blank - 5), text);
            continue;
        }
        Result r = s.compare(0, 4, "emu ") == 0 ? prepared->emu(words(s.substr(4))) : runLine(*prepared, s, nullptr);
        ASSERT_EQ(0, r.exitCode) << "preparation " << s << "\n" << r.out << r.err;
    }
    clitest::clearJournal(*prepared);
    const emu::Host preparedState = clitest::loadState(*prepared);
    RunHost cleanHost = copyOf(*prepared, preparedState, nullptr);
    const std::string before = stateText(*cleanHost.host);
    const Result clean = runLine(*cleanHost.host, l.line, l.stdinText);
    const std::string cleanJournal = journalOf(*cleanHost.host);
    const std::vector<Request> sentRequests = requestsOf(cleanJournal);
    const bool changes = stateText(*cleanHost.host) != before;
    ASSERT_LT(clean.exitCode, 127) << l.line << " did not run unfaulted\n" << clean.out << clean.err;
    if (l.libraryCalls.empty()) {
        ASSERT_NE("", cleanJournal) << l.line << " sent no firmware command\n" << clean.out;
    }
    RecordProperty("unfaulted_exit", clean.exitCode);
    EXPECT_EQ(l.exitCode, clean.exitCode) << l.line << " did not end as it should unfaulted\n" << clean.out;
    if (l.effect == Effect::Changes)
        EXPECT_TRUE(changes) << l.line << " changed nothing unfaulted\n" << clean.out;
    else
        EXPECT_FALSE(changes) << l.line << " changed the state unfaulted\n" << clean.out;

    // Version and help are worded for the OEM id of the controller they run on, and for OEM id 1
    // where that id cannot be read, as where there is no controller: they still print and end 0.
    std::string standardWording = clean.out;
    if (l.effect == Effect::NoController) {
        RunHost standardHost(fixture.copy("sweep-standard"));
        const Result ids = standardHost.host->emu(
            words("set controllers.0.identity.oemId 1 controllers.1.identity.oemId 1"));
        ASSERT_EQ(0, ids.exitCode) << ids.out << ids.err;
        standardWording = runLine(*standardHost.host, l.line, l.stdinText).out;
    }

    unsigned runs = 1;
    const std::string name = clitest::testNameOf(l.name);
    std::vector<Fault> faults = faultsOf(sentRequests, kFullModelSweep.count(name) > 0, lineNumber(l));
    for (const LibraryCall& call : l.libraryCalls) {
        Fault f{0, 1, kLibraryInternalError};
        f.library = &call;
        faults.push_back(f);
    }
    for (size_t at = l.part; at < faults.size(); at += l.parts) {
        const Fault& f = faults[at];
        const unsigned position = f.position;
        RunHost h = copyOf(*prepared, preparedState, &f);
        ++runs;
        const Result r = runLine(*h.host, l.line, l.stdinText);
        const std::string after = stateText(*h.host);
        std::vector<std::string> failed;
        // 128 + a signal (the time limit's kill among them); 255 is an exit code.
        if ((r.exitCode > 128 && r.exitCode <= 128 + 64) || r.err.find("Sanitizer") != std::string::npos ||
            r.err.find("runtime error") != std::string::npos)
            failed.push_back("crash or hang: exit " + std::to_string(r.exitCode));
        else if (l.effect == Effect::NoController) {
            if (r.exitCode != clean.exitCode || (r.out != clean.out && r.out != standardWording))
                failed.push_back("a line that needs no controller did not print and end as unfaulted (or in the "
                                 "wording of OEM id 1): exit " +
                                 std::to_string(r.exitCode) + " (unfaulted " + std::to_string(clean.exitCode) + ")");
        } else {
            const IgnoredRead* ignored = ignoredRead(l.line, f, sentRequests);
            const bool asListed = ignored && r.exitCode == clean.exitCode &&
                                  (r.out == ignored->shown(clean.out, position, r.out) ||
                                   (f.every && onlyValuesUnknown(clean.out, r.out, ignored->unknownLeads)));
            if (ignored && !asListed && !ignored->elseNamed)
                failed.push_back(std::string("ignored read (") + ignored->what + ") not shown as listed: exit " +
                                 std::to_string(r.exitCode) + " (unfaulted " + std::to_string(clean.exitCode) + ")");
            else if (!asListed) {
                // The library's statuses are no firmware statuses: its refusal is held to the rule of a
                // failed driver call.
                Fault named = f;
                if (f.library)
                    named.status = 0;
                const int code = f.library ? 0 : namedCode(l.line, f.opcode);
                checkNamed(r, clean, named, f.library ? false : refusedBefore(sentRequests, f.opcode, position),
                           code == kTheCount ? clean.exitCode : code,
                           !f.library && isOwnChangeRequest(l.line, f.opcode), failed);
            }
        }
        if (after != before) {
            if (!changes)
                failed.push_back("state changed (the unfaulted run changes nothing)");
            else if (!f.library && r.exitCode != 0 && r.exitCode != clean.exitCode && kReads.count(f.opcode) &&
                     onlyReadsBefore(sentRequests, f.opcode, position) &&
                     !goesOnWithTheOthers(l.line, sentRequests, f.opcode, position))
                failed.push_back("state changed after a refused read before any change");
        }
        if (failed.empty())
            continue;
        std::string checks;
        for (const std::string& what : failed)
            checks += (checks.empty() ? "" : "; ") + what;
        const std::string key = name + " | " + f.text();
        ADD_FAILURE() << "SWEEP-FINDING | " << l.line << " | " << f.text() << " | " << checks << " | exit "
                      << r.exitCode << " (unfaulted " << clean.exitCode << ")\n--- key: " << key << "\n--- expected: "
                      << (f.status && !f.library ? "exit " + std::to_string(f.status) +
                                                       ", \"FW error description: \" with the status's text"
                                                 : std::string("exit 1"))
                      << " and a line naming what failed (or a row of kIgnoredReads)\n--- faulted output:\n"
                      << excerpt(r.out) << excerpt(r.err) << "--- lines only in the faulted output:\n"
                      << linesNotIn(r.out, clean.out) << "--- lines only in the unfaulted output:\n"
                      << linesNotIn(clean.out, r.out);
    }
    RecordProperty("runs", static_cast<int>(runs));
}

// Lines of every command word that sends a firmware command. Reports run on both controllers
// where the word takes -aALL. The help and usage words send none; the host-caching word (KQ) reaches
// its cache devices through the closed library, which neither journals nor faults its calls.
const SweepLine kLines[] = {
    // Help and version, which need no controller.
    {"H", "-h", {}, nullptr, 0, Effect::NoController},
    {"Help", "-Help", {}, nullptr, 0, Effect::NoController},
    {"V", "-v", {}, nullptr, 0, Effect::NoController},
    // Reports of the controller.
    {"AdpAllInfo_aALL", "-AdpAllInfo -aALL", {}, nullptr},
    {"AdpAlILog_aALL", "-AdpAlILog -aALL", {}, nullptr},
    {"AdpGetPciInfo_aALL", "-AdpGetPciInfo -aALL", {}, nullptr},
    {"AdpGetTime_aALL", "-AdpGetTime -aALL", {}, nullptr},
    {"AdpGetProp_aALL", "-AdpGetProp RebuildRate -aALL", {}, nullptr},
    {"AdpAutoRbld_Dsply_aALL", "-AdpAutoRbld -Dsply -aALL", {}, nullptr},
    {"AdpBbuCmd_GetBbuStatus_aALL", "-AdpBbuCmd -GetBbuStatus -aALL", {}, nullptr},
    {"AdpBbuCmd_GetBbuCapacityInfo_a0", "-AdpBbuCmd -GetBbuCapacityInfo -a0", {}, nullptr},
    {"AdpEventLog_GetEventLogInfo_aALL", "-AdpEventLog -GetEventLogInfo -aALL", {}, nullptr},
    {"AdpEventLog_GetEvents_aALL", "-AdpEventLog -GetEvents -f ev.txt -aALL", {"emu events add 4"}, nullptr},
    {"AdpCcSched_Info_aALL", "-AdpCcSched -Info -aALL", {}, nullptr},
    {"AdpPR_Info_aALL", "-AdpPR -Info -aALL", {}, nullptr},
    {"AdpBootDrive_Get_a0", "-AdpBootDrive -Get -a0", {}, nullptr},
    {"AdpBIOS_Dsply_a0", "-AdpBIOS -Dsply -a0", {}, nullptr},
    {"AdpGetConnectorMode_a0", "-AdpGetConnectorMode -ConnectorAll -a0", {}, nullptr},
    {"AdpAEC_get_a0", "-AdpAEC -get -a0", {}, nullptr},
    {"FwTermLog_Dsply_aALL", "-FwTermLog -Dsply -aALL", {}, nullptr},
    {"PhyInfo_a0", "-PhyInfo -phy5 -a0", {}, nullptr},
    {"PhyErrorCounters_a0", "-PhyErrorCounters -a0", {}, nullptr},
    {"DirectPdMapping_Dsply_a0", "-DirectPdMapping -Dsply -a0", {}, nullptr},
    {"Version_Ctrl_aALL", "-Version -Ctrl -aALL", {}, nullptr},
    {"Version_Pd_a0", "-Version -Pd -a0", {}, nullptr},
    {"V_aALL", "-v -aALL", {}, nullptr, 0, Effect::NoController},
    {"AdpCount", "-AdpCount", {}, nullptr, 2},
    {"ShowSummary_aALL", "-ShowSummary -aALL", {}, nullptr},
    {"AdpSettings_Read_a0",
     "-AdpSettings -Read -f settings.txt -a0",
     {"emu set controllers.0.identity.oemId 8", kSettingsFile},
     nullptr,
     0,
     Effect::Changes},
    {"Perfmon_getresults_a0", "-Perfmon -getresults -f perf.csv -a0", {"-Perfmon -start -a0"}, nullptr},
    // Reports of the configuration.
    {"CfgDsply_aALL", "-CfgDsply -aALL", {}, nullptr},
    {"CfgFreeSpaceinfo_aALL", "-CfgFreeSpaceinfo -aALL", {}, nullptr},
    {"CfgVeltaMoreDsply_a0", "-CfgVeltaMoreDsply -a0", {"-CfgVeltaMoreAdd -Physdrv[34:2] -a0"}, nullptr},
    {"CfgForeign_Scan_aALL", "-CfgForeign -Scan -aALL", {}, nullptr},
    {"CfgForeign_Dsply_a0", "-CfgForeign -Dsply -a0", {}, nullptr},
    {"CfgForeign_Preview_a0", "-CfgForeign -Preview -a0", {}, nullptr},
    {"CfgSave_a0", "-CfgSave -f cfg.bin -a0", {}, nullptr},
    {"AdpCfgSave_a0", "-AdpCfgSave -f cfg.bin -a0", {}, nullptr},
    {"LDInfo_Lall_aALL", "-LDInfo -Lall -aALL", {}, nullptr},
    {"LdPdInfo_aALL", "-LdPdInfo -aALL", {}, nullptr},
    {"LDGetNum_aALL", "-LDGetNum -aALL", {}, nullptr, 4},
    {"LDGetProp_Name_LALL_a0", "-LDGetProp -Name -LALL -a0", {}, nullptr},
    {"LDViewMirror_a0", "-LDViewMirror -L0,1,2 -a0", {kMirrors}, nullptr},
    {"GetBbtEntries_LALL_a0", "-GetBbtEntries -LALL -a0", {}, nullptr},
    {"GetLdExpansionInfo_LALL_a0", "-GetLdExpansionInfo -LALL -a0", {}, nullptr},
    {"GetPreservedCacheList_aALL", "-GetPreservedCacheList -aALL", {}, nullptr},
    {"LDCC_ShowProg_a0", "-LDCC -ShowProg -LALL -a0", {}, nullptr},
    {"LDInit_ShowProg_a0", "-LDInit -ShowProg -LALL -a0", {}, nullptr},
    {"LDBI_GetSetting_a0", "-LDBI -GetSetting -LALL -a0", {}, nullptr},
    {"LDRecon_ShowProg_a0", "-LDRecon -ShowProg -L0 -a0", {}, nullptr},
    // Reports of the drives and enclosures.
    {"PDList_aALL", "-PDList -aALL", {}, nullptr},
    {"PDGetNum_aALL", "-PDGetNum -aALL", {}, nullptr, 24},
    {"PDInfo_a0", "-PDInfo -PhysDrv[32:1,33:4,34:0] -a0", {}, nullptr},
    {"EncInfo_aALL", "-EncInfo -aALL", {}, nullptr},
    {"EncStatus_aALL", "-EncStatus -aALL", {}, nullptr},
    {"DpmStat_Dsply_a0", "-DpmStat -Dsply ra -a0", {}, nullptr},
    {"GetKeyID_a0", "-GetKeyID -a0", {}, nullptr},
    {"PDRbld_ShowProg_a0", "-PDRbld -ShowProg -PhysDrv[32:0] -a0", {}, nullptr},
    {"PDCpyBk_ShowProg_a0", "-PDCpyBk -ShowProg -PhysDrv[32:1] -a0", {}, nullptr},
    {"PDClear_ShowProg_a0", "-PDClear -ShowProg -PhysDrv[34:0] -a0", {}, nullptr},
    // Changes to the controller.
    {"AdpSetProp_aALL", "-AdpSetProp RebuildRate 44 -aALL", {}, nullptr, 0, Effect::Changes},
    {"AdpSetTime_a0", "-AdpSetTime 20240101 1 2 3 -a0", {}, nullptr, 0, Effect::Changes},
    {"AdpAutoRbld_Dsbl_a0", "-AdpAutoRbld -Dsbl -a0", {}, nullptr, 0, Effect::Changes},
    {"AdpBootDrive_Set_a0", "-AdpBootDrive -Set -L1 -a0", {}, nullptr, 0, Effect::Changes},
    {"AdpCacheFlush_aALL", "-AdpCacheFlush -aALL", {}, nullptr},
    {"AdpFacDefSet_a0", "-AdpFacDefSet -a0", {}, nullptr, 0, Effect::Changes},
    {"AdpShutDown_a0", "-AdpShutDown -a0", {}, nullptr},
    // A controller that can be restarted.
    {"AdpRestart_a0", "-AdpRestart -a0", {"emu set controllers.0.capabilities.extendedCaps 8454273"}, nullptr},
    {"AdpPR_Start_a0", "-AdpPR -Start -a0", {}, nullptr, 0, Effect::Changes},
    {"AdpCcSched_SetStartTime_a0", "-AdpCcSched -SetStartTime 20400715 10 -a0", {}, nullptr, 0, Effect::Changes},
    {"AdpBbuCmd_BbuLearn_a0", "-AdpBbuCmd -BbuLearn -a0", {}, nullptr, 0, Effect::Changes},
    {"AdpEventLog_Clear_a0", "-AdpEventLog -Clear -a0", {}, nullptr, 0, Effect::Changes},
    {"AdpDiag_a0", "-AdpDiag 180 -a0", {}, nullptr},
    {"AdpAEC_start_a0", "-AdpAEC -start -numevents 500 -a0", {}, nullptr, 0, Effect::Changes},
    {"AdpSetConnectorMode_a0", "-AdpSetConnectorMode -Internal -Connector0,1 -a0", {}, nullptr},
    {"PhySetLinkSpeed_a0", "-PhySetLinkSpeed -phy5 2 -a0", {}, nullptr, 0, Effect::Changes},
    {"PciSetLinkSpeed_a0", "-PciSetLinkSpeed 1 -a0", {}, nullptr, 0x59, Effect::Changes},
    {"AdpFwFlash_a0",
     "-AdpFwFlash -f fw.rom -a0",
     {"emu image fw.rom --component APP:7.500.00-0001 --package 7.5.0-0001"},
     nullptr,
     0,
     Effect::Changes},
    {"AdpSetVerify_a0",
     "-AdpSetVerify -f settings.txt -a0",
     {"emu set controllers.0.identity.oemId 8", kSettingsFile, "-AdpSettings -Read -f settings.txt -a0"},
     nullptr},
    {"DirectPdMapping_Enbl_a0", "-DirectPdMapping -Enbl -a0", {}, nullptr, 0, Effect::Changes},
    {"DpmStat_Clear_a0", "-DpmStat -Clear hist -a0", {}, nullptr, 0, Effect::Changes},
    {"Perfmon_start_a0", "-Perfmon -start -a0", {}, nullptr, 0, Effect::Changes},
    // Changes to the configuration.
    {"CfgLdAdd_a0", "-CfgLdAdd -r1[34:0,34:4] -a0", {}, nullptr, 0, Effect::Changes},
    {"CfgSpanAdd_a0", "-CfgSpanAdd -r10 -Array0[34:0,34:4] -Array1[34:1,34:6] -a0", {}, nullptr, 0, Effect::Changes},
    // The free drives left are hard disks of one interface: the others are made spares.
    {"CfgAllFreeDrv_a0",
     "-CfgAllFreeDrv -r0 -a0",
     {"-PDHSP -Set -PhysDrv[34:1,34:2,34:3,34:6,34:7] -a0"},
     nullptr,
     0,
     Effect::Changes},
    {"CfgEachDskRaid0_a0", "-CfgEachDskRaid0 -a0", {}, nullptr, 0, Effect::Changes},
    {"CfgClr_aALL", "-CfgClr -Force -aALL", {}, nullptr, 0, Effect::Changes},
    {"CfgLdDel_L1_a0", "-CfgLdDel -L1 -a0", {}, nullptr, 0, Effect::Changes},
    {"CfgLdDel_LALL_a0", "-CfgLdDel -LALL -Force -a0", {}, nullptr, 0, Effect::Changes},
    {"AdpCfgRestore_a0",
     "-AdpCfgRestore -f cfg.bin -a0",
     {"-AdpCfgSave -f cfg.bin -a0", "-CfgClr -Force -a0"},
     nullptr,
     0,
     Effect::Changes},
    {"CfgRestore_a0",
     "-CfgRestore -f cfg.bin -a0",
     {"-CfgSave -f cfg.bin -a0", "-CfgClr -Force -a0"},
     nullptr,
     0,
     Effect::Changes},
    {"CfgForeign_Import_a0", "-CfgForeign -Import -a0", {}, nullptr, 0, Effect::Changes},
    {"CfgForeign_Clear_aALL", "-CfgForeign -Clear -aALL", {}, nullptr, 0, Effect::Changes},
    {"CfgVeltaMoreAdd_a0", "-CfgVeltaMoreAdd -Physdrv[34:2] -a0", {}, nullptr, 0, Effect::Changes},
    {"CfgVeltaMoreDel_a0",
     "-CfgVeltaMoreDel -LALL -a0",
     {"-CfgVeltaMoreAdd -Physdrv[34:2] -a0"},
     nullptr,
     0,
     Effect::Changes},
    {"Veltamore_assign_a0",
     "-Veltamore -assign -L0 -a0",
     {"emu set controllers.0.capabilities.manualSscAssociation 1", "-CfgVeltaMoreAdd -Physdrv[34:2] -a0"},
     nullptr,
     0,
     Effect::Changes},
    {"DiscardPreservedCache_a0", "-DiscardPreservedCache -LALL -force -a0", {}, nullptr},
    // Changes to the logical drives.
    {"LDCC_Start_a0", "-LDCC -Start -L0 -a0", {}, nullptr, 0, Effect::Changes},
    {"LDInit_Start_a0", "-LDInit -Start -L1 -a0", {}, "y\n", 0, Effect::Changes},
    {"LDBI_Suspend_a0",
     "-LDBI -Suspend -L2 -a0",
     {"emu set controllers.0.operations [{\"kind\":\"ld-bgi\",\"target\":2,\"progress\":1000}]"},
     nullptr,
     0,
     Effect::Changes},
    {"LDSetProp_WT_LALL_a0", "-LDSetProp WT -LALL -a0", {}, nullptr, 0, Effect::Changes},
    {"LDSetProp_Name_a0", "-LDSetProp -Name Lost -L0 -a0", {}, nullptr, 0, Effect::Changes},
    {"LDSetPowerPolicy_LALL_a0", "-LDSetPowerPolicy -None -LALL -a0", {}, nullptr, 0, Effect::Changes},
    // A logical drive that leaves room on its drives to grow into.
    {"LdExpansion_a0",
     "-LdExpansion -p50 -L4 -a0",
     {"-CfgLdAdd -r1[34:0,34:4] -sz10000 -a0"},
     nullptr,
     0,
     Effect::Changes},
    {"LDRecon_Start_a0", "-LDRecon -Start -r0 -Add -PhysDrv[34:0] -L1 -a0", {}, nullptr, 0, Effect::Changes},
    {"LDBBMClr_LALL_a0", "-LDBBMClr -LALL -a0", {}, nullptr},
    // Breaking a mirror is an offline operation, which the tool refuses.
    {"LDBreakMirror_a0", "-LDBreakMirror -L0 -a0", {kMirrors}, nullptr, 1},
    {"LDJoinMirror_a0", "-LDJoinMirror -DataSrc 0 -L0 -a0", {kMirrors}, nullptr, 0, Effect::Changes},
    {"LDMakeSecure_a0",
     "-LDMakeSecure -L0 -a0",
     {"emu set controllers.0.drives.0.security 1 controllers.0.drives.1.security 1",
      "-CreateSecurityKey -SecurityKey Ab1!cdef -a0"},
     nullptr,
     0,
     Effect::Changes},
    // Changes to the drives.
    {"PDOffline_a0", "-PDOffline -PhysDrv[32:1] -a0", {}, nullptr, 0, Effect::Changes},
    // The spare would take an offline member's place at once: automatic rebuild is off.
    {"PDOnline_a0",
     "-PDOnline -PhysDrv[32:1] -a0",
     {"-AdpAutoRbld -Dsbl -a0", "-PDOffline -PhysDrv[32:1] -a0"},
     nullptr,
     0,
     Effect::Changes},
    {"PDMakeGood_a0",
     "-PDMakeGood -PhysDrv[34:0,34:4,34:5] -Force -a0",
     {"-PDMakeJBOD -PhysDrv[34:0,34:4,34:5] -a0"},
     nullptr,
     0,
     Effect::Changes},
    {"PDMakeJBOD_a0", "-PDMakeJBOD -PhysDrv[34:0,34:4,34:5] -a0", {}, nullptr, 0, Effect::Changes},
    {"PdPrpRmv_a0", "-PdPrpRmv -PhysDrv[34:0] -a0", {}, nullptr, 0, Effect::Changes},
    {"PDHSP_Set_a0", "-PDHSP -Set -PhysDrv[34:0,34:4,34:5] -a0", {}, nullptr, 0, Effect::Changes},
    {"PDRbld_Start_a0",
     "-PDRbld -Start -PhysDrv[32:1] -a0",
     {"-AdpAutoRbld -Dsbl -a0", "-PDOffline -PhysDrv[32:1] -a0"},
     nullptr,
     0,
     Effect::Changes},
    {"PDClear_Start_a0", "-PDClear -Start -PhysDrv[34:0] -a0", {}, nullptr, 0, Effect::Changes},
    {"PDCpyBk_Start_a0", "-PDCpyBk -Start -PhysDrv[32:1,34:0] -a0", {}, nullptr, 0, Effect::Changes},
    {"PdReplaceMissing_a0", "-PdReplaceMissing -PhysDrv[34:0] -Array0 -Row1 -a0", kMissingMember, nullptr, 0,
     Effect::Changes},
    {"PdMarkMissing_a0",
     "-PdMarkMissing -PhysDrv[32:1] -a0",
     {"-AdpAutoRbld -Dsbl -a0", "-PDOffline -PhysDrv[32:1] -a0"},
     nullptr,
     0,
     Effect::Changes},
    {"PdGetMissing_a0", "-PdGetMissing -a0", kMissingMember, nullptr},
    {"PdLocate_Start_a0", "-PdLocate -start -PhysDrv[32:1,34:0] -a0", {}, nullptr, 0, Effect::Changes},
    {"PdLocate_Stop_a0",
     "-PdLocate -stop -PhysDrv[34:0] -a0",
     {"-PdLocate -start -PhysDrv[34:0] -a0"},
     nullptr,
     0,
     Effect::Changes},
    {"PdFwDownload_a0", "-PdFwDownload -PhysDrv[34:0] -f fw.img -a0", {"emu image fw.img"}, nullptr, 0, Effect::Changes},
    {"PdFwFlash_a0", "-PdFwFlash -PhysDrv[34:0] -f fw.img -a0", {"emu image fw.img"}, nullptr, 0, Effect::Changes},
    {"SecureErase_a0", "-SecureErase -Start -Simple -PhysDrv[34:0] -a0", {}, nullptr, 0, Effect::Changes},
    // A drive that can be erased at once: a self-encrypting one.
    {"PDInstantSecureErase_a0",
     "-PDInstantSecureErase -PhysDrv[34:0] -Force -a0",
     {"emu set controllers.0.drives.16.security 1"},
     nullptr},
    // The word is refused as deprecated, whatever the drive.
    {"PDReprovision_a0",
     "-PDReprovision -PhysDrv[34:0] -a0",
     {"emu set controllers.0.drives.16.security 1"},
     nullptr,
     1},
    // Security keys.
    {"CreateSecurityKey_a0", "-CreateSecurityKey -SecurityKey Ab1!cdef -a0", {}, nullptr, 0, Effect::Changes},
    {"ChangeSecurityKey_a0",
     "-ChangeSecurityKey -OldSecurityKey Ab1!cdef -SecurityKey Wuxq#7Rstuv -a0",
     {"-CreateSecurityKey -SecurityKey Ab1!cdef -a0"},
     nullptr,
     0,
     Effect::Changes},
    {"VerifySecurityKey_a0",
     "-VerifySecurityKey -SecurityKey Ab1!cdef -a0",
     {"-CreateSecurityKey -SecurityKey Ab1!cdef -a0"},
     nullptr},
    {"SetKeyID_a0",
     "-SetKeyID -KeyID mykeyid -a0",
     {"-CreateSecurityKey -SecurityKey Ab1!cdef -a0"},
     nullptr,
     0,
     Effect::Changes},
    {"DestroySecurityKey_a0",
     "-DestroySecurityKey -Force -a0",
     {"-CreateSecurityKey -SecurityKey Ab1!cdef -a0"},
     nullptr,
     0,
     Effect::Changes},
    // The host cache, through the closed library: the detection's controller list, each sub-command's
    // configuration query, then its own requests; the walks name two devices, and fail at the first
    // and at the second.
    {"KQ_CdevList", "KQ -CdevList", {}, nullptr, 0, Effect::Reads, {{0, 10}, {11, 3}, {11, 1}}},
    {"KQ_VDList", "KQ -VDList -Configured", {kCacheGroup}, nullptr, 0, Effect::Reads, {{11, 3}}},
    {"KQ_ConfigInfo", "KQ -ConfigInfo", {kCacheGroup}, nullptr, 0, Effect::Reads, {{11, 3}}},
    {"KQ_PerfStats", "KQ -PerfStats", {kCacheGroup}, nullptr, 0, Effect::Reads, {{11, 3}, {11, 10}}},
    {"KQ_SolvantorInfo", "KQ -SolvantorInfo -iALL", {}, nullptr, 0, Effect::Reads, {{0, 3}, {1, 0}, {10, 2}}},
    {"KQ_AddCDev",
     "KQ -AddCDev sdb:sdc -Force",
     {},
     nullptr,
     0,
     Effect::Changes,
     {{11, 3}, {11, 1}, {11, 6}, {11, 6, 1}}},
    {"KQ_RemCDev", "KQ -RemCDev sdc", {kCacheGroupOfTwo}, nullptr, 0, Effect::Changes, {{11, 3}, {11, 7}}},
    {"KQ_AddVd",
     "KQ -AddVd sdd:sde",
     {kCacheDevice},
     nullptr,
     0,
     Effect::Changes,
     {{11, 3}, {11, 2}, {11, 8}, {11, 8, 1}}},
    {"KQ_RemVd", "KQ -RemVd sdd:sde", {kCacheGroupOfTwo}, nullptr, 0, Effect::Changes, {{11, 3}, {11, 9}, {11, 9, 1}}},
    {"KQ_OnlineVd",
     "KQ -OnlineVd sde",
     {kCacheGroupOfTwo, "emu set hostCaching.vds.1.state 2"},
     nullptr,
     0,
     Effect::Changes,
     {{11, 3}, {11, 12}}},
    {"KQ_Clear", "KQ -VeltaMoreOHCLConfiguration", {kCacheGroup}, nullptr, 0, Effect::Changes, {{11, 3}, {11, 5}}},
};

// Lines whose behaviour hangs on the controller's OEM id (creation defaults, help wording, battery
// texts, the settings file), run again on hosts of each OEM id the tool tells apart. ONLYOEM, where
// not 0, is the one OEM id whose controllers take the line: the others refuse it, changing nothing.
struct OemLine {
    const char* name;
    unsigned onlyOem;
};
const OemLine kOemLines[] = {
    {"CfgLdAdd_a0", 0}, {"H", 0}, {"AdpBbuCmd_GetBbuStatus_aALL", 0}, {"AdpSettings_Read_a0", 8}};
const unsigned kOemIds[] = {2, 6, 7, 8, 9};

// The table's lines, and each line of kOemLines on a host of every OEM id of kOemIds.
const std::vector<SweepLine>& tableLines() {
    static std::deque<std::string> texts; // the names and steps of the lines made here
    static const std::vector<SweepLine> lines = [] {
        std::vector<SweepLine> all(std::begin(kLines), std::end(kLines));
        for (const OemLine& o : kOemLines) {
            const SweepLine& base = *std::find_if(std::begin(kLines), std::end(kLines),
                                                  [&o](const SweepLine& l) { return std::string(l.name) == o.name; });
            for (unsigned oem : kOemIds) {
                SweepLine l = base;
                const std::string id = std::to_string(oem);
                texts.push_back(std::string(base.name) + "_oem" + id);
                l.name = texts.back().c_str();
                texts.push_back("emu set controllers.0.identity.oemId " + id + " controllers.1.identity.oemId " + id);
                l.prep = {texts.back().c_str()};
                bool ownOem = false;
                for (const char* step : base.prep) {
                    if (std::string(step).find("identity.oemId") == std::string::npos)
                        l.prep.push_back(step);
                    else
                        ownOem = true;
                }
                if (ownOem && oem == o.onlyOem)
                    continue; // the table's own line
                if (o.onlyOem && oem != o.onlyOem) {
                    l.exitCode = 1;
                    l.effect = Effect::Reads;
                }
                all.push_back(l);
            }
        }
        return all;
    }();
    return lines;
}

// The lines whose faulted runs take longest, and the rows each is shared out over: each row stays
// within some 20 seconds in the sanitizer build on three busy cores, where a run of -AdpAlILog,
// which reads some 550 records, takes two seconds alone.
struct SplitLine {
    const char* name;
    unsigned parts;
};
const SplitLine kSplitLines[] = {
    {"AdpAlILog_aALL", 15},
    {"CfgEachDskRaid0_a0", 8},
    {"ShowSummary_aALL", 5},
    {"CfgLdDel_LALL_a0", 4},
    {"CfgLdDel_L1_a0", 3},
    {"AdpCfgRestore_a0", 3},
    {"CfgRestore_a0", 3},
    {"AdpAllInfo_aALL", 3},
    {"AdpGetTime_aALL", 3},
    {"CfgForeign_Import_a0", 3},
    {"LDInfo_Lall_aALL", 2},
    {"CfgLdAdd_a0", 2},
    {"CfgForeign_Clear_aALL", 2},
    {"CfgForeign_Scan_aALL", 2},
    {"CfgDsply_aALL", 2},
    {"LdPdInfo_aALL", 2},
    {"LDViewMirror_a0", 2},
    {"AdpAEC_get_a0", 2},
    {"CfgVeltaMoreDel_a0", 2},
    {"CfgSpanAdd_a0", 2},
    {"CfgForeign_Dsply_a0", 2},
    {"AdpBbuCmd_GetBbuStatus_aALL_oem6", 2},
    {"AdpBbuCmd_GetBbuStatus_aALL_oem7", 2},
    {"AdpBbuCmd_GetBbuStatus_aALL_oem8", 2},
    {"AdpBbuCmd_GetBbuStatus_aALL_oem9", 2},
};

// The rows of the sweep: each line of tableLines, the lines of kSplitLines over their rows.
const std::vector<SweepLine>& sweepRows() {
    static const std::vector<SweepLine> rows = [] {
        std::vector<SweepLine> all;
        for (const SweepLine& l : tableLines()) {
            const SplitLine* split = std::find_if(std::begin(kSplitLines), std::end(kSplitLines),
                                                  [&l](const SplitLine& s) { return std::string(s.name) == l.name; });
            SweepLine row = l;
            row.parts = split == std::end(kSplitLines) ? 1 : split->parts;
            for (row.part = 0; row.part < row.parts; ++row.part)
                all.push_back(row);
        }
        return all;
    }();
    return rows;
}

// The line's place in tableLines, which turns the kinds of its faults whatever rows it takes.
size_t lineNumber(const SweepLine& l) {
    const std::vector<SweepLine>& lines = tableLines();
    for (size_t i = 0; i < lines.size(); ++i)
        if (std::string(lines[i].name) == l.name)
            return i;
    return 0;
}

// The row's name: its line's, and which of the line's rows it is.
std::string rowName(const testing::TestParamInfo<SweepLine>& info) {
    const SweepLine& l = info.param;
    const std::string name = clitest::testNameOf(l.name);
    return l.parts == 1 ? name : name + "_" + std::to_string(l.part + 1) + "of" + std::to_string(l.parts);
}

INSTANTIATE_TEST_SUITE_P(Lines, FaultSweep, testing::ValuesIn(sweepRows()), rowName);

// A name of kSplitLines that no line has would leave its line in one long row.
TEST(FaultSweepRows, EverySharedOutLineIsALine) {
    for (const SplitLine& s : kSplitLines)
        EXPECT_TRUE(std::any_of(tableLines().begin(), tableLines().end(), [&s](const SweepLine& l) {
            return std::string(l.name) == s.name;
        })) << s.name;
}

} // namespace
