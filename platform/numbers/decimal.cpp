#include "platform/numbers/decimal.h"

#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace platform {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

const char* copyDigits(const char* p, std::string& out)
{
    while (isDigit(*p)) out += *p++;
    return p;
}

// strtod in the "C" locale, whatever locale the terminal set: the decimal
// point is always '.'.
double cLocaleStrtod(const std::string& clean)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return strtod_l(clean.c_str(), nullptr, cLocale);
}

}  // namespace

double convertDecimal(const char* text)
{
    const char* end = nullptr;
    return convertDecimal(text, &end);
}

double convertDecimal(const char* text, const char** end)
{
    *end = text;
    const char* p = text;
    while (isBlank(*p)) ++p;

    // Only the part that fits the rule is copied; strtod then sees nothing
    // it could read more liberally (no "inf", no "0x", no "nan").
    std::string clean;
    if (*p == '+' || *p == '-') clean += *p++;
    const std::size_t signLength = clean.size();
    p = copyDigits(p, clean);
    const bool integerDigits = clean.size() > signLength;
    bool fractionDigits = false;
    if (*p == '.') {
        clean += *p++;
        const std::size_t before = clean.size();
        p = copyDigits(p, clean);
        fractionDigits = clean.size() > before;
    }
    if (!integerDigits && !fractionDigits) return 0.0;

    if (*p == 'e' || *p == 'E' || *p == 'd' || *p == 'D') {
        const char* exponent = p + 1;
        if (*exponent == '+' || *exponent == '-') ++exponent;
        if (isDigit(*exponent)) {
            clean += 'e';
            if (p[1] == '+' || p[1] == '-') clean += p[1];
            p = copyDigits(exponent, clean);
        }
    }
    *end = p;
    return cLocaleStrtod(clean);
}

}  // namespace platform
