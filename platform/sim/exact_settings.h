// The simulated PC's settings in the exact integer units the model computes
// in, converted once when the machine is built. Floating point stops here.
#pragma once

#include <cstdint>

#include "platform/sim/sim_settings.h"

namespace platform::sim {

// Ranges the settings parser enforces; the conversion clamps into them too.
inline constexpr double MAX_FREQUENCY_HZ = 1e9;
inline constexpr double MAX_CLOCK_PPM = 1e6;        // exclusive, either sign
inline constexpr double MIN_IO_NS = 0.001;          // one picosecond
inline constexpr double MAX_IO_NS = 1e6;
inline constexpr double MAX_IO_JITTER_NS = 1e6;
inline constexpr double MAX_JITTER_NS = 1e9;
inline constexpr double MAX_SIGNAL_STOP_SECONDS = 1e6;
inline constexpr double MIN_SPEED = 1e-6;           // below it only 0 (no pacing) is allowed
inline constexpr double MAX_SPEED = 1e6;

inline constexpr std::int64_t MICRO_PPM_PER_UNIT = 1000000000000LL;  // 1e-6 ppm steps in "1 + ppm/1e6"

struct ExactSettings {
    std::uint64_t signalMicroHz = 0;     // 0 = no signal
    std::uint64_t referenceMicroHz = 0;  // 0 = no reference
    std::int64_t clockMicroPpm = 0;      // timer clock deviation in 1e-6 ppm, |x| < MICRO_PPM_PER_UNIT
    std::uint64_t ioPs = 1;              // time of one port access, at least 1 ps
    std::uint64_t ioJitterPs = 0;        // rms variation of each access's time; 0 = every access takes ioPs
    std::uint64_t jitterPs = 0;          // rms jitter of each edge
    std::uint64_t signalStopPs = 0;      // the signal stops here; NEVER_PS when it never does
    std::uint64_t speedMicro = 0;        // simulated seconds per wall second x 1e6; 0 = no pacing
    std::uint16_t lptBase = 0;           // 0 = no LPT1
    std::uint64_t seed = 0;
};

ExactSettings exactSettings(const SimSettings& settings);

// The single conversions, shared with the parser so that it rejects exactly
// what the model could not represent.
std::uint64_t toMicroHz(double hz);
std::int64_t toMicroPpm(double ppm);
std::uint64_t toPicoseconds(double ns);
std::uint64_t toSpeedMicro(double speed);

}  // namespace platform::sim
