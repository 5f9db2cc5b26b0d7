#include "platform/numbers/frequency_text.h"

#include <array>
#include <cstdlib>
#include <string_view>

#include "platform/numbers/decimal.h"

namespace platform {

namespace {

struct Unit {
    std::string_view name;  // in lower case; matched in either case
    int powerOfTen;
};

constexpr std::array<Unit, 4> UNITS = {{{"hz", 0}, {"khz", 3}, {"mhz", 6}, {"ghz", 9}}};

// Far beyond any exponent a double can take, and far from overflowing a long.
constexpr long EXPONENT_LIMIT = 1'000'000;

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsIgnoringCase(std::string_view text, std::string_view lowerName)
{
    if (text.size() != lowerName.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (lower(text[i]) != lowerName[i]) return false;
    return true;
}

const Unit* unitNamed(std::string_view text)
{
    for (const Unit& unit : UNITS)
        if (equalsIgnoringCase(text, unit.name)) return &unit;
    return nullptr;
}

// The number's text with `power` added to its decimal exponent, so that the
// conversion rounds the scaled value once ("4.433619MHz" is exactly
// 4433619), instead of rounding the number and then its product.
std::string withExponentRaised(std::string number, int power)
{
    if (power == 0) return number;
    const std::size_t mark = number.find_first_of("eEdD");
    long exponent = 0;
    if (mark != std::string::npos) {
        exponent = std::strtol(number.c_str() + mark + 1, nullptr, 10);
        if (exponent > EXPONENT_LIMIT) exponent = EXPONENT_LIMIT;
        if (exponent < -EXPONENT_LIMIT) exponent = -EXPONENT_LIMIT;
        number.resize(mark);
    }
    return number + "e" + std::to_string(exponent + power);
}

}  // namespace

FrequencyText readFrequency(const char* text)
{
    const char* end = text;
    const double value = convertDecimal(text, &end);
    if (end == text) return {0.0, text};
    const std::string_view rest(end);
    if (rest.empty()) return {value, ""};
    const Unit* unit = unitNamed(rest);
    if (unit == nullptr) return {value, std::string(rest)};
    const std::string scaled = withExponentRaised(std::string(text, end), unit->powerOfTen);
    return {convertDecimal(scaled.c_str()), ""};
}

}  // namespace platform
