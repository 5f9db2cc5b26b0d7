// What a run starts with beyond the reference argument: the values the
// screens (or the stream) begin with, and the reading log's file. The
// options set them, and where an option is not given its environment form
// (LPTFREQ_RANGE, LPTFREQ_GATE, LPTFREQ_OFFSET, LPTFREQ_LOG); without either
// they are the built-in defaults.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/preset_values.h"

namespace app {

struct RunSettings {
    std::optional<RangePreset> range;        // --range: 0..2, or automatic
    std::optional<std::int16_t> gateIndex;   // --gate: an index into gateTimes
    std::optional<float> offsetHz;           // --offset
    std::string logPath;                     // empty: no log
    std::string logSetting = "LPTFREQ_LOG";  // how the path was given, for the messages
    std::string metricsPath;                         // empty: no metrics file
    std::string metricsSetting = "LPTFREQ_METRICS";  // how the path was given, for the messages
    std::string board = "sim";               // the board's name in the log: "sim", or "ports" (the base is added)
};

// The settings of a run without options: LPTFREQ_LOG, the defaults.
RunSettings settingsFromEnvironment();

// The presets no option gave, from LPTFREQ_RANGE, LPTFREQ_GATE and
// LPTFREQ_OFFSET (unset or empty: none). False after a message naming the
// variable and its bad value.
bool presetsFromEnvironment(RunSettings& settings);

// Puts the presets into the state start-up has just set up.
void applyPresets(const RunSettings& settings);

}  // namespace app
