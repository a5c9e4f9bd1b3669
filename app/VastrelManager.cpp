#include "VastrelManager.h"

#include "CtMessage.h"
#include "CtPrint.h"
#include "FirmwareStatusTexts.h"
#include "Logs.h"
#include "ParserFactory.h"
#include "TesError.h"
#include "CpMgmt/CpControllerMgmt.h"
#include "controller/Controller.h"

namespace {

// Page length of -page without a number, and the highest debug-log threshold.
const unsigned char kDefaultPageLines = 24;
const int32_t kMaxDebugLevel = 4;

// Hands the parsed objects to the dispatcher, which takes them over.
int dispatchParsedObjects(ParsedObjectList* parsedObjects) {
    CpControllerMgmt* dispatcher = CpControllerMgmt::getInstance();
    if (dispatcher == nullptr) {
        deleteParsedObjects(parsedObjects);
        return -1;
    }
    return dispatcher->run(parsedObjects);
}

} // namespace

VastrelManager* VastrelManager::getInstance() {
    static VastrelManager instance;
    return &instance;
}

int VastrelManager::processCommandLine(const string& line) {
    // What the scanner and the grammar print about the line is not copied into the output log.
    setOutputLogCopy(false);
    // A failure line of the application log names the command as the administrator typed it.
    const int blank = line.find(' ');
    AppLog::setCommandWord(blank < 0 ? apstring(line) : line.substr(0, blank));

    Tokenizer* tokenizer = new Tokenizer();
    TokenList* tokens = tokenizer->tokenize(line);
    if (tokens == nullptr || tokens->getCount() == 0) {
        delete tokenizer;
        return -1;
    }
    const uint16_t code = tokens->get(0)->getId();

    selectParser();
    ParserFactory* factory = ParserFactory::getInstance();
    Parser* parser = factory != nullptr ? factory->create(code) : nullptr;
    if (parser == nullptr) {
        // A command word without a registered parser ends the run without a message.
        delete tokenizer;
        return -1;
    }

    // From here on everything printed, the parser's complaints included, obeys the global
    // options and is copied into the output log.
    setOutputLogCopy(true);
    // A value the options cannot take (a page length past one byte) is refused, not cut or
    // dropped, before the command's parser sees the line.
    if (applyGlobalOptions(tokens) != 0) {
        delete parser;
        delete tokenizer;
        CtMessage::print(MSG_PARSE_FAILED);
        return -1;
    }
    const unsigned long printedBefore = CtMessage::getPrintCount();
    ParsedObjectList* parsedObjects = parser->parse(tokens);
    delete parser;
    delete tokenizer;
    if (parsedObjects == nullptr) {
        // A parser that refused without naming the fault still says why the line was refused.
        if (CtMessage::getPrintCount() == printedBefore)
            CtMessage::print(MSG_LINE_INCOMPLETE);
        CtMessage::print(MSG_PARSE_FAILED);
        return -1;
    }
    return dispatchParsedObjects(parsedObjects);
}

int VastrelManager::applyGlobalOptions(TokenList* tokens) {
    int result = 0;
    CtPrint* printer = CtPrint::getInstance();
    const unsigned int count = tokens != nullptr ? tokens->getCount() : 0;
    for (unsigned int position = 0; position < count; ++position) {
        Token* option = tokens->get(static_cast<unsigned char>(position));
        const uint16_t code = option->getId();
        if (code < TOKEN_PAGEBRK || code > TOKEN_NEWLOGFILE)
            continue; // APPEND too: it is the logs' initial mode, left for the parser to report
        option->setConsumed(1);
        if (code == TOKEN_SILENT) {
            printer->setMode(printer->getMode() & ~CtPrint::MODE_SCREEN);
            continue;
        }
        if (code == TOKEN_NOLOG) {
            AppLog::setMode(LOG_MODE_OFF);
            DebugLog::setMode(LOG_MODE_OFF);
            setOutputLogCopy(false);
            continue;
        }
        if (code == TOKEN_NEWLOGFILE) {
            AppLog::setMode(LOG_MODE_NEW_FILE);
            DebugLog::setMode(LOG_MODE_NEW_FILE);
            continue;
        }
        // The remaining options take the token after them as their value.
        ++position;
        Token* value = position < count ? tokens->get(static_cast<unsigned char>(position)) : nullptr;
        if (value == nullptr) {
            if (code == TOKEN_PAGEBRK)
                printer->setPageLines(kDefaultPageLines);
            else
                result = -1;
            continue;
        }
        value->setConsumed(1);
        const TokenValueInt* number = value->number();
        const TokenValueStr* text = value->getId() == TOKEN_ALPHANUM_CONSTANT ? value->text() : nullptr;
        if (code == TOKEN_PAGEBRK && number != nullptr && number->getValue() <= 0xFF) {
            // A page length that does not fit is refused rather than cut to its low byte.
            printer->setPageLines(static_cast<unsigned char>(number->getValue()));
        } else if (code == TOKEN_SET_LOG_LEVEL && number != nullptr) {
            const int32_t level = number->getValue();
            DebugLog::setLevel(static_cast<unsigned char>(level > kMaxDebugLevel ? kMaxDebugLevel : level));
        } else if (code == TOKEN_SET_LOG_FILE_NAME && text != nullptr) {
            AppLog::setFileName(text->getValue());
        } else if (code == TOKEN_APP_LOG_FILE_NAME && text != nullptr) {
            printer->setLogFileName(text->getValue());
        } else {
            result = -1;
        }
    }
    return result;
}

string joinArguments(int argc, const char* const* argv) {
    string line;
    for (int i = 1; i < argc; ++i) {
        line += string(argv[i]);
        line += ' ';
    }
    return line;
}

VastrelCleaner::~VastrelCleaner() {
    // Nothing looks for controllers after the command has run. The manager is not made here
    // when the run never needed it: without it the list was never filled.
    releaseVendorDeviceList();
}

void setOutputLogCopy(bool on) {
    CtPrint* printer = CtPrint::getInstance();
    unsigned char mode = printer->getMode();
    printer->setMode(on ? (mode | CtPrint::MODE_OUTPUT_LOG) : (mode & ~CtPrint::MODE_OUTPUT_LOG));
}

int finishRun(int result) {
    if (result == 0) {
        CtMessage::print(MSG_EXIT_CODE, 0);
        return 0;
    }
    uint32_t status = takeLastFirmwareStatus();
    int exitCode = result == -1 ? 1 : result;
    if (isPendingFirmwareStatus(status) && result != -1) {
        // The exit code is the firmware's status, and the description is that status's: a result
        // that names another code must not describe a failure the exit code does not carry.
        exitCode = static_cast<int>(status & 0xFFFF);
        printFwStatusDescription(exitCode);
    }
    CtMessage::print(MSG_EXIT_CODE, exitCode);
    return exitCode;
}

int processExitStatus(int exitCode) { return exitCode != 0 && (exitCode & 0xFF) == 0 ? 1 : exitCode; }
