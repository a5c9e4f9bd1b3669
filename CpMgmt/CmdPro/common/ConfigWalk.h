#ifndef NORVCLI_CPMGMT_CMDPRO_CONFIGWALK_H
#define NORVCLI_CPMGMT_CMDPRO_CONFIGWALK_H

// The walk over a configuration's disk groups that prints each with its spans, logical drives and
// drives: the configuration display, and the view of a logical drive's split mirror.

#include "CpMgmt/CmdPro/common/WalkFailure.h"
#include "core/CppStr.h"
#include "core/List.h"

#include <stdint.h>
#include <utility>
#include <vector>

class Array;
class DiskGroup;
class VirtualDisk;

class ConfigWalk {
public:
    enum Part { All, SscdOnly };
    // What a logical drive's heading numbers it by: its target id, a count running over the
    // walk, or its place in its array.
    enum Numbering { TargetId, Running, IndexInArray };

    ConfigWalk(uint8_t adapter, Part part, Numbering numbering)
        : adapter_(adapter), sscdOnly_(part == SscdOnly), numbering_(numbering) {}

    // 0, or the walk's first failure: the status of a record that could not be read (the walk
    // goes on past those, and fails) or of the step that ended the walk after its message.
    int run(ArrayList<DiskGroup*>* groups);

private:
    struct Counters {
        int plain = 0, spanned = 0, sscd = 0;
        uint16_t ld = 0;
    };
    int showGroup(DiskGroup* group, Counters& counters);
    int printDriveBlock(Array* array);
    // The logical drive's text, built once, or its 0x32105 message when it cannot be built.
    void printVdText(VirtualDisk* vd);

    uint8_t adapter_;
    bool sscdOnly_;
    Numbering numbering_;
    WalkFailure unread_;
    // A spanned logical drive is shown under each of its spans; its text is built once.
    std::vector<std::pair<VirtualDisk*, string>> texts_;
};

#endif
