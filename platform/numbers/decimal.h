// Decimal text to double, by the counter's own rule rather than strtod's:
// leading blanks, an optional sign, digits with an optional decimal point,
// and an optional exponent (E or D, either case) taken only when digits
// follow it. Conversion stops at the first character that does not fit;
// text that does not begin with a number gives 0. "inf", "nan" and
// hexadecimal are not numbers here. The result is correctly rounded.
#pragma once

namespace platform {

double convertDecimal(const char* text);

// The same, and `end` is left at the first character not taken (at `text`
// when it does not begin with a number).
double convertDecimal(const char* text, const char** end);

}  // namespace platform
