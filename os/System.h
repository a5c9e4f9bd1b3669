#ifndef NORVCLI_OS_SYSTEM_H
#define NORVCLI_OS_SYSTEM_H

// Platform services for the closed storage library's side of the program. Names travel as
// plain C strings: this layer sits below the program's own string type.

class System {
public:
    // The library "lib<NAME>.so" from the install directory, the loader's path, or the working
    // directory, in that order; null (after printing the loader's error) when none opens.
    virtual void* loadLibrary(const char* name) = 0;
    virtual void closeLibrary(void* handle) = 0;
    virtual void* getSymbol(void* handle, const char* name) = 0;
    virtual void writeSyslog(int type, const char* message) = 0;
    virtual void sleepSeconds(unsigned int seconds) = 0;
    virtual const char* getBinaryDirectory() = 0;
    virtual int getHostAddress(unsigned char* address) = 0;
    virtual const char* getEnvironment(const char* name) = 0;
    virtual ~System() {}
};

class SystemLinux : public System {
public:
    static SystemLinux* getInstance();

    void* loadLibrary(const char* name) override;
    void closeLibrary(void* handle) override;
    void* getSymbol(void* handle, const char* name) override;
    void writeSyslog(int type, const char* message) override;
    void sleepSeconds(unsigned int seconds) override;
    const char* getBinaryDirectory() override;
    int getHostAddress(unsigned char* address) override;
    const char* getEnvironment(const char* name) override;
};

#endif
