// The console: what shows the text screen and where the keys come from.
// Two implementations meet here: the terminal presenter for users and a
// scripted key source for tests. The free functions below are the text and
// keyboard services the core calls; they work on screen() and console().
#pragma once

#include <cstdint>

#include "platform/screen/text_screen.h"

namespace platform {

// The exit status of every platform error: a bad setting, no terminal, an
// unusable terminal type, no LPT1, no port access.
inline constexpr int EXIT_PLATFORM_ERROR = 2;

class Console {
public:
    virtual ~Console() = default;

    // Takes over the display once start-up is past its argument check.
    // Returns 0, or the exit status of a reason it cannot (no terminal).
    virtual int beginSession() = 0;
    // Gives the display back as it was found. Safe to call more than once;
    // called from the thread that began the session.
    virtual void endSession() = 0;

    // Whether a character is waiting. Never waits for one, though it may
    // sleep a few milliseconds first so that an idle poll costs no CPU.
    virtual bool keyWaiting() = 0;
    // The next character, without echo; an extended key arrives as 0 followed
    // by its scan code. Only called after keyWaiting() said yes (and for the
    // second byte of an extended key).
    virtual std::uint8_t readCharacter() = 0;
};

Console& console();
void setConsole(Console* console);
bool consoleSet();

// Text screen services.
void setTextRows(int rows);
void showCursor();
void hideCursor();
void setCursorShape(std::uint16_t shape);  // start scan line << 8 | end scan line
void setTextColor(int color);
void setBackgroundColor(std::uint32_t color);
void clearScreen();
void setTextPosition(int row, int column);
void outputText(const char* text);

// Keyboard services.
bool keyWaiting();
std::uint8_t readCharacterNoEcho();

}  // namespace platform
