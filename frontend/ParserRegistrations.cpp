// The parser registrations, one per parser class, in registration order. Each command parser's
// issue adds its class's row here; the codes it serves come from its own commandIds().

#include "ParserFactory.h"
#include "parsers/ld/SelectorParsers.h"

static ParserFactoryRegistration<LdBbtEntriesParser> ldBbtEntriesParserRegistration;
static ParserFactoryRegistration<CfgDsplyParser> cfgDsplyParserRegistration;
static ParserFactoryRegistration<CfgClrParser> cfgClrParserRegistration;
static ParserFactoryRegistration<LdDelParser> ldDelParserRegistration;
static ParserFactoryRegistration<FreeSpaceInfoParser> freeSpaceInfoParserRegistration;
static ParserFactoryRegistration<LdPdInfoParser> ldPdInfoParserRegistration;
static ParserFactoryRegistration<LdInfoParser> ldInfoParserRegistration;
static ParserFactoryRegistration<CfgSaveRestoreParser> cfgSaveRestoreParserRegistration;
static ParserFactoryRegistration<LdMakeSecureParser> ldMakeSecureParserRegistration;
static ParserFactoryRegistration<LdBBMClearParser> ldBBMClearParserRegistration;
static ParserFactoryRegistration<LdExpansionInfoParser> ldExpansionInfoParserRegistration;
