#include "CtPrint.h"

#include <cstring>

#include "FileIO.h"

CtPrint::CtPrint() : mode_(MODE_SCREEN | MODE_OUTPUT_LOG), pageLines_(0), lineCount_(0), logFileName_("NorvSAS.log") {}

OsCtPrint* CtPrint::getInstance() {
    static OsCtPrint instance;
    return &instance;
}

OsCtPrint::OsCtPrint(FILE* screen, FILE* keyboard) : screen_(screen), keyboard_(keyboard) {}

int OsCtPrint::print(const apstring& text) {
    if (text.length() != 0)
        lineOpen_ = text.c_str()[text.length() - 1] != '\n';
    if (mode_ & MODE_SCREEN) {
        writeToScreen(text.c_str());
    }
    if (mode_ & MODE_OUTPUT_LOG) {
        copyToOutputLog(text.c_str());
    }
    return 0;
}

void OsCtPrint::writeToScreen(const char* text) {
    if (pageLines_ == 0) {
        fprintf(screen_, "%s", text);
        return;
    }
    // A page may span several texts: only completed lines count, and the count carries over.
    const char* piece = text;
    while (*piece != '\0') {
        const char* lineFeed = std::strchr(piece, '\n');
        size_t length = lineFeed != nullptr ? static_cast<size_t>(lineFeed - piece) + 1 : std::strlen(piece);
        if (lineFeed != nullptr) {
            ++lineCount_;
        }
        fwrite(piece, 1, length, screen_);
        // At or past the page length: the page length may have shrunk since the count began.
        if (lineCount_ >= pageLines_) {
            fprintf(screen_, "%s", "Press <ENTER> to continue....\n");
            fflush(screen_);
            char key;
            // At the end of a script's standard input nobody is there to wait for: go on.
            int keysRead = fscanf(keyboard_, "%c", &key);
            (void)keysRead;
            lineCount_ = 0;
        }
        piece += length;
    }
}

void OsCtPrint::copyToOutputLog(const char* text) {
    FileIO* files = FileIO::getInstance();
    FileHandle* log = files->open(logFileName_.c_str(), "a");
    if (log == nullptr) {
        return;
    }
    files->printf(log, "%s", text);
    files->close(log);
}

int printString(const apstring& text) { return CtPrint::getInstance()->print(text); }
