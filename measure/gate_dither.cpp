/*
 * Draws the pseudo-random pauses after polls and waits before them, and measures each on the bus's
 * clock. One generator in the gate's Dither feeds both, and their time adds up in pausedNs, while
 * waitedNs holds the last wait alone. ditherFor sets the spans first, as a default Dither draws
 * only zero.
 */
#include "measure/gate_dither.h"

#include <algorithm>

#include "measure/fastest_input.h"
#include "measure/timer_units.h"

namespace measure {

namespace {

// The pause's span when no reading gave the port's access, and the longest
// it is ever taken as.
constexpr double DEFAULT_PAUSE_SPAN_NS = 1000.0;
constexpr double MAX_PAUSE_SPAN_NS = 5000.0;

// Seeds a gate's draws from its start.
constexpr std::uint64_t SEED_MULTIPLIER = 0x9E3779B97F4A7C15ull;

}  // namespace

double accessNsFor(const JointSetup& setup) { return setup.accessNs > 0 ? setup.accessNs : DEFAULT_PAUSE_SPAN_NS; }

Dither ditherFor(const JointSetup& setup, std::uint64_t startNs)
{
    // The low bit is set because xorshift never leaves zero.
    return Dither{.pauseSpanNs = static_cast<std::uint64_t>(std::min(accessNsFor(setup), MAX_PAUSE_SPAN_NS)),
                  .latchSpanNs = latchSpanNsFor(setup),
                  .draw = startNs * SEED_MULTIPLIER | 1};
}

std::uint64_t latchSpanNsFor(const JointSetup& setup)
{
    if (!(setup.lastHz > 0) || !(setup.accessNs > 0) || !(setup.expectedReferenceHz > 0)) return 0;
    const double signalNs = inputTable[setup.input].prescale / setup.lastHz * 1e9;
    const double referenceNs = 1e9 / setup.expectedReferenceHz;
    // With accesses of 1000 ns, a shorter period of 10000 ns and a variation of 100 ns, (10000 -
    // 9000) / 2 - 100 leaves 400 ns; a negative slack clamps to no wait.
    const double slackNs =
        (std::min(signalNs, referenceNs) - MIN_ACCESSES_PER_CHOSEN_PERIOD * setup.accessNs) / 2 - setup.variationNs;
    return static_cast<std::uint64_t>(std::clamp(slackNs, 0.0, NS_PER_TIMER_TICK));
}

std::uint64_t nextPauseNs(std::uint64_t& draw, std::uint64_t spanNs)
{
    draw ^= draw << 13;
    draw ^= draw >> 7;
    draw ^= draw << 17;
    // The draw's upper half serves as a fraction of 2^32: at half its range, a span of 1000 gives
    // 500.
    return ((draw >> 32) * spanNs) >> 32;
}

std::uint64_t pauseFrom(platform::Bus& bus, Dither& dither, std::uint64_t startNs, std::uint64_t spanNs)
{
    bus.pauseNs(nextPauseNs(dither.draw, spanNs));
    const std::uint64_t paused = bus.clockNs() - startNs;
    dither.pausedNs += paused;
    return paused;
}

void pauseAfterPoll(platform::Bus& bus, Dither& dither) { pauseFrom(bus, dither, bus.clockNs(), dither.pauseSpanNs); }

bool closeAhead(bool timeOver, const GateTimer& timer)
{
    // Wraps and the count both run down, so a low count one wrap above the limit means the close
    // is near.
    return timeOver || (timer.wrapCounter <= timer.gateLimit + 1 && timer.lastReading <= NO_WAIT_BEFORE_CLOSE_TICKS);
}

std::uint64_t waitBeforeLatch(platform::Bus& bus, Dither& dither, bool timeOver, const GateTimer& timer,
                              std::uint64_t nowNs)
{
    // Cleared first, so a poll without a wait does not report the previous one.
    dither.waitedNs = 0;
    if (dither.latchSpanNs == 0 || closeAhead(timeOver, timer)) return 0;
    dither.waitedNs = pauseFrom(bus, dither, nowNs, dither.latchSpanNs);
    return wholeSubTicksOf(Nanoseconds{dither.waitedNs});
}

}  // namespace measure
