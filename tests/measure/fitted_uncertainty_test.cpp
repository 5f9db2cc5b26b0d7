// The fitted reading against the uncertainty it states, on inputs that make
// the quantisation errors of successive polls alike: a period close to a
// whole number of port accesses with exact port timing, or of timer ticks.
// Every reading must lie within three stated uncertainties of the truth
// (beyond one port access over the gate where an edge can drift unseen).
#include <algorithm>
#include <cmath>
#include <string>

#include "measurement_fixture.h"
#include "measure/calibration.h"
#include "measure/fitted_uncertainty.h"
#include "measure/measurement.h"
#include "state/measurement_record.h"
#include "platform/sim/noise.h"
#include "ui/counter_measurements.h"

namespace {

using ui::measureFrequency;
using ui::calibrateReference;
using namespace measure;
using counter::MeasurementRecord;

constexpr double TIMER_HZ = 105e6 / 88.0 * (1 + 40e-6);  // the simulated clock at its default 40 ppm
constexpr int PHASES = 6;

struct LockCase {
    const char* name;
    double signalHz;
    InputKind kind;
    float gateSeconds;
    double ioJitterNs;
    double worstUncertaintyHz;  // the stated uncertainty must stay below this (the digits it leaves)
    // With exact port timing the edge may drift through the gate without the
    // one jump back that shows it: the polls then lie on a straight line and
    // the error, at most one port access over the gate, looks like slope.
    bool accessOverGateAllowed = false;
};

class FittedUncertainty : public testing_support::MeasurementTest, public ::testing::WithParamInterface<LockCase> {
protected:
    // The error of one fitted reading after a calibration, in stated uncertainties.
    double errorInUncertainties(int phase, double& uncertaintyHz)
    {
        const LockCase& c = GetParam();
        simSettings.signalHz = c.signalHz;
        simSettings.ioJitterNs = c.ioJitterNs;
        simSettings.seed = static_cast<std::uint64_t>(phase) + 1;
        bootPc();
        pc->advancePs(platform::sim::mixBits(static_cast<std::uint64_t>(phase) + 77) % 100'000'000'000ull);
        counter::state.reading = counter::READING_FIT;
        counter::state.gateSeconds = c.gateSeconds;
        calibrateReference();
        measureFrequency(c.kind);
        const MeasurementRecord& signal = counter::state.measurements[c.kind];
        EXPECT_TRUE(signal.fitted);
        const double relative = fittedRelativeUncertainty(signal, counter::state.measurements[INPUT_REFERENCE]);
        uncertaintyHz = relative * signal.fittedHz;
        const double allowed = c.accessOverGateAllowed ? simSettings.ioNs * 1e-9 / c.gateSeconds : 0.0;
        return std::max(0.0, std::fabs(signal.fittedHz - c.signalHz) / c.signalHz - allowed) / relative;
    }
};

TEST_P(FittedUncertainty, EveryReadingWithinThreeStatedUncertainties)
{
    for (int phase = 0; phase < PHASES; ++phase) {
        SCOPED_TRACE("phase " + std::to_string(phase));
        double uncertaintyHz = 0;
        const double z = errorInUncertainties(phase, uncertaintyHz);
        EXPECT_LE(std::fabs(z), 3.0);
        EXPECT_GT(uncertaintyHz, 0.0);
        EXPECT_LT(uncertaintyHz, GetParam().worstUncertaintyHz);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, FittedUncertainty,
    ::testing::Values(
        // 999.001 accesses per period: the edge drifts by one access through
        // a 1 s gate, and every poll sees it at the same access but one jump.
        LockCase{"whole_accesses_exact_timing", 1001.0, INPUT_RANGE_LOW, 1.0f, 0.0, 1.0, true},
        LockCase{"whole_accesses_exact_timing_short_gate", 1001.0, INPUT_RANGE_LOW, 0.1f, 0.0, 1.0, true},
        // 1193 ticks per period, with the access time varying.
        LockCase{"whole_ticks_with_jitter", TIMER_HZ / 1193, INPUT_RANGE_LOW, 1.0f, 50.0, 0.001},
        LockCase{"whole_ticks_exact_timing", TIMER_HZ / 1193, INPUT_RANGE_LOW, 1.0f, 0.0, 0.001},
        // The default signal: 8 significant digits at 1 s (below 1 Hz), 9 at 20 s (below 0.1 Hz).
        LockCase{"default_signal_1s", 4433619.0, INPUT_RANGE_HIGH, 1.0f, 0.0, 1.0},
        LockCase{"default_signal_1s_jitter", 4433619.0, INPUT_RANGE_HIGH, 1.0f, 50.0, 1.0},
        LockCase{"default_signal_20s", 4433619.0, INPUT_RANGE_HIGH, 20.0f, 0.0, 0.1},
        LockCase{"default_signal_20s_jitter", 4433619.0, INPUT_RANGE_HIGH, 20.0f, 50.0, 0.1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
