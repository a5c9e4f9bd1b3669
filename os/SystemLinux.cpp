/*
 * Linux side of the System interface. Library loading, symbol lookup and sleeping pass through the
 * OS seam, while syslog, interface addresses and environment lookups call libc directly.
 * getInstance returns one function-local static object, built on its first call and shared by
 * every caller.
 */
#include "System.h"

#include "OsSeam.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <syslog.h>

SystemLinux* SystemLinux::getInstance() {
    static SystemLinux instance;
    return &instance;
}

void* SystemLinux::loadLibrary(const char* name) {
    static const char* const kPatterns[] = {"/opt/NorvRAID/NorvCli/lib%s.so", "lib%s.so", "./lib%s.so"};
    // Each pattern is tried in turn and the first handle that opens is returned. The loader's
    // error is read only after all three fail, so it describes the last attempt.
    for (const char* pattern : kPatterns) {
        char path[512];
        snprintf(path, sizeof path, pattern, name);
        void* handle = osSeam().loadLibrary(path, RTLD_LAZY);
        if (handle)
            return handle;
    }
    const char* error = osSeam().loaderError();
    printf("%s\n", error ? error : "");
    return nullptr;
}

void SystemLinux::closeLibrary(void* handle) { osSeam().closeLibrary(handle); }

void* SystemLinux::getSymbol(void* handle, const char* name) { return osSeam().findSymbol(handle, name); }

void SystemLinux::writeSyslog(int type, const char* message) {
    int priority = LOG_WARNING;
    // Type 0 maps to info, 2 to critical, and 3 and 4 to emergency; 1 and every other value stay
    // at warning.
    switch (type) {
        case 0: priority = LOG_INFO; break;
        case 2: priority = LOG_CRIT; break;
        case 3:
        case 4: priority = LOG_EMERG; break;
        default: break;
    }
    openlog("NR_MONITOR", LOG_PID, LOG_USER);
    syslog(priority, "%s", message);
    closelog();
}

void SystemLinux::sleepSeconds(unsigned int seconds) { osSeam().sleepSeconds(seconds); }

const char* SystemLinux::getBinaryDirectory() { return "/usr/bin"; }

int SystemLinux::getHostAddress(unsigned char* address) {
    struct ifaddrs* list = nullptr;
    if (!address || getifaddrs(&list) != 0)
        return -1;
    // Loopback is the fallback when no IPv4 interface other than lo exists. Otherwise the first
    // such interface in the list is used, and its four bytes are copied in network order.
    in_addr_t found = inet_addr("127.0.0.1");
    for (struct ifaddrs* i = list; i; i = i->ifa_next)
        if (i->ifa_addr && i->ifa_addr->sa_family == AF_INET && strcmp(i->ifa_name, "lo") != 0) {
            found = reinterpret_cast<struct sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr;
            break;
        }
    freeifaddrs(list);
    memcpy(address, &found, 4);
    return 0;
}

const char* SystemLinux::getEnvironment(const char* name) {
    // An unset variable comes back as an empty string, so callers cannot tell it apart from one
    // that is set to empty.
    const char* value = getenv(name);
    return value ? value : "";
}
