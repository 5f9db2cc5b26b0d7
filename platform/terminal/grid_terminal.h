// A full-screen terminal surface for a view that fills a grid of cells (see
// platform/screen/cell_grid.h): draws the grid (only the cells that changed),
// reads the keys as characters, and takes the session's signals as data.
// Ctrl-C and the ending signals are reported to the caller; a window size
// change is taken on, Ctrl-Z stops the process with the shell's screen
// back. The terminal is given back on close(), on a fault
// (platform/signals/fatal_signals.h) and on std::terminate.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/screen/cell_grid.h"
#include "platform/terminal/curses_terminal.h"
#include "platform/terminal/signal_channel.h"

namespace platform::terminal {

// What happened while GridTerminal::wait() waited.
struct GridEvents {
    std::vector<char32_t> keys;  // characters typed (Ctrl-C is a signal, not a key)
    bool resized = false;        // the window has a new size: draw again
    int endingSignal = 0;        // SIGINT, SIGTERM, SIGHUP, ... (SIGHUP also when the terminal has gone)
    bool watchedReady = false;   // the descriptor given to wait() has something to read, or its end
};

class GridTerminal {
public:
    GridTerminal() = default;
    GridTerminal(const GridTerminal&) = delete;
    GridTerminal& operator=(const GridTerminal&) = delete;
    ~GridTerminal();

    // Takes over the terminal on standard output; the keys come from
    // standard input or, with `keysFromTerminalDevice`, from /dev/tty.
    // Returns a message when there is no usable terminal.
    std::optional<std::string> open(bool keysFromTerminalDevice);
    // Gives the terminal back as it was. Safe to call twice.
    void close();

    bool utf8() const { return terminal_.utf8(); }
    int rows() const;
    int columns() const;

    // Brings the terminal up to date with `grid` (of rows() x columns()).
    void draw(const CellGrid& grid);

    // Waits up to `timeoutMs` for keys, signals or `watchedFd` (-1: none)
    // to be readable.
    GridEvents wait(int timeoutMs, int watchedFd);

private:
    void readKeys(GridEvents& events);
    void takeSignals(GridEvents& events);
    void suspend();
    void drawCell(int row, int column, const GridCell& cell);

    CursesTerminal terminal_;
    SignalChannel signals_;
    CellGrid shown_;
    bool stale_ = true;
    bool colour_ = false;
};

}  // namespace platform::terminal
