/*
 * Prints main-catalog messages: each call builds a CtMessage to fetch the id's text, uses that
 * text as a printf format cut to a fixed buffer size, and sends it to the shared printer or to an
 * open file. A process-wide counter records how many screen messages with text were printed, plus
 * those reported by countPrintedAround.
 */
#include "CtMessage.h"

#include <cstdarg>

#include "CtPrint.h"
#include "TextFormat.h"

CtMessage::CtMessage(unsigned int id) : id_(id), text_(new string()) {}

CtMessage::~CtMessage() { delete text_; }

string* CtMessage::getText() {
    // Each call replaces the previous text, so a pointer from an earlier call no longer points at
    // a live string.
    delete text_;
    const char* text = messageCatalogText(id_);
    text_ = new string(text != nullptr ? text : "");
    return text_;
}

namespace {

// How many messages with a text this run has printed (see getPrintCount), and texts printed
// around the printer.
unsigned long printCount = 0;

void printFormatted(unsigned int id, va_list values, bool endLine) {
    CtMessage message(id);
    string* text = message.getText();
    if (text == nullptr || text->length() == 0) {
        return;
    }
    string formatted = formatBounded(CtMessage::kScreenBufferSize, text->c_str(), values);
    // Adds a line feed only when missing: "Failed" becomes "Failed\n", "Done\n" stays as it is,
    // and an empty result becomes a lone line feed.
    if (endLine && (formatted.length() == 0 || formatted.c_str()[formatted.length() - 1] != '\n'))
        formatted += '\n';
    // Counted only once a text exists, so an id without a text leaves the count unchanged.
    ++printCount;
    CtPrint::getInstance()->print(formatted);
}

} // namespace

void CtMessage::print(unsigned int id, ...) {
    va_list values;
    va_start(values, id);
    printFormatted(id, values, false);
    va_end(values);
}

void CtMessage::printFailureLine(unsigned int id, ...) {
    va_list values;
    va_start(values, id);
    printFormatted(id, values, true);
    va_end(values);
}

unsigned long CtMessage::getPrintCount() { return printCount; }

void CtMessage::countPrintedAround() { ++printCount; }

int CtMessage::printToFile(FileHandle* handle, unsigned int id, ...) {
    FileIO* files = FileIO::getInstance();
    CtMessage message(id);
    string* text = message.getText();
    if (text == nullptr || text->length() == 0) {
        return 0;
    }
    va_list values;
    va_start(values, id);
    string formatted = formatBounded(kFileBufferSize, text->c_str(), values);
    va_end(values);
    // The text goes through "%s" so that any percent signs left after formatting are written
    // literally.
    return files->printf(handle, "%s", formatted.c_str()) == -1 ? -1 : 0;
}
