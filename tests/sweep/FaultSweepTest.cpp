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
#include <filesystem>
#include <functional>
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
struct SweepLine {
    const char* name;
    const char* line;
    std::vector<const char*> prep;
    const char* stdinText;
};

void PrintTo(const SweepLine& l, std::ostream* os) { *os << l.line; }

// A read whose failure the command passes over: the run prints SHOWN(its unfaulted output) and
// ends as the unfaulted run did. A row belongs here only where the read decides no action, no
// count and no exit code: a value shown as unknown or a line left out.
enum class Positions { Every, FirstOnItsHost, LaterOnItsHost };

struct IgnoredRead {
    const char* word; // the command word as the line spells it; null: every command
    unsigned long opcode;
    const char* what; // which read of which report, and what is printed instead
    // The output when the POSITION-th request of the opcode fails, from the unfaulted output (and,
    // for a value read once per item, the faulted output, which tells the item).
    std::function<std::string(const std::string& clean, unsigned position, const std::string& faulted)> shown;
    // A run that does not print SHOWN is held to the rule of every failure instead: the same
    // opcode is also a processor's own read, whose failure must be named.
    bool elseNamed;
    // Which requests of the opcode the row covers: the first on each controller (the command
    // context's own, or a processor's read ahead of its sub-command), or only the later ones.
    Positions positions;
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
    static const auto cachedUnknown = [](const std::string& clean, unsigned, const std::string& faulted) {
        const std::string cached = oneValueShownAs(clean, faulted, "Is VD Cached: ", "Unknown");
        return cached != clean ? cached
                               : oneValueShownAs(clean, faulted, "Target Id of the Associated LDs : ", "Unknown");
    };
    static const std::vector<IgnoredRead> rows = {
        {"-AdpAllInfo", 0x010E0302, "the adapter report's battery FRU: its \"Battery FRU\" line shows \"N/A\"",
         [](const std::string& out, unsigned position, const std::string&) {
             return withValue(out, "Battery FRU     : ", position, "N/A");
         },
         false, Positions::Every},
        {nullptr, 0x02010000, kRefresh, unchanged, true, Positions::Every},
        {nullptr, 0x02010100, kRefresh, unchanged, true, Positions::Every},
        {nullptr, 0x04010000, kRefresh, unchanged, true, Positions::Every},
        {nullptr, 0x02020000, kRefresh, unchanged, true, Positions::Every},
        // The drive reports' enclosure position comes from the controller's connector list, which
        // decides nothing else.
        {"-PDInfo", 0x07030000, kConnectors, firstPositionUnknown, true, Positions::Every},
        {"-PDList", 0x07030000, kConnectors, firstPositionUnknown, true, Positions::Every},
        {"-LdPdInfo", 0x07030000, kConnectors, firstPositionUnknown, true, Positions::Every},
        {"-CfgDsply", 0x07030000, kConnectors, firstPositionUnknown, true, Positions::Every},
        {"-CfgForeign", 0x07030000, kConnectors, firstPositionUnknown, true, Positions::Every},
        {"-LDViewMirror", 0x07030000, kConnectors, firstPositionUnknown, true, Positions::Every},
        {"-CfgVeltaMoreDsply", 0x07030000, kConnectors, firstPositionUnknown, true, Positions::Every},
        // A refresh of the model after the command context's re-reads the controller information
        // only for the drive-mix flags, which the first refresh of the run has set for good.
        {nullptr, 0x01010000, "a later refresh of the RAID model: the drive-mix flags it reads are kept from the first",
         unchanged, true, Positions::LaterOnItsHost},
        // The battery commands read the battery's status ahead of every sub-command; each part
        // reads it again where it uses it.
        {"-AdpBbuCmd", 0x05010000, "the battery status read ahead of the sub-command: each part reads it again",
         unchanged, true, Positions::FirstOnItsHost},
        // The close sent before the open, in case an earlier run left a flash sequence open: its
        // answer decides nothing, and a sequence still open makes the open refuse, which is named.
        {"-AdpFwFlash", 0x010F0400, "the close of a flash sequence an earlier run may have left open", unchanged, true,
         Positions::FirstOnItsHost},
        // The support report names its battery from the design record only for the battery types
        // whose name it holds; the sweep's battery takes its name from its type.
        {"-AdpAlILog", 0x05030000, "the battery design record: a battery named by it shows \"Unknown\"", unchanged,
         true, Positions::Every},
        // The caching association list only tells whether a logical drive is cached; a forced
        // clear of the configuration does not need it.
        {"-LDInfo", 0x03100200, kCached, cachedUnknown, true, Positions::Every},
        {"-LdPdInfo", 0x03100200, kCached, cachedUnknown, true, Positions::Every},
        {"-CfgDsply", 0x03100200, kCached, cachedUnknown, true, Positions::Every},
        {"-LDViewMirror", 0x03100200, kCached, cachedUnknown, true, Positions::Every},
        {"-CfgVeltaMoreDsply", 0x03100200, kCached, cachedUnknown, true, Positions::Every},
        {"-CfgClr", 0x03100200, "the caching association list: a forced clear does not need it", unchanged, true,
         Positions::Every},
        // Each drive's new logical drive is built on a fresh model, whose OEM id its defaults read
        // first; one that fails is read again before the drive is made, and that read decides.
        {"-CfgEachDskRaid0", 0x010E8481,
         "a new logical drive's defaults: the OEM id is read again before the drive is made", unchanged, true,
         Positions::LaterOnItsHost},
        // The consistency-check schedule's support check: only the firmware's own "not supported"
        // answer decides; the sub-command reads the schedule again before it shows or changes it.
        {"-AdpCcSched", 0x01140200, "the schedule read of the support check: the sub-command reads it again", unchanged,
         true, Positions::FirstOnItsHost},
        // Only the wording of the firmware-status descriptions hangs on it, and the sweep's hosts
        // report the OEM id whose wording is the default.
        {nullptr, 0x010E8481, "the command context's OEM id: it picks the wording of the status descriptions",
         unchanged, true, Positions::FirstOnItsHost},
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
    std::string text() const {
        char b[96];
        if (status)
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

// The state without its armed faults, which a run uses up, and without the journal's mark, which
// any committed line moves.
std::string stateText(const EmuHost& h) {
    emu::Host state;
    bool existed = false;
    std::string error;
    EXPECT_TRUE(emu::loadHost(h.stateFile(), state, existed, error)) << error;
    state.faults = emu::Faults();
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
    if (fault) {
        emu::StatusFault f;
        f.opcode = static_cast<uint32_t>(fault->opcode);
        f.count = 1;
        f.after = fault->position - 1;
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

// The lines of TEXT.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

// A line of the faulted output, not in the unfaulted one, that tells of a failure: the firmware's
// description and the exit line do not count.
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
        if (before.count(l) || l.find("Exit Code") != std::string::npos)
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

const IgnoredRead* ignoredRead(const std::string& line, unsigned long opcode, const std::vector<Request>& requests,
                               unsigned position) {
    const std::string word = words(line).at(0);
    for (const IgnoredRead& r : ignoredReads())
        if ((!r.word || word == r.word) && opcode == r.opcode &&
            (r.positions == Positions::Every ||
             (r.positions == Positions::FirstOnItsHost) == firstOnItsHost(requests, opcode, position)))
            return &r;
    return nullptr;
}

// The tool's own code (-2) for a change the firmware made and the operating system was not told
// of, as a script sees it.
const int kOsNotToldExit = 254;

// Failures for which the command's own rule names the code the run ends with, in place of the
// firmware's status; the refusal is still described. Reviewed one by one: a row only where the
// rule names the code of that very failure.
struct NamedCode {
    const char* word;
    unsigned long opcode;
    int exitCode;
    const char* rule; // the command's rule, in its words
};

const NamedCode kNamedCodes[] = {
    // The properties record is written back once at the end; its refusal is the command's own.
    {"-AdpSetProp", 0x01020200, 1, "a failing write-back prints the failure line and returns -1"},
    // The deletion's count of logical drives.
    {"-CfgLdDel", 0x03010000, 1, "a failed count prints its message and gives -1"},
    {"-CfgVeltaMoreDel", 0x03010000, 1, "the deletion's failed count prints its message and gives -1"},
    // The schedule information is shown whole or not at all.
    {"-AdpCcSched", 0x01140100, 1,
     "the first failed read of the schedule information prints its message and gives -1; nothing else is printed"},
    // A new logical drive is described on the manufacturing defaults before anything is sent.
    {"-CfgLdAdd", 0x010E0201, 1, "a failed read of the manufacturing default data prints its message and gives -1"},
    {"-CfgSpanAdd", 0x010E0201, 1, "a failed read of the manufacturing default data prints its message and gives -1"},
    {"-CfgAllFreeDrv", 0x010E0201, 1,
     "a failed read of the manufacturing default data prints its message and gives -1"},
};

// The exit code the command's rule names for a failure of OPCODE in LINE, or 0 when it names none.
int namedCode(const std::string& line, unsigned long opcode) {
    const std::string word = words(line).at(0);
    for (const NamedCode& n : kNamedCodes)
        if (word == n.word && opcode == n.opcode)
            return n.exitCode;
    return 0;
}

// The rule of every failure that no row of the table covers: the run ends non-zero and names
// what failed; a firmware status ends the run with that status (or with the code kNamedCodes
// gives, NAMED), described; a failed driver call carries no status and ends it with 1 (or with the
// code of a change the operating system was not told of, where the failed call came after the
// change), unless an earlier refusal is the run's first failure (REFUSED: the unfaulted run was
// refused before this request).
void checkNamed(const Result& r, const Result& clean, const Fault& f, bool refused, int named,
                std::vector<std::string>& failed) {
    const unsigned status = f.status;
    if (r.exitCode == clean.exitCode && r.out == clean.out)
        failed.push_back("hidden: output and exit code as unfaulted");
    else if (r.exitCode == 0)
        failed.push_back("exit 0: the failure passed for success");
    else if (status && r.exitCode != static_cast<int>(status) && r.exitCode != named)
        failed.push_back("exit " + std::to_string(r.exitCode) + " instead of the status " + std::to_string(status));
    else if (!status && !refused && r.exitCode != 1 && r.exitCode != kOsNotToldExit)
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
    if (!namesTheFailure(r.out, clean.out))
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
    ASSERT_NE("", cleanJournal) << l.line << " sent no firmware command\n" << clean.out;
    RecordProperty("unfaulted_exit", clean.exitCode);

    unsigned runs = 1;
    const std::string name = clitest::testNameOf(l.name);
    const size_t turn = lineNumber(l);
    size_t order = 0;
    for (const auto& sent : sentOpcodes(sentRequests)) {
        for (const auto& fault : faultsFor(sent.first, sent.second, kFullModelSweep.count(name) > 0, turn, order++)) {
            const unsigned position = fault.first, status = fault.second;
            const Fault f{sent.first, position, status};
            RunHost h = copyOf(*prepared, preparedState, &f);
            ++runs;
            const Result r = runLine(*h.host, l.line, l.stdinText);
            const std::string after = stateText(*h.host);
            std::vector<std::string> failed;
            // 128 + a signal (the time limit's kill among them); 255 is an exit code.
            if ((r.exitCode > 128 && r.exitCode <= 128 + 64) || r.err.find("Sanitizer") != std::string::npos ||
                r.err.find("runtime error") != std::string::npos)
                failed.push_back("crash or hang: exit " + std::to_string(r.exitCode));
            else {
                const IgnoredRead* ignored = ignoredRead(l.line, f.opcode, sentRequests, position);
                const bool asListed = ignored && r.exitCode == clean.exitCode &&
                                      r.out == ignored->shown(clean.out, position, r.out);
                if (ignored && !asListed && !ignored->elseNamed)
                    failed.push_back(std::string("ignored read (") + ignored->what + ") not shown as listed: exit " +
                                     std::to_string(r.exitCode) + " (unfaulted " + std::to_string(clean.exitCode) +
                                     ")");
                else if (!asListed)
                    checkNamed(r, clean, f, refusedBefore(sentRequests, f.opcode, position),
                               namedCode(l.line, f.opcode), failed);
            }
            if (after != before) {
                if (!changes)
                    failed.push_back("state changed (the unfaulted run changes nothing)");
                else if (r.exitCode != 0 && r.exitCode != clean.exitCode && kReads.count(f.opcode) &&
                         onlyReadsBefore(sentRequests, f.opcode, position) &&
                         !goesOnWithTheOthers(l.line, sentRequests, f.opcode, position))
                    failed.push_back("state changed after a refused read before any change");
            }
            if (failed.empty())
                continue;
            std::string checks;
            for (const std::string& what : failed)
                checks += (checks.empty() ? "" : "; ") + what;
            ADD_FAILURE() << "SWEEP-FINDING | " << l.line << " | " << f.text() << " | " << checks << " | exit "
                          << r.exitCode << " (unfaulted " << clean.exitCode << ")\n--- expected: "
                          << (status ? "exit " + std::to_string(status) +
                                           ", \"FW error description: \" with the status's text"
                                     : std::string("exit 1"))
                          << " and a line naming what failed (or a row of kIgnoredReads)\n--- faulted output:\n"
                          << excerpt(r.out) << excerpt(r.err) << "--- lines only in the faulted output:\n"
                          << linesNotIn(r.out, clean.out) << "--- lines only in the unfaulted output:\n"
                          << linesNotIn(clean.out, r.out);
        }
    }
    RecordProperty("runs", static_cast<int>(runs));
}

// Lines of every command word that sends a firmware command. Reports run on both controllers
// where the word takes -aALL. The help and usage words send none; the host-caching word (KQ) reaches
// its cache devices through the closed library, which neither journals nor faults its calls.
const SweepLine kLines[] = {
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
    {"V_aALL", "-v -aALL", {}, nullptr},
    {"ShowSummary_aALL", "-ShowSummary -aALL", {}, nullptr},
    {"AdpSettings_Read_a0",
     "-AdpSettings -Read -f settings.txt -a0",
     {"emu set controllers.0.identity.oemId 8", kSettingsFile},
     nullptr},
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
    {"LDGetNum_aALL", "-LDGetNum -aALL", {}, nullptr},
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
    {"PDGetNum_aALL", "-PDGetNum -aALL", {}, nullptr},
    {"PDInfo_a0", "-PDInfo -PhysDrv[32:1,33:4,34:0] -a0", {}, nullptr},
    {"EncInfo_aALL", "-EncInfo -aALL", {}, nullptr},
    {"EncStatus_aALL", "-EncStatus -aALL", {}, nullptr},
    {"DpmStat_Dsply_a0", "-DpmStat -Dsply ra -a0", {}, nullptr},
    {"GetKeyID_a0", "-GetKeyID -a0", {}, nullptr},
    {"PDRbld_ShowProg_a0", "-PDRbld -ShowProg -PhysDrv[32:0] -a0", {}, nullptr},
    {"PDCpyBk_ShowProg_a0", "-PDCpyBk -ShowProg -PhysDrv[32:1] -a0", {}, nullptr},
    {"PDClear_ShowProg_a0", "-PDClear -ShowProg -PhysDrv[34:0] -a0", {}, nullptr},
    // Changes to the controller.
    {"AdpSetProp_aALL", "-AdpSetProp RebuildRate 44 -aALL", {}, nullptr},
    {"AdpSetTime_a0", "-AdpSetTime 20240101 1 2 3 -a0", {}, nullptr},
    {"AdpAutoRbld_Dsbl_a0", "-AdpAutoRbld -Dsbl -a0", {}, nullptr},
    {"AdpBootDrive_Set_a0", "-AdpBootDrive -Set -L1 -a0", {}, nullptr},
    {"AdpCacheFlush_aALL", "-AdpCacheFlush -aALL", {}, nullptr},
    {"AdpFacDefSet_a0", "-AdpFacDefSet -a0", {}, nullptr},
    {"AdpShutDown_a0", "-AdpShutDown -a0", {}, nullptr},
    {"AdpRestart_a0", "-AdpRestart -a0", {}, nullptr},
    {"AdpPR_Start_a0", "-AdpPR -Start -a0", {}, nullptr},
    {"AdpCcSched_SetStartTime_a0", "-AdpCcSched -SetStartTime 20400715 10 -a0", {}, nullptr},
    {"AdpBbuCmd_BbuLearn_a0", "-AdpBbuCmd -BbuLearn -a0", {}, nullptr},
    {"AdpEventLog_Clear_a0", "-AdpEventLog -Clear -a0", {}, nullptr},
    {"AdpDiag_a0", "-AdpDiag 180 -a0", {}, nullptr},
    {"AdpAEC_start_a0", "-AdpAEC -start -numevents 500 -a0", {}, nullptr},
    {"AdpSetConnectorMode_a0", "-AdpSetConnectorMode -Internal -Connector0,2 -a0", {}, nullptr},
    {"PhySetLinkSpeed_a0", "-PhySetLinkSpeed -phy5 2 -a0", {}, nullptr},
    {"PciSetLinkSpeed_a0", "-PciSetLinkSpeed 1 -a0", {}, nullptr},
    {"AdpFwFlash_a0",
     "-AdpFwFlash -f fw.rom -a0",
     {"emu image fw.rom --component APP:7.500.00-0001 --package 7.5.0-0001"},
     nullptr},
    {"AdpSetVerify_a0",
     "-AdpSetVerify -f settings.txt -a0",
     {"emu set controllers.0.identity.oemId 8", kSettingsFile, "-AdpSettings -Read -f settings.txt -a0"},
     nullptr},
    {"DirectPdMapping_Enbl_a0", "-DirectPdMapping -Enbl -a0", {}, nullptr},
    {"DpmStat_Clear_a0", "-DpmStat -Clear hist -a0", {}, nullptr},
    {"Perfmon_start_a0", "-Perfmon -start -a0", {}, nullptr},
    // Changes to the configuration.
    {"CfgLdAdd_a0", "-CfgLdAdd -r1[34:0,34:4] -a0", {}, nullptr},
    {"CfgSpanAdd_a0", "-CfgSpanAdd -r10 -Array0[34:0,34:4] -Array1[34:5,33:7] -a0", {}, nullptr},
    {"CfgAllFreeDrv_a0", "-CfgAllFreeDrv -r0 -a0", {}, nullptr},
    {"CfgEachDskRaid0_a0", "-CfgEachDskRaid0 -a0", {}, nullptr},
    {"CfgClr_aALL", "-CfgClr -Force -aALL", {}, nullptr},
    {"CfgLdDel_L1_a0", "-CfgLdDel -L1 -a0", {}, nullptr},
    {"CfgLdDel_LALL_a0", "-CfgLdDel -LALL -Force -a0", {}, nullptr},
    {"AdpCfgRestore_a0", "-AdpCfgRestore -f cfg.bin -a0", {"-AdpCfgSave -f cfg.bin -a0", "-CfgClr -Force -a0"}, nullptr},
    {"CfgRestore_a0", "-CfgRestore -f cfg.bin -a0", {"-CfgSave -f cfg.bin -a0", "-CfgClr -Force -a0"}, nullptr},
    {"CfgForeign_Import_a0", "-CfgForeign -Import -a0", {}, nullptr},
    {"CfgForeign_Clear_aALL", "-CfgForeign -Clear -aALL", {}, nullptr},
    {"CfgVeltaMoreAdd_a0", "-CfgVeltaMoreAdd -Physdrv[34:2] -a0", {}, nullptr},
    {"CfgVeltaMoreDel_a0", "-CfgVeltaMoreDel -LALL -a0", {"-CfgVeltaMoreAdd -Physdrv[34:2] -a0"}, nullptr},
    {"Veltamore_assign_a0",
     "-Veltamore -assign -L0 -a0",
     {"emu set controllers.0.capabilities.manualSscAssociation 1", "-CfgVeltaMoreAdd -Physdrv[34:2] -a0"},
     nullptr},
    {"DiscardPreservedCache_a0", "-DiscardPreservedCache -LALL -force -a0", {}, nullptr},
    // Changes to the logical drives.
    {"LDCC_Start_a0", "-LDCC -Start -L0 -a0", {}, nullptr},
    {"LDInit_Start_a0", "-LDInit -Start -L1 -a0", {}, "y\n"},
    {"LDBI_Suspend_a0", "-LDBI -Suspend -L0 -a0", {}, nullptr},
    {"LDSetProp_WT_LALL_a0", "-LDSetProp WT -LALL -a0", {}, nullptr},
    {"LDSetProp_Name_a0", "-LDSetProp -Name Lost -L0 -a0", {}, nullptr},
    {"LDSetPowerPolicy_LALL_a0", "-LDSetPowerPolicy -None -LALL -a0", {}, nullptr},
    {"LdExpansion_a0", "-LdExpansion -p50 -L0 -a0", {}, nullptr},
    {"LDRecon_Start_a0", "-LDRecon -Start -r0 -Add -PhysDrv[34:0] -L1 -a0", {}, nullptr},
    {"LDBBMClr_LALL_a0", "-LDBBMClr -LALL -a0", {}, nullptr},
    {"LDBreakMirror_a0", "-LDBreakMirror -L0 -a0", {kMirrors}, nullptr},
    {"LDJoinMirror_a0", "-LDJoinMirror -DataSrc 0 -L0 -a0", {kMirrors}, nullptr},
    {"LDMakeSecure_a0",
     "-LDMakeSecure -L0 -a0",
     {"emu set controllers.0.drives.0.security 1 controllers.0.drives.1.security 1",
      "-CreateSecurityKey -SecurityKey Ab1!cdef -a0"},
     nullptr},
    // Changes to the drives.
    {"PDOffline_a0", "-PDOffline -PhysDrv[32:1] -a0", {}, nullptr},
    // The spare would take an offline member's place at once: automatic rebuild is off.
    {"PDOnline_a0",
     "-PDOnline -PhysDrv[32:1] -a0",
     {"-AdpAutoRbld -Dsbl -a0", "-PDOffline -PhysDrv[32:1] -a0"},
     nullptr},
    {"PDMakeGood_a0",
     "-PDMakeGood -PhysDrv[34:0,34:4,34:5] -Force -a0",
     {"-PDMakeJBOD -PhysDrv[34:0,34:4,34:5] -a0"},
     nullptr},
    {"PDMakeJBOD_a0", "-PDMakeJBOD -PhysDrv[34:0,34:4,34:5] -a0", {}, nullptr},
    {"PdPrpRmv_a0", "-PdPrpRmv -PhysDrv[34:0] -a0", {}, nullptr},
    {"PDHSP_Set_a0", "-PDHSP -Set -PhysDrv[34:0,34:4,34:5] -a0", {}, nullptr},
    {"PDRbld_Start_a0",
     "-PDRbld -Start -PhysDrv[32:1] -a0",
     {"-AdpAutoRbld -Dsbl -a0", "-PDOffline -PhysDrv[32:1] -a0"},
     nullptr},
    {"PDClear_Start_a0", "-PDClear -Start -PhysDrv[34:0] -a0", {}, nullptr},
    {"PDCpyBk_Start_a0", "-PDCpyBk -Start -PhysDrv[32:1,34:0] -a0", {}, nullptr},
    {"PdReplaceMissing_a0", "-PdReplaceMissing -PhysDrv[34:0] -Array0 -Row1 -a0", {"emu drive pull 32:1"}, nullptr},
    {"PdFwDownload_a0", "-PdFwDownload -PhysDrv[34:0] -f fw.img -a0", {"emu image fw.img"}, nullptr},
    {"PdFwFlash_a0", "-PdFwFlash -PhysDrv[34:0] -f fw.img -a0", {"emu image fw.img"}, nullptr},
    {"SecureErase_a0", "-SecureErase -Start -Simple -PhysDrv[34:0] -a0", {}, nullptr},
    {"PDInstantSecureErase_a0", "-PDInstantSecureErase -PhysDrv[34:0] -Force -a0", {}, nullptr},
    {"PDReprovision_a0", "-PDReprovision -PhysDrv[34:0] -a0", {}, nullptr},
    // Security keys.
    {"CreateSecurityKey_a0", "-CreateSecurityKey -SecurityKey Ab1!cdef -a0", {}, nullptr},
    {"ChangeSecurityKey_a0",
     "-ChangeSecurityKey -OldSecurityKey Ab1!cdef -SecurityKey Wuxq#7Rstuv -a0",
     {"-CreateSecurityKey -SecurityKey Ab1!cdef -a0"},
     nullptr},
    {"VerifySecurityKey_a0",
     "-VerifySecurityKey -SecurityKey Ab1!cdef -a0",
     {"-CreateSecurityKey -SecurityKey Ab1!cdef -a0"},
     nullptr},
    {"SetKeyID_a0", "-SetKeyID -KeyID mykeyid -a0", {"-CreateSecurityKey -SecurityKey Ab1!cdef -a0"}, nullptr},
    {"DestroySecurityKey_a0",
     "-DestroySecurityKey -Force -a0",
     {"-CreateSecurityKey -SecurityKey Ab1!cdef -a0"},
     nullptr},
};

size_t lineNumber(const SweepLine& l) {
    for (size_t i = 0; i < sizeof kLines / sizeof kLines[0]; ++i)
        if (std::string(kLines[i].name) == l.name)
            return i;
    return 0;
}

INSTANTIATE_TEST_SUITE_P(Lines, FaultSweep, testing::ValuesIn(kLines), clitest::rowNameOf<SweepLine>);

} // namespace
