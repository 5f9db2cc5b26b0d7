// The simulated PC's settings in the exact integer units the model computes
// in, converted once when the machine is built. Floating point stops here.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/sim/sim_settings.h"

namespace platform::sim {

inline constexpr std::int64_t MICRO_PPM_PER_UNIT = 1000000000000LL;  // 1e-6 ppm steps in "1 + ppm/1e6"

struct ExactSignalChange {
    std::uint64_t atPs = 0;
    std::uint64_t microHz = 0;
};

struct ExactSettings {
    std::uint64_t signalMicroHz = 0;     // 0 = no signal
    std::uint64_t referenceMicroHz = 0;  // 0 = no reference
    std::int64_t clockMicroPpm = 0;      // timer clock deviation in 1e-6 ppm, |x| < MICRO_PPM_PER_UNIT
    std::int64_t clockDriftMicroPpmPerSecond = 0;  // the timer clock's rate change, 1e-6 ppm per second
    std::uint64_t ioPs = 1;              // time of one port access, at least 1 ps
    std::uint64_t ioJitterPs = 0;        // rms variation of each access's time; 0 = every access takes ioPs
    std::uint64_t jitterPs = 0;          // rms jitter of each edge
    std::uint64_t signalStopPs = 0;      // the signal stops here; NEVER_PS when it never does
    std::vector<ExactSignalChange> signalChanges;  // later frequencies of the signal, times increasing
    std::uint64_t speedMicro = 0;        // simulated seconds per wall second x 1e6; 0 = no pacing
    std::uint16_t lptBase = 0;           // 0 = no LPT1
    std::uint64_t seed = 0;
    std::uint64_t stallPs = 0;           // lost once inside a gate; 0 = never
    bool stallInSignal = false;          // inside the first signal gate, not the reference's
};

ExactSettings exactSettings(const SimSettings& settings);

// The conversions into the model's units. Each clamps into the ranges the
// parser enforces, so that settings made in code, which no parser checked,
// still give a machine that works.
std::uint64_t toMicroHz(double hz);
std::int64_t toMicroPpm(double ppm);
std::int64_t toMicroPpmPerSecond(double ppmPerSecond);
std::uint64_t toPicoseconds(double ns);
std::uint64_t toSpeedMicro(double speed);

}  // namespace platform::sim
