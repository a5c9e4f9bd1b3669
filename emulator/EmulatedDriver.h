#ifndef NORVCLI_EMULATOR_EMULATEDDRIVER_H
#define NORVCLI_EMULATOR_EMULATEDDRIVER_H

// The emulated kernel driver behind the two ioctl nodes: takes the 276-byte pass-through packet,
// finds the controller by host number and hands the frame and its data area (in this process,
// through the packet's 32-bit address) to that controller's emulated firmware.

#include "HostModel.h"

#include <cstdint>
#include <string>

namespace emu {

enum : unsigned long {
    IoctlSas = 0xC1144D01UL, // 'M', 1, 276 bytes, read-write
    IoctlSwr = 0xC1145201UL, // 'R', 1, 276 bytes, read-write
};

// The packet as the driver reads it.
namespace pkt {
enum : size_t {
    Size = 276,
    HostNumber = 0,
    SglOffset = 4,
    SglCount = 8,
    SenseOffset = 12,
    SenseLength = 16,
    Frame = 20,
    FrameSize = 128,
    Sgl = 148,
    SglEntrySize = 8,
    SglMaxEntries = 16,
};
}
// The frame fields the driver and firmware look at.
namespace frame {
enum : size_t {
    Command = 0,
    SenseLength = 1,
    Status = 2,
    ScsiStatus = 3,
    TargetId = 4,
    Lun = 5,
    CdbLength = 6,
    DataLength = 20,
    Opcode = 24,
    Mailbox = 28,
    MailboxSize = 12,
    Cdb = 32,
    CdbSize = 16
};
enum : uint8_t { CmdLdScsi = 3, CmdPdScsi = 4, CmdDcmd = 5, CmdStp = 8 };
} // namespace frame

// What one driver call did, for the caller to journal and persist.
struct DriverCall {
    bool reachedFirmware = false;
    uint32_t host = 0;
    uint32_t opcode = 0;
    uint8_t mailbox[12] = {};
    uint32_t length = 0;
    uint8_t status = 0;
    // A SCSI pass-through: its frame command, target and command block instead of an opcode.
    bool scsi = false;
    uint8_t frameCommand = 0;
    uint8_t targetId = 0;
    uint8_t cdb[16] = {};
    bool stateChanged = false; // state or fault counters changed: save
};

// ioctl(REQUEST, PACKET) on a node of the driver with major NODEMAJOR. Returns 0, or -1 with errno.
int driverIoctl(Host& host, uint32_t nodeMajor, unsigned long request, void* packet, DriverCall& call);

// One journal line for a call that reached the firmware.
std::string journalLine(const DriverCall& call);

} // namespace emu

#endif
