#include "VastrelManager.h"

#include "CtMessage.h"
#include "CtPrint.h"
#include "FirmwareStatusTexts.h"
#include "TesError.h"

VastrelManager* VastrelManager::getInstance() {
    static VastrelManager instance;
    return &instance;
}

int VastrelManager::processCommandLine(const string& line) {
    // What the scanner and the grammar print about the line is not copied into the output log.
    setOutputLogCopy(false);

    // Scanning and grammar check of the line, then the parser registered for its command word.
    // A command word without a registered parser ends the run with -1 and no message; until
    // the scanner and the parser registrations exist, that is every line.
    // Once the parser is found: setOutputLogCopy(true), the global options, the parse (nothing
    // parsed: MSG_PARSE_FAILED and -1), then the dispatcher's run over the parsed objects.
    (void)line;
    return -1;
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
    // The supported vendor/device list of controller discovery is released here once
    // controller discovery keeps one.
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
        // The description follows the command's result; the exit code is the firmware's status.
        CtMessage::print(MSG_TEXT, "\nFW error description: ");
        const char* description = fwStatusDescription(result, gOemWording == 1);
        CtMessage::print(MSG_TEXT, description != nullptr ? description : "\n  Unknown error \n");
        exitCode = static_cast<int>(status & 0xFFFF);
    }
    CtMessage::print(MSG_EXIT_CODE, exitCode);
    return exitCode;
}

int processExitStatus(int exitCode) {
    return exitCode != 0 && (exitCode & 0xFF) == 0 ? 1 : exitCode;
}
