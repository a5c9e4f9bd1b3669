#ifndef NORVCLI_CORE_PROGRESSTERMINAL_H
#define NORVCLI_CORE_PROGRESSTERMINAL_H

// The terminal as the full-screen progress displays use it: screen mode on and off, a key test
// that never waits, one key read, the once-a-tick refresh, and the shell's "clear" and "sleep".
// The displays print their lines with printf themselves; this only switches the terminal, so a
// test drives a display through a fake of its own.

class ProgressTerminal {
public:
    virtual ~ProgressTerminal() {}

    // Screen mode on, no echo, keys delivered one at a time. False when the terminal cannot be
    // set up (no TERM, or one without a description): nothing was changed then.
    virtual bool open() = 0;
    // Echo and the normal screen back. Only after a successful open.
    virtual void close() = 0;
    // Whether a key waits on standard input; never reads it, never waits.
    virtual bool keyPending() = 0;
    // One waiting key, or -1 when none could be read.
    virtual int readKey() = 0;
    // Brings the terminal up to date with everything written this tick.
    virtual void refresh() = 0;
    // The shell's "clear".
    virtual void clearScreen() = 0;
    // The shell's "sleep SECONDS", run through the OS seam, which decides what a second is.
    // False when the user interrupted it (Ctrl-C reaches the shell's sleep, not this process,
    // which the shell call keeps from being interrupted).
    virtual bool pause(unsigned seconds) = 0;
};

// The terminal of this process, through ncurses and the OS seam.
class CursesTerminal : public ProgressTerminal {
public:
    CursesTerminal() : screen_(0) {}
    ~CursesTerminal() override;

    bool open() override;
    void close() override;
    bool keyPending() override;
    int readKey() override;
    void refresh() override;
    void clearScreen() override;
    bool pause(unsigned seconds) override;

private:
    CursesTerminal(const CursesTerminal&);
    CursesTerminal& operator=(const CursesTerminal&);

    void* screen_; // the ncurses SCREEN while open
};

#endif
