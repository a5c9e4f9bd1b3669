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
// scratch file cannot be opened. FAILED says whether the pipeline ended with a failure (its write
// cut short on a full disk, nothing matched): what it left is no fact.
FILE* scratchFrom(const char* pipeline, long skip, bool& failed) {
    removeScratch();
    failed = osSeam().runShell(pipeline) != 0;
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
// bytes), or its first 15 bytes (fewer where its line ends first); blanks before it skipped. A
// failed pipeline, or a line the file does not hold whole, is a fact that could not be read.
hostfacts::FactRead pipelineFact(const char* pipeline, long skip, bool wholeLine, char (&text)[hostfacts::kFactSize]) {
    bool failed = false;
    FILE* file = scratchFrom(pipeline, skip, failed);
    if (!file)
        return hostfacts::FactAbsent;
    char value[255];
    bool whole = false;
    if (wholeLine) {
        whole = fgets(value, sizeof value, file) != 0 &&
                (strchr(value, '\n') != 0 || strlen(value) == sizeof value - 1);
    } else {
        const size_t n = fread(value, 1, 15, file);
        value[n] = 0;
        whole = n == 15 || memchr(value, '\n', n) != 0;
    }
    whole = whole && !ferror(file);
    fclose(file);
    removeScratch();
    if (failed || !whole)
        return hostfacts::FactUnread;
    copyFromFirstNonBlank(value, text);
    return hostfacts::FactGiven;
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

FactRead memoryTotal(char (&text)[kFactSize]) {
    return pipelineFact("cat /proc/meminfo | grep MemTotal > /..rdlog.tmp.tmp", 10, false, text);
}

FactRead processorName(char (&text)[kFactSize]) {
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
