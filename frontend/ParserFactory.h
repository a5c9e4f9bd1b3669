#ifndef NORVCLI_FRONTEND_PARSERFACTORY_H
#define NORVCLI_FRONTEND_PARSERFACTORY_H

// Maps a command code to the creator of the parser class that handles the command. Filled by
// the parser registrations before main runs; nobody else names a concrete parser class.

#include <stdint.h>

#include "Functor.h"
#include "List.h"
#include "Parser.h"

typedef CBFunctor1wRet<unsigned short, Parser*> ParserCreatorFunctor;

class ParserFactory {
public:
    static constexpr uint16_t SLOT_COUNT = 255;

    // Created by the first registration and never destroyed.
    static ParserFactory* getInstance();

    // Stores CREATOR for CODE, replacing an earlier one; a code beyond the table is reported
    // and not stored.
    void registerCreator(uint16_t code, const ParserCreatorFunctor& creator);
    // Stores CREATE under every code of CODES, and deletes CODES (null registers nothing).
    void registerCreators(ArrayList<unsigned short>* codes, Parser* (*create)(unsigned short));
    // A new parser for CODE, owned by the caller; null when no creator is registered.
    Parser* create(uint16_t code) const;

private:
    ParserFactory() {}
    ParserFactory(const ParserFactory&) = delete;
    ParserFactory& operator=(const ParserFactory&) = delete;

    ParserCreatorFunctor creators[SLOT_COUNT];
};

// Runs just before the manager asks for a parser; nothing needs to happen there yet.
void selectParser();

// Enters X's creator under every code of X::commandIds(). One namespace-scope object per parser
// class, defined in ParserRegistrations.cpp:
//     static ParserFactoryRegistration<LdInfoParser> ldInfoParserRegistration;
// X provides: static Parser* create(unsigned short code) and
//             static ArrayList<unsigned short>* commandIds() (a new list the caller deletes).
template <class X>
class ParserFactoryRegistration {
public:
    // Thin on purpose: there is one of these per parser class, and under an instruction-set
    // emulator every start of the tool translates each one's code before main runs.
    ParserFactoryRegistration() {
        if (ParserFactory* factory = ParserFactory::getInstance())
            factory->registerCreators(X::commandIds(), &X::create);
    }
};

#endif
