#ifndef NORVCLI_EMULATOR_HOSTSTATE_H
#define NORVCLI_EMULATOR_HOSTSTATE_H

// The state file of an emulated host: JSON, read whole, written whole by an atomic replace
// (write a temporary beside it, fsync, rename) while holding a lock file, so that neither a crash
// nor two runs at once leave a torn file behind. Several processes share one host (runs of the
// tool, the closed library's stand-in inside them, norvemu): each change reads the state, changes
// it and writes it back under the lock, so that none undoes another's.

#include "HostModel.h"

#include <sys/stat.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace emu {

// A host as a JSON text, and back. parseHost names the offending field in ERROR.
std::string hostToJson(const Host& host);
bool parseHost(const std::string& text, Host& host, std::string& error);
// Empty when every battery value fits the record field that carries it; else what does not.
std::string batteryRangeError(const Battery& battery);

// Fields of a host by dotted path ("controllers.0.identity.oemId"), as norvemu get and set show
// and take them. readField gives a text as it is and anything else as JSON; false when there is
// no such field. changeFields applies PATH VALUE pairs (VALUE is JSON, or else a text) in order
// and checks the result as a whole: HOST changes only when every pair could be applied and the
// state can hold the result; otherwise ERROR says why.
bool readField(const Host& host, const std::string& path, std::string& out);

// Many fields of one host, converted once.
class FieldReader {
public:
    explicit FieldReader(const Host& host);
    ~FieldReader();
    bool read(const std::string& path, std::string& out) const;

private:
    FieldReader(const FieldReader&);
    FieldReader& operator=(const FieldReader&);
    struct Tree;
    Tree* tree_;
};
bool changeFields(Host& host, const std::vector<std::pair<std::string, std::string>>& pairs, std::string& error);

// The state file that SPELLED names, whatever its spelling (relative, with "." or "..", doubled
// slashes, through links): an absolute path free of links, so that every spelling reaches the same
// file, lock, journal and sandbox, and a state path that is a link stays one (the file it leads to
// is the one written). A missing file is fine (it stands for the default host); anything else that
// is not a regular file is refused in ERROR, before anything opens it (a FIFO would block a reader).
bool resolveStateFile(const std::string& spelled, std::string& resolved, std::string& error);

class StateMark;

// Reads FILE. A missing file gives the default host and EXISTED false; any other failure
// returns false with an error that names the file. MARK, when given, is left holding the file read.
// A mark that keeps to its file (see StateMark) refuses, in ERROR, a FILE replaced or removed
// since it last read FILE by anything other than a save, and stays as it was.
bool loadHost(const std::string& file, Host& host, bool& existed, std::string& error, StateMark* mark = nullptr);

// Which state file a load found or a save wrote. No writer changes a state file in place (a save
// renames a new file over it), and while the file is held open its inode cannot go to another
// file: so the file at the path is still the one read exactly when it has the same identity, and a
// run that sends many commands need not read the whole state again for each.
// A run keeps to the host it started on: the state file at its path may be replaced by another
// run's or norvemu's save (each one names the file it wrote in the lock file), but a file put
// there otherwise (another host moved or linked there) or a file moved away is no longer its host,
// and a load through a mark that keeps to its file refuses it rather than take it up or make a
// default host in its place. A mark that is only a cache of the last state read reads whatever
// is there.
class StateMark {
public:
    enum Use { KeepsToItsFile, CacheOnly };
    explicit StateMark(Use use = KeepsToItsFile) : use_(use), fd_(-1), seen_(), read_(Unread) {}
    ~StateMark() { forget(); }
    // False when the mark holds no file or FILE has been replaced since.
    bool current(const std::string& file) const;
    // Holds the file at FILE now (under the lock, right after a save: the file just written).
    void take(const std::string& file);
    // current() is false from now on; the file last read or written is still the one kept to.
    void forget();

private:
    StateMark(const StateMark&);
    StateMark& operator=(const StateMark&);
    friend bool loadHost(const std::string&, Host&, bool&, std::string&, StateMark*);
    bool keptTo(const std::string& file, std::string& error) const;

    enum Read { Unread, ReadAbsent, ReadFile };
    Use use_;
    int fd_;
    struct stat seen_; // the file as it was when read
    Read read_;
    std::string file_; // the path read_ is about
};

// The steps of a save, in order; a test can stop a save after any of them, as a crash would.
enum SaveStep {
    SaveLocked,
    SaveTempOpened,
    SaveHalfWritten,
    SaveWritten,
    SaveSynced,
    SaveNamed, // the lock file names the new file as the next state
    SaveRenamed,
    SaveRecorded, // the lock file names the new file as the state
    SaveDone
};
typedef std::function<bool(SaveStep)> SaveInterrupt; // false: stop right after this step

// Writes HOST to FILE (as resolveStateFile gave it: the temporary beside it and the rename would
// replace a link with a file). A save that fails leaves FILE as it was and says why in ERROR. The
// file written keeps the mode and owner of the one it replaces, and one that its user may not
// write (as root: one that no one may write) is refused.
bool saveHost(const std::string& file, const Host& host, std::string& error,
              const SaveInterrupt& interrupt = SaveInterrupt());
// Whether this process may change the state file FILE, as saveHost judges it (a state not written
// yet may be).
bool mayChangeState(const std::string& file);

// A crash at a chosen moment of the host's own writes, for the tests that look at what each moment
// leaves behind: with NORVEMU_CRASH_AFTER_STEP=N the process dies (SIGKILL, which nothing tidies up
// after) as it passes the Nth step, counted in this process, of its saves (each SaveStep) and of
// the journal lines written with a change (the line, its break).
void passWriteStep();

// Whether a save waits for the disk (fsync of the file and of its directory). NORVEMU_NO_FSYNC
// set (and not "0") turns it off: the replace stays atomic, so a crashed run still leaves a whole
// file, but not a crashed machine. The tests set it: a host in a scratch directory need not
// outlive the machine, and a sync per change costs more than the change.
bool syncsToDisk();

// Holds the lock of a state file (as resolveStateFile gave it, so that every spelling locks the
// same lock file) for a read-modify-write: norvemu around its changes, a run around each command.
// A wait of more than a moment is said on standard error, with the process that holds the lock
// (its holder writes its process id into the lock file; see waitForLock), and goes on until the
// lock is free. The lock file is the state owner's, whoever makes it (SideFiles.h).
class StateLock {
public:
    explicit StateLock(const std::string& file);
    ~StateLock();
    bool held() const { return fd_ >= 0; }
    // Why the lock could not be taken, naming the lock file.
    const std::string& error() const { return error_; }

private:
    StateLock(const StateLock&);
    StateLock& operator=(const StateLock&);

    int fd_;
    std::string error_;
};

// The host that a missing state file stands for: one controller with one enclosure of ten drives
// (SAS and SATA, hard disks and SSDs, two sizes), a battery and no logical drive.
Host defaultHost();

// Fills a controller with the usual identity and NDRIVES drives in NENCLOSURES enclosures, each
// enclosure with slots enough for its share. INDEX keeps serial numbers and addresses of several
// controllers apart; HOSTID, the host's own identity, those of drives of different hosts.
void populateController(Controller& c, unsigned index, unsigned nEnclosures, unsigned nDrives, uint32_t hostId = 0);

// A drive's serial number and world-wide name, made from the host's identity (HOSTID), the
// controller's place and the drive's NUMBER on it: no two drives of two hosts share them.
struct DriveNames {
    std::string serial;
    uint64_t sasAddress = 0;
};
const unsigned kDriveNumbersPerController = 256;
DriveNames driveNames(uint32_t hostId, unsigned controller, unsigned number);
// The number a drive that comes into controller C (at place CONTROLLER) is named with: false when
// the drives present hold every number.
bool freeDriveNumber(const Controller& c, uint32_t hostId, unsigned controller, unsigned& number);

// The event log a new controller starts with: empty. Its first events are those of whatever is
// done to it from then on, the making of its configuration included.
void startEventLog(Controller& c);
// The terminal log's line for event E, added at its end (the log keeps its newest 32 KB).
void addTerminalLogLine(Controller& c, const Event& e);
// False (with ERROR naming the field) when an event or drive-statistics list of the state holds
// more than the firmware record that carries it.
bool eventAndStatisticsFit(const Host& host, std::string& error);

// Side files of a state file.
std::string sandboxDirOf(const std::string& stateFile);
// The state file whose sandbox SANDBOXDIR is; empty when it is none.
std::string stateFileOfSandbox(const std::string& sandboxDir);
std::string journalFileOf(const std::string& stateFile);

} // namespace emu

#endif
