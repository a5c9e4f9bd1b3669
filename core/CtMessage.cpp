#include "CtMessage.h"

#include <cstdarg>

#include "CtPrint.h"
#include "TextFormat.h"

namespace {
unsigned long printCount = 0;
} // namespace

CtMessage::CtMessage(unsigned int id) : id_(id), text_(new string()) {}

CtMessage::~CtMessage() { delete text_; }

string* CtMessage::getText() {
    delete text_;
    const char* text = messageCatalogText(id_);
    text_ = new string(text != nullptr ? text : "");
    return text_;
}

void CtMessage::print(unsigned int id, ...) {
    CtMessage message(id);
    string* text = message.getText();
    if (text == nullptr || text->length() == 0) {
        return;
    }
    va_list values;
    va_start(values, id);
    string formatted = formatBounded(kScreenBufferSize, text->c_str(), values);
    va_end(values);
    ++printCount;
    CtPrint::getInstance()->print(formatted);
}

unsigned long CtMessage::getPrintCount() { return printCount; }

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
    return files->printf(handle, "%s", formatted.c_str()) == -1 ? -1 : 0;
}
