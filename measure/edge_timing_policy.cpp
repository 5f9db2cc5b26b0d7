/*
 * Settles, before the edges come, which of them the gate may time. markAfterPoll applies the rules
 * to one shared set of marks: foresight first, then starvation, then close pairs. The rules here
 * only take marks away from OPEN, and PAIRED replaces UNTIMED; takeMark opens them again.
 */
#include "measure/edge_timing_policy.h"

#include <cmath>

#include "measure/timer_units.h"

namespace measure {

void leaveUntimed(EdgeMark& mark)
{
    if (mark == EdgeMark::OPEN) mark = EdgeMark::UNTIMED;
}

void timeOnlyFrom(EdgeMark& mark, const std::optional<ForeseenPoll>& poll, SubTicks firstTimed)
{
    // The earliest likely point decides: a poll foreseen at 100 with a spread of 10 passes only if
    // firstTimed is 90 or less. Without a foreseen poll the mark stays as it was.
    if (poll && !(poll->subTicks - poll->spread >= firstTimed.value)) leaveUntimed(mark);
}

void keepApart(const EdgeToCome& one, const EdgeToCome& other, SubTicks close)
{
    if (!one.poll || !other.poll) return;
    const long double unsure = one.poll->spread + other.poll->spread;
    // Both spreads widen the window: with close at 50 and spreads of 10 and 15, edges less than 75
    // apart conflict.
    if (!(std::fabs(one.poll->subTicks - other.poll->subTicks) < close.value + unsure)) return;
    // Fewer sub-ticks per period means the faster input; on a tie `other` counts as faster.
    const bool oneFaster = one.poll->subTicksPerPeriod < other.poll->subTicksPerPeriod;
    const EdgeToCome& faster = oneFaster ? one : other;
    const EdgeToCome& slower = oneFaster ? other : one;
    const EdgeToCome& left = faster.lastLostToPair && !slower.lastLostToPair ? slower : faster;
    left.mark = EdgeMark::PAIRED;
}

bool fallsHaveRoom(double phaseNs, double accessNs, double latchSpanNs, double pauseSpanNs)
{
    const double spanNs = accessNs * (0.5 + ACCESSES_PER_POLL + 2) + (latchSpanNs + pauseSpanNs) / 2;
    return accessNs > 0 && phaseNs > spanNs;
}

bool starves(bool otherPolled, bool foreseen, std::uint32_t risesSincePoll)
{
    return otherPolled && !foreseen && risesSincePoll >= STARVED_RISES;
}

void markAfterPoll(const AfterPoll& after, EdgeMarks& marks)
{
    if (!after.referencePolled) timeOnlyFrom(marks.referenceRise, after.referenceRise, after.firstTimed);
    if (!after.signalPolled) {
        timeOnlyFrom(marks.signalRise, after.signalRise, after.firstTimed);
        timeOnlyFrom(marks.signalFall, after.signalFall, after.firstTimed);
    }
    if (starves(after.signalPolled, after.referenceRise.has_value(), after.referenceRises)) {
        leaveUntimed(marks.signalRise);
        leaveUntimed(marks.signalFall);
    }
    if (starves(after.referencePolled, after.signalRise.has_value(), after.signalRises))
        leaveUntimed(marks.referenceRise);
    const bool signalLost = marks.signalLastSeen == EdgeMark::PAIRED;
    const EdgeToCome reference{after.referenceRise, marks.referenceRise,
                               marks.referenceLastSeen == EdgeMark::PAIRED};
    // Both calls share the reference rise's mark, so either signal edge can leave it paired.
    keepApart({after.signalRise, marks.signalRise, signalLost}, reference, after.close);
    keepApart({after.signalFall, marks.signalFall, signalLost}, reference, after.close);
}

}  // namespace measure
