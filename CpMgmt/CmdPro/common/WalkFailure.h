#ifndef NORVCLI_CPMGMT_CMDPRO_WALKFAILURE_H
#define NORVCLI_CPMGMT_CMDPRO_WALKFAILURE_H

// The result of a walk that goes on past a failure: its first failure, whatever the items after it
// answered. The requests sent for those items would leave the end of the run describing the last
// of them: the last status of the failure kept is put back when the walk is done, so that the run
// ends describing the failure the result carries. So is the wording of the controller it failed
// on: a walk over controllers prepares others after it, each choosing its own.

#include "core/FirmwareStatusTexts.h"
#include "core/TesError.h"

class WalkFailure {
public:
    // A failure of the item just handled, kept only when it is the walk's first: a later success
    // or failure does not hide it. One without a status of its own counts as -1.
    void first(int status) {
        if (result_ != 0)
            return;
        result_ = status != 0 ? status : -1;
        kept_.keep();
        wording_ = gOemWording;
    }
    ~WalkFailure() {
        if (result_ != 0)
            gOemWording = wording_;
    }
    WalkFailure() = default;
    WalkFailure(const WalkFailure&) = delete;
    WalkFailure& operator=(const WalkFailure&) = delete;
    // 0 when the walk met no failure.
    int result() const { return result_; }
    // The result, where it is the walk's own -1, once the refusal behind that first failure is
    // described: the description follows the line that named what failed.
    int describedResult() const {
        if (result_ == -1) {
            kept_.putBack();
            describedFailure(-1);
        }
        return result_;
    }

private:
    int result_ = 0;
    KeptLastStatus kept_{KeptLastStatus::Later{}};
    unsigned char wording_ = 0;
};

#endif
