// The ncursesw session on standard input and output, in the modes the
// presenter needs. Used only from the presenter thread.
#pragma once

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
    // set, unknown or cannot place the cursor.
    std::optional<std::string> open();
    // Gives the terminal back as it was: modes, cursor, normal screen.
    // Safe to call when not open.
    void close();
    bool isOpen() const { return screen_ != nullptr; }
    // Whether glyphs can be drawn as Unicode characters (UTF-8 locale).
    bool utf8() const { return utf8_; }

    // Leaves curses mode for a job-control stop, and takes it up again.
    void suspend();
    void resume();
    // Takes on the window's current size (after SIGWINCH).
    void adoptWindowSize();

private:
    ::screen* screen_ = nullptr;
    bool utf8_ = false;
};

}  // namespace platform::terminal
