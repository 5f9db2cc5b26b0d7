/*
 * Scales the floating-point settings to integers. Each converter multiplies into its unit and goes
 * through roundedWithin() before the cast, since casting a NaN or an out-of-range double to an
 * integer is undefined. exactSettings() applies them to a whole SimSettings, first capping each
 * time at its own maximum, because toPicoseconds() holds only to the 64-bit range.
 */
#include "platform/sim/exact_settings.h"

#include <algorithm>
#include <cmath>

#include "platform/sim/exact_rate.h"

namespace platform::sim {

namespace {

constexpr double MAX_PS = 1.8e19;  // just below 2^64

// x rounded to the nearest integer and held within [low, high]; NaN gives low.
double roundedWithin(double x, double low, double high)
{
    // Negated so that NaN, which fails every comparison, leaves here too; x < low would let it
    // through.
    if (!(x >= low)) return low;
    return std::min(std::round(x), high);
}

}  // namespace

std::uint64_t toMicroHz(double hz)
{
    return static_cast<std::uint64_t>(roundedWithin(hz * 1e6, 0.0, MAX_FREQUENCY_HZ * 1e6));
}

std::int64_t toMicroPpm(double ppm)
{
    // One step short of a whole unit, so MICRO_PPM_PER_UNIT plus the result stays at least 1 and
    // the timer clock's rate positive.
    const double limit = static_cast<double>(MICRO_PPM_PER_UNIT - 1);
    return static_cast<std::int64_t>(roundedWithin(ppm * 1e6, -limit, limit));
}

std::int64_t toMicroPpmPerSecond(double ppmPerSecond)
{
    return static_cast<std::int64_t>(roundedWithin(ppmPerSecond * 1e6, -MAX_CLOCK_DRIFT_PPM_PER_S * 1e6,
                                                   MAX_CLOCK_DRIFT_PPM_PER_S * 1e6));
}

std::uint64_t toPicoseconds(double ns)
{
    return static_cast<std::uint64_t>(roundedWithin(ns * static_cast<double>(PS_PER_NS), 0.0, MAX_PS));
}

// MIN_SPEED, 1e-6, becomes 1, so the slowest speed the parser accepts does not round to 0, which
// means no pacing.
std::uint64_t toSpeedMicro(double speed)
{
    return static_cast<std::uint64_t>(roundedWithin(speed * 1e6, 0.0, MAX_SPEED * 1e6));
}

ExactSettings exactSettings(const SimSettings& settings)
{
    ExactSettings exact;
    exact.signalMicroHz = toMicroHz(settings.signalHz);
    exact.referenceMicroHz = toMicroHz(settings.referenceHz);
    exact.clockMicroPpm = toMicroPpm(settings.clockPpm);
    exact.clockDriftMicroPpmPerSecond = toMicroPpmPerSecond(settings.clockDriftPpmPerSecond);
    // At 0 the virtual clock would stand still, and the jitter limit ioPs - 1 would wrap.
    exact.ioPs = std::max<std::uint64_t>(1, toPicoseconds(std::min(settings.ioNs, MAX_IO_NS)));
    exact.ioJitterPs = toPicoseconds(std::min(settings.ioJitterNs, MAX_IO_JITTER_NS));
    exact.jitterPs = toPicoseconds(std::min(settings.jitterNs, MAX_JITTER_NS));
    // Seconds go through nanoseconds: 2 s is 2e9 ns, then 2e12 ps. A stop at 0 differs from none.
    exact.signalStopPs = settings.signalStopSeconds
                             ? toPicoseconds(std::min(*settings.signalStopSeconds, MAX_SIGNAL_STOP_SECONDS) * 1e9)
                             : NEVER_PS;
    for (const SignalChangeSetting& change : settings.signalChanges) {
        // Compared below after rounding: changes at 1e-13 s and 2e-13 s both land on 0 ps, and the
        // second is dropped.
        const std::uint64_t atPs = toPicoseconds(std::min(change.atSeconds, MAX_SIGNAL_STOP_SECONDS) * 1e9);
        // Times made in code that do not increase keep the first of them.
        if (exact.signalChanges.empty() || atPs > exact.signalChanges.back().atPs)
            exact.signalChanges.push_back({atPs, toMicroHz(change.hz)});
    }
    exact.speedMicro = toSpeedMicro(settings.speed);
    exact.lptBase = settings.lptBase;
    exact.seed = settings.seed;
    exact.stallPs = settings.stallSeconds ? toPicoseconds(std::min(*settings.stallSeconds, MAX_STALL_SECONDS) * 1e9) : 0;
    exact.stallInSignal = settings.stallInSignal;
    return exact;
}

}  // namespace platform::sim
