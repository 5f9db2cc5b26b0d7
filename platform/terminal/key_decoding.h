// What a key read from the terminal becomes on the PC side: the bytes the
// BIOS keyboard services deliver. Ordinary characters are one byte; extended
// keys are 0 followed by their scan code. Pure, so tests need no terminal.
#pragma once

#include <array>
#include <cstdint>

namespace platform::terminal {

struct PcKey {
    std::array<std::uint8_t, 2> bytes{};
    int length = 0;  // 0: nothing to deliver, 1: a character, 2: an extended key

    bool operator==(const PcKey&) const = default;
};

// A curses key code (wget_wch answered KEY_CODE_YES), e.g. KEY_UP or KEY_F(3).
PcKey decodeKeyCode(int keyCode);

// A character (wget_wch answered OK): control characters, ASCII, or a
// Unicode character that becomes its code page 437 byte. A character whose
// byte is a control code (such as U+2190, drawn for 0x1B) gives nothing:
// only real keys produce control codes.
PcKey decodeCharacter(char32_t character);

}  // namespace platform::terminal
