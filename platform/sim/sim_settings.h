// Settings of the simulated PC, as given in LPTFREQ_SIM: "key=value" pairs
// separated by spaces or commas.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::sim {

// The model's limits: the conversion into its units (exact_settings.cpp)
// clamps into them. The parser holds each setting within them, and two
// within narrower ranges of its own: clock-ppm within +-10000 (a crystal a
// PC could have) and io-ns from 100 to MAX_SETTING_IO_NS (below).
inline constexpr double MAX_FREQUENCY_HZ = 1e9;
inline constexpr double MAX_CLOCK_PPM = 1e6;        // exclusive, either sign
inline constexpr double MAX_CLOCK_DRIFT_PPM_PER_S = 1;  // either sign
inline constexpr double MAX_IO_NS = 1e6;
inline constexpr double MAX_IO_JITTER_NS = 1e6;
inline constexpr double MAX_JITTER_NS = 1e9;
inline constexpr double MAX_SIGNAL_STOP_SECONDS = 1e6;
inline constexpr double MAX_STALL_SECONDS = 1e3;
inline constexpr double MIN_SPEED = 1e-6;           // below it only 0 (no pacing) is allowed
inline constexpr double MAX_SPEED = 1e6;

// From simulated second atSeconds on, the signal under test runs at hz.
struct SignalChangeSetting {
    double atSeconds = 0.0;
    double hz = 0.0;
    bool operator==(const SignalChangeSetting&) const = default;
};
inline constexpr std::size_t MAX_SIGNAL_CHANGES = 64;

struct SimSettings {
    double signalHz = 4433619.0;        // signal under test; 0 = no signal
    double referenceHz = 10000000.0;    // reference oscillator; 0 = none
    double clockPpm = 40.0;             // timer clock against 105/88 MHz
    double clockDriftPpmPerSecond = 0.0;  // the timer clock's rate change, ppm per second
    double ioNs = 1000.0;               // time of one port access (its mean, with io jitter)
    double ioJitterNs = 0.0;            // rms random variation of each port access's time
    double jitterNs = 0.0;              // rms random jitter of each edge
    std::uint64_t seed = 1;             // seed of the jitter
    std::optional<double> signalStopSeconds;  // the signal under test stops here
    std::vector<SignalChangeSetting> signalChanges;  // later frequencies of the signal, times increasing
    double speed = 1.0;                 // simulated seconds per wall second; 0 = flat out
    std::uint16_t lptBase = 0x378;      // LPT1 base in the BIOS data area; 0 = none
    std::optional<double> stallSeconds;  // the program loses the CPU this long, once, inside a gate
    bool stallInSignal = false;          // inside the first signal gate, not the first reference gate
};

// The slowest port access io-ns accepts, ns. Counting one period takes five
// port accesses (a status read, the timer's latch and its two bytes, a status
// read), and a period is missed once they outlast it: at the fastest input
// any range feeds the port (20 kHz, a 50 us period) that happens just below
// 10 us. Half of that leaves room for jitter.
inline constexpr double MAX_SETTING_IO_NS = 5000.0;

// Reads LPTFREQ_SIM text over the defaults in `settings`. Returns an error
// message naming the bad key or value, or nothing when all is well.
std::optional<std::string> parseSimSettings(std::string_view text, SimSettings& settings);

}  // namespace platform::sim
