// The dispatcher's rules for all adapters, the command contexts and the processor registry.
#include "CpMgmt/CommandProcessor.h"
#include "CpMgmt/CpController.h"
#include "CpMgmt/CmdPro/common/WalkFailure.h"
#include "CpMgmt/CpControllerMgmt.h"
#include "controller/Controller.h"
#include "controller/PellanoxIr2.h"
#include "core/TesError.h"
#include "frontend/ParsedObject.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <vector>

namespace {

// Counts TestCommand objects that are still alive. The tests use it to check that the dispatcher
// deletes the original command and every copy it makes.
int gLiveCommands = 0;

class TestCommand : public ParsedObject {
public:
    // Passing clonable false makes clone return null, which tests a context that ends up with no
    // command. Copies take the default, so a copy can always be cloned again.
    TestCommand(uint16_t code, uint8_t adapter, bool clonable = true)
        : ParsedObject(code, adapter), clonable_(clonable) {
        ++gLiveCommands;
    }
    ~TestCommand() override { --gLiveCommands; }
    ParsedObject* clone() const override { return clonable_ ? new TestCommand(getCommandId(), getAdapter()) : nullptr; }

private:
    bool clonable_;
};

struct OpenedControllers {
    // Builds n SAS controllers, and gives each one its own id numbered by its position.
    explicit OpenedControllers(int n) : list(4) {
        for (int i = 0; i < n; ++i) {
            ids.push_back(new LinuxCtrlId(kDriverSas, 5, static_cast<uint32_t>(i)));
            ids.back()->setNumber(static_cast<uint8_t>(i));
            list.add(new KelSasHwrController(ids.back()));
        }
    }
    // The controllers are released before the ids are deleted, because each controller keeps the
    // pointer to its id.
    ~OpenedControllers() {
        for (unsigned char i = 0; i < list.getCount(); ++i)
            list.get(i)->release();
        for (ControllerId* id : ids)
            delete id;
    }
    std::vector<ControllerId*> ids;
    ArrayList<Controller*> list;
};

TEST(Dispatcher, AllAdaptersCloneThePerControllerCommand) {
    // Registration is needed so that each context is made as the SAS kind, type 7.
    registerCpControllerKinds();
    OpenedControllers controllers(3);
    // The counter is reset here so that commands left by earlier tests do not skew it.
    gLiveCommands = 0;
    ArrayList<CpController*>* contexts = CpControllerMgmt::contextsPerController(new TestCommand(27, kAdapterAll),
                                                                                 &controllers.list);
    ASSERT_NE(nullptr, contexts);
    ASSERT_EQ(3, contexts->getCount());
    // The object cloned from is gone; each copy carries its controller's number.
    EXPECT_EQ(3, gLiveCommands);
    for (unsigned char i = 0; i < 3; ++i) {
        CpController* context = contexts->get(i);
        EXPECT_EQ(7, context->getType());
        EXPECT_EQ(controllers.list.get(i), context->getController());
        ASSERT_NE(nullptr, context->getParsedObject());
        EXPECT_EQ(i, context->getParsedObject()->getAdapter());
        EXPECT_EQ(27, context->getParsedObject()->getCommandId());
        delete context;
    }
    delete contexts;
    // The count drops to 0 only after the contexts are deleted, so each context owns its copy of
    // the command.
    EXPECT_EQ(0, gLiveCommands);

    // A command that cannot be copied leaves each context without one.
    contexts = CpControllerMgmt::contextsPerController(new TestCommand(6, 255, false), &controllers.list);
    ASSERT_NE(nullptr, contexts);
    EXPECT_EQ(3, contexts->getCount());
    EXPECT_EQ(nullptr, contexts->get(0)->getParsedObject());
    // A context that has no command refuses to run and returns -1.
    EXPECT_EQ(-1, contexts->get(0)->process());
    EXPECT_EQ(0, gLiveCommands);
    // The result is not checked. runContexts is relied on to free the contexts and the list, as
    // StopRulesAndFirstFailure checks by counting destroyed contexts.
    CpControllerMgmt::runContexts(contexts, 6, 0);
}

// Counts destroyed ScriptedContext objects, so a test can prove that runContexts frees every
// context, including those it never ran.
int gDestroyedContexts = 0;

// Each context leaves the last status 0x100 plus its position, as its last request would.
class ScriptedContext : public CpController {
public:
    // The context has no controller and no command. process is overridden, so it records its tag
    // and returns the scripted result.
    ScriptedContext(int result, bool count, bool report, std::vector<int>* ran, int tag)
        : CpController(nullptr, nullptr), result_(result), count_(count), report_(report), ran_(ran), tag_(tag) {}
    ~ScriptedContext() override { ++gDestroyedContexts; }
    int process() override {
        ran_->push_back(tag_);
        TesError::setLastStatus(0x100 + static_cast<uint32_t>(tag_));
        return result_;
    }
    // Tells the dispatcher that a result is a count, not a failure code. The test clears this flag
    // for contexts listed as failed.
    bool resultIsCount() const override { return count_; }
    bool isReport() const override { return report_; }

private:
    int result_;
    bool count_;
    bool report_;
    std::vector<int>* ran_;
    int tag_;
};

// Code 27 is taken as a change, which stops at its first failure. Codes 26 and 35 are count
// commands, which never stop.
const uint16_t kChanging = 27;
const uint16_t kLdGetNum = 26;
const uint16_t kPdGetNum = 35;

TEST(Dispatcher, StopRulesAndFirstFailure) {
    struct Case {
        uint16_t code;
        bool report;
        std::vector<int> results;
        std::vector<int> ran;
        int result;
        // The context whose last status the run ends with (-1: the status before the run).
        int described;
        // The contexts whose result is a failure, not a count (the count commands only).
        std::vector<size_t> failed = {};
    } cases[] = {
        {kChanging, false, {0, 5, 0}, {0, 1}, 5, 1}, // a change stops at the first failure
        {kChanging, false, {0, 0, 0}, {0, 1, 2}, 0, 2},
        {kChanging, false, {-1}, {0}, -1, 0},
        {kChanging, false, {}, {}, 42, -1}, // nothing ran: the result so far stays
        // A report goes on past failures and ends with the first, described as it was.
        {kChanging, true, {0, 5, 0, 3}, {0, 1, 2, 3}, 5, 1},
        {kChanging, true, {-1, 4}, {0, 1}, -1, 0},
        {kChanging, true, {0, 0}, {0, 1}, 0, 1},
        {kLdGetNum, false, {3, 0, 7}, {0, 1, 2}, 7, 2}, // counts never stop: the last one is the result
        {kPdGetNum, false, {2, 4}, {0, 1}, 4, 1},
        // A count that could not be read does not stop the others, and is the result.
        {kLdGetNum, false, {4, 3}, {0, 1}, 4, 0, {0}},
        {kPdGetNum, false, {0, -1, 5}, {0, 1, 2}, -1, 1, {1}},
        {kLdGetNum, false, {2, 3, 4}, {0, 1, 2}, 3, 1, {1, 2}}, // the first of two
    };
    // Example: for kLdGetNum with results {2,3,4} and contexts 1 and 2 marked failed, all three
    // run. The result is 3, the first failure, and the last status is 0x101.
    for (const Case& c : cases) {
        ArrayList<CpController*>* contexts = new ArrayList<CpController*>(4);
        std::vector<int> ran;
        for (size_t i = 0; i < c.results.size(); ++i) {
            const bool failed = std::find(c.failed.begin(), c.failed.end(), i) != c.failed.end();
            contexts->add(
                new ScriptedContext(c.results[i], c.code != kChanging && !failed, c.report, &ran, static_cast<int>(i)));
        }
        gDestroyedContexts = 0;
        // The status 0x99 is set before the run, so a run where no context runs can be seen to
        // leave it as it was. The 42 passed below is the result so far.
        TesError::setLastStatus(0x99);
        EXPECT_EQ(c.result, CpControllerMgmt::runContexts(contexts, c.code, 42));
        EXPECT_EQ(c.ran, ran);
        // Every context is destroyed, including those that a change never reached after its
        // failure.
        EXPECT_EQ(static_cast<int>(c.results.size()), gDestroyedContexts);
        EXPECT_EQ(c.described < 0 ? 0x99u : 0x100u + static_cast<uint32_t>(c.described), TesError::peekLastStatus());
    }
}

// Across the parsed objects of one run (one per adapter named), the first failure is the result
// however the later objects end, and it is what the last status describes.
TEST(Dispatcher, FirstFailureOfSeveralParsedObjects) {
    struct Object {
        bool report;
        std::vector<int> results;
    };
    struct Case {
        std::vector<Object> objects;
        std::vector<int> ran;
        int result;
        int described;
    } cases[] = {
        {{{false, {7}}, {false, {0}}}, {0, 1}, 7, 0},
        {{{false, {0}}, {false, {3}}, {false, {0}}}, {0, 1, 2}, 3, 1},
        {{{true, {0, 9}}, {false, {0}}}, {0, 1, 2}, 9, 1},
        {{{false, {0}}, {true, {0}}}, {0, 1}, 0, 1},
    };
    for (const Case& c : cases) {
        std::vector<int> ran;
        int tag = 0;
        int result = 0;
        TesError::setLastStatus(0x99);
        {
            // One WalkFailure is shared by all the runContexts calls, and the result is passed
            // from one call into the next. Example: a report with {0,9} runs tags 0 and 1 and
            // fails with 9 at tag 1. The next object still runs tag 2, yet the run ends with 9 and
            // a status of 0x101.
            WalkFailure failure;
            for (const Object& o : c.objects) {
                ArrayList<CpController*>* contexts = new ArrayList<CpController*>(4);
                for (int r : o.results)
                    contexts->add(new ScriptedContext(r, false, o.report, &ran, tag++));
                result = CpControllerMgmt::runContexts(contexts, kChanging, result, &failure);
            }
        }
        // These checks come after the WalkFailure has gone out of scope, so the last status is
        // read as it stands once the WalkFailure is gone.
        EXPECT_EQ(c.result, result);
        EXPECT_EQ(c.ran, ran);
        EXPECT_EQ(0x100u + static_cast<uint32_t>(c.described), TesError::peekLastStatus());
    }
}

TEST(CpControllerFactory, MakesTheKindOfTheControllerType) {
    registerCpControllerKinds();
    // Registering the kinds a second time must still leave the factory making one context of the
    // right kind for each controller.
    registerCpControllerKinds();
    LinuxCtrlId id(kDriverSas, 5, 0);
    KelSasHwrController sas(&id);
    PxIr2CtrlId cardId(1);
    PxIr2Controller card(&cardId);
    CpControllerFactory* factory = CpControllerFactory::getInstance();
    CpController* a = factory->createCpController(&sas, nullptr);
    CpController* b = factory->createCpController(&card, nullptr);
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(7, a->getType());
    EXPECT_EQ(14, b->getType());
    // A new SAS context already reports that it is done.
    EXPECT_TRUE(a->isDone());
    delete a;
    delete b;
    // A null controller gives no context.
    EXPECT_EQ(nullptr, factory->createCpController(nullptr, nullptr));
}

// Registry fixtures on codes no command uses.
int gProcessed = 0;

class EchoCp : public CommandProcessor {
public:
    // Returns 11 when the context has a controller, and the command id otherwise, so the result
    // shows which path ran. gProcessed counts the calls.
    int process(CpController* context, ParsedObject* command) override {
        ++gProcessed;
        return context->getController() ? 11 : command->getCommandId();
    }
};

// refuseKey refuses every key, and acceptKeyZero accepts key 0 only. Together they test creators
// for one code that are tried in order.
CommandProcessor* refuseKey(unsigned short) { return nullptr; }
CommandProcessor* acceptKeyZero(unsigned short key) { return key == 0 ? new EchoCp() : nullptr; }

TEST(CpFactory, FirstCreatorThatAcceptsWins) {
    CpFactory* registry = CpFactory::getInstance();
    registry->registerCreator(200, makeFunctor(&refuseKey));
    registry->registerCreator(200, makeFunctor(&acceptKeyZero));
    TestCommand command(200, 0);
    // The creator that refuses comes first, so a processor is made only because the second creator
    // is also tried.
    CommandProcessor* p = registry->createProcessor(nullptr, &command);
    ASSERT_NE(nullptr, p);
    delete p;
    TestCommand unknown(201, 0);
    EXPECT_EQ(nullptr, registry->createProcessor(nullptr, &unknown));

    testing::internal::CaptureStdout();
    // Each code holds 4 creators, so the fifth registration on code 202 is refused and the message
    // is printed once.
    for (int i = 0; i < 5; ++i)
        registry->registerCreator(202, makeFunctor(&refuseKey));
    EXPECT_EQ("Count 4 exceeded for token id 202\n", testing::internal::GetCapturedStdout());
}

TEST(CpController, BareContextRefusesCommandsThatNeedAController) {
    CpFactory::getInstance()->registerCreator(203, makeFunctor(&acceptKeyZero));
    gProcessed = 0;
    CpController bare(nullptr, new TestCommand(203, 255));
    // The context refuses before any processor is made, so gProcessed stays 0.
    EXPECT_EQ(-1, bare.process());
    EXPECT_EQ(0, gProcessed);
    EXPECT_EQ(nullptr, bare.getController());
    // Codes 1 and 4 may run without a controller, while 6 and 126 may not.
    EXPECT_TRUE(CpController::needsNoController(1));
    EXPECT_TRUE(CpController::needsNoController(4));
    EXPECT_FALSE(CpController::needsNoController(6));
    EXPECT_FALSE(CpController::needsNoController(126));
}

TEST(CpController, CommandWithoutProcessorIsUnsupported) {
    LinuxCtrlId id(kDriverSas, 5, 0);
    KelSasHwrController sas(&id);
    // The NVRAM command skips the controller's preparation and has no processor of its own.
    KelSasHwrCpController context(&sas, new TestCommand(25, 0));
    testing::internal::CaptureStdout();
    EXPECT_EQ(-1, context.process());
    EXPECT_EQ("Un-supported command\n", testing::internal::GetCapturedStdout());
    EXPECT_TRUE(context.isDone());
}

TEST(CpHelpers, HexTextAndEnclosureIds) {
    // parseHex64 skips leading spaces and an optional "0x", and stops at the first character that
    // is not hex. "0x" alone gives 0. With 17 digits the first digit is shifted out and the last
    // 16 are kept.
    EXPECT_EQ(31u, parseHex64("  0x1f"));
    EXPECT_EQ(31u, parseHex64("1Fz"));
    EXPECT_EQ(0u, parseHex64("0x"));
    EXPECT_EQ(0x5000ABCDA1B2C3D4ull, parseHex64("5000ABCDA1B2C3D4"));
    EXPECT_EQ(0x000ABCDA1B2C3D45ull, parseHex64("5000ABCDA1B2C3D45"));
    char line[] = "KEY=1 # comment";
    // The text is cut at the '#', and the space before it stays. Text with no '#' is left as it
    // is.
    cutAtHash(line);
    EXPECT_STREQ("KEY=1 ", line);
    char plain[] = "KEY=2";
    cutAtHash(plain);
    EXPECT_STREQ("KEY=2", plain);
    // 0xFFFF is shown as "N/A", and any other id is shown in decimal.
    EXPECT_STREQ("N/A", formatEnclosureId(0xFFFF));
    EXPECT_STREQ("252", formatEnclosureId(252));
    EXPECT_STREQ("0", formatEnclosureId(0));
}

} // namespace
