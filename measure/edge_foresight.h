// Foreseeing an input's next poll from the line of its timed polls. The
// joint gate reads no status for a while at each poll and at each pause;
// an edge that comes then is counted but not timed. Where the signal and
// the reference keep their edges at nearly the same place against each
// other, whether an edge is timed would then follow that place, and so
// would the lateness of the edges timed: those just after such a stretch,
// and those seen by one read together with the other input's. So the loop
// decides, before the pause draws its length, which edges to come it will
// time; the edges it times are then late by a uniform part of an access,
// wherever they fall.
#pragma once

#include <cstdint>
#include <optional>

#include "measure/line_fit.h"

namespace measure {

// An input's line as the loop foresees from it: its polls' line, taken again
// as they grow (a slope changes little with a few more polls).
struct EdgeLine {
    PollLine line{};                // its slope 0: not known
    std::uint32_t linePoints = 0;   // the polls it was taken from
};

// Takes the line of `polls` again when they have grown enough since.
void refreshLine(EdgeLine& line, const LineFit& polls);

// Where the poll of an edge to come is foreseen, on the polls' scale (the
// time of each poll's read, less a delay common to all, plus half an
// access on average, the read's lateness), and how far off it may be.
struct ForeseenPoll {
    long double subTicks = 0;
    long double spread = 0;
    long double subTicksPerPeriod = 0;  // the slope it was foreseen on
};

// The poll of the edge numbered `periods`, foreseen from `polls` on `line`
// (a slope known from elsewhere holds over infinite centred periods), with
// accesses of `accessSubTicks`. Nothing without a poll or a slope, or when
// it could be more than a few accesses off.
std::optional<ForeseenPoll> foreseePoll(const LineFit& polls, const PollLine& line, std::uint32_t periods,
                                        long double accessSubTicks);

}  // namespace measure
