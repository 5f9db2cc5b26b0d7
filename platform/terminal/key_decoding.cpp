#include "platform/terminal/key_decoding.h"

#include "platform/terminal/curses.h"

#include "platform/screen/cp437.h"
#include "platform/pc_hardware.h"

namespace platform::terminal {

namespace {

// The PC keyboard's extended keys and their scan codes.
using pc::SCAN_DELETE, pc::SCAN_DOWN, pc::SCAN_END, pc::SCAN_F1, pc::SCAN_F11, pc::SCAN_F12, pc::SCAN_HOME,
    pc::SCAN_INSERT, pc::SCAN_LEFT, pc::SCAN_PAGE_DOWN, pc::SCAN_PAGE_UP, pc::SCAN_RIGHT, pc::SCAN_UP;
constexpr int FUNCTION_KEYS_IN_FIRST_BLOCK = 10;

// The characters the BIOS delivers for Enter and Backspace.
constexpr std::uint8_t PC_ENTER = 13;
constexpr std::uint8_t PC_BACKSPACE = 8;

constexpr char32_t NUL = 0x00;
constexpr char32_t BACKSPACE = 0x08;
constexpr char32_t LINE_FEED = 0x0A;
constexpr char32_t CARRIAGE_RETURN = 0x0D;
constexpr char32_t DELETE = 0x7F;
constexpr char32_t FIRST_NON_ASCII = 0x80;

// Code page 437 bytes that the BIOS delivers only for control keys. The code
// page also draws glyphs for them (0x1B is an arrow, 0x0D a note), but a
// typed or pasted glyph must not act as Escape or Enter.
constexpr int FIRST_PRINTABLE_BYTE = 0x20;
constexpr int DELETE_BYTE = 0x7F;

constexpr bool isControlByte(int byte) { return byte < FIRST_PRINTABLE_BYTE || byte == DELETE_BYTE; }

constexpr PcKey nothing() { return PcKey{}; }
constexpr PcKey character(std::uint8_t byte) { return PcKey{{byte, 0}, 1}; }
constexpr PcKey extended(std::uint8_t scanCode) { return PcKey{{0, scanCode}, 2}; }

struct KeyCodeScan {
    int keyCode;
    std::uint8_t scanCode;
};

// Cursor and editing keys, including the keypad's corner keys that some
// terminals report separately.
constexpr KeyCodeScan EXTENDED_KEYS[] = {
    {KEY_UP, SCAN_UP},         {KEY_DOWN, SCAN_DOWN},       {KEY_LEFT, SCAN_LEFT},
    {KEY_RIGHT, SCAN_RIGHT},   {KEY_HOME, SCAN_HOME},       {KEY_END, SCAN_END},
    {KEY_PPAGE, SCAN_PAGE_UP}, {KEY_NPAGE, SCAN_PAGE_DOWN}, {KEY_IC, SCAN_INSERT},
    {KEY_DC, SCAN_DELETE},     {KEY_A1, SCAN_HOME},         {KEY_A3, SCAN_PAGE_UP},
    {KEY_C1, SCAN_END},        {KEY_C3, SCAN_PAGE_DOWN},
};

}  // namespace

PcKey decodeKeyCode(int keyCode)
{
    if (keyCode == KEY_ENTER) return character(PC_ENTER);
    if (keyCode == KEY_BACKSPACE) return character(PC_BACKSPACE);
    for (const KeyCodeScan& key : EXTENDED_KEYS)
        if (key.keyCode == keyCode) return extended(key.scanCode);
    if (keyCode >= KEY_F(1) && keyCode <= KEY_F(FUNCTION_KEYS_IN_FIRST_BLOCK))
        return extended(static_cast<std::uint8_t>(SCAN_F1 + (keyCode - KEY_F(1))));
    if (keyCode == KEY_F(11)) return extended(SCAN_F11);
    if (keyCode == KEY_F(12)) return extended(SCAN_F12);
    return nothing();  // KEY_RESIZE, mouse, keys the PC keyboard has no code for
}

PcKey decodeCharacter(char32_t code)
{
    // A lone 0 would read as the first half of an extended key.
    if (code == NUL) return nothing();
    if (code == CARRIAGE_RETURN || code == LINE_FEED) return character(PC_ENTER);
    if (code == BACKSPACE || code == DELETE) return character(PC_BACKSPACE);
    if (code < FIRST_NON_ASCII) return character(static_cast<std::uint8_t>(code));
    const int byte = unicodeToCp437(code);
    if (byte < 0 || isControlByte(byte)) return nothing();
    return character(static_cast<std::uint8_t>(byte));
}

}  // namespace platform::terminal
