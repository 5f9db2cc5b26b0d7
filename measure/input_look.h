// A short look at the status register before the range is known: one read
// shows all three of the signal's divided inputs at once, so counting the
// level changes on each over a few tens of milliseconds tells roughly how
// fast the signal is, even where a range's own measurement would wait a
// whole gate for an edge (a 20 Hz signal on the /4096 input).
#pragma once

#include <array>
#include <cstdint>

#include "platform/bus.h"
#include "state/input_count.h"

namespace measure {

struct InputLook {
    std::array<std::uint32_t, counter::RANGE_COUNT> changes{};  // level changes seen on each range's input
    std::uint64_t lookedNs = 0;                                  // the look's length on the machine's clock
};

// 50 ms: eight level changes (four periods) of the undivided input of an
// 80 Hz signal, of the /64 input at 5 kHz, of the /4096 input at 330 kHz.
inline constexpr std::uint64_t INPUT_LOOK_NS = 50'000'000;

// Level changes an input must show before its count tells the frequency:
// the count is then good to an eighth, and the next more divided input,
// which showed fewer, proves this one slow enough for every change to be
// seen.
inline constexpr std::uint32_t MIN_LOOK_CHANGES = 8;

// Reads the status register back to back for lookNs (and at most
// MAX_READS_PER_WAIT reads), with interrupts off, counting each signal
// input's level changes.
InputLook lookAtInputs(platform::Bus& bus, std::uint16_t statusPort, std::uint64_t lookNs = INPUT_LOOK_NS);

// The signal's frequency as the look saw it, from the most divided input
// with at least MIN_LOOK_CHANGES changes (a less divided one may change
// faster than the reads); 0 when no input showed that many (no signal, or
// one slower than every range).
double lookedHz(const InputLook& look);

}  // namespace measure
