// Whatever ends a progress screen gives the terminal back: Ctrl-\, Ctrl-C, a hang-up and a
// termination that arrive while the screen is open leave the terminal on its normal screen with
// echo and line mode, as the shell had it; a terminal that goes away does not keep the process.
#include "support/CliRun.h"
#include "support/HostTemplate.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <ostream>
#include <string>

namespace {

using clitest::EmuHost;

const char kOpenScreen[] = "\x1b[?1049h";  // xterm's alternate screen
const char kLeaveScreen[] = "\x1b[?1049l"; // and the way back to the normal one

// An initialisation that outlasts any test on the virtual clock: the screen stays open.
EmuHost longInitialisation(const std::string& tag) {
    return clitest::copiedHost(tag, "--drives 8 --lds 5:3 --ld-ops ld-init:0:0",
                               {{"controllers.0.operations.0.duration", "100000000"}});
}

// A pseudo-terminal whose slave side this test keeps open, so that its modes can be read after
// the program on it has ended.
class PseudoTerminal {
public:
    PseudoTerminal() {
        // Neither side may reach the program: a master it held would keep the terminal from
        // going away when this test closes its own.
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0)
            slaveName_ = ptsname(master_);
        if (!slaveName_.empty())
            slave_ = open(slaveName_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    }
    ~PseudoTerminal() {
        closeMaster();
        if (slave_ >= 0)
            close(slave_);
    }
    bool ready() const { return master_ >= 0 && slave_ >= 0; }
    const std::string& slaveName() const { return slaveName_; }
    int slave() const { return slave_; }

    // Reads what the program wrote until TEXT shows or SECONDS pass; whether it showed.
    bool readUntil(const std::string& text, double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (output_.find(text) == std::string::npos) {
            const int left = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count());
            if (left <= 0 || !readSome(left))
                return output_.find(text) != std::string::npos;
        }
        return true;
    }
    void drain() {
        while (readSome(200)) {
        }
    }
    void type(const std::string& keys) {
        ASSERT_EQ(static_cast<ssize_t>(keys.size()), write(master_, keys.data(), keys.size()));
    }
    void closeMaster() {
        if (master_ >= 0)
            close(master_);
        master_ = -1;
    }
    const std::string& output() const { return output_; }

private:
    bool readSome(int milliseconds) {
        if (master_ < 0)
            return false;
        struct pollfd p = {master_, POLLIN, 0};
        if (poll(&p, 1, milliseconds) <= 0 || !(p.revents & POLLIN))
            return false;
        char buffer[4096];
        const ssize_t n = read(master_, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        output_.append(buffer, static_cast<size_t>(n));
        return true;
    }

    int master_ = -1;
    int slave_ = -1;
    std::string slaveName_;
    std::string output_;
};

// NorvCli LINE as the session leader on TERMINAL, against H.
pid_t startOnTerminal(const PseudoTerminal& terminal, const EmuHost& h, const std::string& line) {
    const std::string launcher = NORVCLI_LAUNCHER;
    const std::string command = "exec " + (launcher.empty() ? "" : launcher + " ") + NORVCLI_BIN + " " + line;
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    setsid();
    const int tty = open(terminal.slaveName().c_str(), O_RDWR);
    if (tty < 0)
        _exit(126);
    dup2(tty, 0);
    dup2(tty, 1);
    dup2(tty, 2);
    if (chdir(h.dir().c_str()) != 0)
        _exit(126);
    setenv("TERM", "xterm", 1);
    setenv("TZ", "UTC", 1);
    setenv("NORVCLI_EMULATOR", h.stateFile().c_str(), 1);
    // The signals as an interactive shell hands them to the commands it starts.
    for (int s : {SIGINT, SIGQUIT, SIGHUP, SIGTERM})
        signal(s, SIG_DFL);
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
}

// The way the screen is ended: keys typed on the terminal, a signal sent, or the terminal closed.
struct Ending {
    const char* name;
    const char* keys;
    int signalNumber;
    bool closeTerminal;
};

void PrintTo(const Ending& e, std::ostream* os) { *os << e.name; }

const Ending kEndings[] = {
    // clang-format off
    {"CtrlBackslash", "\x1c", 0, false},
    {"CtrlC", "\x03", 0, false},
    {"HangUp", "", SIGHUP, false},
    {"Terminate", "", SIGTERM, false},
    {"TerminalClosed", "", 0, true},
    // clang-format on
};

class TerminalRestoreTest : public ::testing::TestWithParam<Ending> {};

TEST_P(TerminalRestoreTest, TheTerminalComesBack) {
    const Ending& e = GetParam();
    EmuHost h = longInitialisation(std::string("termrestore-") + e.name);
    PseudoTerminal terminal;
    ASSERT_TRUE(terminal.ready());
    struct termios shellModes;
    ASSERT_EQ(0, tcgetattr(terminal.slave(), &shellModes));
    ASSERT_TRUE(shellModes.c_lflag & ECHO);
    ASSERT_TRUE(shellModes.c_lflag & ICANON);

    const pid_t pid = startOnTerminal(terminal, h, "-LDInit -ProgDsply -L0 -a0");
    ASSERT_GT(pid, 0);
    const bool opened = terminal.readUntil(kOpenScreen, 15);
    // One tick drawn: the terminal is in screen mode now.
    if (opened)
        terminal.readUntil("Press <ESC> key to quit", 5);
    if (*e.keys)
        terminal.type(e.keys);
    if (e.signalNumber)
        kill(pid, e.signalNumber);
    if (e.closeTerminal)
        terminal.closeMaster();

    int status = 0;
    pid_t ended = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while ((ended = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline) {
        terminal.drain();
        usleep(20000);
    }
    if (ended == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    ASSERT_TRUE(opened) << terminal.output();
    EXPECT_EQ(pid, ended) << "the program did not end";
    if (e.closeTerminal)
        return; // nothing is left to look at: the terminal is gone
    terminal.drain();

    const std::string& out = terminal.output();
    EXPECT_NE(std::string::npos, out.find(kLeaveScreen, out.find(kOpenScreen))) << out;
    struct termios after;
    ASSERT_EQ(0, tcgetattr(terminal.slave(), &after));
    EXPECT_TRUE(after.c_lflag & ECHO);
    EXPECT_TRUE(after.c_lflag & ICANON);
    EXPECT_EQ(shellModes.c_lflag, after.c_lflag);
}

INSTANTIATE_TEST_SUITE_P(Endings, TerminalRestoreTest, ::testing::ValuesIn(kEndings),
                         [](const ::testing::TestParamInfo<Ending>& info) { return std::string(info.param.name); });

} // namespace
