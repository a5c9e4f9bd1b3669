#ifndef NORVCLI_TESTS_ZONESCOPE_H
#define NORVCLI_TESTS_ZONESCOPE_H

// Sets TZ for one test body and puts the suite's own back (the suite pins it).

#include <stdlib.h>
#include <time.h>

#include <string>

namespace clitest {

class ZoneScope {
public:
    explicit ZoneScope(const char* zone) {
        const char* old = getenv("TZ");
        hadOld_ = old != nullptr;
        if (old)
            old_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ZoneScope() {
        if (hadOld_)
            setenv("TZ", old_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    ZoneScope(const ZoneScope&) = delete;
    ZoneScope& operator=(const ZoneScope&) = delete;

private:
    bool hadOld_ = false;
    std::string old_;
};

} // namespace clitest

#endif
