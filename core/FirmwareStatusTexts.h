#ifndef NORVCLI_CORE_FIRMWARESTATUSTEXTS_H
#define NORVCLI_CORE_FIRMWARESTATUSTEXTS_H

// Descriptions of the firmware status codes, printed at the end of a run that failed with one.
// Two wordings with the same codes in the same order: the standard one, and the one that
// OEM-branded controllers use (drives instead of disks, security keys instead of passphrases).

struct FwStatusText {
    int code;
    const char* text;
};

const unsigned int kFwStatusTextCount = 100;
extern const FwStatusText kFwStatusTextsStandard[kFwStatusTextCount];
extern const FwStatusText kFwStatusTextsOem[kFwStatusTextCount];

// The text of the first row whose code is CODE in the chosen wording, or null when none is.
const char* fwStatusDescription(int code, bool oemWording);

#endif
