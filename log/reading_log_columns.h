// The columns of the reading log, in their order, each named with its unit:
// the counter writes them, lptfreq-stats finds them by name.
#pragma once

#include <array>
#include <string_view>

namespace readinglog {

inline constexpr std::array<std::string_view, 15> READING_LOG_COLUMNS = {
    "pass",               // 1, 2, ... from the start of the measurement screen
    "gate_start_utc",     // the signal's timer start, ISO 8601 UTC with milliseconds
    "gate_end_utc",       // the signal's timer stop
    "range_index",        // 0..2, the frequency range
    "gate_s",             // the gate time, seconds
    "reference_periods",  // whole periods of the reference / 1024 timed
    "reference_ticks",    // timer ticks that timed them
    "correction",         // expected / measured reference, a ratio
    "signal_periods",     // whole periods of the range's input timed
    "signal_ticks",       // timer ticks that timed them
    "classic_hz",         // the reading before the offset, hertz
    "fitted_hz",          // the least-squares reading before the offset (the classic one where no fit was possible)
    "offset_hz",          // the offset, hertz
    "shown_hz",           // the value shown: |classic + offset|, hertz
    "flags",              // words separated by blanks, empty when all was well
};

// Flag words, one bit each in a pass's flags.
enum ReadingFlag : unsigned {
    FLAG_NO_SIGNAL = 1u << 0,     // no edge came: the reading is 0
    FLAG_STOPPED = 1u << 1,       // the signal stopped inside the gate: the reading is 0
    FLAG_NO_TIMER = 1u << 2,      // the timer never closed a gate: the reading is 0
    FLAG_UNDER_RANGE = 1u << 3,   // periods longer than a timer cycle: wraps were lost
    FLAG_OVER_RANGE = 1u << 4,    // edges faster than the status reads can follow
    FLAG_NO_REFERENCE = 1u << 5,  // no reference reading: the correction stayed 1
    FLAG_NOT_REALTIME = 1u << 6,  // the machine refused the real-time section
    FLAG_OVERFLOW = 1u << 7,      // the value shown overflowed a float: the screen says overflow
};

struct FlagName {
    ReadingFlag flag;
    std::string_view word;
};

inline constexpr std::array<FlagName, 8> FLAG_NAMES = {{
    {FLAG_NO_SIGNAL, "no-signal"},
    {FLAG_STOPPED, "stopped"},
    {FLAG_NO_TIMER, "no-timer"},
    {FLAG_UNDER_RANGE, "under-range"},
    {FLAG_OVER_RANGE, "over-range"},
    {FLAG_NO_REFERENCE, "no-reference"},
    {FLAG_NOT_REALTIME, "not-realtime"},
    {FLAG_OVERFLOW, "overflow"},
}};

}  // namespace readinglog
