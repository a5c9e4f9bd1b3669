/*
 * Computes how many blocks a logical drive could still gain from its drives. The level decides how
 * many drives hold data, and it is multiplied by the smallest drive with a multiply that caps at
 * the largest value instead of wrapping.
 */
#include "CpMgmt/CmdPro/ld/LdExpansionSizing.h"

namespace {

// A product of firmware sizes that does not fit 64 bits holds at least everything.
uint64_t saturatedProduct(uint64_t a, uint32_t b) { return b != 0 && a > UINT64_MAX / b ? UINT64_MAX : a * b; }

} // namespace

bool growableWithinDrives(uint8_t level, uint32_t drives, uint64_t smallest, uint64_t vdSize, uint64_t* out) {
    uint64_t capacity = 0;
    switch (level) {
        case 0: capacity = saturatedProduct(smallest, drives); break;
        case 1: capacity = saturatedProduct(smallest, drives) / 2; break;
        case 5: capacity = drives > 1 ? saturatedProduct(smallest, drives - 1) : 0; break;
        case 6: capacity = drives > 2 ? saturatedProduct(smallest, drives - 2) : 0; break;
        default: return false;
    }
    *out = capacity > vdSize ? capacity - vdSize : 0;
    return true;
}
