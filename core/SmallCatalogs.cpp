/*
 * Splits the id into block (high byte) and entry (low byte): 0x302 is block 3, entry 2; anything
 * out of range or unfilled reads as "".
 */
#include "SmallCatalogs.h"

const char* smallCatalogText(const char* const* const* blocks, unsigned int id) {
    if (id > 0xFFFF) {
        return "";
    }
    unsigned int block = id >> 8;
    unsigned int entry = id & 0xFF;
    if (block >= kSmallCatalogBlocks || entry >= kSmallCatalogBlockSize || blocks[block] == nullptr) {
        return "";
    }
    const char* text = blocks[block][entry];
    return text != nullptr ? text : "";
}
