// The parser registrations, one per parser class, in registration order. Each command parser's
// issue adds its class's row here; the codes it serves come from its own commandIds().

#include "ParserFactory.h"

#include "frontend/ParsedObjectsAdapter.h"
#include "frontend/TokenCodes.h"
#include "parsers/adapter/AdpCountParser.h"
#include "parsers/adapter/ReportParsers.h"
#include "parsers/pd/PdInfoParsers.h"

typedef PlainReportParser<ObjNumberParsedObject, TOKEN_LDNUMBER, TOKEN_PDNUMBER> ObjNumberParser;
typedef PlainReportParser<EncInfoParsedObject, TOKEN_ENCINFO, TOKEN_ENCSTATUS> EncInfoParser;

static ParserFactoryRegistration<PdInfoParser> pdInfoParserRegistration;
static ParserFactoryRegistration<PdOnLnParser> pdOnLnParserRegistration;
static ParserFactoryRegistration<PdOffLnParser> pdOffLnParserRegistration;
static ParserFactoryRegistration<PdMakeGoodParser> pdMakeGoodParserRegistration;
static ParserFactoryRegistration<PdListParser> pdListParserRegistration;
static ParserFactoryRegistration<ObjNumberParser> objNumberParserRegistration;
static ParserFactoryRegistration<PdReplaceMissingParser> pdReplaceMissingParserRegistration;
static ParserFactoryRegistration<AdpCountParser> adpCountParserRegistration;
static ParserFactoryRegistration<EncInfoParser> encInfoParserRegistration;
static ParserFactoryRegistration<CliVersionParser> cliVersionParserRegistration;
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
