/*
 * Keeps the installed seam in a function-local static; osSeam builds the Linux seam on first use
 * when none was installed.
 */
#include "OsSeam.h"

#include "LinuxOsSeam.h"

namespace {

OsSeam*& installedSeam() {
    static OsSeam* seam = nullptr;
    return seam;
}

} // namespace

void installOsSeam(OsSeam& seam) { installedSeam() = &seam; }

OsSeam& osSeam() {
    OsSeam*& seam = installedSeam();
    if (seam == nullptr) {
        static LinuxOsSeam linuxSeam;
        seam = &linuxSeam;
    }
    return *seam;
}
