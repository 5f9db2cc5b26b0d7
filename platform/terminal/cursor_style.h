// The PC cursor shape (start scan line << 8 | end scan line of an 8- or
// 14-line character cell) as the kind of terminal cursor that shows it.
#pragma once

#include <cstdint>

namespace platform::terminal {

enum class CursorStyle { Underline, Block, Hidden };

CursorStyle cursorStyleOf(std::uint16_t shape);

// The DECSCUSR parameter for the terminfo Ss capability (blinking, as the
// PC's cursor blinks); not used for Hidden.
int cursorStyleParameter(CursorStyle style);

}  // namespace platform::terminal
