#ifndef NORVCLI_CPMGMT_CMDPRO_KEYRULES_H
#define NORVCLI_CPMGMT_CMDPRO_KEYRULES_H

class string;

// 1 when TEXT has 8 to 32 characters with at least one digit, one lower-case letter, one
// upper-case letter and one printable special character; else 0 after message 0x36106 naming
// NAME. Blanks, control characters, 127 and bytes above 127 belong to no class.
int checkKeyRules(const string& text, const char* name);

#endif
