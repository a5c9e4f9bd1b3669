/*
 * Runs one command: installs the OS seam, joins the arguments into one line, dispatches it, and
 * exits with a status derived from the result.
 */
#include "CtError.h"
#include "CtMessage.h"
#include "SeamChoice.h"
#include "VastrelManager.h"

int main(int argc, char** argv) {
    installChosenOsSeam();
    // Its destructor runs on both returns below.
    VastrelCleaner cleaner;
    if (argc <= 1) {
        // The exit-code line's leading newline ends the error text.
        CtError::error(ERR_WRONG_PARAMETERS);
        CtMessage::print(MSG_EXIT_CODE, 1);
        return 1;
    }
    string line = joinArguments(argc, argv);
    int result = VastrelManager::getInstance()->processCommandLine(line);
    return processExitStatus(finishRun(result));
}
