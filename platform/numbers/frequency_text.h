// A frequency as the command line takes it: a decimal number by the
// counter's rule (platform/numbers/decimal.h), optionally followed, without a space,
// by the unit Hz, kHz, MHz or GHz in either case ("10MHz", "10e6",
// "10000000"). Anything else after the number is not understood: "10,000,000"
// must not be taken for 10 Hz.
#pragma once

#include <string>

namespace platform {

struct FrequencyText {
    double hz = 0.0;          // the value in hertz; 0 when the text does not begin with a number
    std::string notUnderstood;  // the text after the number (all of it without one); empty when all was read
};

FrequencyText readFrequency(const char* text);

// The forms of a frequency that readFrequency takes, for the messages.
inline constexpr const char* FREQUENCY_FORMS = "a number with an optional Hz, kHz, MHz or GHz: 10MHz, 10e6, 10000000";

}  // namespace platform
