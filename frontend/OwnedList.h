#ifndef NORVCLI_FRONTEND_OWNEDLIST_H
#define NORVCLI_FRONTEND_OWNEDLIST_H

#include "List.h"

// Deletes every element of a list whose holder owns its elements, then the list itself.
template <class T>
void deleteOwnedList(ArrayList<T*>* list) {
    if (list == 0)
        return;
    for (unsigned int i = 0; i < list->getCount(); ++i)
        delete list->get(static_cast<unsigned char>(i));
    delete list;
}

#endif
