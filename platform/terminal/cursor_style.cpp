#include "platform/terminal/cursor_style.h"

namespace platform::terminal {

namespace {
constexpr int SCAN_LINE_MASK = 0x1F;   // scan line number in each byte
constexpr int CURSOR_OFF_BIT = 0x20;   // in the start byte: the CRT controller shows no cursor
constexpr int UNDERLINE_FROM_LINE = 5; // a cursor starting this low covers only the cell's bottom
constexpr int DECSCUSR_BLINKING_BLOCK = 1;
constexpr int DECSCUSR_BLINKING_UNDERLINE = 3;
}  // namespace

CursorStyle cursorStyleOf(std::uint16_t shape)
{
    const int startByte = shape >> 8;
    const int start = startByte & SCAN_LINE_MASK;
    const int end = shape & SCAN_LINE_MASK;
    // NOTE: a start line below the end line wraps into a split cursor on a
    // CGA; like a VGA, the terminal shows no cursor for it.
    if ((startByte & CURSOR_OFF_BIT) != 0 || start > end) return CursorStyle::Hidden;
    return start >= UNDERLINE_FROM_LINE ? CursorStyle::Underline : CursorStyle::Block;
}

int cursorStyleParameter(CursorStyle style)
{
    return style == CursorStyle::Block ? DECSCUSR_BLINKING_BLOCK : DECSCUSR_BLINKING_UNDERLINE;
}

}  // namespace platform::terminal
