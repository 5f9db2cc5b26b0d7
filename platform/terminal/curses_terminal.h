// The ncursesw session on standard input and output, in the modes the
// presenter needs. Used only from the presenter thread.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

struct screen;  // ncurses' SCREEN

namespace platform::terminal {

class CursesTerminal {
public:
    CursesTerminal() = default;
    CursesTerminal(const CursesTerminal&) = delete;
    CursesTerminal& operator=(const CursesTerminal&) = delete;
    ~CursesTerminal();

    // Takes over the terminal: alternate screen, cbreak, no echo, keypad,
    // non-blocking reads. Returns a message when the terminal type is not
    // set, unknown or cannot place the cursor. The keys come from standard
    // input, or with `keysFromTerminalDevice` from /dev/tty (for a program
    // whose standard input is the data it shows).
    std::optional<std::string> open(bool keysFromTerminalDevice = false);
    // Gives the terminal back as it was: modes, cursor, normal screen.
    // Safe to call when not open.
    void close();
    bool isOpen() const { return screen_ != nullptr; }
    // Whether glyphs can be drawn as Unicode characters (UTF-8 locale).
    bool utf8() const { return utf8_; }
    // The descriptor the keys are read from, while open.
    int inputFd() const { return inputFd_; }

    // Leaves curses mode for a job-control stop, and takes it up again.
    void suspend();
    void resume();
    // Takes on the window's current size (after SIGWINCH).
    void adoptWindowSize();

private:
    std::optional<std::string> openOn(std::FILE* input);

    ::screen* screen_ = nullptr;
    bool utf8_ = false;
    int inputFd_ = -1;
    std::FILE* ownInput_ = nullptr;  // /dev/tty, when the keys come from it
};

}  // namespace platform::terminal
