// The edge-counting measurement of one divider input: whole periods are
// counted while timer channel 2 times exactly those periods, from one
// falling edge to a later one.
#pragma once

#include <array>
#include <cstdint>

namespace measure {

enum InputKind : std::int16_t {
    INPUT_RANGE_LOW = 0,     // "   20 Hz - 20 kHz ", the signal undivided
    INPUT_RANGE_MIDDLE = 1,  // "   2 kHz - 1  MHz ", the signal / 64
    INPUT_RANGE_HIGH = 2,    // " 100 kHz - 80 MHz ", the signal / 4096
    INPUT_REFERENCE = 3,     // the reference / 1024
};

struct InputEntry {
    std::uint8_t statusMask;  // the input's bit in the status register
    std::uint16_t prescale;   // the divider's factor, undone on the result
};

extern const std::array<InputEntry, 4> inputTable;

extern std::uint16_t inputMask;  // mask of the input being measured
extern std::uint16_t countLow;   // low half of the period count
extern std::uint16_t countHigh;  // high half, carried into when the low half wraps

// A status-register read count after which a wait for an edge gives up:
// about a second on a port that takes 1 us per access, many periods of the
// slowest signal the counter can time.
inline constexpr std::uint32_t MAX_READS_PER_WAIT = 1'000'000;

// Port accesses (a timer poll counts three) after which a timer that has not
// wrapped is taken as not counting, and the measurement gives up. A counting
// timer wraps every 54.9 ms, which is fewer accesses than this on any port
// slower than 28 ns per access.
inline constexpr std::uint64_t MAX_ACCESSES_WITHOUT_WRAP = 2 * static_cast<std::uint64_t>(MAX_READS_PER_WAIT);

// Measures the input `kind` for state.gateSeconds. Returns the frequency in
// hertz, corrected and prescaled, or 0.0 when no signal was found or the
// signal or the timer stopped; the result is also left in
// state.measurementResult, and what the measurement saw, with the fitted
// reading, in lastMeasurements[kind].
float measureFrequency(InputKind kind);

}  // namespace measure
