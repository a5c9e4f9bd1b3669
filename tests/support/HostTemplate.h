#ifndef NORVCLI_TESTS_HOSTTEMPLATE_H
#define NORVCLI_TESTS_HOSTTEMPLATE_H

// Hosts that several tests (or several rows of one table) start from are made once and copied.
// Under the i386 launcher every norvemu call is a process start of its own, and each row of a
// value-parameterised table runs in a process of its own: a host made with `create` and a few
// `set`s per row costs more than the row's own work. A template is kept per build in
// <build>/test-hosts, named by its norvemu arguments and the norvemu binary it was made with, and
// made by whichever test needs it first (concurrent makers race harmlessly: the file appears
// whole, by rename).

#include "support/CliRun.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace clitest {

// PATH VALUE pairs for one `norvemu set` call.
typedef std::vector<std::pair<std::string, std::string>> StatePairs;

// The template's state file for the norvemu calls CALLS (each its arguments after --state), made
// when missing. An argument that names a file (as `foreign add --from FILE` does) counts by its
// contents.
std::string templateFile(const std::vector<std::vector<std::string>>& calls);

// A template made with a few norvemu command lines (split at blanks, the first a `create`), handed
// out as fresh copies.
class HostCopies {
public:
    explicit HostCopies(const std::vector<std::string>& commands);
    // A new host TAG holding the state the commands left, with an empty journal.
    std::unique_ptr<EmuHost> copy(const std::string& tag) const;

private:
    std::string file_;
};

// A fresh host (its own directory, tagged TAG) holding a copy of the state that
// `norvemu create CREATE_ARGS` followed by one `norvemu set SETS...` makes. Its journal is empty.
EmuHost copiedHost(const std::string& tag, const std::string& createArgs, const StatePairs& sets = {});

// The same into HOST, an existing host (its state file is replaced, its journal emptied).
void fillFromTemplate(const EmuHost& host, const std::string& createArgs, const StatePairs& sets = {});

// `norvemu set` with every pair of SETS in one call: all are made or none. Returns norvemu's result.
Result setState(const EmuHost& host, const StatePairs& sets);

// A value of HOST's state as `norvemu get PATH` prints it (without the line end), read in the
// test's own process: a table that reads many values pays no process start per value. Fails the
// test (and returns "") when the state has no such field.
std::string stateValue(const EmuHost& host, const std::string& path);
// The host HOST's state file holds, as the file lays it out, but for the state's mark of the
// journal: what a run that changes nothing of the host leaves as it was, whatever became of the
// journal meanwhile (a firmware command's line, a journal clear).
std::string hostText(const EmuHost& host);

// `norvemu set` done in the test's own process, with the same checks: all pairs or none, under
// the state file's lock, saved whole. Fails the test when the state cannot hold the change.
void changeState(const EmuHost& host, const StatePairs& sets);
// The same from norvemu's own arguments ("set", PATH, VALUE...), so that a test's
// h.emu(words("set ...")) becomes changeStateWords(h, words("set ...")).
void changeStateWords(const EmuHost& host, const std::vector<std::string>& setArgs);

// The firmware commands of HOST's journal, counted per host and opcode:
// "H:OPCODE=N" items (opcode in eight lower-case hex digits), in host then opcode order, blank
// separated. The journal is read in the test's own process, as `norvemu journal show` prints it.
std::string journalHistogram(const EmuHost& host);
// As `norvemu journal count --opcode OPCODE` answers it (all hosts), without its process.
unsigned journalCount(const EmuHost& host, unsigned long opcode);
// The same for an opcode written as in a journal line ("0x..."), as a table row names it.
unsigned journalCount(const EmuHost& host, const std::string& opcode);
// As `norvemu journal count --opcode OPCODE --host CONTROLLERHOST` answers it.
unsigned journalCountOnHost(const EmuHost& host, unsigned controllerHost, unsigned long opcode);
// As `norvemu journal count` answers it: every firmware and SCSI command of every host.
unsigned journalCount(const EmuHost& host);
// The journal's whole lines, as norvemu and the emulated host read them (a torn last line left out).
std::vector<std::string> readJournalLines(const EmuHost& host);
// As `norvemu journal clear` does it, without its process.
void clearJournal(const EmuHost& host);
// The journal as `norvemu journal show` prints it (each line with its line break), without its
// process.
std::string journalText(const EmuHost& host);

} // namespace clitest

#endif
