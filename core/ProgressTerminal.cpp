#include "ProgressTerminal.h"

#include "KeyPoll.h"
#include "os/OsSeam.h"

// The curses function names, not their macros: refresh() is a member name here too.
#define NCURSES_NOMACROS
#include <curses.h>
#include <stdio.h>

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
    SCREEN* screen = newterm(0, stdout, stdin);
    if (!screen)
        return false;
    screen_ = screen;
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

void CursesTerminal::pause(unsigned seconds) {
    char command[24];
    snprintf(command, sizeof command, "sleep %u", seconds);
    fflush(stdout);
    osSeam().runShell(command);
}
