/*
 * Wraps the console platform in the drawing and key polling that the screens share. Text goes out
 * through putText, which moves the position first; colours come from counter::state and the last
 * key goes back into it, so each poll replaces the one before.
 */
#include "ui/screen_helpers.h"

#include <cstdint>

#include "state/counter_state.h"
#include "platform/console.h"
#include "ui/keys.h"

namespace ui {

namespace {

// Frame characters of code page 437.
constexpr char FRAME_TOP_LEFT[] = "\xC9";
constexpr char FRAME_TOP_RIGHT[] = "\xBB";
constexpr char FRAME_BOTTOM_LEFT[] = "\xC8";
constexpr char FRAME_BOTTOM_RIGHT[] = "\xBC";
constexpr char FRAME_HORIZONTAL[] = "\xCD";
constexpr char FRAME_VERTICAL[] = "\xBA";

constexpr std::uint8_t EXTENDED_KEY_PREFIX = 0;

}  // namespace

void putText(int row, int column, const char* text)
{
    platform::setTextPosition(row, column);
    platform::outputText(text);
}

void resetScreen(int rows)
{
    platform::setTextRows(rows);
    platform::showCursor();
    platform::setCursorShape(platform::UNDERLINE_CURSOR);
    // Colours are set ahead of the clear so that it runs with them in effect.
    platform::setBackgroundColor(static_cast<std::uint32_t>(counter::state.screenColor));
    platform::setTextColor(counter::state.textColor);
    platform::clearScreen();
}

void drawBox(int top, int left, int bottom, int right)
{
    putText(top, left, FRAME_TOP_LEFT);
    putText(top, right, FRAME_TOP_RIGHT);
    putText(bottom, left, FRAME_BOTTOM_LEFT);
    putText(bottom, right, FRAME_BOTTOM_RIGHT);
    // Edges stop one cell short of the corners: a box from row 6 to 8 gets side characters on row
    // 7 alone.
    for (int column = left + 1; column <= right - 1; ++column) putText(top, column, FRAME_HORIZONTAL);
    for (int column = left + 1; column <= right - 1; ++column) putText(bottom, column, FRAME_HORIZONTAL);
    for (int row = top + 1; row <= bottom - 1; ++row) putText(row, left, FRAME_VERTICAL);
    for (int row = top + 1; row <= bottom - 1; ++row) putText(row, right, FRAME_VERTICAL);
}

void readKey()
{
    // Reset first, so an idle poll never leaves an old key to be acted on twice.
    counter::state.keyCode = KEY_NONE;
    if (!platform::keyWaiting()) return;
    const std::uint8_t first = platform::readCharacterNoEcho();
    counter::state.keyCode = static_cast<std::int8_t>(first);
    if (first == EXTENDED_KEY_PREFIX) {
        // The second byte is fetched in the same call, or the next poll would take it for an
        // ordinary key.
        const std::uint8_t second = platform::readCharacterNoEcho();
        counter::state.keyCode = static_cast<std::int16_t>(static_cast<std::int8_t>(second) + KEY_EXTENDED);
    }
}

}  // namespace ui

