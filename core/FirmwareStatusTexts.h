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

// Prints "\nFW error description: " and the text of STATUS in the wording of the controller last
// prepared ("\n  Unknown error \n" for a code without a row).
void printFwStatusDescription(int status);

// RESULT, a command's own code for a failure (-1 and the like), once the firmware's refusal behind
// it, the pending last status, is described: the end of the run describes only a status that is
// its exit code. Nothing is printed when no firmware status is pending (a failed driver call).
int describedFailure(int result);

// RESULT as the run's result. Several RAID-model operations give -1 when a read they need was
// refused; where the command names no code of its own for that failure, the refusal is the pending
// firmware status, which this returns instead, so that the run ends with the firmware's code and
// its description. Any other result is returned as it is.
int refusalStatus(int result);

// RESULT where the command's own code for a refused read the model needed is the model's -1: the
// -1 is kept and the refusal behind it described. Any other result is returned as it is.
int describedResult(int result);

#endif
