// The main menu: the program's main loop and its item selector.
#pragma once

#include <cstdint>

namespace ui {

inline constexpr std::int16_t MENU_ITEM_MASK = 0xFF;
inline constexpr std::int16_t MENU_BACK = 0x100;      // the key was cursor left
inline constexpr std::int16_t MENU_ACTIVATE = 0x200;  // the key was cursor right

inline constexpr std::int16_t MENU_FREQUENCY_RANGE = MENU_ACTIVATE | 1;
inline constexpr std::int16_t MENU_GATE_TIME = MENU_ACTIVATE | 2;
inline constexpr std::int16_t MENU_MEASURE = MENU_ACTIVATE | 3;
inline constexpr std::int16_t MENU_OFFSET = MENU_ACTIVATE | 4;
inline constexpr std::int16_t MENU_TEXT_COLOR = MENU_ACTIVATE | 6;
inline constexpr std::int16_t MENU_SCREEN_COLOR = MENU_ACTIVATE | 7;
inline constexpr std::int16_t MENU_EXPLANATION = MENU_ACTIVATE | 8;
inline constexpr std::int16_t MENU_END = MENU_ACTIVATE | 10;

// Marks item `current` (1..count, flags ignored) on rows top+1..top+count in
// `column`, reads at most one key and returns the new selection with
// MENU_BACK or MENU_ACTIVATE set for cursor left or right. Never waits.
std::int16_t selectMenuItem(int top, int count, int column, std::int16_t current);

// The main loop on the main screen; returns when End is activated.
void runMainMenu();

}  // namespace ui
