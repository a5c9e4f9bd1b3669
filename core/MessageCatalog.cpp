#include "MessageCatalog.h"

const char* messageCatalogText(unsigned int id) {
    for (unsigned int i = 0; i < kMessageCatalogSize; ++i) {
        if (kMessageCatalog[i].id == id) {
            return kMessageCatalog[i].text;
        }
    }
    return nullptr;
}
