// The columns of the reading log, in their order, each named with its unit:
// the counter writes them, lptfreq-stats finds them by name.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "measure/pass_verdict.h"

namespace readinglog {

// The place of each column, for a reader that looks a column up by name.
enum LogColumn : std::size_t {
    COLUMN_PASS,
    COLUMN_GATE_START,
    COLUMN_GATE_END,
    COLUMN_RANGE,
    COLUMN_GATE,
    COLUMN_REFERENCE_PERIODS,
    COLUMN_REFERENCE_TICKS,
    COLUMN_CORRECTION,
    COLUMN_SIGNAL_PERIODS,
    COLUMN_SIGNAL_TICKS,
    COLUMN_CLASSIC,
    COLUMN_FITTED,
    COLUMN_OFFSET,
    COLUMN_SHOWN,
    COLUMN_FLAGS,
    COLUMN_RUN,
    COLUMN_REFERENCE_HZ,
    COLUMN_BOARD,
    COLUMN_FITTED_UNCERTAINTY,
    COLUMN_INPUT,
    COLUMN_DEAD_TIME,
    COLUMN_REFERENCE_UNCERTAINTY,
    LOG_COLUMN_COUNT,
};

inline constexpr std::array<std::string_view, LOG_COLUMN_COUNT> READING_LOG_COLUMNS = {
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
    "shown_hz",           // the value shown: |reading + offset|, of the classic or the fitted reading as chosen, hertz
    "flags",              // words separated by blanks, empty when all was well
    "run",                // the run of the program the line comes from: its start in UTC and process id
    "reference_hz",       // the reference argument, hertz
    "board",              // sim, or ports:ADDRESS
    "fitted_uncertainty_hz",  // the fitted reading's standard uncertainty, hertz (0 where no fit was possible)
    "input",              // the input timed: div1, div64 or div4096 (the signal undivided, / 64, / 4096)
    "dead_time",          // calibration: a reference pass before the signal's, none: the reference in the same gate
    "reference_uncertainty_hz",  // the part of fitted_uncertainty_hz the reference line shared with the passes
                                 // before gives, hertz (0 where none is shared: with dead time, or no fit)
};

// The words of the pass flags (measure/pass_verdict.h), in the order they
// are written.
struct FlagName {
    measure::PassFlag flag;
    std::string_view word;
};

inline constexpr std::array<FlagName, 9> FLAG_NAMES = {{
    {measure::FLAG_NO_SIGNAL, "no-signal"},
    {measure::FLAG_STOPPED, "stopped"},
    {measure::FLAG_NO_TIMER, "no-timer"},
    {measure::FLAG_UNDER_RANGE, "under-range"},
    {measure::FLAG_OVER_RANGE, "over-range"},
    {measure::FLAG_NO_REFERENCE, "no-reference"},
    {measure::FLAG_NOT_REALTIME, "not-realtime"},
    {measure::FLAG_OVERFLOW, "overflow"},
    {measure::FLAG_INTERRUPTED, "interrupted"},
}};

}  // namespace readinglog
