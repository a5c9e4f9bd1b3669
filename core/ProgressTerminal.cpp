#include "ProgressTerminal.h"

#include "KeyPoll.h"
#include "os/OsSeam.h"

// The curses function names, not their macros: refresh() is a member name here too.
#define NCURSES_NOMACROS
#include <curses.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/wait.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

namespace {

// What a signal that ends the process must undo while a screen is open. Kept apart from ncurses:
// its own clean-up is not safe inside a handler, while write and tcsetattr are, and ncurses
// leaves Ctrl-\ and a closed terminal to their default action, which ends the process in the
// alternate screen without echo.
struct ScreenRestore {
    struct termios modes; // the terminal as the shell had it
    bool haveModes;
    char leave[96]; // the terminal's own "leave the alternate screen, show the cursor"
    size_t leaveLength;
};
ScreenRestore gRestore;
volatile sig_atomic_t gScreenOpen = 0;

const int kEndingSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};
const size_t kEndingSignalCount = sizeof kEndingSignals / sizeof kEndingSignals[0];
struct sigaction gPreviousActions[kEndingSignalCount];

void appendCapability(const char* name) {
    char* text = tigetstr(const_cast<char*>(name));
    if (text == nullptr || text == reinterpret_cast<char*>(-1))
        return;
    size_t length = strlen(text);
    if (length > sizeof gRestore.leave - gRestore.leaveLength)
        return;
    memcpy(gRestore.leave + gRestore.leaveLength, text, length);
    gRestore.leaveLength += length;
}

void restoreAndEnd(int signalNumber) {
    if (gScreenOpen) {
        gScreenOpen = 0;
        if (gRestore.leaveLength > 0) {
            ssize_t ignored = write(STDOUT_FILENO, gRestore.leave, gRestore.leaveLength);
            (void)ignored;
        }
        if (gRestore.haveModes)
            tcsetattr(STDIN_FILENO, TCSANOW, &gRestore.modes);
    }
    // The handler was reset to the default on entry: the signal, held until this returns, then
    // ends the process as it would have without a screen.
    raise(signalNumber);
}

void catchEndingSignals() {
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = restoreAndEnd;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signalNumber : kEndingSignals)
        sigaddset(&action.sa_mask, signalNumber);
    for (size_t i = 0; i < kEndingSignalCount; ++i)
        sigaction(kEndingSignals[i], &action, &gPreviousActions[i]);
}

void releaseEndingSignals() {
    for (size_t i = 0; i < kEndingSignalCount; ++i)
        sigaction(kEndingSignals[i], &gPreviousActions[i], nullptr);
}

} // namespace

CursesTerminal::~CursesTerminal() {
    if (screen_)
        close();
}

bool CursesTerminal::open() {
    if (screen_)
        return true;
    // newterm, unlike initscr, hands a terminal it cannot describe back as a failure instead of
    // ending the process, so the command can report it.
    fflush(stdout);
    gRestore.haveModes = tcgetattr(STDIN_FILENO, &gRestore.modes) == 0;
    SCREEN* screen = newterm(0, stdout, stdin);
    if (!screen)
        return false;
    screen_ = screen;
    gRestore.leaveLength = 0;
    appendCapability("rmcup");
    appendCapability("cnorm");
    catchEndingSignals();
    gScreenOpen = 1;
    noecho();
    // Esc must arrive on its own, not after a line end.
    cbreak();
    // The first refresh clears the screen; done now, it cannot wipe the first tick's lines.
    ::refresh();
    return true;
}

void CursesTerminal::close() {
    if (!screen_)
        return;
    fflush(stdout);
    echo();
    nocbreak();
    endwin();
    delscreen(static_cast<SCREEN*>(screen_));
    screen_ = 0;
    gScreenOpen = 0;
    releaseEndingSignals();
}

bool CursesTerminal::keyPending() { return isKeyPressed(); }

int CursesTerminal::readKey() {
    if (!screen_)
        return -1;
    int key = wgetch(stdscr);
    return key == ERR ? -1 : key;
}

void CursesTerminal::refresh() {
    // The item lines went out through stdio, around ncurses' own buffer.
    fflush(stdout);
    if (screen_)
        ::refresh();
}

void CursesTerminal::clearScreen() {
    fflush(stdout);
    osSeam().runShell("clear");
}

bool CursesTerminal::pause(unsigned seconds) {
    char command[24];
    snprintf(command, sizeof command, "sleep %u", seconds);
    fflush(stdout);
    int status = osSeam().runShell(command);
    if (status == -1 || !WIFSIGNALED(status))
        return true;
    // The shell call holds Ctrl-C and Ctrl-\ off this process, so only its sleep saw them. Ctrl-C
    // ends the display as Esc does; Ctrl-\ (and a hang-up or termination that reached the sleep)
    // ends the process, as it would have outside the sleep.
    const int signalNumber = WTERMSIG(status);
    if (signalNumber == SIGQUIT || signalNumber == SIGHUP || signalNumber == SIGTERM)
        raise(signalNumber);
    return signalNumber != SIGINT;
}
