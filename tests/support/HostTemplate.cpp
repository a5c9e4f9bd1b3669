/*
 * Builds host-state templates once for each distinct list of norvemu calls and copies them into
 * test hosts; it also reads, changes and counts a host's state and journal inside the test's own
 * process. templateFile names a template by a fingerprint of the calls and of the norvemu binary.
 * When no file of that name exists, it runs the calls in a scratch directory and renames the
 * result into place. HostCopies, copiedHost and fillFromTemplate copy that file into a host's
 * state file. stateValue keeps one parsed state in static variables between calls, and the journal
 * helpers all go through readJournalLines and the per-host, per-opcode counts built from it.
 */
#include "support/HostTemplate.h"

#include "support/ScratchDirectory.h"

#include "emulator/HostState.h"
#include "emulator/Journal.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace clitest {

namespace {

// FNV-1a: names the template file after everything that decides its contents.
uint64_t fingerprint(const std::string& text) {
    uint64_t h = 1469598103934665603ULL;
    // Each byte is XORed in and then multiplied, so a change in any argument, separator or stamp
    // gives, all but surely, another file name.
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    return h;
}

// The binary's modification time to the nanosecond and its size, so a rebuilt norvemu gives a new
// key and a new template. When the binary cannot be stat'ed, the stamp is "" and the key carries
// none.
std::string norvemuStamp() {
    struct stat st;
    if (stat(NORVEMU_BIN, &st) != 0)
        return "";
    return std::to_string(static_cast<long long>(st.st_mtime)) + "." +
           std::to_string(static_cast<long long>(st.st_mtim.tv_nsec)) + "." +
           std::to_string(static_cast<long long>(st.st_size));
}

// One call carrying every pair: {{"a","1"},{"b","2"}} gives set a 1 b 2.
std::vector<std::string> setArguments(const StatePairs& sets) {
    std::vector<std::string> args = {"set"};
    for (const auto& kv : sets) {
        args.push_back(kv.first);
        args.push_back(kv.second);
    }
    return args;
}

// The norvemu calls of `create CREATEARGS` and one `set SETS...`.
std::vector<std::vector<std::string>> createAndSet(const std::string& createArgs, const StatePairs& sets) {
    std::vector<std::vector<std::string>> calls = {{"create"}};
    for (const std::string& w : words(createArgs))
        calls[0].push_back(w);
    // With no pairs there is no set call, so a bare create gets a key of its own.
    if (!sets.empty())
        calls.push_back(setArguments(sets));
    return calls;
}

// What decides a template's contents: every argument, a file named by its contents (a foreign
// configuration added from another host's state, whose directory differs from run to run).
std::string templateKey(const std::vector<std::vector<std::string>>& calls) {
    std::string key;
    for (const auto& call : calls) {
        // An argument beginning with '/' that names an existing file adds its contents rather than
        // its path. \x1f ends each argument and \x1e each call, so the calls ("a b") and ("a","b")
        // give different keys.
        for (const std::string& arg : call)
            key += (!arg.empty() && arg[0] == '/' && fileExists(arg) ? readFile(arg) : arg) + "\x1f";
        key += "\x1e";
    }
    // \x1d keeps the calls apart from the binary's stamp.
    return key + "\x1d" + norvemuStamp();
}

} // namespace

std::string templateFile(const std::vector<std::vector<std::string>>& calls) {
    const std::string dir = std::string(NORVCLI_BUILD_DIR) + "/test-hosts";
    char name[40];
    // The name is the fingerprint as sixteen lower-case hex digits plus ".json", well inside the
    // 40 bytes.
    snprintf(name, sizeof name, "%016llx.json", static_cast<unsigned long long>(fingerprint(templateKey(calls))));
    const std::string file = dir + "/" + name;
    // Only the rename below creates this file, so a file that exists is whole and is returned at
    // once.
    if (fileExists(file))
        return file;
    // A failure here is not checked: the directory usually exists already, and mkdtemp reports a
    // real problem.
    mkdir(dir.c_str(), 0755);
    // Each maker builds in its own directory inside DIR, so concurrent makers never share a state
    // file and the final rename stays within one file system.
    std::string scratch = dir + "/making-XXXXXX";
    std::vector<char> buf(scratch.begin(), scratch.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) {
        ADD_FAILURE() << "cannot make a directory in " << dir;
        return file;
    }
    scratch = buf.data();
    const std::string state = scratch + "/host.json";
    bool made = true;
    for (const auto& call : calls) {
        // Each call gets --state pointing at the scratch host.json and runs with the scratch
        // directory as its working directory. The first call that fails stops the rest and leaves
        // no template.
        std::vector<std::string> args = {"--state", state};
        args.insert(args.end(), call.begin(), call.end());
        Result r = runNorvemu(args, scratch);
        EXPECT_EQ(0, r.exitCode) << "norvemu " << (call.empty() ? "" : call[0]) << ": " << r.err;
        if (r.exitCode != 0) {
            made = false;
            break;
        }
    }
    // rename puts the whole file in place in one step, replacing any that another maker renamed
    // there meanwhile, so a reader sees either no file or a complete one.
    if (made && rename(state.c_str(), file.c_str()) != 0)
        ADD_FAILURE() << "cannot keep the template " << file;
    // The scratch directory goes whether or not the template was made.
    removeTree(scratch);
    return file;
}

namespace {

std::vector<std::vector<std::string>> callsOf(const std::vector<std::string>& commands) {
    std::vector<std::vector<std::string>> calls;
    for (const std::string& command : commands)
        calls.push_back(words(command));
    return calls;
}

} // namespace

// Only the template's path is kept; each copy reads the file again.
HostCopies::HostCopies(const std::vector<std::string>& commands) : file_(templateFile(callsOf(commands))) {}

std::unique_ptr<EmuHost> HostCopies::copy(const std::string& tag) const {
    std::unique_ptr<EmuHost> host(new EmuHost(tag));
    writeFile(host->stateFile(), readFile(file_));
    return host;
}

// The template is the create call plus, when SETS is not empty, one set call.
void fillFromTemplate(const EmuHost& host, const std::string& createArgs, const StatePairs& sets) {
    writeFile(host.stateFile(), readFile(templateFile(createAndSet(createArgs, sets))));
    // As create does: the journal starts empty.
    clearJournal(host);
}

EmuHost copiedHost(const std::string& tag, const std::string& createArgs, const StatePairs& sets) {
    EmuHost host(tag);
    fillFromTemplate(host, createArgs, sets);
    return host;
}

// Fails the test on a nonzero exit but still returns the result, so the test can look at norvemu's
// output.
Result setState(const EmuHost& host, const StatePairs& sets) {
    Result r = host.emu(setArguments(sets));
    EXPECT_EQ(0, r.exitCode) << r.err;
    return r;
}

std::string stateValue(const EmuHost& host, const std::string& path) {
    // The last state read is kept while its file stays as it was: a table reads dozens of values
    // between two runs of the tool.
    static std::string cachedFile;
    static emu::StateMark cachedMark(emu::StateMark::CacheOnly);
    static std::unique_ptr<emu::FieldReader> cached;
    // Loads again when nothing is cached, when another state file is asked for, or when the mark
    // says the file has changed since it was read.
    if (!cached || cachedFile != host.stateFile() || !cachedMark.current(host.stateFile())) {
        emu::Host state;
        bool existed = false;
        std::string error;
        // Dropped before loading, so a failed load leaves no stale reader and the next call loads
        // again.
        cached.reset();
        // cachedMark records what the file looked like at this load, which the next current()
        // check compares against.
        if (!emu::loadHost(host.stateFile(), state, existed, error, &cachedMark)) {
            ADD_FAILURE() << error;
            return "";
        }
        cached.reset(new emu::FieldReader(state));
        cachedFile = host.stateFile();
    }
    std::string value;
    if (!cached->read(path, value))
        ADD_FAILURE() << "no such field: " << path;
    return value;
}

std::string hostText(const EmuHost& host) {
    emu::Host state;
    bool existed = false;
    std::string error;
    EXPECT_TRUE(emu::loadHost(host.stateFile(), state, existed, error)) << error;
    // The journal mark is reset, so two texts compare equal whatever happened to the journal in
    // between.
    state.journal = emu::JournalMark();
    return emu::hostToJson(state);
}

void changeState(const EmuHost& host, const StatePairs& sets) {
    // The lock is held across load, change and save. The || chain stops at the first step that
    // fails, and that step's error is the one reported.
    emu::StateLock lock(host.stateFile());
    emu::Host state;
    bool existed = false;
    std::string error;
    if (!emu::loadHost(host.stateFile(), state, existed, error) || !emu::changeFields(state, sets, error) ||
        !emu::saveHost(host.stateFile(), state, error))
        ADD_FAILURE() << error;
}

void changeStateWords(const EmuHost& host, const std::vector<std::string>& setArgs) {
    // There must be "set" and then whole pairs: {"set","a","1","b","2"} has size 5 and gives
    // (a,1),(b,2). A size of 4 or under 3 is refused.
    if (setArgs.size() < 3 || setArgs[0] != "set" || setArgs.size() % 2 != 1) {
        ADD_FAILURE() << "not a norvemu set: " << (setArgs.empty() ? "" : setArgs[0]);
        return;
    }
    StatePairs pairs;
    for (size_t i = 1; i + 1 < setArgs.size(); i += 2)
        pairs.push_back(std::make_pair(setArgs[i], setArgs[i + 1]));
    changeState(host, pairs);
}

std::vector<std::string> readJournalLines(const EmuHost& host) {
    std::vector<std::string> lines;
    bool torn = false;
    std::string error;
    EXPECT_TRUE(emu::readJournal(host.stateFile(), lines, torn, error)) << error;
    return lines;
}

namespace {

// Lines that do not read "host H opcode HEX" are skipped. The map orders keys by host and then by
// opcode.
std::map<std::pair<unsigned, unsigned long>, unsigned> journalCounts(const EmuHost& host) {
    std::map<std::pair<unsigned, unsigned long>, unsigned> counts;
    for (const std::string& line : readJournalLines(host)) {
        unsigned h = 0;
        unsigned long opcode = 0;
        if (sscanf(line.c_str(), "host %u opcode %lx", &h, &opcode) == 2)
            ++counts[std::make_pair(h, opcode)];
    }
    return counts;
}

} // namespace

// Adds the counts for OPCODE across every host.
unsigned journalCount(const EmuHost& host, unsigned long opcode) {
    unsigned n = 0;
    for (const auto& c : journalCounts(host))
        if (c.first.second == opcode)
            n += c.second;
    return n;
}

unsigned journalCount(const EmuHost& host, const std::string& opcode) {
    // Base 16 takes an optional 0x prefix, so "0x2a" becomes 42. Text with no hex digits throws
    // std::invalid_argument.
    return journalCount(host, std::stoul(opcode, nullptr, 16));
}

unsigned journalCountOnHost(const EmuHost& host, unsigned controllerHost, unsigned long opcode) {
    const auto counts = journalCounts(host);
    const auto found = counts.find(std::make_pair(controllerHost, opcode));
    return found == counts.end() ? 0 : found->second;
}

// Counts every line that begins with "host ", including lines that journalCounts cannot parse.
unsigned journalCount(const EmuHost& host) {
    unsigned n = 0;
    for (const std::string& line : readJournalLines(host))
        n += line.compare(0, 5, "host ") == 0;
    return n;
}

void clearJournal(const EmuHost& host) {
    // Only a journal that exists is truncated; a host without a journal file still has none
    // afterwards.
    if (fileExists(emu::journalFileOf(host.stateFile())))
        writeFile(emu::journalFileOf(host.stateFile()), "");
}

std::string journalText(const EmuHost& host) {
    std::string text;
    for (const std::string& line : readJournalLines(host))
        text += line + "\n";
    return text;
}

std::string journalHistogram(const EmuHost& host) {
    const std::map<std::pair<unsigned, unsigned long>, unsigned> counts = journalCounts(host);
    std::string out;
    for (const auto& c : counts) {
        char item[48];
        // Host 1, opcode 0x1f and 3 lines give "1:0000001f=3". Every item but the first is
        // preceded by a blank.
        snprintf(item, sizeof item, "%s%u:%08lx=%u", out.empty() ? "" : " ", c.first.first, c.first.second, c.second);
        out += item;
    }
    return out;
}

} // namespace clitest
