#ifndef NORVCLI_CONTROLLER_SYSTEM_H
#define NORVCLI_CONTROLLER_SYSTEM_H

// Platform services for the closed storage library's side of the program.

#include "core/CppStr.h"

class System {
public:
    // The library "lib<NAME>.so" from the install directory, the loader's path, or the working
    // directory, in that order; null (after printing the loader's error) when none opens.
    virtual void* loadLibrary(const string& name) = 0;
    virtual void closeLibrary(void* handle) = 0;
    virtual void* getSymbol(void* handle, const string& name) = 0;
    virtual void writeSyslog(int type, const string& message) = 0;
    virtual void sleepSeconds(unsigned int seconds) = 0;
    virtual string getBinaryDirectory() = 0;
    virtual int getHostAddress(unsigned char* address) = 0;
    virtual string getEnvironment(const string& name) = 0;
    virtual ~System() {}
};

class SystemLinux : public System {
public:
    static SystemLinux* getInstance();

    void* loadLibrary(const string& name) override;
    void closeLibrary(void* handle) override;
    void* getSymbol(void* handle, const string& name) override;
    void writeSyslog(int type, const string& message) override;
    void sleepSeconds(unsigned int seconds) override;
    string getBinaryDirectory() override;
    int getHostAddress(unsigned char* address) override;
    string getEnvironment(const string& name) override;
};

#endif
