#ifndef NORVCLI_CORE_CTERROR_H
#define NORVCLI_CORE_CTERROR_H

// The three small catalogs and the error printer over the first of them.

#include "SmallCatalogs.h"

class VastrelErrorStrings {
public:
    static const char* getText(unsigned short id) { return smallCatalogText(kVastrelErrorStringsBlocks, id); }
};

class CtAppLogDebugStrings {
public:
    static const char* getText(unsigned short id) { return smallCatalogText(kCtAppLogDebugStringsBlocks, id); }
};

class VastrelDebugStrings {
public:
    static const char* getText(unsigned short id) { return smallCatalogText(kVastrelDebugStringsBlocks, id); }
};

// Error ids of VastrelErrorStrings.
const unsigned short ERR_WRONG_PARAMETERS = 0x001;
const unsigned short ERR_INVALID_OPTION = 0x101;

class CtError {
public:
    static const unsigned int kBufferSize = 1024;

    // Prints error ID (a 16-bit catalog id; wider in the signature only because a variadic
    // function's last named parameter must not be promoted) formatted with the values through
    // the printer, as it stands: the texts carry no line end. An id without a text prints nothing.
    static void error(unsigned int id, ...);
};

#endif
