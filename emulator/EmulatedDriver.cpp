#include "EmulatedDriver.h"

#include "firmware/Firmware.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace emu {

static_assert(sizeof(void*) == 4, "the packet carries 32-bit addresses of this process");

namespace {

Controller* findController(Host& host, const std::string& driver, uint32_t hostNumber) {
    for (Controller& c : host.controllers)
        if (c.hostNumber == hostNumber && c.driver == driver)
            return &c;
    return nullptr;
}

// The first armed fault for this command, used up by one.
bool takeStatusFault(Host& host, uint32_t hostNumber, uint32_t opcode, uint8_t& status) {
    std::vector<StatusFault>& faults = host.faults.statuses;
    for (size_t i = 0; i < faults.size(); ++i) {
        StatusFault& f = faults[i];
        if (f.opcode != opcode || (f.host >= 0 && static_cast<uint32_t>(f.host) != hostNumber) || f.count == 0)
            continue;
        status = static_cast<uint8_t>(f.status);
        if (f.count > 0 && --f.count == 0)
            faults.erase(faults.begin() + static_cast<long>(i));
        return true;
    }
    return false;
}

} // namespace

int driverIoctl(Host& host, uint32_t nodeMajor, unsigned long request, void* packet, DriverCall& call) {
    std::string driver;
    if (host.driver.loaded && nodeMajor == host.driver.sasMajor && request == IoctlSas)
        driver = "sas";
    else if (host.driver.loaded && nodeMajor == host.driver.swrMajor && request == IoctlSwr)
        driver = "swr";
    if (driver.empty() || !packet) {
        errno = EINVAL;
        return -1;
    }
    if (host.faults.driverFailures != 0) {
        if (host.faults.driverFailures > 0)
            --host.faults.driverFailures;
        call.stateChanged = true;
        errno = host.faults.driverErrno;
        return -1;
    }
    uint8_t* p = static_cast<uint8_t*>(packet);
    uint8_t* fr = p + pkt::Frame;
    uint32_t hostNumber = le16(p + pkt::HostNumber);
    Controller* c = findController(host, driver, hostNumber);
    if (!c) {
        errno = ENODEV;
        return -1;
    }
    uint32_t sglCount = le32(p + pkt::SglCount);
    if (sglCount > pkt::SglMaxEntries) {
        errno = EINVAL;
        return -1;
    }
    if (fr[frame::Command] != frame::CmdDcmd) {
        // SCSI and SATA pass-through reach no emulated device yet.
        fr[frame::Status] = FwInvalidCommand;
        return 0;
    }

    DcmdRequest rq;
    rq.opcode = le32(fr + frame::Opcode);
    memcpy(rq.mailbox, fr + frame::Mailbox, sizeof rq.mailbox);
    uint32_t frameLength = le32(fr + frame::DataLength);
    if (sglCount > 0) {
        // Only the host's first entry is mapped; the firmware never sees more than it holds.
        uint32_t address = le32(p + pkt::Sgl);
        uint32_t entryLength = le32(p + pkt::Sgl + 4);
        rq.data = reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(address));
        rq.length = frameLength < entryLength ? frameLength : entryLength;
        if (!rq.data)
            rq.length = 0;
    }

    call.reachedFirmware = true;
    call.host = hostNumber;
    call.opcode = rq.opcode;
    memcpy(call.mailbox, rq.mailbox, sizeof call.mailbox);
    call.length = frameLength;

    uint8_t status;
    if (takeStatusFault(host, hostNumber, rq.opcode, status)) {
        call.stateChanged = true;
    } else {
        FirmwareContext ctx{host, *c, false};
        status = runDcmd(ctx, rq);
        call.stateChanged = call.stateChanged || ctx.changed;
    }
    fr[frame::Status] = status;
    call.status = status;
    return 0;
}

std::string journalLine(const DriverCall& call) {
    char mailbox[25];
    for (size_t i = 0; i < sizeof call.mailbox; ++i)
        snprintf(mailbox + 2 * i, 3, "%02x", call.mailbox[i]);
    char line[160];
    snprintf(line, sizeof line, "host %u opcode 0x%08x mailbox %s length %u status 0x%02x\n", call.host,
             call.opcode, mailbox, call.length, call.status);
    return line;
}

} // namespace emu
