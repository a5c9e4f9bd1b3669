#ifndef NORVCLI_CPMGMT_CMDPRO_SETTINGSFILE_H
#define NORVCLI_CPMGMT_CMDPRO_SETTINGSFILE_H

// What the two commands that read a KEY=VALUE settings file share (-AdpSettings programs the
// controller's default settings from one, -AdpSetVerify compares the controller with one).

#include <stdint.h>

namespace settingsfile {

// One read of a file line takes at most this many characters (the buffer holds one more).
const int kLineBuffer = 255;

// Removes trailing white space in place; a null text is left alone.
void trimTrailingSpace(char* text);
// Removes trailing and then leading white space in place.
void trimText(char* text);

// Upper-cases TEXT in place: keys are compared that way.
void upperCase(char* text);

// The standard decimal conversion of a value (leading blanks, a sign, digits; no digits give 0).
// Values beyond 64 bits saturate, so that they never read as a small number.
int64_t decimalValue(const char* text);
// The same in base 16, an optional 0x prefix allowed.
uint64_t hexValue(const char* text);

// A SAS address written as up to eight ':'-separated hexadecimal bytes, the most significant
// first; fewer groups leave the low bytes 0. Only the first 31 characters count. 0 with ADDRESS
// set, or 1 (ADDRESS 0) for a group of 256 or more or more than eight groups.
int parseSasAddress(const char* text, uint64_t* address);

} // namespace settingsfile

#endif
