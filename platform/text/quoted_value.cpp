/*
 * Cuts the value first and escapes it afterwards, so the limit counts bytes of the value, and the
 * quoted text can be longer.
 */
#include "platform/text/quoted_value.h"

#include <cstdio>

namespace platform {

namespace {

constexpr unsigned char FIRST_PRINTABLE = 0x20;
constexpr unsigned char LAST_PRINTABLE = 0x7E;

void appendEscaped(std::string& out, unsigned char byte)
{
    if (byte == '"' || byte == '\\') {
        out += '\\';
        out += static_cast<char>(byte);
    } else if (byte >= FIRST_PRINTABLE && byte <= LAST_PRINTABLE) {
        out += static_cast<char>(byte);
    } else {
        // Holds four characters and the terminator: byte 0x1B becomes \x1B.
        char escape[5];
        std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(byte));
        out += escape;
    }
}

}  // namespace

std::string quotedValue(std::string_view value)
{
    const std::string_view shown = value.substr(0, QUOTED_VALUE_LIMIT);
    std::string out = "\"";
    for (const char c : shown) appendEscaped(out, static_cast<unsigned char>(c));
    out += '"';
    // A value of 41 bytes shows 40, then "... (41 bytes)".
    if (shown.size() < value.size()) out += "... (" + std::to_string(value.size()) + " bytes)";
    return out;
}

}  // namespace platform
