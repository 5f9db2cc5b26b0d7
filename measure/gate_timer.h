// The gate timer: timer channel 2 stretched into a 32-bit tick count by
// counting its wrap-arounds in software, closing the gate after a number of
// wraps derived from the gate time. It advances only when polled, and its
// state belongs to the measurement that polls it.
#pragma once

#include <cstdint>

#include "platform/bus.h"

namespace measure {

inline constexpr double SECONDS_PER_TIMER_CYCLE = 0.0549;    // one full count of channel 2
inline constexpr double SECONDS_PER_TIMER_TICK = 8.38095e-07;

struct GateTimer {
    std::uint16_t wrapCounter = 0;  // 0xFFFF when armed; one less for every wrap seen
    std::uint16_t lastReading = 0;  // the last count latched from channel 2
    std::uint16_t gateLimit = 0;    // wrapCounter at or below this closes the gate; 0 = gate time over
};

// The gateLimit of a gate time.
std::uint16_t gateLimitFor(float gateSeconds);

// Channel 2 programmed for a full count in mode 2, gate and speaker off,
// counters reset (the gate limit stays). It counts once the caller sets the
// gate bit.
void armGateTimer(platform::Bus& bus, GateTimer& timer);

// The gate bit of port 0x61, read-modify-write: off also turns the speaker off.
void gateTimerOn(platform::Bus& bus);
void gateTimerOff(platform::Bus& bus);

// Latches and reads channel 2, counts a wrap when it sees one, and closes
// the gate when the limit is reached.
void pollGateTimer(platform::Bus& bus, GateTimer& timer);

// Ticks counted since arming; each wrap is taken as 65536 ticks.
std::uint32_t elapsedTicks(const GateTimer& timer);

// The same with each wrap taken as the 65535 ticks a cycle of the full count
// really has: the fitted reading's time scale.
std::uint32_t exactTicks(const GateTimer& timer);

}  // namespace measure
