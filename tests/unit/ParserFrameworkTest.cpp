// The parser base, the shared option parsing and the parser factory, driven by real token lists.

#include <gtest/gtest.h>

#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "CmdLineScan.h"
#include "ParserFactory.h"
#include "ParserUtil.h"
#include "frontend/ParsedObjectsAdapter.h"
#include "parsers/adapter/AdapterParsers.h"
#include "parsers/adapter/AppVersionParser.h"
#include "parsers/ld/CfgAddParsers.h"
#include "parsers/ld/SelectorParsers.h"
#include "parsers/pd/PdInfoParsers.h"

namespace {

// Minimal concrete ParsedObject that holds only the command id and adapter passed to the base, so
// ProbeParser has something to build for each adapter.
class ProbeParsedObject : public ParsedObject {
public:
    ProbeParsedObject(uint16_t commandId, uint8_t adapter) : ParsedObject(commandId, adapter) {}
    // The copy is built from the getters, so a clone keeps the same command id and adapter; the
    // caller owns the new object.
    ParsedObject* clone() const override { return new ProbeParsedObject(getCommandId(), getAdapter()); }
};

// A logical-drive command parser with nothing of its own.
class ProbeParser : public LdObjectsParser {
public:
    // The constructor adds no handlers, so only those the LdObjectsParser base registers act on
    // the tokens. The empty four-slot list gives checkSyntaxTemplate a template to check against.
    explicit ProbeParser(uint16_t code) : LdObjectsParser(code) { syntaxTemplate = new TokenList(4); }

    // The steps run in order: check, dispatch (which fills the adapter and drive lists), then
    // build one object per adapter. The build step runs only after dispatch has filled those
    // lists.
    ParsedObjectList* parse(TokenList* tokens) override {
        checkSyntaxTemplate(syntaxTemplate, tokens);
        // A -1 from dispatch means a handler refused its input and printed why; returning null
        // tells the caller that the parse failed and that no objects exist to free.
        if (dispatchTokens(tokens) == -1)
            return 0;
        // The lambda captures this, so every object gets this parser's command code and only the
        // adapter differs; BuildsOneParsedObjectPerAdapterInListOrder shows the objects follow the
        // typed adapter order.
        return buildPerAdapter(
            [this](uint8_t adapter) -> ParsedObject* { return new ProbeParsedObject(getCommandCode(), adapter); });
    }

    // Has the creator shape the factory stores: it takes the command code and returns a new parser
    // that the caller owns.
    static Parser* create(unsigned short code) { return new ProbeParser(code); }
};

// Holds what one dispatch left behind, copied out so the token list and parser can be freed before
// the checks run.
struct Parsed {
    int result; // of dispatchTokens
    // Filled even when the dispatch fails, so a partly read list such as {1} from "-a 1 300" can
    // be checked.
    std::vector<int> adapters;
    std::vector<int> drives;
    std::string out; // what the handlers printed
};

// Scans and checks LINE, then lets a ProbeParser for its command dispatch the tokens.
Parsed parseLine(const char* line) {
    // The scanner's own output is captured and thrown away, so out holds only what the handlers
    // print.
    testing::internal::CaptureStdout();
    TokenList* tokens = tokenizeCommandLine(line);
    testing::internal::GetCapturedStdout();
    Parsed parsed;
    // A null token list means the grammar refused the line; the failure is recorded and the empty
    // Parsed is returned without dispatching.
    if (tokens == nullptr) {
        ADD_FAILURE() << "grammar refused " << line;
        return parsed;
    }
    // Token 0 is the command word, so the probe is built for that command's own code, just as the
    // factory would build it.
    ProbeParser parser(tokens->get(0)->getId());
    testing::internal::CaptureStdout();
    // Only dispatchTokens runs, not parse, so the selections are visible even when a handler fails
    // and no objects are built.
    parsed.result = parser.dispatchTokens(tokens);
    parsed.out = testing::internal::GetCapturedStdout();
    // The indices are narrowed to unsigned char because the list's get takes a byte index.
    for (unsigned int i = 0; i < parser.getAdapters().getCount(); ++i)
        parsed.adapters.push_back(parser.getAdapters().get(static_cast<unsigned char>(i)));
    for (unsigned int i = 0; i < parser.getLogicalDrives().getCount(); ++i)
        parsed.drives.push_back(parser.getLogicalDrives().get(static_cast<unsigned char>(i)));
    // The parser's lists are read before the tokens are freed; the parser itself is destroyed when
    // the function returns.
    deleteTokenList(tokens);
    return parsed;
}

struct SelectionCase {
    const char* line;
    int result;
    std::vector<int> adapters;
    std::vector<int> drives;
    const char* out;
};

// Each row gives the dispatch result, the adapters and drives kept, and the printed text. For
// example, "-a 2 1" keeps {2, 1} in typed order, "-aALL" stores 252 and "-Lall" stores 64, 250
// passes and 251 fails, "-L 3 3" keeps the duplicate, and "-a 1 300" keeps the 1 read before the
// failure.
const SelectionCase kSelections[] = {
    {"-LDInfo -L0 -a 0 0 ", 0, {0}, {0}, ""},
    {"-LDInfo -L0 -a 2 1 ", 0, {2, 1}, {0}, ""},
    {"-LDInfo -L0 -a250 ", 0, {250}, {0}, ""},
    {"-LDInfo -Lall -aALL ", 0, {252}, {64}, ""},
    {"-LDInfo -L 3 3 -a0 ", 0, {0}, {3, 3}, ""},
    {"-LDInfo -L63 -a0 ", 0, {0}, {63}, ""},
    {"-LDInfo -L0 -a251 ", -1, {}, {0}, "Invalid Adapter number.\n"},
    // Numbers beyond the range are refused, never cut to their low bits.
    {"-LDInfo -L0 -a256 ", -1, {}, {0}, "Invalid Adapter number.\n"},
    {"-LDInfo -L0 -a 1 300 ", -1, {1}, {0}, "Invalid Adapter number.\n"},
    {"-LDInfo -L64 -a0 ", -1, {}, {}, "Invalid value 64 provided! Valid values are 0 ~ 63.\n"},
    {"-LDInfo -L320 -a0 ", -1, {}, {}, "Invalid value 320 provided! Valid values are 0 ~ 63.\n"},
    {"-LDInfo -L 1 320 -a0 ", -1, {}, {1}, "Invalid value 320 provided! Valid values are 0 ~ 63.\n"},
    // A failing handler ends the walk: the unclaimed word after it is not reported.
    {"-LDInfo -L0 -a300 -Append ", -1, {}, {0}, "Invalid Adapter number.\n"},
    // An unclaimed word is reported and the parse goes on.
    {"-LDInfo -L0 -a0 -Append ", 0, {0}, {0}, "Unexpected parameter Append given in the command line.\n"},
    {"-LDGetProp -Name -L0 -a0 ", 0, {0}, {0}, "Unexpected parameter Name given in the command line.\n"},
    {"-AdpSetProp -RebuildRate 30 -a0 ",
     0,
     {0},
     {},
     "Unexpected parameter RebuildRate given in the command line.\n"
     "Unexpected parameter 30 given in the command line.\n"},
};

TEST(ParserFrameworkTest, SelectsAdaptersAndLogicalDrives) {
    // SCOPED_TRACE puts the line into any failure message, so the failing row can be identified.
    for (const SelectionCase& c : kSelections) {
        SCOPED_TRACE(c.line);
        const Parsed parsed = parseLine(c.line);
        EXPECT_EQ(parsed.result, c.result);
        EXPECT_EQ(parsed.adapters, c.adapters);
        EXPECT_EQ(parsed.drives, c.drives);
        EXPECT_EQ(parsed.out, c.out);
    }
}

// The scanner's token list fills before a -L list can; a list of tokens made by hand with more
// room shows that a full -L list refuses the next number instead of wrapping its byte count.
TEST(ParserFrameworkTest, AFullLogicalDriveListRefusesTheNextNumber) {
    // With 252 numbers the list fills exactly and dispatch succeeds; with 253 the extra number is
    // refused with -1, and the count stays at 252 rather than wrapping to a small byte value.
    for (const unsigned int numbers : {252u, 253u}) {
        SCOPED_TRACE(numbers);
        // Room for 255 tokens fits the command word, -L and up to 253 numbers (2 + 253).
        TokenList* tokens = new TokenList(255);
        tokens->add(new Token(TOKEN_LDINFO, new TokenValueStr("LDInfo")));
        tokens->add(new Token(TOKEN_LOGICAL_DRIVE, new TokenValueStr("L")));
        for (unsigned int i = 0; i < numbers; ++i)
            ASSERT_TRUE(tokens->add(new Token(TOKEN_NUMBER, new TokenValueInt(5))));
        ProbeParser parser(TOKEN_LDINFO);
        EXPECT_EQ(parser.dispatchTokens(tokens), numbers == 252u ? 0 : -1);
        EXPECT_EQ(parser.getLogicalDrives().getCount(), 252);
        deleteTokenList(tokens);
    }
}

TEST(ParserFrameworkTest, BuildsOneParsedObjectPerAdapterInListOrder) {
    testing::internal::CaptureStdout();
    // The adapters are typed out of order (2 0 1) to show that the objects keep the typed order
    // instead of sorting it.
    TokenList* tokens = tokenizeCommandLine("-LDInfo -L0 -a 2 0 1 ");
    testing::internal::GetCapturedStdout();
    ASSERT_NE(tokens, nullptr);
    ProbeParser parser(TOKEN_LDINFO);
    ParsedObjectList* objects = parser.parse(tokens);
    ASSERT_NE(objects, nullptr);
    ASSERT_EQ(objects->getCount(), 3);
    const uint8_t expected[] = {2, 0, 1};
    for (unsigned int i = 0; i < 3; ++i) {
        EXPECT_EQ(objects->get(static_cast<unsigned char>(i))->getAdapter(), expected[i]);
        EXPECT_EQ(objects->get(static_cast<unsigned char>(i))->getCommandId(), TOKEN_LDINFO);
    }
    // Every token, the command word included, must be marked consumed; an unconsumed token would
    // be reported as an unexpected parameter.
    for (unsigned int i = 0; i < tokens->getCount(); ++i)
        EXPECT_EQ(tokens->get(static_cast<unsigned char>(i))->getConsumed(), 1);
    // The object list and the token list are freed separately because parse returns objects the
    // caller owns.
    deleteParsedObjects(objects);
    deleteTokenList(tokens);
}

// Registers a second TOKEN_ADAPTER handler on top of the one the base already holds, to show which
// of the two dispatch calls.
class ShadowingParser : public ProbeParser {
public:
    ShadowingParser() : ProbeParser(TOKEN_LDINFO) {
        // Runs after the base constructors have registered their handlers, so this one is the
        // newest for the adapter code.
        addHandler(TOKEN_ADAPTER, makeParserHandlerFunctor(*this, &ShadowingParser::onAdapter));
    }
    int calls = 0;

private:
    // Consumes only the -a token itself and records nothing, so the number after it stays
    // unclaimed and goes to the default handler.
    int onAdapter(TokenList* tokens, unsigned char position) {
        ++calls;
        tokens->get(position)->setConsumed(1);
        return 0;
    }
};

TEST(ParserFrameworkTest, NewestHandlerForACodeWinsAndTheTableHoldsForty) {
    testing::internal::CaptureStdout();
    TokenList* tokens = tokenizeCommandLine("-LDInfo -L0 -a7 ");
    testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    ASSERT_NE(tokens, nullptr);
    ShadowingParser parser;
    EXPECT_EQ(parser.dispatchTokens(tokens), 0);
    EXPECT_EQ(parser.calls, 1);
    // A count of 0 shows that the base's adapter handler never ran.
    EXPECT_EQ(parser.getAdapters().getCount(), 0);
    // The number after -a was left to the default handler.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Unexpected parameter 7 given in the command line.\n");
    deleteTokenList(tokens);

    // The base registered 5 handlers of the 40, and the shadowing parser one more.
    int added = 0;
    // Fills the table with a repeated code until addHandler refuses. Each registration takes a
    // slot even when the code repeats, so 40 − 6 = 34 more fit.
    while (parser.addHandler(1000, makeParserHandlerFunctor(&onUnexpectedParameter)))
        ++added;
    EXPECT_EQ(added, Parser::MAX_HANDLERS - 6);
    // Once the table is full, a new code is refused as well.
    EXPECT_FALSE(parser.addHandler(1001, makeParserHandlerFunctor(&onUnexpectedParameter)));
}

struct EnclSlotCase {
    const char* text;
    bool parsed;
    std::vector<std::pair<int, int>> ids;
};

// Element separators are commas or blanks, and empty elements are skipped. Text after the slot is
// ignored: "1:2:3" gives (1, 2) and "?7" reads as "?". An empty enclosure gives 0xFFFF and "?"
// gives 0xCCCC, so 65535 and 52428 typed as enclosures are refused. A bad element anywhere refuses
// the whole list, even after valid ones.
const EnclSlotCase kEnclSlotLists[] = {
    {"252:3,252:4", true, {{252, 3}, {252, 4}}},
    {":5", true, {{0xFFFF, 5}}},
    {"?:2", true, {{0xCCCC, 2}}},
    {"?7:2", true, {{0xCCCC, 2}}},
    {"1:2:3", true, {{1, 2}}},
    {" 1:2  3:4,,5:6", true, {{1, 2}, {3, 4}, {5, 6}}},
    {"65534:255", true, {{65534, 255}}},
    {"252 :3", false, {}},
    {"252", false, {}},
    // Out of range or colliding with a placeholder: refused, not cut or aliased.
    {"252:300", false, {}},
    {"252:256", false, {}},
    {"65536:1", false, {}},
    {"65535:1", false, {}},
    {"52428:1", false, {}},
    {"1:2,99999999999999999999:3", false, {}},
};

TEST(ParserUtilTest, ParsesEnclosureSlotLists) {
    for (const EnclSlotCase& c : kEnclSlotLists) {
        SCOPED_TRACE(c.text);
        EnclSlotList* list = ParserUtil::parseEnclSlotList(c.text);
        // Asserting on the null result first means a wrongly refused list stops the check before
        // the null is read; refused rows then skip to the next case.
        ASSERT_EQ(list != nullptr, c.parsed);
        if (list == nullptr)
            continue;
        std::vector<std::pair<int, int>> ids;
        for (unsigned int i = 0; i < list->getCount(); ++i) {
            const EnclSlotId* id = list->get(static_cast<unsigned char>(i));
            ids.push_back({id->getEnclosureId(), id->getSlot()});
        }
        EXPECT_EQ(ids, c.ids);
        ParserUtil::deleteEnclSlotList(list);
    }
    // A null text gives a null list rather than an empty one.
    EXPECT_EQ(ParserUtil::parseEnclSlotList(nullptr), nullptr);
}

TEST(ParserUtilTest, FileOptionStoresTheNameOfTheLastDashF) {
    testing::internal::CaptureStdout();
    TokenList* tokens = tokenizeCommandLine("-AdpFwFlash -f fw-a.rom -a0 ");
    testing::internal::GetCapturedStdout();
    ASSERT_NE(tokens, nullptr);
    string name;
    // Index 0 holds the command word, not the file option, so the call fails there and touches
    // nothing.
    EXPECT_EQ(ParserUtil::takeFileName(tokens, 0, &name), -1);
    EXPECT_EQ(ParserUtil::takeFileName(tokens, 1, &name), 0);
    EXPECT_STREQ(name.c_str(), "fw-a.rom");
    // Both the -f token and the name after it are marked consumed, while the -a after them stays
    // unconsumed for its own handler.
    EXPECT_EQ(tokens->get(1)->getConsumed(), 1);
    EXPECT_EQ(tokens->get(2)->getConsumed(), 1);
    EXPECT_EQ(tokens->get(3)->getConsumed(), 0);
    deleteTokenList(tokens);
}

TEST(ParserUtilTest, TakeNumberRefusesWhatLiesOutsideItsRange) {
    testing::internal::CaptureStdout();
    TokenList* tokens = tokenizeCommandLine("-AdpDiag 300 -a0 ");
    testing::internal::GetCapturedStdout();
    ASSERT_NE(tokens, nullptr);
    int32_t value = -5;
    // 300 is outside 0 ~ 255, so the call fails and leaves both the output value and the token's
    // consumed mark unchanged.
    EXPECT_EQ(ParserUtil::takeNumber(tokens, 1, 0, 255, &value), -1);
    EXPECT_EQ(value, -5);
    EXPECT_EQ(tokens->get(1)->getConsumed(), 0);
    // Index 2 holds a token that is not a number, which fails the call in the same way as a number
    // out of range.
    EXPECT_EQ(ParserUtil::takeNumber(tokens, 2, 0, 1000, &value), -1); // not a number
    EXPECT_EQ(ParserUtil::takeNumber(tokens, 9, 0, 1000, &value), -1); // past the end
    // Both bounds are inclusive: 300 within 0 ~ 300 is accepted, stored, and its token marked
    // consumed.
    EXPECT_EQ(ParserUtil::takeNumber(tokens, 1, 0, 300, &value), 0);
    EXPECT_EQ(value, 300);
    EXPECT_EQ(tokens->get(1)->getConsumed(), 1);
    deleteTokenList(tokens);
}

// A parser class as the registrations see it.
class RegisteredProbe {
public:
    // Records the code it was called with, so the test can check which code the factory passed to
    // the creator.
    static Parser* create(unsigned short code) {
        lastCode = code;
        return new ProbeParser(code);
    }
    // Returns a new list of the codes this class serves. 300 is included so that registration
    // meets a code above the factory's limit and prints the refusal.
    static ArrayList<unsigned short>* commandIds() {
        ArrayList<unsigned short>* codes = new ArrayList<unsigned short>(4);
        codes->add(250);
        codes->add(251);
        codes->add(300);
        return codes;
    }
    static unsigned short lastCode;
};
unsigned short RegisteredProbe::lastCode = 0;

// The factory is a process-wide singleton, so the first check only holds if nothing earlier in the
// process registered code 250.
TEST(ParserFactoryTest, RegistrationEntersTheCreatorUnderEachCode) {
    ParserFactory* factory = ParserFactory::getInstance();
    EXPECT_EQ(factory->create(250), nullptr);
    testing::internal::CaptureStdout();
    { ParserFactoryRegistration<RegisteredProbe> registration; }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Invalid tokenId 300 - max allowed is 255\n");
    for (unsigned short code : {250, 251}) {
        Parser* parser = factory->create(code);
        ASSERT_NE(parser, nullptr);
        // The creator learns which of its commands it is parsing.
        EXPECT_EQ(RegisteredProbe::lastCode, code);
        EXPECT_EQ(parser->getCommandCode(), code);
        delete parser;
    }
    EXPECT_EQ(factory->create(300), nullptr);
    // 254 and 255 lie within the factory's limit but were never registered, so they still find no
    // creator.
    EXPECT_EQ(factory->create(255), nullptr);
    EXPECT_EQ(factory->create(254), nullptr);
}

// A creator that returns null, so a null result from create(253) proves the replacement took
// effect.
Parser* createOther(unsigned short) { return nullptr; }

TEST(ParserFactoryTest, LaterRegistrationForACodeReplacesTheEarlier) {
    ParserFactory* factory = ParserFactory::getInstance();
    factory->registerCreator(253, makeFunctor(&RegisteredProbe::create));
    factory->registerCreator(253, makeFunctor(&createOther));
    EXPECT_EQ(factory->create(253), nullptr);
    // Registering the working creator again shows a later entry replaces a null one too, and
    // leaves 253 usable for later lookups in the process.
    factory->registerCreator(253, makeFunctor(&RegisteredProbe::create));
    Parser* parser = factory->create(253);
    EXPECT_NE(parser, nullptr);
    delete parser;
}

// Every command word a parser class serves finds that class, whichever of its words was typed;
// the words that no class serves find none.
TEST(ParserFactoryTest, CommandWordsFindTheClassThatServesThem) {
    // Several codes map to the same class, for example 39, 42, 43 and 45 all map to PdOnLnParser,
    // so each code is looked up on its own.
    const struct {
        unsigned short code;
        std::type_index parser;
    } served[] = {
        {127, typeid(LdBbtEntriesParser)},  {5, typeid(AdpAllInfoParser)},
        {8, typeid(AdpFacDefSetParser)},    {49, typeid(CfgAddParser)},
        {51, typeid(CfgDsplyParser)},       {131, typeid(CfgDsplyParser)},
        {55, typeid(CfgClrParser)},         {37, typeid(PdInfoParser)},
        {39, typeid(PdOnLnParser)},         {42, typeid(PdOnLnParser)},
        {43, typeid(PdOnLnParser)},         {45, typeid(PdOnLnParser)},
        {38, typeid(PdOffLnParser)},        {66, typeid(PdMakeGoodParser)},
        {36, typeid(PdListParser)},         {94, typeid(PdListParser)},
        {57, typeid(LdDelParser)},          {112, typeid(LdDelParser)},
        {56, typeid(FreeSpaceInfoParser)},  {50, typeid(CfgSpanAddParser)},
        {31, typeid(LdPdInfoParser)},       {27, typeid(LdInfoParser)},
        {95, typeid(LdInfoParser)},         {26, typeid(ObjNumberParser)},
        {35, typeid(ObjNumberParser)},      {1, typeid(AppVersionParser)},
        {2, typeid(AppVersionParser)},      {3, typeid(AppVersionParser)},
        {4, typeid(AppVersionParser)},      {52, typeid(CfgSaveRestoreParser)},
        {53, typeid(CfgSaveRestoreParser)}, {44, typeid(PdReplaceMissingParser)},
        {67, typeid(AdpShutDownParser)},    {140, typeid(AdpRestartParser)},
        {9, typeid(AdpCacheFlushParser)},   {6, typeid(AdpCountParser)},
        {63, typeid(EncInfoParser)},        {113, typeid(EncInfoParser)},
        {92, typeid(LdMakeSecureParser)},   {126, typeid(CliVersionParser)},
        {120, typeid(AdpGetPciInfoParser)}, {105, typeid(AdpAllInOneLogParser)},
        {99, typeid(LdBBMClearParser)},     {106, typeid(LdExpansionInfoParser)},
        {10, typeid(ShowSummaryParser)},    {139, typeid(AdpDowngradeParser)},
    };
    ParserFactory* factory = ParserFactory::getInstance();
    for (const auto& row : served) {
        SCOPED_TRACE(row.code);
        Parser* parser = factory->create(row.code);
        ASSERT_NE(parser, nullptr);
        // Parser is polymorphic, so typeid of the dereferenced pointer gives the concrete class
        // the factory built.
        EXPECT_EQ(std::type_index(typeid(*parser)), row.parser);
        delete parser;
    }
    // These codes have no creator registered, so create returns null for each.
    for (unsigned short code : {17, 19, 23, 25, 58,  61,  68,  69,  70,  71,  72,  74,  78,  83, 84,
                                85, 96, 97, 98, 100, 101, 102, 103, 109, 128, 129, 132, 133, 125}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(factory->create(code), nullptr);
    }
}

} // namespace
