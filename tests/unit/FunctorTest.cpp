/*
 * Checks the callback functors built by makeFunctor or makeParserHandlerFunctor from a free
 * function, or from an object with a member function. The tests call them, copy them, compare and
 * order them, and keep them by value in ArrayList. The small free functions and the Handlers
 * classes only supply targets whose results show which one ran and with what arguments. A
 * default-constructed functor serves as the empty value throughout: calling it gives 0, and it
 * sorts before member functors.
 */
#include <gtest/gtest.h>

#include "Functor.h"
#include "List.h"

namespace {

int twice(unsigned short value) { return value * 2; }

int thrice(unsigned short value) { return value * 3; }

// Returns the position only when the token list arrives as null, so a passed 0 reaching the
// function is visible.
int handlerFunction(ArrayList<Token*>* tokens, unsigned char position) { return tokens == 0 ? position : -1; }

class Handlers {
public:
    explicit Handlers(int base) : base(base) {}
    virtual ~Handlers() {}
    int add(unsigned short value) { return base + value; }
    int other(unsigned short value) { return base - value; }
    // Virtual so the tests can check that a functor built from the base's member pointer reaches
    // an override.
    virtual int handle(ArrayList<Token*>*, unsigned char position) { return base + position; }

protected:
    int base;
};

class DerivedHandlers : public Handlers {
public:
    DerivedHandlers() : Handlers(1000) {}
    int handle(ArrayList<Token*>*, unsigned char position) override { return -position; }
};

// Widths below 32 bits must arrive unchanged through the call routine.
unsigned short echoStatus(unsigned short status, unsigned char position) {
    // 65534 + 1 = 65535 fills all 16 bits, so any cut or sign change on the way would alter the
    // result.
    return static_cast<unsigned short>(status + position);
}

} // namespace

TEST(FunctorTest, CallsFreeAndMemberTargets) {
    CBFunctor1wRet<unsigned short, int> free = makeFunctor(twice);
    EXPECT_EQ(84, free(42));

    Handlers handlers(100);
    CBFunctor1wRet<unsigned short, int> member = makeFunctor(handlers, &Handlers::add);
    EXPECT_EQ(142, member(42));

    // A copy calls the same object and member as the original.
    CBFunctor1wRet<unsigned short, int> copy = member;
    EXPECT_EQ(142, copy(42));

    ParserHandlerFunctor parserHandler = makeParserHandlerFunctor(handlerFunction);
    EXPECT_EQ(7, parserHandler(0, 7));

    CBFunctor2wRet<unsigned short, unsigned char, unsigned short> narrow = makeFunctor(echoStatus);
    EXPECT_EQ(65535, narrow(65534, 1));

    EXPECT_EQ(0, (CBFunctor1wRet<unsigned short, int>()(42)));
}

TEST(FunctorTest, VirtualMembersDispatchThroughTheObject) {
    DerivedHandlers derived;
    ParserHandlerFunctor handler = makeParserHandlerFunctor(derived, &Handlers::handle);
    // Dispatches to DerivedHandlers::handle, giving -5 rather than 1000 + 5.
    EXPECT_EQ(-5, handler(0, 5));

    Handlers base(10);
    EXPECT_EQ(15, makeParserHandlerFunctor(base, &Handlers::handle)(0, 5));
}

TEST(FunctorTest, EqualityLooksAtCalleeAndTarget) {
    typedef CBFunctor1wRet<unsigned short, int> Functor;
    Handlers first(1);
    Handlers second(2);
    const Functor empty;

    EXPECT_TRUE(empty == Functor());
    EXPECT_TRUE(empty != makeFunctor(twice));
    EXPECT_TRUE(empty != makeFunctor(first, &Handlers::add));

    EXPECT_TRUE(makeFunctor(twice) == makeFunctor(twice));
    EXPECT_TRUE(makeFunctor(twice) != makeFunctor(thrice));

    EXPECT_TRUE(makeFunctor(first, &Handlers::add) == makeFunctor(first, &Handlers::add));
    // The same member on another object, or another member on the same object, compares unequal.
    EXPECT_TRUE(makeFunctor(first, &Handlers::add) != makeFunctor(second, &Handlers::add));
    EXPECT_TRUE(makeFunctor(first, &Handlers::add) != makeFunctor(first, &Handlers::other));
    EXPECT_TRUE(makeParserHandlerFunctor(first, &Handlers::handle) ==
                makeParserHandlerFunctor(first, &Handlers::handle));
}

TEST(FunctorTest, OrderingPutsFreeFunctionsFirst) {
    typedef CBFunctor1wRet<unsigned short, int> Functor;
    Handlers handlers[2] = {Handlers(1), Handlers(2)};
    const Functor freeTwice = makeFunctor(twice);
    const Functor freeThrice = makeFunctor(thrice);
    const Functor member = makeFunctor(handlers[0], &Handlers::add);

    EXPECT_TRUE(freeTwice < member);
    EXPECT_FALSE(member < freeTwice);
    EXPECT_TRUE(Functor() < member);

    // Between two free functions the order follows the functions' addresses, so the expected
    // result is worked out at run time.
    const bool twiceFirst = reinterpret_cast<uintptr_t>(&twice) < reinterpret_cast<uintptr_t>(&thrice);
    EXPECT_EQ(twiceFirst, freeTwice < freeThrice);
    EXPECT_EQ(!twiceFirst, freeThrice < freeTwice);

    EXPECT_TRUE(member < makeFunctor(handlers[1], &Handlers::add));
    // Ordering is strict: a functor is never less than itself.
    EXPECT_FALSE(member < member);
}

TEST(FunctorTest, FunctorsLiveInListsAndTablesByValue) {
    // The object, the target's room and the call routine, nothing more.
    const size_t parts = sizeof(void*) + CBFunctorBase::TARGET_SIZE + sizeof(CBFunctorBase::AnyFunction);
    EXPECT_EQ(parts, sizeof(CBFunctor1wRet<unsigned short, int>));
    EXPECT_EQ(parts, sizeof(RaidElementCreatorFunctor));

    ArrayList<RmDataCreatorFunctor> creators(2);
    // The first element of a freshly made list compares equal to the empty functor.
    EXPECT_TRUE(creators.get(0) == RmDataCreatorFunctor());

    ArrayList<CBFunctor1wRet<unsigned short, int>> list;
    list.add(makeFunctor(twice));
    list.add(makeFunctor(thrice));
    EXPECT_EQ(9, list.get(1)(3));
    // Reading past the two stored entries gives a value equal to the empty functor.
    EXPECT_TRUE(list.get(5) == (CBFunctor1wRet<unsigned short, int>()));
}
