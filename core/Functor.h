#ifndef NORVCLI_CORE_FUNCTOR_H
#define NORVCLI_CORE_FUNCTOR_H

// Callbacks kept by value in factory tables, handler tables and lists: a free function, or an
// object with one of its member functions, behind one call operator. Two functors are equal
// when they would call the same target on the same object; the call routine plays no part, so
// an empty slot of a table is found by comparing it with a default-constructed functor.

#include <cstddef>
#include <cstdint>
#include <cstring>

class CBFunctorBase {
public:
    typedef void (*AnyFunction)();
    // Every pointer to a member function has this size (two words: 8 bytes on i386, 16 on
    // x86-64), whatever its class; the assertion in the member call routine holds each to it.
    typedef void (CBFunctorBase::*AnyMember)();
    static constexpr size_t TARGET_SIZE = sizeof(AnyMember);

    CBFunctorBase() : callee(0) { memset(target, 0, sizeof target); }

    // With a callee, memberSize bytes of the member-function pointer fill the target and the
    // rest is zeroed, so two functors for the same object and member compare equal byte for byte.
    CBFunctorBase(void* callee, AnyFunction function, const void* memberPointer, size_t memberSize) : callee(callee) {
        memset(target, 0, sizeof target);
        if (callee != 0) {
            memcpy(target, memberPointer, memberSize < TARGET_SIZE ? memberSize : TARGET_SIZE);
        } else {
            memcpy(target, &function, sizeof function);
        }
    }

    void* getCallee() const { return callee; }
    AnyFunction getFunction() const {
        AnyFunction function;
        memcpy(&function, target, sizeof function);
        return function;
    }
    const void* getMemberPointer() const { return target; }

    friend bool operator==(const CBFunctorBase& left, const CBFunctorBase& right) {
        if ((left.callee == 0) != (right.callee == 0))
            return false;
        if (left.callee == 0)
            return left.getFunction() == right.getFunction();
        return left.callee == right.callee && memcmp(left.target, right.target, TARGET_SIZE) == 0;
    }
    friend bool operator!=(const CBFunctorBase& left, const CBFunctorBase& right) { return !(left == right); }
    // Free functions before member functors; free functions by address; member functors by
    // object address, then by target bytes.
    friend bool operator<(const CBFunctorBase& left, const CBFunctorBase& right) {
        if ((left.callee == 0) != (right.callee == 0))
            return left.callee == 0;
        if (left.callee == 0)
            return reinterpret_cast<uintptr_t>(left.getFunction()) < reinterpret_cast<uintptr_t>(right.getFunction());
        if (left.callee != right.callee)
            return reinterpret_cast<uintptr_t>(left.callee) < reinterpret_cast<uintptr_t>(right.callee);
        return memcmp(left.target, right.target, TARGET_SIZE) < 0;
    }

private:
    void* callee;
    unsigned char target[TARGET_SIZE];
};

template <class P1, class R>
class CBFunctor1wRet : public CBFunctorBase {
public:
    typedef R (*Thunk)(const CBFunctorBase& functor, P1 p1);

    CBFunctor1wRet() : thunk(0) {}
    CBFunctor1wRet(Thunk thunk, void* callee, AnyFunction function, const void* memberPointer, size_t memberSize)
        : CBFunctorBase(callee, function, memberPointer, memberSize), thunk(thunk) {}

    // Calling an empty functor gives the empty result instead of jumping to address 0.
    R operator()(P1 p1) const { return thunk != 0 ? thunk(*this, p1) : R(); }

private:
    Thunk thunk;
};

template <class P1, class P2, class R>
class CBFunctor2wRet : public CBFunctorBase {
public:
    typedef R (*Thunk)(const CBFunctorBase& functor, P1 p1, P2 p2);

    CBFunctor2wRet() : thunk(0) {}
    CBFunctor2wRet(Thunk thunk, void* callee, AnyFunction function, const void* memberPointer, size_t memberSize)
        : CBFunctorBase(callee, function, memberPointer, memberSize), thunk(thunk) {}

    R operator()(P1 p1, P2 p2) const { return thunk != 0 ? thunk(*this, p1, p2) : R(); }

private:
    Thunk thunk;
};

// Call routines: each knows the exact type of the target it was made for.
template <class Function>
struct CBFunctionThunk {
    template <class R, class... P>
    static R call(const CBFunctorBase& functor, P... p) {
        return reinterpret_cast<Function>(functor.getFunction())(p...);
    }
};

template <class Callee, class Member>
struct CBMemberThunk {
    static_assert(sizeof(Member) <= CBFunctorBase::TARGET_SIZE, "member pointer fits the target");

    template <class R, class... P>
    static R call(const CBFunctorBase& functor, P... p) {
        Member member;
        memcpy(&member, functor.getMemberPointer(), sizeof member);
        return (static_cast<Callee*>(functor.getCallee())->*member)(p...);
    }
};

template <class P1, class R>
CBFunctor1wRet<P1, R> makeFunctor(R (*function)(P1)) {
    typedef R (*Function)(P1);
    return CBFunctor1wRet<P1, R>(&CBFunctionThunk<Function>::template call<R, P1>, 0,
                                 reinterpret_cast<CBFunctorBase::AnyFunction>(function), 0, 0);
}

template <class P1, class P2, class R>
CBFunctor2wRet<P1, P2, R> makeFunctor(R (*function)(P1, P2)) {
    typedef R (*Function)(P1, P2);
    return CBFunctor2wRet<P1, P2, R>(&CBFunctionThunk<Function>::template call<R, P1, P2>, 0,
                                     reinterpret_cast<CBFunctorBase::AnyFunction>(function), 0, 0);
}

// The object may be of a class derived from the member's class (inherited handlers); a virtual
// member is dispatched through the object's own class.
template <class Object, class C, class P1, class R>
CBFunctor1wRet<P1, R> makeFunctor(Object& object, R (C::*member)(P1)) {
    typedef R (C::*Member)(P1);
    C* callee = &object;
    return CBFunctor1wRet<P1, R>(&CBMemberThunk<C, Member>::template call<R, P1>, callee, 0, &member, sizeof member);
}

template <class Object, class C, class P1, class P2, class R>
CBFunctor2wRet<P1, P2, R> makeFunctor(Object& object, R (C::*member)(P1, P2)) {
    typedef R (C::*Member)(P1, P2);
    C* callee = &object;
    return CBFunctor2wRet<P1, P2, R>(&CBMemberThunk<C, Member>::template call<R, P1, P2>, callee, 0, &member,
                                     sizeof member);
}

// The makers the factories and parsers name.
template <class T>
class ArrayList;
class Token;
class RaidElementData;
class RaidElement;
class Controller;
class RmData;

typedef CBFunctor2wRet<ArrayList<Token*>*, unsigned char, int> ParserHandlerFunctor;
typedef CBFunctor2wRet<RaidElementData*, Controller*, RaidElement*> RaidElementCreatorFunctor;
typedef CBFunctor1wRet<Controller*, RmData*> RmDataCreatorFunctor;

inline ParserHandlerFunctor makeParserHandlerFunctor(int (*handler)(ArrayList<Token*>*, unsigned char)) {
    return makeFunctor(handler);
}

template <class Object, class C>
ParserHandlerFunctor makeParserHandlerFunctor(Object& parser, int (C::*handler)(ArrayList<Token*>*, unsigned char)) {
    return makeFunctor(parser, handler);
}

inline RaidElementCreatorFunctor makeRaidElementCreatorFunctor(RaidElement* (*creator)(RaidElementData*, Controller*)) {
    return makeFunctor(creator);
}

inline RmDataCreatorFunctor makeRmDataCreatorFunctor(RmData* (*creator)(Controller*)) { return makeFunctor(creator); }

#endif
