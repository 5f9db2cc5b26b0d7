// The values of the settings that preset the first measurement: the range
// (by index, by its band's lower edge, or "auto"), the gate time and the
// offset. The options (--range, --gate, --offset) and their environment
// forms (LPTFREQ_RANGE, LPTFREQ_GATE, LPTFREQ_OFFSET) take the same values.
#pragma once

#include <cstdint>
#include <optional>

namespace app {

struct RangePreset {
    std::int16_t index = 0;  // the first range, when not automatic
    bool automatic = false;  // "auto": the range follows the signal
};

std::optional<RangePreset> rangePreset(const char* text);
std::optional<std::int16_t> gatePreset(const char* text);
std::optional<float> offsetPreset(const char* text);

// What each takes, for the messages.
inline constexpr const char* RANGE_VALUES = "0, 1, 2, 20, 2k, 100k or auto";
inline constexpr const char* GATE_VALUES = "seconds: 0.1, 0.2, 0.5, 1, 2, 5, 10 or 20";
inline constexpr const char* OFFSET_VALUES = "hertz, a number with an optional Hz, kHz, MHz or GHz";

// "lptfreq: NAME: bad value VALUE (EXPECTED)" on standard error, NAME the
// option or the variable the value was given under.
void sayBadValue(const char* name, const char* value, const char* expected);

}  // namespace app
