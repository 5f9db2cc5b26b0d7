// The gate timer: timer channel 2 stretched into a 32-bit tick count by
// counting its wrap-arounds in software, closing the gate after a number of
// wraps derived from the gate time. It advances only when polled.
#pragma once

#include <cstdint>

namespace measure {

inline constexpr double SECONDS_PER_TIMER_CYCLE = 0.0549;    // one full count of channel 2
inline constexpr double SECONDS_PER_TIMER_TICK = 8.38095e-07;

extern std::uint16_t wrapCounter;  // 0xFFFF when armed; one less for every wrap seen
extern std::uint16_t lastReading;  // the last count latched from channel 2
extern std::uint16_t gateLimit;    // wrapCounter at or below this closes the gate; 0 = gate time over

// gateLimit for the gate time in state.gateSeconds.
void computeGateLimit();

// Channel 2 programmed for a full count in mode 2, gate and speaker off,
// counters reset. It counts once the caller sets the gate bit.
void armGateTimer();

// The gate bit of port 0x61, read-modify-write: off also turns the speaker off.
void gateTimerOn();
void gateTimerOff();

// Latches and reads channel 2, counts a wrap when it sees one, and closes
// the gate when the limit is reached.
void pollGateTimer();

// Ticks counted since arming; each wrap is taken as 65536 ticks.
std::uint32_t elapsedTicks();

// The same with each wrap taken as the 65535 ticks a cycle of the full count
// really has: the fitted reading's time scale.
std::uint32_t exactTicks();

}  // namespace measure
