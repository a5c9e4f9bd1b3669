#ifndef NORVCLI_CORE_CPPSTR_H
#define NORVCLI_CORE_CPPSTR_H

// The program's own text type. Every message, name and file name travels as `string`, passed and
// returned by value; each copy owns its buffer. Buffers are sized exactly (length + 1) and never
// shrink. Comparisons are byte comparisons, so case matters.
//
// When the allocator has no memory left (it returns null instead of throwing), an operation that
// needed a new buffer leaves the string as it was, or empty when it had no text yet, so a string is
// always a valid zero-terminated text.

class apstring {
public:
    apstring();
    apstring(const char* s);
    apstring(const apstring& s);
    virtual ~apstring();

    const apstring& operator=(const apstring& s);
    const apstring& operator=(const char* s);
    const apstring& operator=(char c);

    int length() const { return myLength; }
    const char* c_str() const { return myBuffer; }
    char& operator[](int k);
    char operator[](int k) const;

    // Fills the first n bytes of dst with fill and then copies the text with its zero, but only
    // when the text has at least n characters; dst must hold length() + 1 bytes.
    void copyTo(char* dst, int n, char fill) const;

    const apstring& operator+=(const apstring& s);
    const apstring& operator+=(char c);

    apstring substr(int pos, int len) const;
    int find(const apstring& s) const;
    int find(char c) const;

private:
    // Makes room for `needed` characters plus the zero; keeps the text. False when out of memory.
    bool reserve(int needed);
    void assign(const char* text, int len);
    void makeEmpty();

    int myLength;
    int myCapacity; // 0 while myBuffer is the shared empty text (no memory could be had)
    char* myBuffer;
};

class string : public apstring {
public:
    string() {}
    string(const char* s) : apstring(s) {}
    string(const apstring& s) : apstring(s) {}
    string(const string& s) : apstring(s) {}
    ~string() override {}

    string& operator=(const string& s) {
        apstring::operator=(s);
        return *this;
    }
    using apstring::operator=;
};

string operator+(const apstring& left, const apstring& right);
string operator+(char left, const apstring& right);
string operator+(const apstring& left, char right);

bool operator==(const apstring& left, const apstring& right);
bool operator!=(const apstring& left, const apstring& right);
bool operator<(const apstring& left, const apstring& right);
bool operator<=(const apstring& left, const apstring& right);
bool operator>(const apstring& left, const apstring& right);
bool operator>=(const apstring& left, const apstring& right);

#endif
