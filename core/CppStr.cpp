/*
 * Implements the owned-buffer text type: every mutation goes through assign (replace) or reserve
 * (grow, keeping the text), and both leave the old buffer in place when no new one can be had. A
 * string without memory of its own points at the shared one-byte empty text with capacity 0, which
 * is why every release checks myCapacity before delete[].
 */
#include "CppStr.h"

#include <cassert>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// The text of a string that could get no buffer of its own; never written through.
char sharedEmptyText[1] = {0};

// An index outside the text is a programming error in every build type, not only where
// assertions are compiled in: it would reach memory the string does not own.
[[noreturn]] void indexOutsideText(int line) {
    fprintf(stderr, "%s:%d: index check failed: 0 <= k && k < myLength\n", __FILE__, line);
    abort();
}
} // namespace

// reserve(0) asks for a one-byte buffer of its own; if none comes, the string stays on the shared
// empty text.
apstring::apstring() : myLength(0), myCapacity(0), myBuffer(sharedEmptyText) { reserve(0); }

apstring::apstring(const char* s) : myLength(0), myCapacity(0), myBuffer(sharedEmptyText) {
    assert(s != 0);
    assign(s, static_cast<int>(strlen(s)));
}

apstring::apstring(const apstring& s) : myLength(0), myCapacity(0), myBuffer(sharedEmptyText) {
    assign(s.myBuffer, s.myLength);
}

apstring::~apstring() { makeEmpty(); }

void apstring::makeEmpty() {
    if (myCapacity > 0)
        delete[] myBuffer;
    myBuffer = sharedEmptyText;
    myCapacity = 0;
    myLength = 0;
}

bool apstring::reserve(int needed) {
    // needed + 1 must still fit an int, so INT_MAX itself is refused.
    if (needed < 0 || needed >= INT_MAX)
        return false;
    if (myCapacity >= needed + 1)
        return true;
    char* grown = new char[needed + 1];
    if (grown == 0)
        return false;
    // Copies the terminating zero too, so the grown buffer is a valid text before the length
    // changes.
    memcpy(grown, myBuffer, myLength + 1);
    if (myCapacity > 0)
        delete[] myBuffer;
    myBuffer = grown;
    myCapacity = needed + 1;
    return true;
}

// The buffer is only replaced when too small, never shrunk; on allocation failure the string keeps
// its old text and length.
void apstring::assign(const char* text, int len) {
    if (myCapacity < len + 1) {
        // The old text is of no use to an assignment: take a bare buffer, not a grown copy.
        char* fresh = new char[len + 1];
        if (fresh == 0)
            return;
        if (myCapacity > 0)
            delete[] myBuffer;
        myBuffer = fresh;
        myCapacity = len + 1;
    }
    // memmove rather than memcpy, so a source lying inside this string's own buffer is still
    // copied correctly.
    memmove(myBuffer, text, len);
    myBuffer[len] = 0;
    myLength = len;
}

const apstring& apstring::operator=(const apstring& s) {
    if (this != &s)
        assign(s.myBuffer, s.myLength);
    return *this;
}

const apstring& apstring::operator=(const char* s) {
    assert(s != 0);
    assign(s, static_cast<int>(strlen(s)));
    return *this;
}

const apstring& apstring::operator=(char c) {
    assign(&c, 1);
    return *this;
}

char& apstring::operator[](int k) {
    if (!(0 <= k && k < myLength))
        indexOutsideText(__LINE__);
    return myBuffer[k];
}

char apstring::operator[](int k) const {
    if (!(0 <= k && k < myLength))
        indexOutsideText(__LINE__);
    return myBuffer[k];
}

void apstring::copyTo(char* dst, int n, char fill) const {
    // A text shorter than n leaves dst untouched.
    if (myLength < n)
        return;
    if (n > 0)
        memset(dst, fill, n);
    memcpy(dst, myBuffer, myLength + 1);
}

const apstring& apstring::operator+=(const apstring& s) {
    // Growing may release the buffer that s reads from when s is this very string.
    const apstring tail(s);
    // Refuses a sum whose terminating zero would not fit an int: with myLength 10 the tail may
    // have at most INT_MAX - 11 characters.
    if (tail.myLength > INT_MAX - 1 - myLength)
        return *this;
    const int newLength = myLength + tail.myLength;
    if (!reserve(newLength))
        return *this;
    memcpy(myBuffer + myLength, tail.myBuffer, tail.myLength + 1);
    myLength = newLength;
    return *this;
}

const apstring& apstring::operator+=(char c) {
    apstring one;
    one = c;
    return *this += one;
}

apstring apstring::substr(int pos, int len) const {
    if (pos < 0)
        pos = 0;
    apstring result;
    // A start past the end or a non-positive length gives the empty string; a negative start
    // counts from 0.
    if (pos >= myLength || len <= 0)
        return result;
    const int available = myLength - pos;
    // Clamps to what is left: "hello".substr(3, 10) has 2 characters available and yields "lo".
    result.assign(myBuffer + pos, len < available ? len : available);
    return result;
}

int apstring::find(const apstring& s) const {
    // An empty pattern matches at 0, since memcmp of zero bytes reports equality.
    for (int i = 0; i + s.myLength <= myLength; ++i) {
        if (memcmp(myBuffer + i, s.myBuffer, s.myLength) == 0)
            return i;
    }
    return -1;
}

int apstring::find(char c) const {
    for (int i = 0; i < myLength; ++i) {
        if (myBuffer[i] == c)
            return i;
    }
    return -1;
}

string operator+(const apstring& left, const apstring& right) {
    string result(left);
    result += right;
    return result;
}

string operator+(char left, const apstring& right) {
    string result;
    result = left;
    result += right;
    return result;
}

string operator+(const apstring& left, char right) {
    string result(left);
    result += right;
    return result;
}

// Comparisons stop at the first zero byte, as strcmp does.
bool operator==(const apstring& left, const apstring& right) { return strcmp(left.c_str(), right.c_str()) == 0; }

bool operator!=(const apstring& left, const apstring& right) { return !(left == right); }

bool operator<(const apstring& left, const apstring& right) { return strcmp(left.c_str(), right.c_str()) < 0; }

bool operator<=(const apstring& left, const apstring& right) { return left < right || left == right; }

bool operator>(const apstring& left, const apstring& right) { return right < left; }

bool operator>=(const apstring& left, const apstring& right) { return right <= left; }
