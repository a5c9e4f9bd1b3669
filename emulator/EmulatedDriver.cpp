#include "EmulatedDriver.h"

#include "CallerMemory.h"
#include "firmware/Firmware.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace emu {

namespace {

Controller* findController(Host& host, const std::string& driver, uint32_t hostNumber) {
    for (Controller& c : host.controllers)
        if (c.hostNumber == hostNumber && c.driver == driver)
            return &c;
    return nullptr;
}

// The first armed fault for this command, used up by one: the status it answers, or the errno
// its driver call fails with (ERR, 0 for a status). A fault still waiting counts the command down
// instead, which changes the state (CHANGED) without failing the command.
bool takeStatusFault(Host& host, uint32_t hostNumber, uint32_t opcode, uint8_t& status, int& err, bool& changed) {
    std::vector<StatusFault>& faults = host.faults.statuses;
    for (size_t i = 0; i < faults.size(); ++i) {
        StatusFault& f = faults[i];
        if (f.opcode != opcode || (f.host >= 0 && static_cast<uint32_t>(f.host) != hostNumber) || f.count == 0)
            continue;
        if (f.after > 0) {
            --f.after;
            changed = true;
            return false;
        }
        status = static_cast<uint8_t>(f.status);
        err = f.errnoValue;
        if (f.count > 0 && --f.count == 0)
            faults.erase(faults.begin() + static_cast<long>(i));
        return true;
    }
    return false;
}

// The first armed pass-through fault for this command block to TARGETID, used up by one.
ScsiFault* takeScsiFault(Host& host, const Controller& c, uint32_t hostNumber, uint8_t targetId, uint8_t cdbOpcode,
                         ScsiFault& taken) {
    std::vector<ScsiFault>& faults = host.faults.scsi;
    for (size_t i = 0; i < faults.size(); ++i) {
        ScsiFault& f = faults[i];
        if (f.count == 0 || f.cdbOpcode != cdbOpcode || (f.deviceId & 0xFF) != targetId ||
            (f.host >= 0 && static_cast<uint32_t>(f.host) != hostNumber) ||
            std::none_of(c.drives.begin(), c.drives.end(), [&](const Drive& d) { return d.deviceId == f.deviceId; }))
            continue;
        taken = f;
        if (f.count > 0 && --f.count == 0)
            faults.erase(faults.begin() + static_cast<long>(i));
        return &taken;
    }
    return nullptr;
}

// The host's sense buffer: its address at the frame offset the packet names and the room the
// packet gives it. False where the driver could not copy sense data back (EFAULT).
bool senseArea(const uint8_t* packet, const uint8_t* fr, uint8_t*& sense, uint32_t& room) {
    sense = nullptr;
    room = 0;
    const uint32_t senseOffset = le32(packet + pkt::SenseOffset);
    if (senseOffset > pkt::FrameSize - 4)
        return true;
    room = le32(packet + pkt::SenseLength);
    return callerArea(le32(fr + senseOffset), room, sense);
}

// The device's answer to a faulted command: its SCSI status in the frame and its sense data in
// the host's sense buffer, as much as the buffer holds.
uint8_t answerScsiFault(const ScsiFault& f, uint8_t* sense, uint32_t room, uint8_t* fr) {
    fr[frame::ScsiStatus] = static_cast<uint8_t>(f.scsiStatus);
    size_t n = std::min<size_t>(std::min<size_t>(f.sense.size(), room), kMaxSenseBytes);
    if (!sense)
        n = 0;
    for (size_t i = 0; i < n; ++i)
        sense[i] = static_cast<uint8_t>(f.sense[i]);
    fr[frame::SenseLength] = static_cast<uint8_t>(n);
    return f.scsiStatus == 0 ? static_cast<uint8_t>(FwOk) : FwScsiError;
}

int scsiPassThrough(Host& host, Controller& c, uint32_t hostNumber, const uint8_t* packet, uint8_t* fr, uint8_t* data,
                    uint32_t length, DriverCall& call) {
    uint8_t* sense;
    uint32_t senseRoom;
    if (!senseArea(packet, fr, sense, senseRoom)) {
        errno = EFAULT;
        return -1;
    }
    ScsiRequest rq;
    rq.frameCommand = fr[frame::Command];
    rq.targetId = fr[frame::TargetId];
    rq.lun = fr[frame::Lun];
    rq.cdbLength = static_cast<uint8_t>(std::min<size_t>(fr[frame::CdbLength], frame::CdbSize));
    memcpy(rq.cdb, fr + frame::Cdb, rq.cdbLength);
    rq.data = data;
    rq.length = length;
    call.reachedFirmware = true;
    call.scsi = true;
    call.host = hostNumber;
    call.frameCommand = rq.frameCommand;
    call.targetId = rq.targetId;
    memcpy(call.cdb, rq.cdb, sizeof call.cdb);
    call.length = le32(fr + frame::DataLength);
    ScsiFault fault;
    uint8_t status;
    if (takeScsiFault(host, c, hostNumber, rq.targetId, rq.cdb[0], fault)) {
        status = answerScsiFault(fault, sense, senseRoom, fr);
        call.stateChanged = true;
    } else {
        FirmwareContext ctx{host, c, false};
        status = runScsi(ctx, rq);
        // A drive that took a firmware image keeps it.
        call.stateChanged = call.stateChanged || ctx.changed;
    }
    fr[frame::Status] = status;
    call.status = status;
    return 0;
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
    uint8_t command = fr[frame::Command];
    if (command != frame::CmdDcmd && command != frame::CmdPdScsi && command != frame::CmdLdScsi) {
        // SATA pass-through reaches no emulated device.
        fr[frame::Status] = FwInvalidCommand;
        return 0;
    }

    uint32_t frameLength = le32(fr + frame::DataLength);
    uint8_t* data = nullptr;
    uint32_t dataLength = 0;
    if (sglCount > 0) {
        // Only the host's first entry is mapped; the firmware never sees more than it holds.
        uint32_t entryLength = le32(p + pkt::Sgl + 4);
        if (!callerArea(le32(p + pkt::Sgl), entryLength, data)) {
            errno = EFAULT;
            return -1;
        }
        dataLength = data ? (frameLength < entryLength ? frameLength : entryLength) : 0;
    }
    if (command != frame::CmdDcmd)
        return scsiPassThrough(host, *c, hostNumber, p, fr, data, dataLength, call);

    DcmdRequest rq;
    rq.opcode = le32(fr + frame::Opcode);
    memcpy(rq.mailbox, fr + frame::Mailbox, sizeof rq.mailbox);
    rq.data = data;
    rq.length = dataLength;

    call.reachedFirmware = true;
    call.host = hostNumber;
    call.opcode = rq.opcode;
    memcpy(call.mailbox, rq.mailbox, sizeof call.mailbox);
    call.length = frameLength;

    uint8_t status;
    int err = 0;
    if (takeStatusFault(host, hostNumber, rq.opcode, status, err, call.stateChanged)) {
        call.stateChanged = true;
        if (err != 0) {
            call.reachedFirmware = false;
            errno = err;
            return -1;
        }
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
    if (call.scsi) {
        char cdb[33];
        for (size_t i = 0; i < sizeof call.cdb; ++i)
            snprintf(cdb + 2 * i, 3, "%02x", call.cdb[i]);
        char line[160];
        snprintf(line, sizeof line, "host %u scsi %u target %u cdb %s length %u status 0x%02x\n", call.host,
                 call.frameCommand, call.targetId, cdb, call.length, call.status);
        return line;
    }
    char mailbox[25];
    for (size_t i = 0; i < sizeof call.mailbox; ++i)
        snprintf(mailbox + 2 * i, 3, "%02x", call.mailbox[i]);
    char line[160];
    snprintf(line, sizeof line, "host %u opcode 0x%08x mailbox %s length %u status 0x%02x\n", call.host, call.opcode,
             mailbox, call.length, call.status);
    return line;
}

} // namespace emu
