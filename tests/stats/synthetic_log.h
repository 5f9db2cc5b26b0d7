// Reading logs made up for the statistics tests: readings at full double
// precision, passes a fixed interval apart, optional flags.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "platform/text/utc_time.h"

namespace testing_support {

inline constexpr std::int64_t SYNTHETIC_START_MS = 1'767'225'600'000;  // 2026-01-01T00:00:00Z

// The header of a log written before lines named their run, reference and
// board: the logs lptfreq-stats must go on reading, and the lines below.
inline std::string logHeader()
{
    return "pass,gate_start_utc,gate_end_utc,range_index,gate_s,reference_periods,reference_ticks,correction,"
           "signal_periods,signal_ticks,classic_hz,fitted_hz,offset_hz,shown_hz,flags\n";
}

struct SyntheticPass {
    double shownHz;
    std::string flags;
};

// One run: pass k (from 1) starts `passMs` after pass k - 1.
inline std::string logLines(const std::vector<SyntheticPass>& passes, std::int64_t passMs = 250, int range = 2,
                            const char* gate = "0.1", std::int64_t startMs = SYNTHETIC_START_MS)
{
    std::string text;
    for (std::size_t i = 0; i < passes.size(); ++i) {
        char start[platform::UTC_TEXT_SIZE], end[platform::UTC_TEXT_SIZE], line[512];
        const std::int64_t at = startMs + static_cast<std::int64_t>(i) * passMs;
        platform::formatUtcMilliseconds(at, start, sizeof start);
        platform::formatUtcMilliseconds(at + 100, end, sizeof end);
        std::snprintf(line, sizeof line, "%zu,%s,%s,%d,%s,1000,120000,1.000055,110,120000,%.17g,%.17g,0,%.17g,%s\n", i + 1,
                      start, end, range, gate, passes[i].shownHz, passes[i].shownHz, passes[i].shownHz,
                      passes[i].flags.c_str());
        text += line;
    }
    return text;
}

inline std::vector<SyntheticPass> sound(const std::vector<double>& readings)
{
    std::vector<SyntheticPass> passes;
    for (double hz : readings) passes.push_back({hz, ""});
    return passes;
}

// Normal deviates with the same seed on every machine (Box-Muller over the
// standard's exactly specified engine).
class Gaussian {
public:
    explicit Gaussian(std::uint64_t seed) : engine_(seed) {}
    double next()
    {
        const double u1 = (static_cast<double>(engine_() >> 11) + 1.0) * 0x1.0p-53;
        const double u2 = static_cast<double>(engine_() >> 11) * 0x1.0p-53;
        return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * 3.14159265358979323846 * u2);
    }

private:
    std::mt19937_64 engine_;
};

}  // namespace testing_support
