/*
 * Parses the range, gate time and offset texts, whether from an option or an environment variable,
 * into typed presets. Each parser returns an empty optional for text it does not take and prints
 * nothing itself; the caller then reports the value through sayBadValue.
 */
#include "app/preset_values.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "state/counter_state.h"
#include "platform/numbers/decimal.h"
#include "platform/numbers/frequency_text.h"
#include "platform/io/message.h"
#include "platform/text/quoted_value.h"

namespace app {

namespace {

using counter::GATE_TIME_COUNT;
using counter::gateTime;
using counter::RANGE_COUNT;

// The ranges by index and by the lower edge of their band.
struct RangeName {
    std::string_view index;
    std::string_view lowerEdge;
};
// Both spellings are matched as exact text: 2 is the index 2, while 20 and 2k are lower edges and
// give the indexes 0 and 1.
constexpr RangeName RANGE_NAMES[RANGE_COUNT] = {{"0", "20"}, {"1", "2k"}, {"2", "100k"}};
constexpr std::string_view AUTOMATIC_RANGE = "auto";

}  // namespace

std::optional<RangePreset> rangePreset(const char* text)
{
    const std::string_view value = text;
    if (value == AUTOMATIC_RANGE) return RangePreset{0, true};
    for (std::int16_t index = 0; index < RANGE_COUNT; ++index)
        if (value == RANGE_NAMES[index].index || value == RANGE_NAMES[index].lowerEdge) return RangePreset{index, false};
    return std::nullopt;
}

// A gate time in seconds, written as any decimal number equal to one of the
// eight ("1", "1.0", "0.10").
std::optional<std::int16_t> gatePreset(const char* text)
{
    const char* end = text;
    // Narrowed to float before the equality test, because 0.1 as a double and 0.1 as a float are
    // different numbers.
    const float seconds = static_cast<float>(platform::convertDecimal(text, &end));
    if (end == text || *end != '\0') return std::nullopt;
    for (std::int16_t index = 0; index < GATE_TIME_COUNT; ++index)
        if (gateTime(index) == seconds) return index;
    return std::nullopt;
}

std::optional<float> offsetPreset(const char* text)
{
    const platform::FrequencyText offset = platform::readFrequency(text);
    // The magnitude is checked before the cast, since a double beyond FLT_MAX has no defined float
    // value. Negative offsets pass.
    if (*text == '\0' || !offset.notUnderstood.empty() || !std::isfinite(offset.hz) || std::fabs(offset.hz) > FLT_MAX)
        return std::nullopt;
    return static_cast<float>(offset.hz);
}

void sayBadValue(const char* name, const char* value, const char* expected)
{
    platform::say(platform::Priority::Error,
                  std::string(name) + ": bad value " + platform::quotedValue(value) + " (" + expected + ")");
}

}  // namespace app
