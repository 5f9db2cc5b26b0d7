/*
 * Works out how many rows of a snapshot must be visible and compares that with the terminal, whose
 * width must always be the full one. The needed height can change between snapshots, as the last
 * row gains or loses content. A separate check finds size settings too large for curses.
 */
#include "platform/terminal/screen_fit.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "platform/text/quoted_value.h"

namespace platform::terminal {

namespace {

// Code page 437 bytes drawn as nothing: NUL, space and the non-breaking space.
constexpr std::uint8_t BLANK_NUL = 0x00;
constexpr std::uint8_t BLANK_SPACE = 0x20;
constexpr std::uint8_t BLANK_NBSP = 0xFF;

constexpr bool isBlank(std::uint8_t character)
{
    return character == BLANK_NUL || character == BLANK_SPACE || character == BLANK_NBSP;
}

// Only characters and the visible cursor count; a blank with a coloured background is still
// nothing.
bool lastRowShowsSomething(const ScreenSnapshot& shot)
{
    if (shot.cursorVisible && shot.cursorRow == SCREEN_ROWS) return true;
    for (int column = 1; column <= SCREEN_COLUMNS; ++column)
        if (!isBlank(shot.at(SCREEN_ROWS, column).character)) return true;
    return false;
}

// The largest size curses keeps (its sizes are short integers).
constexpr unsigned long LARGEST_CURSES_SIZE = 32767;

std::optional<std::string> sizeProblem(const char* name, const char* value)
{
    // strtoul() would accept leading blanks and signs, so a value must begin with a digit to be
    // judged at all.
    if (value == nullptr || *value < '0' || *value > '9') return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const unsigned long size = std::strtoul(value, &end, 10);
    // "32767" passes, "32768" is a problem and "80x" is ignored as text. A number too big for
    // strtoul() shows only in errno, which is why it is zeroed first.
    if (*end != '\0' || (errno == 0 && size <= LARGEST_CURSES_SIZE)) return std::nullopt;
    return std::string(name) + " is " + quotedValue(value) + ", more than a terminal can have (" +
           std::to_string(LARGEST_CURSES_SIZE) + " at most)";
}

}  // namespace

std::optional<std::string> terminalSizeSettingProblem(const char* linesSetting, const char* columnsSetting)
{
    if (auto problem = sizeProblem("LINES", linesSetting)) return problem;
    return sizeProblem("COLUMNS", columnsSetting);
}

int rowsInUse(const ScreenSnapshot& shot) { return lastRowShowsSomething(shot) ? SCREEN_ROWS : SCREEN_ROWS - 1; }

bool fitsTerminal(const ScreenSnapshot& shot, int terminalRows, int terminalColumns)
{
    return terminalColumns >= SCREEN_COLUMNS && terminalRows >= rowsInUse(shot);
}

}  // namespace platform::terminal
