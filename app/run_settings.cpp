/*
 * Collects a run's start values from the environment and copies them into counter::state. An
 * option's preset beats its variable because presetFrom leaves a filled optional alone, so the
 * options must be read first. applyPresets must follow startUp, which resets that state.
 */
#include "app/run_settings.h"

#include <cstdlib>

#include "state/counter_state.h"

namespace app {

using counter::state;

namespace {

// The preset from `variable` unless it is set already; false after the message for a bad value.
template <typename T>
bool presetFrom(const char* variable, std::optional<T>& preset, std::optional<T> (*parse)(const char*),
                const char* expected)
{
    if (preset) return true;
    const char* text = std::getenv(variable);
    if (text == nullptr || *text == '\0') return true;
    if ((preset = parse(text))) return true;
    sayBadValue(variable, text, expected);
    return false;
}

}  // namespace

RunSettings settingsFromEnvironment()
{
    RunSettings settings;
    if (const char* path = std::getenv("LPTFREQ_LOG")) settings.logPath = path;
    return settings;
}

bool presetsFromEnvironment(RunSettings& settings)
{
    // The chain stops at the first bad value, so one message is printed and the later variables
    // are not read.
    return presetFrom("LPTFREQ_RANGE", settings.range, rangePreset, RANGE_VALUES) &&
           presetFrom("LPTFREQ_GATE", settings.gateIndex, gatePreset, GATE_VALUES) &&
           presetFrom("LPTFREQ_OFFSET", settings.offsetHz, offsetPreset, OFFSET_VALUES);
}

void applyPresets(const RunSettings& settings)
{
    if (settings.range) {
        state.autoRange = settings.range->automatic;
        // An automatic preset carries only a filler index of 0, so rangeIndex keeps its start-up
        // value.
        if (!settings.range->automatic) state.rangeIndex = settings.range->index;
    }
    if (settings.gateIndex) state.gateIndex = *settings.gateIndex;
    if (settings.offsetHz) state.offsetHz = *settings.offsetHz;
}

}  // namespace app
