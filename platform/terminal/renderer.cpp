/*
 * Turns screen snapshots into terminal output by comparing each with the last one drawn and
 * writing the differing cells into curses' stdscr. draw() first chooses between the screen and a
 * size notice; shown_ remembers which the terminal holds, so changing from one to the other forces
 * a full repaint. Colours pass through a table of curses pairs filled on demand. The cursor is
 * placed after the cells, because writing them moves it, and its style bypasses curses as a
 * terminfo string.
 */
#include "platform/terminal/renderer.h"

#include "platform/terminal/curses.h"
#include <term.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/screen/cp437.h"
#include "platform/terminal/color_mapping.h"
#include "platform/terminal/narrow_glyphs.h"
#include "platform/terminal/screen_fit.h"

namespace platform::terminal {

namespace {

constexpr int MAX_PAIRS = 128;  // 16 foregrounds x 8 backgrounds
constexpr int BACKGROUNDS = 8;
constexpr int CURSOR_INVISIBLE = 0;
constexpr int CURSOR_NORMAL = 1;

const char* stringCapability(const char* name)
{
    // tigetstr() returns -1 for a name that is no string capability and null for one the terminal
    // lacks; both become nullptr, so callers need one test.
    const char* value = tigetstr(name);
    return value == reinterpret_cast<const char*>(-1) ? nullptr : value;
}

// Capability strings are collected here and written in one go.
std::string capabilityOutput;

// tputs() takes a plain function with no context argument, so the bytes have to go to a variable
// at namespace level.
int collectCapabilityByte(int byte)
{
    capabilityOutput += static_cast<char>(byte);
    return byte;
}

// Sends a capability string straight to the terminal. Curses' own output
// buffer is empty between frames, so it arrives in order; putp() would go
// through stdio's buffer instead and reach the terminal only much later.
void sendCapability(const char* capability)
{
    capabilityOutput.clear();
    tputs(capability, 1, collectCapabilityByte);
    const char* next = capabilityOutput.data();
    std::size_t left = capabilityOutput.size();
    // write() may take only part of the string, so each round continues where the last one
    // stopped.
    while (left > 0) {
        const ssize_t written = write(STDOUT_FILENO, next, left);
        if (written <= 0) return;
        next += written;
        left -= static_cast<std::size_t>(written);
    }
}

}  // namespace

// Members initialise in declaration order, so colors_ is settled before the two that read it.
// COLORS and COLOR_PAIRS hold values only after start_color(). Pair 0 stays the terminal's
// default, hence the - 1: 64 pairs give maxPairs_ 63, 256 give 128.
Renderer::Renderer(bool utf8, bool colour)
    : utf8_(utf8),
      colors_(colour && has_colors() && start_color() == OK),
      terminalColors_(colors_ ? COLORS : 0),
      maxPairs_(colors_ ? std::min(MAX_PAIRS, COLOR_PAIRS - 1) : 0),
      styleCapability_(stringCapability("Ss"))
{
}

void Renderer::draw(const ScreenSnapshot& shot)
{
    if (!fitsTerminal(shot, LINES, COLS)) {
        const int rowsNeeded = rowsInUse(shot);
        if (shown_ != Shown::Notice || noticeRows_ != rowsNeeded) showSizeNotice(rowsNeeded);
        return;
    }
    // last_ matches the terminal only while shown_ is Screen; after a notice or invalidate(),
    // comparing with it would skip cells that are no longer there.
    const bool full = shown_ != Shown::Screen;
    if (full) wclear(stdscr);  // also clears the terminal on the next update
    // One row short, the last row holds nothing (fitsTerminal) and is left out.
    const int rows = std::min(LINES, SCREEN_ROWS);
    for (int row = 1; row <= rows; ++row)
        for (int column = 1; column <= SCREEN_COLUMNS; ++column)
            if (full || !(shot.at(row, column) == last_.at(row, column))) drawCell(row, column, shot.at(row, column));
    last_ = shot;
    shown_ = Shown::Screen;
    placeCursor(shot);
    wnoutrefresh(stdscr);
    doupdate();
}

void Renderer::showSizeNotice(int rowsNeeded)
{
    char notice[128];
    std::snprintf(notice, sizeof notice, "lptfreq needs a terminal of at least %dx%d; this one is %dx%d", SCREEN_COLUMNS,
                  rowsNeeded, COLS, LINES);
    wclear(stdscr);
    // On a terminal narrower than the notice it continues on the next rows.
    const int length = static_cast<int>(std::strlen(notice));
    // A 60-character notice on 25 columns starts at 0, 25 and 50 on rows 0 to 2; rows beyond LINES
    // are dropped.
    for (int start = 0, row = 0; COLS > 0 && start < length && row < LINES; start += COLS, ++row)
        mvwaddnstr(stdscr, row, 0, notice + start, COLS);
    curs_set(CURSOR_INVISIBLE);
    wnoutrefresh(stdscr);
    doupdate();
    shown_ = Shown::Notice;
    noticeRows_ = rowsNeeded;
}

void Renderer::drawCell(int row, int column, const Cell& cell)
{
    attr_t attributes = A_NORMAL;
    short pair = 0;
    if (colors_) {
        const CursesForeground foreground = cursesForeground(attributeForeground(cell.attribute), terminalColors_);
        pair = pairFor(foreground.color, cursesBackground(attributeBackground(cell.attribute)));
        if (foreground.bold) attributes |= A_BOLD;
    }
    if (utf8_) {
        const wchar_t text[2] = {static_cast<wchar_t>(cp437ToUnicode(cell.character)), L'\0'};
        cchar_t glyph;
        setcchar(&glyph, text, attributes, pair, nullptr);
        // Snapshot rows and columns count from 1, those of curses from 0.
        mvwadd_wch(stdscr, row - 1, column - 1, &glyph);
    } else {
        mvwaddch(stdscr, row - 1, column - 1, narrowGlyph(cell.character) | attributes | COLOR_PAIR(pair));
    }
}

short Renderer::pairFor(int foreground, int background)
{
    // Foreground 12 on background 1 is entry 12 * 8 + 1 = 97, and 15 on 7 is the last, 127; larger
    // values would leave the array. The reference lets the assignment below fill the table.
    short& pair = pairs_[static_cast<std::size_t>(foreground * BACKGROUNDS + background)];
    if (pair == 0 && nextPair_ <= maxPairs_) {
        init_pair(nextPair_, static_cast<short>(foreground), static_cast<short>(background));
        pair = nextPair_++;
    }
    return pair;  // 0, the terminal's own colours, once every pair is taken
}

void Renderer::placeCursor(const ScreenSnapshot& shot)
{
    const CursorStyle style = shot.cursorVisible ? cursorStyleOf(shot.cursorShape) : CursorStyle::Hidden;
    if (style == CursorStyle::Hidden) {
        curs_set(CURSOR_INVISIBLE);
        return;
    }
    curs_set(CURSOR_NORMAL);
    setCursorStyle(style);
    wmove(stdscr, shot.cursorRow - 1, shot.cursorColumn - 1);
}

void Renderer::setCursorStyle(CursorStyle style)
{
    // Until a style has been sent, style_ says nothing about the terminal, so the first request
    // goes out whatever its value.
    if (styleCapability_ == nullptr || (styleChanged_ && style == style_)) return;
    sendCapability(tiparm(styleCapability_, cursorStyleParameter(style)));
    style_ = style;
    styleChanged_ = true;
}

void Renderer::resetCursorStyle()
{
    // Clearing the flag below also makes the next setCursorStyle() send its style again, even if
    // it equals style_.
    if (!styleChanged_) return;
    if (const char* reset = stringCapability("Se"); reset != nullptr) sendCapability(reset);
    styleChanged_ = false;
}

}  // namespace platform::terminal
