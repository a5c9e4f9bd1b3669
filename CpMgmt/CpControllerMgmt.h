#ifndef NORVCLI_CPMGMT_CPCONTROLLERMGMT_H
#define NORVCLI_CPMGMT_CPCONTROLLERMGMT_H

// The dispatcher: turns the parsed objects of one command line into work on controllers. It
// detects the controllers once per run, numbers them in detection order (a controller that cannot
// be opened keeps its number, so that -aN always names the same controller), builds one command
// context per adapter named (one per controller for -aALL), runs them with the stop rules, answers
// the controller count itself, and releases every controller at the end.

#include "core/List.h"

#include <stdint.h>

class Controller;
class ControllerId;
class ControllerMgmt;
class CpController;
class ParsedObject;
class WalkFailure;

class CpControllerMgmt {
public:
    static CpControllerMgmt* getInstance();
    virtual ~CpControllerMgmt() {}

    // Runs the command line's parsed objects (the list and its objects are taken over): 0, -1,
    // a status handed up by a processor, or the controller count for ADPCOUNT.
    int run(ArrayList<ParsedObject*>* commands);
    // Whether run answers a command of CODE itself instead of handing it to a processor.
    static bool answersItself(uint16_t code);

    void detectControllers(uint16_t commandCode);
    Controller* findOpened(uint8_t adapter, ArrayList<Controller*>* opened) const;
    CpController* getCpController(ParsedObject* command);
    ArrayList<CpController*>* getAllCpControllers(ParsedObject* command);

    // One context per controller, each with its own copy of COMMAND renumbered to the
    // controller's adapter; COMMAND is deleted. Null (with every context made so far deleted)
    // when a context cannot be made.
    static ArrayList<CpController*>* contextsPerController(ParsedObject* command, ArrayList<Controller*>* controllers);
    // Runs the contexts in order, deleting each after it ran (and the list). A failure skips the
    // rest, except for the count commands (whose results are counts) and the reports (which
    // change nothing): those go on. The first failure met is kept in FAILURE (a walk of its own
    // when null), whose last status is put back when it ends; the result is that first failure,
    // else the last result, or RESULT when none ran.
    static int runContexts(ArrayList<CpController*>* contexts, uint16_t commandCode, int result,
                           WalkFailure* failure = nullptr);
    // Releases every controller opened and forgets the detection (a run ends with it; a test that
    // asks for contexts itself ends with it too).
    void releaseControllers();

private:
    CpControllerMgmt();
    ControllerMgmt* managerFor(uint16_t commandCode) const;
    uint8_t nextNumber() const;
    void numberAndKeep(Controller* controller);
    // Opens ID with MANAGER and numbers it: the controller, or null when it could not be opened
    // (its id keeps the number it was given).
    Controller* openAndNumber(ControllerMgmt* manager, ControllerId* id);
    // Says that the controller of ID could not be opened and keeps that as the run's first such
    // failure: the firmware's status when it refused the controller information, else -1.
    void reportUnopened(const ControllerId* id);
    // Whether ADAPTER is the number of a controller that could not be opened.
    bool isUnopened(uint8_t adapter) const;

    ArrayList<ControllerId*>* detected_;
    ArrayList<Controller*>* opened_;
    int unopened_;            // the first failure to open a controller named by the run; 0: none
    uint32_t unopenedStatus_; // the last status that failure left, for the end of the run
};

// Adapter numbers in a parsed object.
const uint8_t kAdapterAll = 252;
const uint8_t kAdapterNone = 255;

#endif
