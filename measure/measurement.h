// The edge-counting measurement of one divider input: whole periods are
// counted while timer channel 2 times exactly those periods, from one
// falling edge to a later one.
#pragma once

#include <array>
#include <cstdint>

#include "measure/timer_units.h"
#include "platform/bus.h"
#include "state/input_count.h"
#include "state/measurement_record.h"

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

extern const std::array<InputEntry, counter::INPUT_COUNT> inputTable;

// The entry of an input given by its number, as the loops over the inputs
// and the next more divided input count them.
inline const InputEntry& inputEntry(int kind) { return inputTable[static_cast<std::size_t>(kind)]; }

// A status-register read count after which a wait for an edge gives up:
// about a second on a port that takes 1 us per access, many periods of the
// slowest signal the counter can time.
inline constexpr std::uint32_t MAX_READS_PER_WAIT = 1'000'000;

// Port accesses (a timer poll counts three) after which a timer that has not
// wrapped is taken as not counting, and the measurement gives up. A counting
// timer wraps every 54.9 ms, which is fewer accesses than this on any port
// slower than 28 ns per access.
inline constexpr std::uint64_t MAX_ACCESSES_WITHOUT_WRAP = 2 * static_cast<std::uint64_t>(MAX_READS_PER_WAIT);

// What a measurement needs besides the bus it runs on.
struct MeasurementSetup {
    std::uint16_t statusPort = 0;      // the divider board's inputs
    InputKind input = INPUT_REFERENCE;
    float gateSeconds = 0.0f;
    float correction = 1.0f;           // the classic reading's clock correction
    double fitCorrection = 1.0;        // the fitted reading's
    bool (*stopRequested)() = nullptr; // asked at every timer poll: true ends the gate (END_ENDING); null: never
};

// The classic reading of `periods` timed by `ticks` on the setup's input,
// with its correction and prescale.
float frequencyFromCount(std::uint32_t periods, std::uint32_t ticks, const MeasurementSetup& setup);

// Measures one input on `bus` for the setup's gate time, with interrupts
// off, and returns what it saw: the classic reading (corrected and
// prescaled; 0 when no signal was found or the signal or the timer stopped)
// and the fitted one. Reads and writes nothing but the bus.
counter::MeasurementRecord measureInput(platform::Bus& bus, const MeasurementSetup& setup);

}  // namespace measure
