/*
 * Keeps the current console in a pointer it does not own, sends the keyboard calls there and
 * passes the text calls on to screen(), so setConsole() has to come before the first key call.
 */
#include "platform/console.h"

#include <cassert>

namespace platform {

namespace {
Console* currentConsole = nullptr;
}

Console& console()
{
    assert(currentConsole != nullptr);
    return *currentConsole;
}

void setConsole(Console* console) { currentConsole = console; }

// Lets a caller that may run before setConsole() ask first, since console() asserts that the
// pointer is set.
bool consoleSet() { return currentConsole != nullptr; }

void setTextRows(int rows) { screen().setRows(rows); }
void showCursor() { screen().setCursorVisible(true); }
void hideCursor() { screen().setCursorVisible(false); }
void setCursorShape(std::uint16_t shape) { screen().setCursorShape(shape); }
void setTextColor(int color) { screen().setTextColor(color); }
void setBackgroundColor(std::uint32_t color) { screen().setBackgroundColor(color); }
void clearScreen() { screen().clear(); }
void setTextPosition(int row, int column) { screen().setPosition(row, column); }
void outputText(const char* text) { screen().output(text); }

bool keyWaiting() { return console().keyWaiting(); }
std::uint8_t readCharacterNoEcho() { return console().readCharacter(); }

}  // namespace platform
