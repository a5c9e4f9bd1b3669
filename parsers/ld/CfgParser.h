#ifndef NORVCLI_PARSERS_LD_CFGPARSER_H
#define NORVCLI_PARSERS_LD_CFGPARSER_H

// What the commands that create logical drives from the command line share: the RAID level, the
// drive lists (one per array), the hot spares, the sizes, the strip size, the cache and I/O
// policies, encryption, the power-saving policy and the SSD-cache flag. Values are stored as
// typed; which of them the controller accepts is the command processor's to judge. A typed
// number that does not fit its field, or that would read as "not given", fails the parse rather
// than being cut into another value.

#include "Parser.h"
#include "ParsedObjectBases.h"
#include "parsers/TokenSteps.h"

#include <stdint.h>

// The values a field keeps when its option is not given.
constexpr uint8_t CFG_NOT_GIVEN = 0xFF;
constexpr uint16_t CFG_STRIP_NOT_GIVEN = 0xFFFF;
constexpr uint8_t CFG_POWER_POLICY_NOT_GIVEN = 25;

typedef ArrayList<PdIdListObject*> CfgDriveList;
typedef ArrayList<CfgDriveList*> CfgArrayList;
typedef ArrayList<unsigned long long*> CfgSizeList;

class CfgParser : public Parser {
public:
    explicit CfgParser(uint16_t code);
    ~CfgParser() override;
    ParsedObjectList* parse(TokenList* tokens) override = 0;

protected:
    uint8_t raidLevel;
    uint8_t readPolicy;
    uint8_t writePolicy;
    uint8_t ioPolicy;
    uint8_t cachedBadBbu;
    uint16_t stripSize;
    uint8_t afterLd;
    uint8_t encryption;
    uint8_t powerPolicy;
    CfgSizeList sizes;
    CfgArrayList* arrays; // null until the first drive list
    CfgDriveList hotSpares;
    uint8_t nextListIsHotSpares;
    uint8_t cache;

private:
    int onAfterLd(TokenList* tokens, unsigned char position);
    int onPolicyWord(TokenList* tokens, unsigned char position);
    int onStripSize(TokenList* tokens, unsigned char position);
    int onRaidLevel(TokenList* tokens, unsigned char position);
    int onSize(TokenList* tokens, unsigned char position);
    int onDriveList(TokenList* tokens, unsigned char position);
    int onCache(TokenList* tokens, unsigned char position);

    // The write, read, I/O and bad-BBU caching policy words and the encryption and power-saving
    // words, each with the field it sets.
    const SettingWord policyWords[16];
};

#endif
