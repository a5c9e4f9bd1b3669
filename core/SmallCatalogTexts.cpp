/*
 * Fills the three small catalogs: each block is an array of 32 texts, and each catalog is an array
 * of 8 block pointers indexed by the id's high byte. Entries not listed are null through aggregate
 * initialization, and blocks not written are null pointers; the lookup answers both with the empty
 * text.
 */
#include "SmallCatalogs.h"

// Id 0x000 is kept null so that it reads as the empty text, and 0x001 sits at index 1.
static const char* const kVastrelErrorStringsBlock0[kSmallCatalogBlockSize] = {
    /* 0x000 */ nullptr,
    /* 0x001 */ "Fatal error - Vastrelon invoked with wrong parameters",
};
static const char* const kVastrelErrorStringsBlock1[kSmallCatalogBlockSize] = {
    /* 0x100 */ nullptr,
    /* 0x101 */ "Error - Invalid option %s specified",
};
const char* const* const kVastrelErrorStringsBlocks[kSmallCatalogBlocks] = {
    kVastrelErrorStringsBlock0, kVastrelErrorStringsBlock1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

// This catalog fills only block 3, ids 0x300 to 0x307; any other id reads as the empty text.
static const char* const kCtAppLogDebugStringsBlock3[kSmallCatalogBlockSize] = {
    /* 0x300 */ "AdpAllInfo option execution started",
    /* 0x301 */ "AdpAllInfo option execution completed successfully",
    /* 0x302 */ "AdpAlarm option execution started",
    /* 0x303 */ "AdpAlarm option execution completed successfully",
    /* 0x304 */ "CfgDisplay option execution started",
    /* 0x305 */ "CfgDisplay option execution completed successfully",
    /* 0x306 */ "LdAdd option execution started",
    /* 0x307 */ "LdAdd option execution completed successfully",
};
// Position 3 must match the id's high byte 3; moving the pointer would change which ids find these
// texts.
const char* const* const kCtAppLogDebugStringsBlocks[kSmallCatalogBlocks] = {
    nullptr, nullptr, nullptr, kCtAppLogDebugStringsBlock3, nullptr, nullptr, nullptr, nullptr};

static const char* const kVastrelDebugStringsBlock0[kSmallCatalogBlockSize] = {
    /* 0x000 */ "Fatal error - cannot get CTM instance",
    /* 0x001 */ "CTM instance created successfully",
    /* 0x002 */ "Fatal error - cannot create a new tokenizer",
    /* 0x003 */ "Created a new tokenizer successfully",
    /* 0x004 */ "Parser has parsed token list successfully",
    /* 0x005 */ "Get Instance of DeVoVadi successfull",
};
static const char* const kVastrelDebugStringsBlock1[kSmallCatalogBlockSize] = {
    /* 0x100 */ "tokenize() method called on Tokenizer ",
};
static const char* const kVastrelDebugStringsBlock2[kSmallCatalogBlockSize] = {
    /* 0x200 */ "Fatal error - cannot get Parser Factory Instance",
    /* 0x201 */ "Parser Factory Instance get successfull",
};
// These entries are printf formats: the caller supplies the file name, or the opcode, codes and
// counts, in the order of their conversions.
static const char* const kVastrelDebugStringsBlock3[kSmallCatalogBlockSize] = {
    /* 0x300 */ "Fatal error - failed to open file %s",
    /* 0x301 */ "TGO opcode 0x%.8x returned with error code 0x%.8x",
    /* 0x302 */ "Event Opcode: 0x%.8x, seqNum: %d, retCode: %d, Event Count: %d",
};
// Blocks 4 to 7 are null, so ids from 0x400 up read as empty; ids past a block's listed entries,
// such as 0x006 or 0x101, read as empty too.
const char* const* const kVastrelDebugStringsBlocks[kSmallCatalogBlocks] = {kVastrelDebugStringsBlock0,
                                                                            kVastrelDebugStringsBlock1,
                                                                            kVastrelDebugStringsBlock2,
                                                                            kVastrelDebugStringsBlock3,
                                                                            nullptr,
                                                                            nullptr,
                                                                            nullptr,
                                                                            nullptr};
