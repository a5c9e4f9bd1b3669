// The result of a walk that goes on past failures, its first, and the last status it leaves for the
// end of the run: the status of the failure the result carries, whatever the requests after it
// answered.

#include <gtest/gtest.h>

#include <vector>

#include "CpMgmt/CmdPro/common/WalkFailure.h"
#include "TesError.h"

namespace {

// One item of a walk: the last status its request left, and how the walk took its outcome.
struct Item {
    uint32_t lastStatus;
    bool failed;
    int status; // the item's failure, as the walk hands it on
};

struct WalkCase {
    const char* what;
    std::vector<Item> items;
    int result;
    uint32_t lastStatus; // after the walk
};

const WalkCase kWalkCases[] = {
    {"no failure leaves the last request's status", {{0x02010000, false, 0}, {0x02010000, false, 0}}, 0, 0x02010000},
    {"the first failure outlasts a later success", {{0x0201001C, true, 0x1C}, {0x02010000, false, 0}}, 0x1C, 0x0201001C},
    {"the first failure outlasts a later failure", {{0x0201001C, true, 0x1C}, {0x02010004, true, 4}}, 0x1C, 0x0201001C},
    {"the first failure outlasts later failures and successes",
     {{0x02010000, false, 0}, {0x0201001C, true, 0x1C}, {0x02010004, true, 4}, {0x02010000, false, 0}},
     0x1C,
     0x0201001C},
    {"a failure without a status of its own is -1", {{0x02010000, true, 0}, {0x02010000, false, 0}}, -1, 0x02010000},
    {"a later refusal without a status does not replace the first failure",
     {{0x0201001C, true, 0x1C}, {0x02010000, true, -1}},
     0x1C,
     0x0201001C},
};

TEST(WalkFailureTest, ResultAndTheLastStatusItLeaves) {
    for (const WalkCase& c : kWalkCases) {
        int result = 0;
        {
            WalkFailure failure;
            for (const Item& item : c.items) {
                TesError::setLastStatus(item.lastStatus);
                if (item.failed)
                    failure.first(item.status);
            }
            result = failure.result();
        }
        EXPECT_EQ(c.result, result) << c.what;
        EXPECT_EQ(c.lastStatus, TesError::takeLastStatus()) << c.what;
    }
}

// A status kept for a rescan after a refusal is put back whatever the rescan's requests answered.
TEST(WalkFailureTest, KeptStatusOutlastsTheFollowUp) {
    TesError::setLastStatus(0x0201000C);
    {
        const KeptLastStatus refusal;
        TesError::setLastStatus(0x02010000);
        TesError::setLastStatus(0x02010004);
    }
    EXPECT_EQ(0x0201000Cu, TesError::takeLastStatus());
    // Kept later: nothing is put back until a failure is met.
    TesError::setLastStatus(0x02010000);
    { const KeptLastStatus nothingYet{KeptLastStatus::Later{}}; }
    EXPECT_EQ(0x02010000u, TesError::takeLastStatus());
}

} // namespace
