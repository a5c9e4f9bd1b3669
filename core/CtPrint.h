#ifndef NORVCLI_CORE_CTPRINT_H
#define NORVCLI_CORE_CTPRINT_H

// The one printer every catalog message and log echo goes through: standard output, optionally
// paged, plus a copy appended to the output log.

#include <cstdio>

#include "CppStr.h"

class OsCtPrint;

class CtPrint {
public:
    // Bits of the mode byte; both are set at start.
    static const unsigned char MODE_SCREEN = 0x01;     // write to standard output
    static const unsigned char MODE_OUTPUT_LOG = 0x02; // append a copy to the output log

    static OsCtPrint* getInstance();

    // Returns 0; a screen or log that cannot be written is skipped without a report.
    virtual int print(const apstring& text) = 0;
    virtual unsigned char getMode() const { return mode_; }
    virtual void setMode(unsigned char mode) { mode_ = mode; }
    virtual unsigned char getPageLines() const { return pageLines_; }
    virtual void setPageLines(unsigned char lines) { pageLines_ = lines; }
    virtual string getLogFileName() const { return logFileName_; }
    virtual void setLogFileName(const apstring& name) { logFileName_ = name; }
    virtual unsigned short getLineCount() const { return lineCount_; }
    virtual void setLineCount(unsigned short count) { lineCount_ = count; }
    // True when the last text printed left its line open (it did not end with a line feed).
    bool isLineOpen() const { return lineOpen_; }
    virtual ~CtPrint() {}

protected:
    CtPrint();

    unsigned char mode_;
    unsigned char pageLines_;  // 0: no paging
    unsigned short lineCount_; // lines since the last page prompt
    string logFileName_;
    bool lineOpen_ = false;
};

class OsCtPrint : public CtPrint {
public:
    // The terminal stays outside the OS seam; a test hands in its own screen and keyboard.
    explicit OsCtPrint(FILE* screen = stdout, FILE* keyboard = stdin);
    int print(const apstring& text) override;

private:
    void writeToScreen(const char* text);
    void copyToOutputLog(const char* text);

    FILE* screen_;
    FILE* keyboard_;
};

// Hands a ready text to the process-wide printer; the print operation's result.
int printString(const apstring& text);

#endif
