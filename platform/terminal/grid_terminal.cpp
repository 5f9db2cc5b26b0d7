/*
 * Shows a grid of cells full-screen through curses and reports input on the calling thread: the
 * caller alternates draw() with wait(), which polls the keys, the signals and one optional
 * descriptor. open() takes the signals, the fault handlers and the terminal in that order, and
 * close() gives them back in reverse. shown_ is the grid last drawn, and stale_ means the screen
 * may no longer match it, so the next draw repaints everything.
 */
#include "platform/terminal/grid_terminal.h"

#include "platform/terminal/curses.h"
#include <poll.h>
#include <signal.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "platform/signals/job_stop.h"
#include "platform/terminal/fatal_restore.h"
#include "platform/terminal/no_color.h"

namespace platform::terminal {

namespace {

constexpr int CURSOR_INVISIBLE = 0;
// poll() reports these bits unasked, so the watched entries request POLLIN alone.
constexpr short INPUT_GONE = POLLHUP | POLLERR | POLLNVAL;
constexpr char32_t FIRST_NON_ASCII = 0x80;

// The open surface, for the terminate handler.
std::atomic<GridTerminal*> activeSurface{nullptr};
std::terminate_handler previousTerminateHandler = nullptr;

// Taking the pointer out first means a second terminate cannot close the surface again, and
// close() then leaves the terminate handler alone. The abort covers a previous handler that is
// null or returns.
[[noreturn]] void restoreAndTerminate()
{
    if (GridTerminal* surface = activeSurface.exchange(nullptr)) surface->close();
    if (previousTerminateHandler != nullptr) previousTerminateHandler();
    std::abort();
}

// How each style looks where colours are wanted: labels and figures in the
// terminal's own colours, headings bold, axes faint, the mean, flagged
// passes and problems in colours of their own. Pair n + 1 is style n's.
struct StyleLook {
    short foreground;  // -1: the terminal's own
    attr_t attributes;
};

StyleLook lookOf(CellStyle style)
{
    switch (style) {
    case CellStyle::Heading: return {-1, A_BOLD};
    case CellStyle::Dim: return {-1, A_DIM};
    case CellStyle::Mean: return {COLOR_CYAN, A_NORMAL};
    case CellStyle::Flagged: return {COLOR_RED, A_BOLD};
    case CellStyle::Status: return {-1, A_REVERSE};
    case CellStyle::Warning: return {COLOR_YELLOW, A_BOLD};
    case CellStyle::Value:
    case CellStyle::Plain: break;
    }
    return {-1, A_NORMAL};
}

// use_default_colors() is what makes -1 a valid colour for init_pair(). Pair 0 belongs to curses,
// hence the shift by one.
void setUpColours()
{
    use_default_colors();
    for (int style = 0; style < CELL_STYLE_COUNT; ++style)
        init_pair(static_cast<short>(style + 1), lookOf(static_cast<CellStyle>(style)).foreground, -1);
}

}  // namespace

GridTerminal::~GridTerminal() { close(); }

std::optional<std::string> GridTerminal::open(bool keysFromTerminalDevice)
{
    if (terminal_.isOpen()) return std::nullopt;
    std::string error;
    if (!signals_.open(error)) return error;
    installFatalSignalHandlers();
    if (auto problem = terminal_.open(keysFromTerminalDevice)) {
        removeFatalSignalHandlers();
        signals_.close();
        return problem;
    }
    // The order matters: COLOR_PAIRS is set by start_color(). The styles use pairs 1 to
    // CELL_STYLE_COUNT, so with 8 styles at least 9 pairs are needed.
    colour_ = colourWanted(std::getenv("NO_COLOR")) && has_colors() && start_color() == OK && COLOR_PAIRS > CELL_STYLE_COUNT;
    if (colour_) setUpColours();
    curs_set(CURSOR_INVISIBLE);
    stale_ = true;
    activeSurface = this;
    previousTerminateHandler = std::set_terminate(restoreAndTerminate);
    return std::nullopt;
}

void GridTerminal::close()
{
    // Only the surface that registered itself puts the old handler back; one that never opened, or
    // is already closed, skips this.
    if (activeSurface.load() == this) {
        std::set_terminate(previousTerminateHandler);
        activeSurface = nullptr;
    }
    terminal_.close();
    removeFatalSignalHandlers();
    signals_.close();
}

int GridTerminal::rows() const { return terminal_.isOpen() ? LINES : 0; }
int GridTerminal::columns() const { return terminal_.isOpen() ? COLS : 0; }

void GridTerminal::draw(const CellGrid& grid)
{
    if (!terminal_.isOpen()) return;
    // When the sizes differ, `full` also keeps the loop below from reading shown_ outside its
    // bounds.
    const bool full = stale_ || grid.rows() != shown_.rows() || grid.columns() != shown_.columns();
    if (full) wclear(stdscr);
    // A grid larger than the window is clipped, as can happen when the window shrinks after the
    // grid was made.
    for (int row = 0; row < grid.rows() && row < LINES; ++row)
        for (int column = 0; column < grid.columns() && column < COLS; ++column)
            if (full || !(grid.at(row, column) == shown_.at(row, column))) drawCell(row, column, grid.at(row, column));
    shown_ = grid;
    stale_ = false;
    wnoutrefresh(stdscr);
    doupdate();
}

void GridTerminal::drawCell(int row, int column, const GridCell& cell)
{
    attr_t attributes = A_NORMAL;
    short pair = 0;
    // Without colour every style is drawn plain, so bold, faint and reverse are dropped too.
    if (colour_) {
        attributes = lookOf(cell.style).attributes;
        pair = static_cast<short>(static_cast<int>(cell.style) + 1);
    }
    if (terminal_.utf8()) {
        const wchar_t text[2] = {static_cast<wchar_t>(cell.glyph), L'\0'};
        cchar_t glyph;
        setcchar(&glyph, text, attributes, pair, nullptr);
        mvwadd_wch(stdscr, row, column, &glyph);
    } else {
        const chtype glyph = cell.glyph < FIRST_NON_ASCII ? static_cast<chtype>(cell.glyph) : '?';
        mvwaddch(stdscr, row, column, glyph | attributes | COLOR_PAIR(pair));
    }
}

GridEvents GridTerminal::wait(int timeoutMs, int watchedFd)
{
    GridEvents events;
    if (!terminal_.isOpen()) return events;
    pollfd watched[] = {{terminal_.inputFd(), POLLIN, 0}, {signals_.fd(), POLLIN, 0}, {watchedFd, POLLIN, 0}};
    const nfds_t count = watchedFd >= 0 ? 3 : 2;
    if (poll(watched, count, timeoutMs) < 0) {
        // An interrupted wait returns no events and the caller simply waits again; any other
        // failure is reported as a hang-up.
        if (errno != EINTR) events.endingSignal = SIGHUP;
        return events;
    }
    // Signals go first, so a real ending signal is kept over the SIGHUP made up below, and keys
    // typed before a hang-up are still delivered.
    if ((watched[1].revents & POLLIN) != 0) takeSignals(events);
    if ((watched[0].revents & POLLIN) != 0) readKeys(events);
    if ((watched[0].revents & INPUT_GONE) != 0 && events.endingSignal == 0) events.endingSignal = SIGHUP;
    // Any bit counts, errors and hang-up included, so the caller finds out by reading.
    events.watchedReady = count == 3 && watched[2].revents != 0;
    return events;
}

void GridTerminal::readKeys(GridEvents& events)
{
    // Reads until ERR, so stdscr must not block when input runs out. Function and cursor keys
    // arrive as KEY_CODE_YES and are dropped.
    wint_t input = 0;
    for (int kind = wget_wch(stdscr, &input); kind != ERR; kind = wget_wch(stdscr, &input))
        if (kind == OK) events.keys.push_back(static_cast<char32_t>(input));
}

void GridTerminal::takeSignals(GridEvents& events)
{
    for (int signal = signals_.next(); signal != 0; signal = signals_.next()) {
        if (signal == SIGWINCH) {
            terminal_.adoptWindowSize();
            stale_ = true;
            events.resized = true;
        } else if (signal == SIGTSTP) {
            suspend();
            events.resized = true;
        } else if (events.endingSignal == 0) {
            // The first ending signal wins: SIGINT followed by SIGTERM reports SIGINT.
            events.endingSignal = signal;
        }
    }
}

// Ctrl-Z: the shell gets its screen back while the process is stopped.
void GridTerminal::suspend()
{
    // The screen must be handed over and stdout flushed before the stop. Execution goes on here
    // after the process is continued, when the shell may have written over the screen, hence the
    // full repaint.
    terminal_.suspend();
    std::fflush(stdout);
    platform::stopForJobControl();
    terminal_.resume();
    curs_set(CURSOR_INVISIBLE);
    stale_ = true;
}

}  // namespace platform::terminal
