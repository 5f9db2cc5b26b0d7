// Code page 437, the PC character set, to Unicode and back.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The Unicode code point drawn for a code page 437 byte (0x00 is a blank).
char32_t cp437ToUnicode(std::uint8_t byte);

// The code page 437 byte for a code point, or -1 where the code page has none.
int unicodeToCp437(char32_t codePoint);

// Appends the UTF-8 encoding of a code point.
void appendUtf8(std::string& out, char32_t codePoint);

}  // namespace platform
