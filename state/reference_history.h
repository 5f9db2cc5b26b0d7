// The fitted reference of the last gates of a run of joint gates, kept so
// that each gate's reading can use a reference combined over several: one
// point per gate, the oldest replaced first.
#pragma once

#include <array>
#include <cstdint>

namespace counter {

// The gates the history holds, how far back from the gate read a point
// still counts, and the newest gates that count however old. The line's
// noise at its newest end falls as about 2 / sqrt(gates): with 128
// one-second gates it is a sixth of one gate's, with 16 half. The span keeps
// a run of long gates from reaching back many minutes, to where the timer
// crystal's rate may have wandered off the line; their 16 newest count still.
inline constexpr int REFERENCE_HISTORY_GATES = 128;
inline constexpr std::uint64_t REFERENCE_HISTORY_SPAN_NS = 150'000'000'000;
inline constexpr int REFERENCE_HISTORY_MIN_GATES = 16;

struct ReferencePoint {
    std::uint64_t midNs = 0;    // the middle of the reference's polls on the bus's clock
    double hz = 0.0;            // its fitted reading, the timer's clock taken as exact
    double uncertainty = 0.0;   // that reading's standard uncertainty, relative
};

struct ReferenceHistory {
    std::array<ReferencePoint, REFERENCE_HISTORY_GATES> points{};
    int count = 0;  // points held, up to REFERENCE_HISTORY_GATES
    int next = 0;   // the slot the next point goes to
};

}  // namespace counter
