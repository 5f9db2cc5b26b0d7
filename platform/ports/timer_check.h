// Whether timer channel 2 counts at all, checked once before the first
// measurement on real ports: a timer that is absent, held or badly emulated
// would otherwise leave every measurement waiting for a gate that never
// closes, under SCHED_FIFO at the top priority.
#pragma once

#include "platform/bus.h"

namespace platform::ports {

// Latches of channel 2 taken before giving up on seeing it change. One poll
// is three port accesses (a microsecond or more each), one tick 0.84 us.
inline constexpr int TIMER_CHECK_POLLS = 1000;

inline constexpr const char* TIMER_DOES_NOT_COUNT =
    "timer channel 2 does not count (its value at port 0x42 stays the same with the gate on at port 0x61): "
    "this machine's interval timer cannot time a measurement";

// Arms channel 2 with a full count in mode 2, turns its gate on (speaker
// off) and latches it until the value changes. Leaves the gate and speaker
// bits off whatever it finds.
bool timerChannel2Counts(Bus& bus);

}  // namespace platform::ports
