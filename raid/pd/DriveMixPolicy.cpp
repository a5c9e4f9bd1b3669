/*
 * A process-wide singleton holds a 4x4 table of which drive classes may share a logical drive;
 * setFlags fills it once, isAllowed reads it, and classOf gives a drive its row.
 */
#include "raid/pd/DriveMixPolicy.h"

#include "raid/pd/PhysicalDevice.h"

DriveMixPolicy* DriveMixPolicy::getInstance() {
    static DriveMixPolicy policy;
    return &policy;
}

DriveMixPolicy::DriveMixPolicy() : hddSsdMix_(0), ssdSasSataMix_(0), hddSasSataMix_(0), set_(0) {
    // The diagonal holds before the flags are known: a class always mixes with itself.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            allowed_[r][c] = r == c ? 1 : 0;
}

int DriveMixPolicy::setFlags(uint8_t hddSsdMix, uint8_t ssdSasSataMix, uint8_t hddSasSataMix) {
    if (set_)
        return 0;
    hddSsdMix_ = hddSsdMix;
    ssdSasSataMix_ = ssdSasSataMix;
    hddSasSataMix_ = hddSasSataMix;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            // Rows and columns 0-1 are hard disks and 2-3 solid state, so r=1, c=3 crosses media
            // and takes hddSsdMix, while r=2, c=3 takes ssdSasSataMix.
            bool sameMedia = (r < 2) == (c < 2);
            uint8_t v;
            if (r == c)
                v = 1;
            else if (!sameMedia)
                v = hddSsdMix == 1 ? 1 : 0;
            else
                v = (r < 2 ? hddSasSataMix : ssdSasSataMix) != 0 ? 1 : 0;
            allowed_[r][c] = v;
        }
    }
    set_ = 1;
    return 0;
}

uint8_t DriveMixPolicy::isAllowed(int a, int b) const {
    if (a < 0 || b < 0 || a > 3 || b > 3)
        return 0;
    return allowed_[a][b];
}

int DriveMixPolicy::classOf(PhysicalDevice* drive) {
    uint8_t media = 255, type = 255;
    if (drive) {
        drive->getMediaType(&media);
        drive->getPdType(&type);
    }
    // Media 0 with type 2 gives class 0; a null drive keeps 255 for both and gives class 3.
    return 2 * (media != 0 ? 1 : 0) + (type != 2 ? 1 : 0);
}
