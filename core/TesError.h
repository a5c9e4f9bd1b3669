#ifndef NORVCLI_CORE_TESERROR_H
#define NORVCLI_CORE_TESERROR_H

#include <cstdint>

// The outcome of the most recent driver call, kept for the exit code of the run:
// 0x0201nnnn the firmware completed the command with status nnnn, 0x0202nnnn the driver call
// itself failed with return code nnnn, 0 nothing recorded since the last take.
class TesError {
public:
    virtual ~TesError() {}

    static void setLastStatus(uint32_t value);
    // Returns the value and resets it to 0.
    static uint32_t takeLastStatus();
    // The value, left in place for the end of the run.
    static uint32_t peekLastStatus();

private:
    friend class FirstRefusal;
    static uint32_t lastStatus_;
    static class FirstRefusal* watch_;
};

uint32_t takeLastFirmwareStatus();

// The last driver call that failed, for a log line that names it: the firmware never saw the
// command, so it has no status to tell. Kept past the calls that succeed after it.
struct DriverFailure {
    uint32_t opcode; // the management command it carried, 0 for a pass-through
    int result;      // what the ioctl returned
    int error;       // its errno when it returned -1, else 0
};
// A RESULT of 0 is no failure: nothing is kept.
void recordDriverFailure(uint32_t opcode, int result, int error);
// False when no driver call carrying OPCODE has failed in this run.
bool lastDriverFailure(uint32_t opcode, DriverFailure* failure);

// Keeps the last status of a refused request through the requests that follow it (a rescan, a
// re-read, the next items of a walk that goes on past the refusal): the end of the run describes
// the refusal, not the last request that went through.
class KeptLastStatus {
public:
    KeptLastStatus() { keep(); }
    // Nothing kept yet: a walk keeps the failure it ends with once it meets it.
    struct Later {};
    explicit KeptLastStatus(Later) {}
    ~KeptLastStatus() {
        if (held_)
            TesError::setLastStatus(kept_);
    }
    KeptLastStatus(const KeptLastStatus&) = delete;
    KeptLastStatus& operator=(const KeptLastStatus&) = delete;

    // The last status as the request just refused left it, in place of one kept before.
    void keep() {
        kept_ = TesError::peekLastStatus();
        held_ = true;
    }
    // The kept status back as the last status now, for a description that cannot wait for the end.
    void putBack() const {
        if (held_)
            TesError::setLastStatus(kept_);
    }

private:
    uint32_t kept_ = 0;
    bool held_ = false;
};

// The first request refused while it stands (a firmware status that is not success, or a failed
// driver call), as the last status it left: a walk that passes over refused reads and goes on can
// still tell afterwards that, and how, one of them failed. An inner watch hands what it saw to the
// one around it when it goes.
class FirstRefusal {
public:
    FirstRefusal();
    ~FirstRefusal();
    FirstRefusal(const FirstRefusal&) = delete;
    FirstRefusal& operator=(const FirstRefusal&) = delete;

    // The last status the refused request left, 0 when none was refused.
    uint32_t status() const { return status_; }
    void note(uint32_t value);

private:
    FirstRefusal* outer_;
    uint32_t status_ = 0;
};

// A firmware status is pending when the third byte says "completed by firmware" (1) and the
// status half is not success. The top byte is deliberately not looked at.
bool isPendingFirmwareStatus(uint32_t status);

// 1 when the last controller prepared reported the OEM id whose controllers word the status
// descriptions their own way; 0 otherwise. Written by the command context, read at exit.
extern unsigned char gOemWording;

#endif
