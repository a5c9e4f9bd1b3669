#ifndef NORVCLI_CORE_SMALLCATALOGS_H
#define NORVCLI_CORE_SMALLCATALOGS_H

// Three small catalogs of texts keyed by a 16-bit id: the high byte picks one of 8 blocks, the
// low byte one of 32 entries in it. Unfilled blocks and entries read as the empty text.

const unsigned int kSmallCatalogBlocks = 8;
const unsigned int kSmallCatalogBlockSize = 32;

extern const char* const* const kVastrelErrorStringsBlocks[kSmallCatalogBlocks];
extern const char* const* const kCtAppLogDebugStringsBlocks[kSmallCatalogBlocks];
extern const char* const* const kVastrelDebugStringsBlocks[kSmallCatalogBlocks];

// The entry of ID in BLOCKS, never null ("" when the id has no text). Ids are 16-bit; the
// parameter is wider for the variadic printers, whose last named parameter must not be promoted.
const char* smallCatalogText(const char* const* const* blocks, unsigned int id);

#endif
