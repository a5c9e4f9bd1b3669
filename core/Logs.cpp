/*
 * Writes log lines for two front ends, each with a FileLogger kept as a function-local static and
 * a mode variable here. Entries arrive by catalog id and are formatted into at most
 * kLogEntryBufferSize bytes, then filtered by mode and level. FileLogger::log then stamps each
 * line, rotates the file if needed, and opens, appends and closes the file for every line. The
 * TessaroLog singleton supplies the module and level names.
 */
#include "Logs.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/stat.h>

#include "CtError.h"
#include "CtPrint.h"
#include "FileIO.h"
#include "TesError.h"
#include "TextFormat.h"
#include "os/OsSeam.h"

TessaroLog* TessaroLog::getInstance() {
    static TessaroLog instance;
    return &instance;
}

TessaroLog::TessaroLog()
    : modules_{"Tessaro Monitor", "Controller Mgmt", "Norvlib Wrapper", "Vastrelon",
               "Tessaro Log",     "Popup Log",       "Email Log",       "Unknown Module"},
      levels_{"Debug", "Info", "Warning", "Error", "Fatal"} {}

// An out-of-range index takes the last name: module 12 gives "Unknown Module".
const string* TessaroLog::getModuleName(unsigned char module) const { return &modules_[module < 8 ? module : 7]; }

const string* TessaroLog::getLevelName(unsigned char level) const { return &levels_[level < 5 ? level : 4]; }

Logger::Logger(unsigned char threshold) : threshold_(threshold), names_(TessaroLog::getInstance()) {}

FileLogger::FileLogger(const apstring& fileName, unsigned char threshold)
    : Logger(threshold), fileName_(fileName), newFile_(0) {}

void FileLogger::rotateIfGrown() {
    struct stat status;
    // A file that cannot be stat'ed, such as one not yet created, is never rotated.
    if (osSeam().statPath(fileName_.c_str(), &status) != 0 || status.st_size <= kRotateAbove) {
        return;
    }
    // Only one older copy is kept. When it cannot be cleared away, or the log cannot be moved,
    // the log itself goes: a bounded log matters more than its history.
    FileIO* files = FileIO::getInstance();
    string older = fileName_ + string(".1");
    // ENOENT only means there was no older copy, so the rename still goes ahead.
    if (files->remove(older.c_str()) != 0 && errno != ENOENT) {
        files->remove(fileName_.c_str());
    } else if (files->rename(fileName_.c_str(), older.c_str()) != 0) {
        files->remove(fileName_.c_str());
    }
}

void FileLogger::log(const char* sourceFile, int line, unsigned char module, unsigned char level,
                     const apstring& text) {
    // Empty text writes nothing, whatever the level.
    if (level < threshold_ || text.length() == 0) {
        return;
    }
    time_t now = osSeam().timeOfDay();
    struct tm local;
    localtime_r(&now, &local);
    char stamp[64];
    // Month/day/year and then 24-hour time, with a trailing space before the module name.
    snprintf(stamp, sizeof stamp, "%02d/%02d/%04d %2.2d:%2.2d:%2.2d ", local.tm_mon + 1, local.tm_mday,
             local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);

    // Rotation runs before the open, so the size checked is the one left by the last line that was
    // closed.
    rotateIfGrown();

    FileIO* files = FileIO::getInstance();
    // The "w" open truncates once. The flag is cleared only after a line is written, so a failed
    // open keeps it for the next line.
    bool truncating = newFile_ == 1;
    FileHandle* file = files->open(fileName_.c_str(), truncating ? "w" : "a");
    if (file == nullptr) {
        return;
    }
    files->printf(file, "%s (%s)(%s) %s %d : %s\n", stamp, names_->getModuleName(module)->c_str(),
                  names_->getLevelName(level)->c_str(), sourceFile, line, text.c_str());
    files->close(file);
    if (truncating) {
        newFile_ = 0;
    }
}

namespace {

void setFrontEndMode(unsigned char& stored, FileLogger& logger, unsigned char mode) {
    // Modes above off clamp to off. Choosing append does not clear a pending truncation armed by
    // an earlier new-file choice.
    stored = mode > LOG_MODE_OFF ? LOG_MODE_OFF : mode;
    if (stored == LOG_MODE_NEW_FILE) {
        logger.setNewFile(1);
    }
}

unsigned char appLogMode = LOG_MODE_APPEND;
// A function-local static is built on first use, so it does not depend on the order in which other
// globals are initialised.
string& commandWord() {
    static string word;
    return word;
}
unsigned char debugLogMode = LOG_MODE_APPEND;

} // namespace

FileLogger& AppLog::logger() {
    // Threshold 0 lets every level through until it is changed.
    static FileLogger instance(string("./Vastrel.log"), 0);
    return instance;
}

void AppLog::logMessage(const char* sourceFile, int line, unsigned char module, unsigned char level,
                        unsigned int textId, ...) {
    const char* text = getAppLogDebugString(textId);
    // An id without catalog text logs nothing, and its arguments are never read.
    if (*text == '\0') {
        return;
    }
    va_list values;
    va_start(values, textId);
    string formatted = formatBounded(kLogEntryBufferSize, text, values);
    va_end(values);
    write(sourceFile, line, module, level, formatted);
}

void AppLog::write(const char* sourceFile, int line, unsigned char module, unsigned char level, const apstring& text) {
    // Mode and threshold are checked here, so logAndPrint and logFailure obey them too. New-file
    // mode writes, just as append does.
    if (appLogMode == LOG_MODE_OFF || level < logger().getThreshold()) {
        return;
    }
    logger().log(sourceFile, line, module, level, text);
}

void AppLog::logAndPrint(const char* sourceFile, int line, unsigned char module, unsigned char level,
                         const apstring& text) {
    write(sourceFile, line, module, level, text);
    printString(text);
}

void AppLog::setCommandWord(const apstring& word) { commandWord() = word; }

void AppLog::logFailure(const char* sourceFile, int line, const apstring& reason) {
    const string& word = commandWord();
    // An empty command word falls back to "The command".
    string text = word.length() != 0 ? word : string("The command");
    text += string(" failed: ");
    text += reason;
    write(sourceFile, line, LOG_MODULE_VASTRELON, LOG_LEVEL_ERROR, text);
}

void AppLog::logFirmwareFailure(const char* sourceFile, int line, unsigned int opcode, int status) {
    char reason[160];
    DriverFailure driver;
    // Only 1 to 255 counts as a firmware status: 0x2d gives "returned status 0x2d". Zero, negative
    // and larger values fall through to the driver check.
    if (status > 0 && status <= 0xFF) {
        snprintf(reason, sizeof reason, "opcode 0x%.8x returned status 0x%.2x", opcode,
                 static_cast<unsigned int>(status));
    } else if (lastDriverFailure(opcode, &driver)) {
        // The firmware never answered: what failed is the driver call, and its error says why.
        if (driver.result == -1)
            snprintf(reason, sizeof reason, "opcode 0x%.8x: driver call failed: %s", opcode, strerror(driver.error));
        else
            snprintf(reason, sizeof reason, "opcode 0x%.8x: driver call failed: ioctl returned %d", opcode,
                     driver.result);
    } else {
        // Neither a firmware status nor a recorded driver failure is known.
        snprintf(reason, sizeof reason, "opcode 0x%.8x failed without a firmware status", opcode);
    }
    logFailure(sourceFile, line, string(reason));
}

void AppLog::setMode(unsigned char mode) { setFrontEndMode(appLogMode, logger(), mode); }

unsigned char AppLog::getMode() { return appLogMode; }

void AppLog::setFileName(const apstring& name) { logger().setFileName(name); }

FileLogger& DebugLog::logger() {
    static FileLogger instance(string("./CtDbg.log"), 0);
    return instance;
}

void DebugLog::logMessage(const char* sourceFile, int line, unsigned char module, unsigned char level,
                          unsigned int textId, ...) {
    // Unlike the application log, mode and level are checked before the catalog lookup, so a
    // suppressed entry costs no formatting.
    if (debugLogMode == LOG_MODE_OFF || level < logger().getThreshold()) {
        return;
    }
    const char* text = smallCatalogText(kVastrelDebugStringsBlocks, textId);
    if (*text == '\0') {
        return;
    }
    va_list values;
    va_start(values, textId);
    string formatted = formatBounded(kLogEntryBufferSize, text, values);
    va_end(values);
    logger().log(sourceFile, line, module, level, formatted);
}

void DebugLog::setMode(unsigned char mode) { setFrontEndMode(debugLogMode, logger(), mode); }

unsigned char DebugLog::getMode() { return debugLogMode; }

void DebugLog::setLevel(unsigned char level) {
    // Levels above Fatal clamp to Fatal, so a high level still lets Fatal entries through.
    logger().setThreshold(level > LOG_LEVEL_FATAL ? LOG_LEVEL_FATAL : level);
}

const char* getAppLogDebugString(unsigned int id) { return smallCatalogText(kCtAppLogDebugStringsBlocks, id); }
