#ifndef NORVCLI_CPMGMT_CMDPRO_CPKEYS_H
#define NORVCLI_CPMGMT_CMDPRO_CPKEYS_H

// The creator shape the processors share: each class keeps its own list of accepted
// controller-kind keys, which holds only 0 (the key the registry passes), and makes an object
// only for a key in it.

#include "core/List.h"

#include <stdint.h>

class CommandProcessor;

template <class X>
CommandProcessor* createForAcceptedKey(unsigned short key) {
    static ArrayList<unsigned short> accepted(2);
    if (accepted.getCount() == 0)
        accepted.add(0);
    for (unsigned char i = 0; i < accepted.getCount(); ++i)
        if (accepted.get(i) == key)
            return new X();
    return 0;
}

// A new list (owned by the caller) of the given command codes.
inline ArrayList<unsigned short>* commandCodeList(const uint16_t* codes, unsigned char count) {
    ArrayList<unsigned short>* list = new ArrayList<unsigned short>(count);
    if (list)
        for (unsigned char i = 0; i < count; ++i)
            list->add(codes[i]);
    return list;
}

#endif
