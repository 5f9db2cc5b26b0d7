// Key codes as readKey leaves them in keyCode. Ordinary keys keep their
// character codes; an extended key gives 128 plus its scan code.
#pragma once

#include <cstdint>

#include "platform/pc_hardware.h"

namespace ui {

inline constexpr std::int16_t KEY_NONE = 0;
inline constexpr std::int16_t KEY_BACKSPACE = 8;
inline constexpr std::int16_t KEY_ENTER = 13;
inline constexpr std::int16_t KEY_ESC = 27;
inline constexpr std::int16_t KEY_EXTENDED = 128;  // added to an extended key's scan code
inline constexpr std::int16_t KEY_UP = KEY_EXTENDED + platform::pc::SCAN_UP;
inline constexpr std::int16_t KEY_LEFT = KEY_EXTENDED + platform::pc::SCAN_LEFT;
inline constexpr std::int16_t KEY_RIGHT = KEY_EXTENDED + platform::pc::SCAN_RIGHT;
inline constexpr std::int16_t KEY_DOWN = KEY_EXTENDED + platform::pc::SCAN_DOWN;

}  // namespace ui
