// The parser registrations, one per parser class, in registration order. Each command
// family adds its classes' rows here (or in its own file); the codes come from each class's commandIds().

#include "ParserFactory.h"
#include "frontend/ParsedObjectsAdapter.h"
#include "frontend/TokenCodes.h"
#include "parsers/pd/PdInfoParsers.h"
#include "parsers/ld/CfgAddParsers.h"
#include "parsers/ld/SelectorParsers.h"

// Each object's constructor runs during static initialisation, before main, in the order of these
// rows within this file. It hands the class's commandIds() and create to the factory, and the
// object is never used after that.
static ParserFactoryRegistration<PdInfoParser> pdInfoParserRegistration;
static ParserFactoryRegistration<PdOnLnParser> pdOnLnParserRegistration;
static ParserFactoryRegistration<PdOffLnParser> pdOffLnParserRegistration;
static ParserFactoryRegistration<PdMakeGoodParser> pdMakeGoodParserRegistration;
static ParserFactoryRegistration<PdListParser> pdListParserRegistration;
static ParserFactoryRegistration<PdReplaceMissingParser> pdReplaceMissingParserRegistration;
static ParserFactoryRegistration<LdBbtEntriesParser> ldBbtEntriesParserRegistration;
static ParserFactoryRegistration<CfgAddParser> cfgAddParserRegistration;
static ParserFactoryRegistration<CfgDsplyParser> cfgDsplyParserRegistration;
static ParserFactoryRegistration<CfgClrParser> cfgClrParserRegistration;
static ParserFactoryRegistration<LdDelParser> ldDelParserRegistration;
static ParserFactoryRegistration<FreeSpaceInfoParser> freeSpaceInfoParserRegistration;
static ParserFactoryRegistration<CfgSpanAddParser> cfgSpanAddParserRegistration;
static ParserFactoryRegistration<LdPdInfoParser> ldPdInfoParserRegistration;
static ParserFactoryRegistration<LdInfoParser> ldInfoParserRegistration;
static ParserFactoryRegistration<CfgSaveRestoreParser> cfgSaveRestoreParserRegistration;
static ParserFactoryRegistration<LdMakeSecureParser> ldMakeSecureParserRegistration;
static ParserFactoryRegistration<LdBBMClearParser> ldBBMClearParserRegistration;
// A parser class without a row here is never registered, so the factory's create returns null for
// its codes. The factory header says a later creator replaces an earlier one, so a code listed by
// two classes goes to the one further down.
static ParserFactoryRegistration<LdExpansionInfoParser> ldExpansionInfoParserRegistration;
