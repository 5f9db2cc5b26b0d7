// The joint gate's pauses around its polls. They must keep the polls'
// quantisation errors from locking together where a period at the port is
// close to a whole number of port accesses with exact port timing, or of
// timer ticks with accesses that vary: the edge then drifts slowly through
// the read grid or the tick grid, and a fit of polls that all see the same
// drift reads it as slope. Gate after gate, on the input the
// screens choose, the fitted reading must lie within a few stated
// uncertainties of the truth, with no bias, and its errors over the stated
// uncertainties must scatter as the uncertainty says. And it must not make
// the loop miss a period on the fastest input it may choose.
#include <algorithm>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "measure/fastest_input.h"
#include "measure/fitted_uncertainty.h"
#include "platform/sim/simulated_pc.h"
#include "board_constants.h"

namespace {

using measure::InputKind;
using platform::sim::SimSettings;
using platform::sim::SimulatedPc;

using measuretest::STATUS_PORT;
using measuretest::EXPECTED_REFERENCE_HZ;
constexpr double CLOCK_PPM = 40.0;  // the simulated PC's default
constexpr double IO_NS = 1000.0;
constexpr int GATES = 16;  // readings that count, after the first on the range's own input

// The frequency whose period at the port is `whole` units of `unitSeconds`
// plus a drift of `drift` units over a gate of `gateSeconds`, on an input
// divided by `divider`.
double nearWhole(double whole, double unitSeconds, double drift, double gateSeconds, double divider)
{
    const double periods = gateSeconds / (whole * unitSeconds);
    return divider / ((whole + drift / periods) * unitSeconds);
}

double nearWholeAccesses(double accesses, double drift, double gateSeconds, double divider = 1)
{
    return nearWhole(accesses, IO_NS * 1e-9, drift, gateSeconds, divider);
}

// The simulated timer's tick: 88/105 us, its clock CLOCK_PPM fast.
constexpr double TICK_SECONDS = 88.0 / 105e6 / (1 + CLOCK_PPM * 1e-6);

double nearWholeTicks(double ticks, double drift, double gateSeconds, double divider = 1)
{
    return nearWhole(ticks, TICK_SECONDS, drift, gateSeconds, divider);
}

// The simulated PC of these tests, flat out.
SimSettings simulatedPc(double hz, double ioJitterNs)
{
    SimSettings settings;
    settings.signalHz = hz;
    settings.clockPpm = CLOCK_PPM;
    settings.ioNs = IO_NS;
    settings.ioJitterNs = ioJitterNs;
    settings.speed = 0;
    return settings;
}

struct LockInCase {
    const char* name;
    InputKind range;
    double hz;
    float gateSeconds;
    double ioJitterNs;
};

class JointGateLockIn : public ::testing::TestWithParam<LockInCase> {};

TEST_P(JointGateLockIn, ErrorsScatterAsStated)
{
    // The errors of GATES honest readings: each within 3.5 of their stated
    // uncertainties, their rms near 1 (a chi-square of 16 lies in 0.6 to
    // 1.45 but rarely), and their mean near 0 (its own rms is 0.25).
    constexpr double MAX_Z = 3.5;
    constexpr double MIN_Z_RMS = 0.5;
    constexpr double MAX_Z_RMS = 1.5;
    constexpr double MAX_MEAN_Z = 1.0;
    // The gate time counts in whole timer cycles, and the close takes a period or two more.
    constexpr double MAX_GATE_OVERRUN = 1.1;
    constexpr double TIMER_CYCLE_SECONDS = 0.0549;
    const LockInCase& c = GetParam();
    SimulatedPc pc(simulatedPc(c.hz, c.ioJitterNs));
    const measure::JointSetup setup{STATUS_PORT, c.range, c.range, c.gateSeconds, EXPECTED_REFERENCE_HZ};
    counter::MeasurementRecord last = measure::measureFastestInput(pc, setup, {}).signal;
    double sum = 0, squares = 0;
    for (int i = 0; i < GATES; ++i) {
        SCOPED_TRACE("gate " + std::to_string(i));
        const measure::JointGate gate = measure::measureFastestInput(pc, setup, last);
        last = gate.signal;
        ASSERT_EQ(gate.signal.end, counter::END_COMPLETE);
        ASSERT_TRUE(gate.signal.fitted);
        ASSERT_TRUE(gate.reference.fitted);
        const double timedSeconds = static_cast<double>(gate.signal.stopNs - gate.signal.startNs) * 1e-9;
        EXPECT_LT(timedSeconds, c.gateSeconds * MAX_GATE_OVERRUN + TIMER_CYCLE_SECONDS) << "the gate went on";
        const double stated = measure::fittedRelativeUncertainty(gate.signal, gate.reference);
        ASSERT_GT(stated, 0.0);
        const double z = (gate.signal.fittedHz - c.hz) / c.hz / stated;
        EXPECT_LE(std::fabs(z), MAX_Z);
        sum += z;
        squares += z * z;
    }
    const double mean = sum / GATES;
    const double rms = std::sqrt(squares / GATES);
    EXPECT_LE(std::fabs(mean), MAX_MEAN_Z) << "biased";
    EXPECT_LE(rms, MAX_Z_RMS) << "errors beyond the stated uncertainty";
    EXPECT_GE(rms, MIN_Z_RMS) << "an uncertainty far larger than the errors";
}

INSTANTIATE_TEST_SUITE_P(
    Table, JointGateLockIn,
    ::testing::Values(
        // Exact port timing: a quarter of an access of drift through the gate.
        LockInCase{"accesses_100_exact", measure::INPUT_RANGE_LOW, nearWholeAccesses(100, 0.25, 1), 1.0f, 0},
        LockInCase{"accesses_10_undivided_exact", measure::INPUT_RANGE_MIDDLE, nearWholeAccesses(10, 0.25, 1), 1.0f,
                   0},
        LockInCase{"accesses_1000_exact", measure::INPUT_RANGE_LOW, nearWholeAccesses(1000, 0.5, 1), 1.0f, 0},
        // The Monte Carlo's worst random frequency, 8552.997 accesses per period.
        LockInCase{"monte_carlo_116_918078Hz_2s_exact", measure::INPUT_RANGE_LOW, 116.918078, 2.0f, 0},
        // The signal 29/12 of the reference's 9765.625 Hz, to 1e-7: its edges keep their place against the
        // reference's polls through a long gate.
        LockInCase{"commensurate_29_12_of_reference_20s_exact", measure::INPUT_RANGE_LOW, 23600.258097, 20.0f, 0},
        // Every edge of one input close to one of the other: neither may lose them all, nor the gate its end.
        LockInCase{"reference_itself_exact", measure::INPUT_RANGE_LOW, EXPECTED_REFERENCE_HZ * (1 + 1e-7), 1.0f, 0},
        LockInCase{"half_the_reference_exact", measure::INPUT_RANGE_LOW, EXPECTED_REFERENCE_HZ / 2 * (1 + 1e-7), 1.0f, 0},
        // Accesses that vary by 50 ns: a quarter of a tick of drift through the gate.
        LockInCase{"ticks_119_jittered", measure::INPUT_RANGE_LOW, nearWholeTicks(119, 0.25, 1), 1.0f, 50},
        LockInCase{"ticks_17_div64_jittered", measure::INPUT_RANGE_HIGH, nearWholeTicks(17, 0.25, 1, 64), 1.0f, 50},
        LockInCase{"ticks_1193_10s_jittered", measure::INPUT_RANGE_LOW, nearWholeTicks(1193, 0.25, 10), 10.0f,
                   50}),
    [](const auto& info) { return std::string(info.param.name); });

struct EdgeCase {
    const char* name;
    InputKind range;
    double hz;
    std::uint16_t chosenDivider;  // the input chosen at 1 us per access: just above the accesses-per-period limit
};

class JointGatePauseAtFastestInput : public ::testing::TestWithParam<EdgeCase> {};

// Gate after gate with jittered accesses, on an input whose periods are just
// long enough for the loop: the range's own input counts as many periods,
// and the count is the truth's over the stretch timed (a lost period would
// put it one short). The pauses per poll are the pause after the poll's
// next read, half an access on average, and the wait before the latch,
// within one tick: half a tick at the most on average. The reference, whose
// edges the loop leaves untimed only where one would come too close to a
// signal poll, keeps all but a few of them.
TEST_P(JointGatePauseAtFastestInput, CountsEveryPeriod)
{
    constexpr int CHOSEN_GATES = 8;
    constexpr double TICK_NS = TICK_SECONDS * 1e9 * (1 + CLOCK_PPM * 1e-6);  // nominal, as the loop takes it
    constexpr double PAUSE_PER_POLL_TOLERANCE_NS = 30;
    constexpr double MAX_REFERENCE_EDGES_LOST = 1e-3;  // of its periods
    const EdgeCase& c = GetParam();
    SimulatedPc pc(simulatedPc(c.hz, 50));
    const measure::JointSetup setup{STATUS_PORT, c.range, c.range, 1.0f, EXPECTED_REFERENCE_HZ};
    counter::MeasurementRecord last = measure::measureFastestInput(pc, setup, {}).signal;
    for (int i = 0; i < CHOSEN_GATES; ++i) {
        SCOPED_TRACE("gate " + std::to_string(i));
        const measure::JointGate gate = measure::measureFastestInput(pc, setup, last);
        last = gate.signal;
        ASSERT_EQ(gate.signal.end, counter::END_COMPLETE);
        EXPECT_EQ(gate.signal.inputDivider, c.chosenDivider);
        EXPECT_TRUE(gate.inputsAgree);
        EXPECT_GT(gate.signal.pausedNs, 0u);
        const double pausePerPollNs = static_cast<double>(gate.signal.pausedNs) / gate.signal.timerPolls;
        EXPECT_GE(pausePerPollNs, IO_NS / 2 - PAUSE_PER_POLL_TOLERANCE_NS) << "the pauses after the polls are short";
        EXPECT_LE(pausePerPollNs, IO_NS / 2 + TICK_NS / 2 + PAUSE_PER_POLL_TOLERANCE_NS)
            << "the waits before the latches are long";
        const double timedSeconds = static_cast<double>(gate.signal.stopNs - gate.signal.startNs) * 1e-9;
        const double truePeriods = c.hz / c.chosenDivider * timedSeconds;
        EXPECT_LT(std::fabs(gate.signal.periods - truePeriods), 0.5) << "periods counted " << gate.signal.periods;
        EXPECT_GE(gate.referencePolls, gate.reference.periods * (1 - MAX_REFERENCE_EDGES_LOST))
            << "the reference kept too few of its edges";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, JointGatePauseAtFastestInput,
    ::testing::Values(EdgeCase{"middle_undivided_9_5_accesses", measure::INPUT_RANGE_MIDDLE, 105263.0, 1},
                      EdgeCase{"high_div64_9_5_accesses", measure::INPUT_RANGE_HIGH, 64 * 105263.0, 64},
                      EdgeCase{"high_undivided_9_9_accesses", measure::INPUT_RANGE_HIGH, 101000.0, 1},
                      EdgeCase{"middle_undivided_10_accesses", measure::INPUT_RANGE_MIDDLE, 100000.0, 1},
                      EdgeCase{"middle_undivided_10_7_accesses", measure::INPUT_RANGE_MIDDLE, 93500.0, 1},
                      EdgeCase{"high_div64_10_7_accesses", measure::INPUT_RANGE_HIGH, 64 * 93500.0, 64}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
