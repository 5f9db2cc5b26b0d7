#include "platform/terminal/screen_fit.h"

#include <cstdint>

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

bool lastRowShowsSomething(const ScreenSnapshot& shot)
{
    if (shot.cursorVisible && shot.cursorRow == SCREEN_ROWS) return true;
    for (int column = 1; column <= SCREEN_COLUMNS; ++column)
        if (!isBlank(shot.at(SCREEN_ROWS, column).character)) return true;
    return false;
}

}  // namespace

int rowsInUse(const ScreenSnapshot& shot) { return lastRowShowsSomething(shot) ? SCREEN_ROWS : SCREEN_ROWS - 1; }

bool fitsTerminal(const ScreenSnapshot& shot, int terminalRows, int terminalColumns)
{
    return terminalColumns >= SCREEN_COLUMNS && terminalRows >= rowsInUse(shot);
}

}  // namespace platform::terminal
