#ifndef NORVCLI_CONTROLLER_CONTROLLERID_H
#define NORVCLI_CONTROLLER_CONTROLLERID_H

// A controller's identity. The adapter number is what the user types with -aN; it is 255 until
// the dispatcher opens the controller and numbers it.

#include <stdint.h>

class ControllerId {
public:
    ControllerId() : number_(255) {}
    virtual ~ControllerId() = 0;

    uint8_t getNumber() const { return number_; }
    void setNumber(uint8_t number) { number_ = number; }

private:
    uint8_t number_;
};

inline ControllerId::~ControllerId() {}

// The driver nodes, by driver kind.
enum DriverKind {
    kDriverSas = 0,
    kDriverSwr = 1,
};

// A controller served by the Linux driver: its SCSI host and the open node of its driver kind.
class LinuxCtrlId : public ControllerId {
public:
    LinuxCtrlId(int driverKind, int descriptor, uint32_t hostNumber)
        : hostNumber_(hostNumber), descriptor_(descriptor), driverKind_(driverKind) {}
    ~LinuxCtrlId() override {}

    uint32_t getHostNumber() const { return hostNumber_; }
    int getDescriptor() const { return descriptor_; }
    int getDriverKind() const { return driverKind_; }

private:
    uint32_t hostNumber_;
    int descriptor_;
    int driverKind_;
};

#endif
