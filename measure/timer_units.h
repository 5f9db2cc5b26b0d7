// The units the gate loops count in, and the conversions between them in
// one place: nanoseconds on the bus's clock, the fit's sub-ticks, the
// timer's ticks taken the two ways (a wrap as the 65535 ticks a cycle of
// the full count really has, or as the classic reading's 65536), and port
// accesses. Each is a type of its own, so that adding nanoseconds to
// sub-ticks, or exact ticks to classic ones, does not compile.
#pragma once

#include <cmath>
#include <cstdint>

#include "measure/gate_timer.h"
#include "measure/line_fit.h"

namespace measure {

// The port accesses of one gate-timer poll: the latch command, the low byte
// and the high byte.
inline constexpr std::uint32_t ACCESSES_PER_POLL = 3;

// One full count of the timer and one tick of it, on the nominal rate.
inline constexpr long double NS_PER_TIMER_CYCLE = SECONDS_PER_TIMER_CYCLE * 1e9L;
inline constexpr double NS_PER_TIMER_TICK = SECONDS_PER_TIMER_TICK * 1e9;

// The fit's sub-ticks in one nanosecond of the timer's nominal rate.
inline constexpr long double SUB_TICKS_PER_NS = FIT_SUB_TICKS_PER_TICK / NS_PER_TIMER_TICK;

// A count in one unit; only counts of the same unit add, subtract or compare.
template <typename Unit, typename Rep>
struct Quantity {
    Rep value{};

    friend constexpr Quantity operator+(Quantity a, Quantity b) { return {a.value + b.value}; }
    friend constexpr Quantity operator-(Quantity a, Quantity b) { return {a.value - b.value}; }
    friend constexpr Quantity operator*(Quantity a, Rep factor) { return {a.value * factor}; }
    friend constexpr Quantity operator/(Quantity a, Rep divisor) { return {a.value / divisor}; }
    friend constexpr bool operator==(Quantity a, Quantity b) { return a.value == b.value; }
    friend constexpr bool operator<(Quantity a, Quantity b) { return a.value < b.value; }
    friend constexpr bool operator>=(Quantity a, Quantity b) { return a.value >= b.value; }
};

struct NanosecondUnit;
struct SubTickUnit;
struct ExactTickUnit;
struct ClassicTickUnit;
struct PortAccessUnit;

using Nanoseconds = Quantity<NanosecondUnit, std::uint64_t>;  // on the bus's clock
using SubTicks = Quantity<SubTickUnit, long double>;          // the fit's, 1/FIT_SUB_TICKS_PER_TICK tick
using ExactTicks = Quantity<ExactTickUnit, std::uint32_t>;    // 65535 a wrap
using ClassicTicks = Quantity<ClassicTickUnit, std::uint32_t>;  // 65536 a wrap
using PortAccesses = Quantity<PortAccessUnit, std::uint64_t>;

// The port accesses of `statusReads` reads and `timerPolls` polls.
constexpr PortAccesses portAccesses(std::uint32_t statusReads, std::uint32_t timerPolls)
{
    return {statusReads + static_cast<std::uint64_t>(timerPolls) * ACCESSES_PER_POLL};
}

// Nanoseconds on the timer's nominal rate in sub-ticks.
constexpr SubTicks subTicksOf(Nanoseconds ns) { return {static_cast<long double>(ns.value) * SUB_TICKS_PER_NS}; }

// A mean access, in ns, in sub-ticks.
constexpr SubTicks subTicksOfMeanNs(double ns) { return {ns * SUB_TICKS_PER_NS}; }

// Whole sub-ticks nearest to a wait of `ns` on the nominal rate, as a poll's
// point takes it out.
inline std::uint64_t wholeSubTicksOf(Nanoseconds ns)
{
    const double waitedNs = static_cast<double>(ns.value);
    return static_cast<std::uint64_t>(std::llround(waitedNs * FIT_SUB_TICKS_PER_TICK / NS_PER_TIMER_TICK));
}

// Sub-ticks back in nanoseconds.
constexpr long double nanosecondsOf(SubTicks subTicks) { return subTicks.value / SUB_TICKS_PER_NS; }

// The timer's count since arming, the two ways.
inline ExactTicks exactTicksOf(const GateTimer& timer) { return {exactTicks(timer)}; }
inline ClassicTicks classicTicksOf(const GateTimer& timer) { return {elapsedTicks(timer)}; }

// A poll's point on the fit's scale: its exact ticks less the wait before it.
inline SubTicks pollPoint(ExactTicks ticks, std::uint64_t subTicksWaited)
{
    return {static_cast<long double>(fitSubTicks(ticks.value, subTicksWaited))};
}

}  // namespace measure
