#ifndef NORVCLI_CORE_SIZEFORMAT_H
#define NORVCLI_CORE_SIZEFORMAT_H

// Numbers and sizes as the program prints and reads them. The text buffers belong to the caller.

// Room for any text these operations write (the longest is "1023.999 ZB" or ten digits).
const int NUMBER_TEXT_LEN = 32;

// Unit codes of a typed size.
enum SizeUnit { SIZE_UNIT_MB = 0, SIZE_UNIT_GB = 1, SIZE_UNIT_TB = 2 };

// The value in decimal, no sign or leading zeros. Returns 0.
int formatUnsigned(unsigned int value, char* buffer);

// A size in KB with its unit: below 1024 "N KB"; otherwise scaled by 1024 per step through MB,
// GB, ... ZB with one to three truncated decimals ("1.5 MB", "1023.999 MB"). Returns 0.
int formatSizeKb(unsigned long long sizeKb, char* buffer);

// Reads "[blanks][sign]digits[.digits]": the whole part, and when the text has a point, the
// fraction in thousandths (".5" is 500, ".05" is 50; digits past the third are dropped). Without
// a point the fraction is left as it was. Text without digits reads as 0.
// Returns 0, or -1 with both left untouched when the whole part does not fit in 64 bits.
int parseDecimalSize(const char* text, long long* whole, unsigned int* thousandths);

// The size whole + thousandths/1000 (the fraction only when hasFraction is 1) in the unit as a
// count of 512-byte blocks, the fraction's share cut toward zero. Returns 0, or -1 with blocks
// left untouched for an unknown unit or a count beyond 64 bits.
int sizeToBlocks(unsigned short unit, unsigned long long whole, unsigned int thousandths, unsigned char hasFraction,
                 unsigned long long* blocks);

#endif
