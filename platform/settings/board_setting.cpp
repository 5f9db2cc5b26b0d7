/*
 * Turns the text of LPTFREQ_BOARD into a BoardSetting or an error message. parseBoardSetting()
 * matches the fixed words first and hands what follows "ports:" to parseBase(); a refusal there
 * becomes a message through badValue() and addressAdvice(). Matching is exact, so case and stray
 * blanks matter.
 */
#include "platform/settings/board_setting.h"

#include <charconv>
#include <cstdio>
#include <string_view>
#include <system_error>

#include "platform/text/quoted_value.h"

namespace platform {

namespace {

constexpr std::string_view SIMULATED = "sim";
constexpr std::string_view PORTS = "ports";
constexpr std::string_view PORTS_WITH_BASE = "ports:";
constexpr std::string_view HEX_PREFIX = "0x";
constexpr std::string_view HEX_PREFIX_UPPER = "0X";
constexpr int HEX = 16;
constexpr int DECIMAL = 10;

// The address after "ports:": hexadecimal after 0x, otherwise decimal (a
// leading zero does not mean octal). Every character must belong to it.
std::optional<std::uint16_t> parseBase(std::string_view text)
{
    int radix = DECIMAL;
    if (text.starts_with(HEX_PREFIX) || text.starts_with(HEX_PREFIX_UPPER)) {
        // std::from_chars takes no 0x prefix even in base 16, so it is cut off here. Both
        // spellings have the same length.
        text.remove_prefix(HEX_PREFIX.size());
        radix = HEX;
    }
    // Reached by "ports:" and "ports:0x", which name no address.
    if (text.empty()) return std::nullopt;
    unsigned long value = 0;
    const char* end = text.data() + text.size();
    auto [stop, status] = std::from_chars(text.data(), end, value, radix);
    // The status catches overflow and text without a leading digit; stop != end catches a tail, as
    // in "888x". Both "0x378" and "888" yield 888.
    if (status != std::errc{} || stop != end || !isUsableLptBase(value)) return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

std::string badValue(std::string_view text, std::string_view advice)
{
    std::string message = "LPTFREQ_BOARD: bad value ";
    message.append(quotedValue(text)).append(" (").append(advice).append(")");
    return message;
}

std::string addressAdvice()
{
    char advice[80];
    std::snprintf(advice, sizeof advice, "the address must be 1 to 0x%X, in hex with 0x or in decimal",
                  static_cast<unsigned>(pc::LPT_HIGHEST_BASE));
    return advice;
}

}  // namespace

std::optional<std::string> parseBoardSetting(const char* text, BoardSetting& out)
{
    // A string_view must not be built from a null pointer, so null becomes the empty text.
    const std::string_view value = text != nullptr ? text : "";
    if (value.empty() || value == SIMULATED) {
        out = BoardSetting{BoardSetting::Kind::Simulated, std::nullopt};
        return std::nullopt;
    }
    if (value == PORTS) {
        out = BoardSetting{BoardSetting::Kind::Ports, std::nullopt};
        return std::nullopt;
    }
    if (value.starts_with(PORTS_WITH_BASE)) {
        auto base = parseBase(value.substr(PORTS_WITH_BASE.size()));
        // Returning before the assignment keeps the caller's setting untouched.
        if (!base) return badValue(value, addressAdvice());
        out = BoardSetting{BoardSetting::Kind::Ports, base};
        return std::nullopt;
    }
    return badValue(value, "use sim, ports or ports:ADDRESS");
}

}  // namespace platform
