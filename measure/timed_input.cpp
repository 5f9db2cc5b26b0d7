#include "measure/timed_input.h"

namespace measure {

namespace {

// Periods between two polls over which the nominal rate, off by 1 % at
// most, foresees the later poll within a quarter of a period.
constexpr std::uint32_t MAX_NOMINAL_PERIODS = 25;

// The centred sum of periods squared from which an input's own slope is
// sure enough to judge a poll late (that of fifteen successive periods):
// with each poll off by its 0.4 us rms, the slope is then off by 0.025 us a
// period rms, 0.6 us over MAX_NOMINAL_PERIODS periods, far within half a
// period of nine accesses. Two polls a period apart may give a slope 15 %
// off, and a poll two periods later would seem a period late.
constexpr long double MIN_SURE_CENTRED_PERIODS = 256;

// The ticks since the timer started at a poll, less the wait before it, in
// the fit's sub-ticks.
std::uint64_t elapsedSubTicks(const GateTimer& timer, std::uint64_t subTicksWaited)
{
    return fitSubTicks(elapsedTicks(timer), subTicksWaited);
}

}  // namespace

// Far beyond the few accesses a followable input's polls scatter by. The
// slope of its own polls where they are spread enough to be sure of it,
// else the nominal one, over few periods, since it is off by the timer
// crystal's error.
bool TimedInput::lateByAPeriod(std::uint64_t elapsed) const
{
    const std::uint32_t periods = falls() - lastFalls;
    const bool sure = line.line.centredPeriodsSquared >= MIN_SURE_CENTRED_PERIODS;
    const long double own = sure ? line.line.subTicksPerPeriod : 0.0L;
    const long double slope = own > 0 ? own : nominalSubTicksPerPeriod;
    if (!(slope > 0) || (!(own > 0) && periods > MAX_NOMINAL_PERIODS)) return false;
    return static_cast<long double>(elapsed - lastElapsed) > (periods + 0.5L) * slope;
}

void TimedInput::addPoll(const GateTimer& timer, std::uint64_t ns, std::uint64_t subTicksWaited)
{
    if (fit.points != 0 && lateByAPeriod(elapsedSubTicks(timer, subTicksWaited))) lostEdges = true;
    if (fit.points == 0) {
        firstFalls = falls();
        firstNs = ns;
        firstElapsed = elapsedSubTicks(timer, subTicksWaited);
    }
    lastFalls = falls();
    lastNs = ns;
    lastElapsed = elapsedSubTicks(timer, subTicksWaited);
    risesSincePoll = 0;
    addFitPointLess(fit, falls(), exactTicks(timer), subTicksWaited);
}

long double nominalSubTicksPerPeriod(double hz)
{
    return hz > 0 ? FIT_SUB_TICKS_PER_TICK / (hz * SECONDS_PER_TIMER_TICK) : 0.0L;
}

}  // namespace measure
