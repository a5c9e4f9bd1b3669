#ifndef NORVCLI_CPMGMT_COMMANDPROCESSOR_H
#define NORVCLI_CPMGMT_COMMANDPROCESSOR_H

// Every command is carried out by a command processor. A processor class X makes itself known
// with one namespace-scope registration object in its own source file:
//
//     CpRegistration<AdpAllInfoCp> gAdpAllInfoCpRegistration;
//
// which enters X::create (static CommandProcessor* create(unsigned short key)) in the registry
// under every code of X::commandIds() (static ArrayList<unsigned short>* commandIds(), a new list
// the registration deletes). The command context asks the registry for a processor by the parsed
// object's command code; nothing else names a processor class.

#include "core/Functor.h"
#include "core/List.h"
#include "core/TextFormat.h" // parseHex64, which the parsers share

#include <stdint.h>

class CpController;
class ParsedObject;

class CommandProcessor {
public:
    // 0 on success, -1 on failure (after printing its own message), or a firmware or driver
    // status handed up unchanged. CONTEXT and COMMAND stay the caller's.
    virtual int process(CpController* context, ParsedObject* command) = 0;
    virtual bool isDone() { return true; }
    // True when the result of the last process was a count read, which is no failure whatever
    // its value; only the count commands answer with counts.
    virtual bool resultIsCount() const { return false; }
    // True when COMMAND only reads and prints what it read (a processor whose sub-commands differ
    // answers by COMMAND's): a failure on one controller changes nothing the others would do, so
    // an all-adapters run reports them all and ends with the first failure.
    virtual bool isReport(const ParsedObject& /*command*/) const { return false; }
    virtual ~CommandProcessor() {}
};

typedef CBFunctor1wRet<unsigned short, CommandProcessor*> CpCreator;

// Command code -> the creators of the processor classes that serve it.
class CpFactory {
public:
    static const int kCodes = 255;
    static const int kCreatorsPerCode = 4;

    static CpFactory* getInstance();

    // Appends CREATOR to CODE's entry; a fifth creator is refused with a start-up line.
    void registerCreator(uint16_t code, const CpCreator& creator);
    // Appends CREATE to the entry of every code of CODES, and deletes CODES (null registers nothing).
    void registerCreators(ArrayList<unsigned short>* codes, CommandProcessor* (*create)(unsigned short));
    // The first processor that a creator of the command's code makes with key 0; null when none.
    CommandProcessor* createProcessor(CpController* context, ParsedObject* command);

private:
    CpFactory() : entries_() {}
    struct Entry {
        uint8_t count;
        CpCreator creators[kCreatorsPerCode];
    };
    Entry entries_[kCodes];
};

template <class X>
class CpRegistration {
public:
    // Thin on purpose: there is one of these per processor class, and under an instruction-set
    // emulator every start of the tool translates each one's code before main runs.
    CpRegistration() {
        if (CpFactory* factory = CpFactory::getInstance())
            factory->registerCreators(X::commandIds(), &X::create);
    }
};

// Helpers the processors share.

// Ends a line at its first '#'.
void cutAtHash(char* text);
// "N/A" for 0xFFFF, else the decimal value; one static buffer, valid until the next call.
const char* formatEnclosureId(uint16_t enclosureId);
// Stores the process-wide last status (the driver transport and the RAID model record here).
void recordLastStatus(uint32_t value);

#endif
