#ifndef NORVCLI_TESTS_FILESIZELIMIT_H
#define NORVCLI_TESTS_FILESIZELIMIT_H

// A disk that is full at BYTES, for the programs this process starts while a FileSizeLimit lives:
// a write that reaches the limit is cut short and the next one fails (EFBIG), the signal the limit
// raises being ignored so that the writer lives on. The limit is the whole process's, this test's
// included: the test writes no file of its own until the limit is gone.

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace clitest {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) : previousAction_(signal(SIGXFSZ, SIG_IGN)) {
        EXPECT_EQ(0, getrlimit(RLIMIT_FSIZE, &previous_));
        struct rlimit limited = previous_;
        limited.rlim_cur = bytes;
        EXPECT_EQ(0, setrlimit(RLIMIT_FSIZE, &limited));
    }
    ~FileSizeLimit() {
        EXPECT_EQ(0, setrlimit(RLIMIT_FSIZE, &previous_));
        signal(SIGXFSZ, previousAction_);
    }

private:
    FileSizeLimit(const FileSizeLimit&);
    FileSizeLimit& operator=(const FileSizeLimit&);

    void (*previousAction_)(int);
    struct rlimit previous_;
};

} // namespace clitest

#endif
