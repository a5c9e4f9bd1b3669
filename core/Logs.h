#ifndef NORVCLI_CORE_LOGS_H
#define NORVCLI_CORE_LOGS_H

// The application log and the debug log: one time-stamped line per entry, filtered by level,
// each file kept small by moving it aside to a ".1" copy once it has grown.

#include "CppStr.h"

// Module and level names printed in every log line.
class TessaroLog {
public:
    static TessaroLog* getInstance();
    const string* getModuleName(unsigned char module) const; // above 7: "Unknown Module"
    const string* getLevelName(unsigned char level) const;   // above 4: "Fatal"
    virtual ~TessaroLog() {}

private:
    TessaroLog();
    string modules_[8];
    string levels_[5];
};

const unsigned char LOG_MODULE_VASTRELON = 3;
const unsigned char LOG_LEVEL_DEBUG = 0;
const unsigned char LOG_LEVEL_ERROR = 3;
const unsigned char LOG_LEVEL_FATAL = 4;

class Logger {
public:
    explicit Logger(unsigned char threshold);
    virtual void log(const char* sourceFile, int line, unsigned char module, unsigned char level,
                     const apstring& text) = 0;
    virtual ~Logger() {}
    unsigned char getThreshold() const { return threshold_; }
    void setThreshold(unsigned char threshold) { threshold_ = threshold; }

protected:
    unsigned char threshold_; // entries below this level are dropped
    TessaroLog* names_;
};

class FileLogger : public Logger {
public:
    // A log larger than this is moved to its ".1" name before the next line is written.
    static const long kRotateAbove = 524287;

    FileLogger(const apstring& fileName, unsigned char threshold);
    void log(const char* sourceFile, int line, unsigned char module, unsigned char level,
             const apstring& text) override;
    // 1: the next line truncates the file; later lines append again.
    void setNewFile(int newFile) { newFile_ = newFile; }
    void setFileName(const apstring& name) { fileName_ = name; }
    const string& getFileName() const { return fileName_; }

private:
    void rotateIfGrown();

    string fileName_;
    int newFile_;
};

// Log modes of both front ends.
const unsigned char LOG_MODE_APPEND = 0;
const unsigned char LOG_MODE_NEW_FILE = 1;
const unsigned char LOG_MODE_OFF = 2;

// Entries formatted from a catalog id are cut to this many bytes.
const unsigned int kLogEntryBufferSize = 1024;

// The application log, "./Vastrel.log" unless renamed. Text ids are those of
// CtAppLogDebugStrings (16-bit; the parameter is wider for the variadic argument list).
namespace AppLog {
void logMessage(const char* sourceFile, int line, unsigned char module, unsigned char level, unsigned int textId, ...);
void write(const char* sourceFile, int line, unsigned char module, unsigned char level, const apstring& text);
// Writes the entry as write() does and prints the same text whatever the log mode.
void logAndPrint(const char* sourceFile, int line, unsigned char module, unsigned char level, const apstring& text);
// The command word of this run as typed, which failure lines name; set once by the program entry.
void setCommandWord(const apstring& word);
// An Error line "<command word> failed: <reason>". The catalog texts describe successes and
// traces only, so a failure is never logged through one of them.
void logFailure(const char* sourceFile, int line, const apstring& reason);
// The Error line of a firmware command that failed: the command word, the opcode and the
// firmware's status, or, where the driver call itself failed, that call's error.
void logFirmwareFailure(const char* sourceFile, int line, unsigned int opcode, int status);
void setMode(unsigned char mode); // above 2 counts as 2 (off)
unsigned char getMode();
void setFileName(const apstring& name);
FileLogger& logger();
} // namespace AppLog

// The debug log, "./CtDbg.log". Text ids are those of VastrelDebugStrings.
namespace DebugLog {
void logMessage(const char* sourceFile, int line, unsigned char module, unsigned char level, unsigned int textId, ...);
void setMode(unsigned char mode); // above 2 counts as 2 (off)
unsigned char getMode();
void setLevel(unsigned char level); // the logger's threshold; above 4 becomes 4
FileLogger& logger();
} // namespace DebugLog

// The application-log text of ID (16-bit), "" when it has none.
const char* getAppLogDebugString(unsigned int id);

#endif
