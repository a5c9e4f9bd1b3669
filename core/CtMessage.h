#ifndef NORVCLI_CORE_CTMESSAGE_H
#define NORVCLI_CORE_CTMESSAGE_H

// Printing of main-catalog messages: the text of the id is a printf format for the values.

#include "CppStr.h"
#include "FileIO.h"
#include "MessageCatalog.h"

class CtMessage {
public:
    // Formatted screen messages are cut to this many bytes (the terminating zero included).
    static const size_t kScreenBufferSize = 2048;
    static const size_t kFileBufferSize = 1024;

    explicit CtMessage(unsigned int id);
    virtual ~CtMessage();

    unsigned int getId() const { return id_; }
    // Looks the id up again; the empty text when no row has it. Owned by this object.
    string* getText();

    // Prints message ID through the printer; an id without a text prints nothing.
    static void print(unsigned int id, ...);
    // Prints message ID, a failure whose text leaves its line open, and ends that line: what the
    // run prints next (the next drive, the next controller) starts a line of its own.
    static void printFailureLine(unsigned int id, ...);
    // How many messages with a text this run has printed: a caller that must say why it refuses
    // tells by it whether a step below already did.
    static unsigned long getPrintCount();
    // Counts a text printed straight to standard output, around the printer, as printed.
    static void countPrintedAround();
    // Writes message ID to an open file: -1 when the write fails, else 0 (also for no text).
    static int printToFile(FileHandle* handle, unsigned int id, ...);

private:
    CtMessage(const CtMessage&) = delete;
    CtMessage& operator=(const CtMessage&) = delete;

    unsigned int id_;
    string* text_;
};

#endif
