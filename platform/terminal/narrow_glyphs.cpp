/*
 * Maps one screen byte to one curses character by trying three sources in turn: printable ASCII as
 * it is, then the frame and shading characters, then a small table of ASCII substitutes. The first
 * match wins, and a byte that none of them knows becomes a question mark, so the caller gets
 * something to draw for every byte.
 */
#include "platform/terminal/narrow_glyphs.h"

namespace platform::terminal {

namespace {

constexpr std::uint8_t FIRST_PRINTABLE = 0x20;
constexpr std::uint8_t LAST_PRINTABLE = 0x7E;

struct LookAlike {
    std::uint8_t byte;
    char ascii;
};

// Symbols with an obvious ASCII stand-in.
constexpr LookAlike LOOK_ALIKES[] = {
    {0x00, ' '}, {0x10, '>'}, {0x11, '<'}, {0x12, '|'}, {0x18, '^'}, {0x19, 'v'},
    {0x1A, '>'}, {0x1B, '<'}, {0x1D, '-'}, {0x1E, '^'}, {0x1F, 'v'}, {0xFA, '.'},
    {0xF9, '.'}, {0xFF, ' '}, {0xE6, 'u'}, {0xF6, '/'},
};

// The line-drawing character for a frame byte, or 0 for other bytes.
// Double lines become single ones: that is all the terminal has.
chtype lineGlyph(std::uint8_t byte)
{
    // The ACS_ names read a table that curses fills in when the screen is opened, so they are
    // looked up here at each call and cannot go into a constexpr table like LOOK_ALIKES.
    switch (byte) {
    case 0xC9: case 0xDA: case 0xD5: case 0xD6: return ACS_ULCORNER;  // ╔ ┌ ╒ ╓
    case 0xBB: case 0xBF: case 0xB8: case 0xB7: return ACS_URCORNER;  // ╗ ┐ ╕ ╖
    case 0xC8: case 0xC0: case 0xD4: case 0xD3: return ACS_LLCORNER;  // ╚ └ ╘ ╙
    case 0xBC: case 0xD9: case 0xBE: case 0xBD: return ACS_LRCORNER;  // ╝ ┘ ╛ ╜
    case 0xCD: case 0xC4: return ACS_HLINE;                            // ═ ─
    case 0xBA: case 0xB3: return ACS_VLINE;                            // ║ │
    case 0xCC: case 0xC3: case 0xC6: case 0xC7: return ACS_LTEE;      // ╠ ├ ╞ ╟
    case 0xB9: case 0xB4: case 0xB5: case 0xB6: return ACS_RTEE;      // ╣ ┤ ╡ ╢
    case 0xCB: case 0xC2: case 0xD1: case 0xD2: return ACS_TTEE;      // ╦ ┬ ╤ ╥
    case 0xCA: case 0xC1: case 0xCF: case 0xD0: return ACS_BTEE;      // ╩ ┴ ╧ ╨
    case 0xCE: case 0xC5: case 0xD7: case 0xD8: return ACS_PLUS;      // ╬ ┼ ╫ ╪
    case 0xDB: return ACS_BLOCK;                                       // █
    case 0xB0: case 0xB1: case 0xB2: return ACS_CKBOARD;              // ░ ▒ ▓
    case 0xF8: return ACS_DEGREE;                                      // °
    case 0xF1: return ACS_PLMINUS;                                     // ±
    // Zero means "no line character" to narrowGlyph, which then goes on to the look-alikes: 0xFA
    // ends up as '.' that way.
    default: return 0;
    }
}

}  // namespace

chtype narrowGlyph(std::uint8_t byte)
{
    if (byte >= FIRST_PRINTABLE && byte <= LAST_PRINTABLE) return byte;
    if (const chtype line = lineGlyph(byte); line != 0) return line;
    for (const LookAlike& alike : LOOK_ALIKES)
        if (alike.byte == byte) return static_cast<chtype>(alike.ascii);
    return '?';
}

}  // namespace platform::terminal
