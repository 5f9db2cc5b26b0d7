#include "ui/colour_screens.h"

#include <cstdint>
#include <cstdio>

#include "state/counter_state.h"
#include "platform/console.h"
#include "ui/keys.h"
#include "ui/screen_helpers.h"

namespace ui {

namespace {

constexpr std::int16_t COLOR_MASK = 15;  // colours step modulo 16

void drawColorScreen(const char* caption, const char* valueFormat, std::int16_t value)
{
    resetScreen(25);
    drawBox(1, 1, 5, 80);
    drawBox(8, 1, 11, 20);
    putText(3, 30, caption);
    std::snprintf(counter::state.textBuffer, sizeof counter::state.textBuffer, valueFormat, static_cast<unsigned>(value));
    putText(9, 2, counter::state.textBuffer);
    putText(10, 7, UP_DOWN_MARKER);
}

// One step of `color` by `direction`, skipping the value of `other` so the
// text never disappears into its background.
void stepColor(std::int16_t& color, std::int16_t other, int direction)
{
    color = static_cast<std::int16_t>((color + direction) & COLOR_MASK);
    if (color == other) color = static_cast<std::int16_t>((color + direction) & COLOR_MASK);
}

// Steps `color` with cursor up and down, redrawing after each step, until
// cursor left; every other key, Escape included, is ignored.
void selectColor(std::int16_t& color, std::int16_t other, void (*draw)())
{
    draw();
    for (;;) {
        platform::hideCursor();
        readKey();
        if (counter::state.keyCode == KEY_UP) {
            stepColor(color, other, +1);
            draw();
        }
        if (counter::state.keyCode == KEY_DOWN) {
            stepColor(color, other, -1);
            draw();
        }
        if (counter::state.keyCode == KEY_LEFT) break;
    }
    resetScreen(25);
}

}  // namespace

void drawTextColorScreen() { drawColorScreen("SELECT TEXTCOLOR", " TEXTCOLOR %u ", counter::state.textColor); }

void drawScreenColorScreen() { drawColorScreen("ADJUST SCREENCOLOR", " SCREENCOLOR %u ", counter::state.screenColor); }

void selectTextColor() { selectColor(counter::state.textColor, counter::state.screenColor, drawTextColorScreen); }

void selectScreenColor() { selectColor(counter::state.screenColor, counter::state.textColor, drawScreenColorScreen); }

}  // namespace ui
