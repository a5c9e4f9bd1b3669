#include "HostFacts.h"

#include "os/OsSeam.h"

#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

namespace {

// The meminfo and cpuinfo lines are picked by a shell pipeline into this file, which is gone again
// before the fact is handed on.
const char* const kScratch = "/..rdlog.tmp.tmp";

void removeScratch() {
    struct stat st;
    if (osSeam().statPath(kScratch, &st) == 0)
        osSeam().unlinkPath(kScratch);
}

// Runs PIPELINE into the scratch file and hands its stream from byte SKIP on; null when the
// scratch file cannot be opened.
FILE* scratchFrom(const char* pipeline, long skip) {
    removeScratch();
    osSeam().runShell(pipeline);
    FILE* file = osSeam().openStream(kScratch, "r");
    if (file && fseek(file, skip, SEEK_SET) != 0) {
        fclose(file);
        removeScratch();
        return 0;
    }
    return file;
}

void copyFromFirstNonBlank(const char* value, char (&text)[hostfacts::kFactSize]) {
    while (*value == ' ' || *value == '\t')
        ++value;
    snprintf(text, sizeof text, "%s", value);
}

// The fact PIPELINE leaves in the scratch file from byte SKIP on: its first line (at most 254
// bytes), or its first 15 bytes; blanks before it skipped.
bool pipelineFact(const char* pipeline, long skip, bool wholeLine, char (&text)[hostfacts::kFactSize]) {
    FILE* file = scratchFrom(pipeline, skip);
    if (!file)
        return false;
    char value[255];
    if (wholeLine) {
        if (!fgets(value, sizeof value, file))
            value[0] = 0;
    } else {
        value[fread(value, 1, 15, file)] = 0;
    }
    fclose(file);
    removeScratch();
    copyFromFirstNonBlank(value, text);
    return true;
}

} // namespace

namespace hostfacts {

bool kernelVersion(char (&text)[kFactSize]) {
    FILE* file = osSeam().openStream("/proc/version", "r");
    if (!file)
        return false;
    size_t n = fread(text, 1, sizeof text - 1, file);
    fclose(file);
    text[n] = 0;
    char* open = strchr(text, '(');
    if (open)
        *open = 0;
    return true;
}

bool memoryTotal(char (&text)[kFactSize]) {
    return pipelineFact("cat /proc/meminfo | grep MemTotal > /..rdlog.tmp.tmp", 10, false, text);
}

bool processorName(char (&text)[kFactSize]) {
    return pipelineFact("cat /proc/cpuinfo | grep \"model name\" > /..rdlog.tmp.tmp", 12, true, text);
}

bool driverVersion(char (&text)[kFactSize]) {
    FILE* file = osSeam().openStream("/sys/bus/pci/drivers/norvraid_sas/version", "r");
    if (!file)
        return false;
    char version[20];
    if (!fgets(version, sizeof version, file))
        version[0] = 0;
    fclose(file);
    version[strcspn(version, "\r\n")] = 0;
    snprintf(text, sizeof text, "%s", version);
    return true;
}

} // namespace hostfacts

int shellSleep(unsigned seconds) {
    char command[24];
    snprintf(command, sizeof command, "sleep %u", seconds);
    return osSeam().runShell(command);
}
