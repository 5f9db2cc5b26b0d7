/*
 * Checks that curses input turns into the bytes a PC BIOS keyboard read would give. Each table row
 * holds either a curses key code or a character, and the test picks the decoder to match. The
 * decoded key is then compared whole with one built from the row's bytes.
 */
#include "platform/terminal/key_decoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Last, for the KEY_ constants only; without its function-like macros.
#define NCURSES_NOMACROS
#include "platform/terminal/curses.h"

namespace {

using platform::terminal::decodeCharacter;
using platform::terminal::decodeKeyCode;
using platform::terminal::PcKey;

struct KeyCase {
    std::string name;
    // Key codes and characters share a number range, so the number alone cannot tell them apart:
    // KEY_LEFT is 260, which is also the character U+0104.
    bool isKeyCode;  // a curses KEY_ code, else a character
    int input;
    // Empty when the input must give no key at all.
    std::vector<int> bytes;
};

// Nothing checks the size here, so a row must not list more bytes than PcKey has room for.
PcKey expected(const std::vector<int>& bytes)
{
    PcKey key;
    key.length = static_cast<int>(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) key.bytes[i] = static_cast<std::uint8_t>(bytes[i]);
    return key;
}

class KeyDecoding : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyDecoding, GivesTheBiosBytes)
{
    const KeyCase& c = GetParam();
    const PcKey key = c.isKeyCode ? decodeKeyCode(c.input) : decodeCharacter(static_cast<char32_t>(c.input));
    EXPECT_EQ(key, expected(c.bytes));
}

// Extended keys are a 0 followed by a scan code. F1 to F10 run on from 59, so F5 is 59 + 4 = 63,
// but F11 and F12 jump to 133 and 134. Characters above ASCII give their byte in the PC code page,
// such as 0x82 for U+00E9. The left arrow is drawn there at 27, so a plain lookup would turn it
// into Escape. The row names become test names, so they must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyDecoding,
    testing::Values(KeyCase{"Up", true, KEY_UP, {0, 72}}, KeyCase{"Left", true, KEY_LEFT, {0, 75}},
                    KeyCase{"Right", true, KEY_RIGHT, {0, 77}}, KeyCase{"Down", true, KEY_DOWN, {0, 80}},
                    KeyCase{"Home", true, KEY_HOME, {0, 71}}, KeyCase{"End", true, KEY_END, {0, 79}},
                    KeyCase{"PageUp", true, KEY_PPAGE, {0, 73}}, KeyCase{"PageDown", true, KEY_NPAGE, {0, 81}},
                    KeyCase{"Insert", true, KEY_IC, {0, 82}}, KeyCase{"Delete", true, KEY_DC, {0, 83}},
                    KeyCase{"KeypadHome", true, KEY_A1, {0, 71}}, KeyCase{"KeypadPageDown", true, KEY_C3, {0, 81}},
                    KeyCase{"F1", true, KEY_F(1), {0, 59}}, KeyCase{"F5", true, KEY_F(5), {0, 63}},
                    KeyCase{"F10", true, KEY_F(10), {0, 68}}, KeyCase{"F11", true, KEY_F(11), {0, 133}},
                    KeyCase{"F12", true, KEY_F(12), {0, 134}}, KeyCase{"F13Unknown", true, KEY_F(13), {}},
                    KeyCase{"KeyEnter", true, KEY_ENTER, {13}}, KeyCase{"KeyBackspace", true, KEY_BACKSPACE, {8}},
                    KeyCase{"Resize", true, KEY_RESIZE, {}}, KeyCase{"CarriageReturn", false, '\r', {13}},
                    KeyCase{"LineFeed", false, '\n', {13}}, KeyCase{"BackspaceByte", false, 0x08, {8}},
                    KeyCase{"DeleteByte", false, 0x7F, {8}}, KeyCase{"Escape", false, 0x1B, {27}},
                    KeyCase{"Tab", false, '\t', {9}}, KeyCase{"Letter", false, 'q', {'q'}},
                    KeyCase{"Digit", false, '7', {'7'}}, KeyCase{"NulDropped", false, 0, {}},
                    KeyCase{"EAcute", false, 0xE9, {0x82}}, KeyCase{"Micro", false, 0xB5, {0xE6}},
                    KeyCase{"EuroHasNoByte", false, 0x20AC, {}},
                    // Glyphs the code page draws for control bytes are not control keys.
                    KeyCase{"LeftArrowGlyphIsNotEscape", false, 0x2190, {}},
                    KeyCase{"NoteGlyphIsNotEnter", false, 0x266A, {}},
                    KeyCase{"InverseBulletIsNotBackspace", false, 0x25D8, {}},
                    KeyCase{"SmileyIsNotCtrlA", false, 0x263A, {}},
                    KeyCase{"HouseIsNotDelete", false, 0x2302, {}},
                    KeyCase{"PointerBelowSpaceIsDropped", false, 0x25BA, {}},
                    KeyCase{"BlockAboveDeleteIsTyped", false, 0x2588, {0xDB}}),
    [](const testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

}  // namespace
