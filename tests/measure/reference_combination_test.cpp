// The reference combined over a run's gates: the line through the gates'
// reference readings, its stated uncertainty, and on the simulated PC a
// drifting timer crystal followed without lag through the screens' entry
// point.
#include "measure/reference_combination.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "measure/fastest_input.h"
#include "measure/fitted_uncertainty.h"
#include "measurement_fixture.h"
#include "ui/counter_measurements.h"

namespace {

using counter::MeasurementRecord;
using counter::ReferenceHistory;

constexpr double REFERENCE_HZ = 10000000.0 / 1024;
constexpr std::uint64_t GATE_NS = 1'000'000'000;

// A fitted reference whose polls span the gate ending at `stopNs`.
MeasurementRecord referenceAt(std::uint64_t stopNs, double hz, double uncertainty)
{
    MeasurementRecord record;
    record.end = counter::END_COMPLETE;
    record.startNs = stopNs - GATE_NS;
    record.stopNs = stopNs;
    record.fittedHz = hz;
    record.fitted = true;
    record.fittedUncertainty = uncertainty;
    return record;
}

// The line's uncertainty at the last of k equally spaced points of equal
// uncertainty: sqrt((4k - 2) / (k (k + 1))) of one point's.
double lineFactorAtLast(int k) { return std::sqrt((4.0 * k - 2) / (k * (k + 1.0))); }

struct LineCase {
    const char* name;
    int gates;
    double ppmPerGate;  // the rate's change from one gate to the next
};

class ReferenceLine : public ::testing::TestWithParam<LineCase> {};

// Points on an exact line: the combination reads the line at the current
// gate, with the line's uncertainty from the points' own.
TEST_P(ReferenceLine, ReadsAStraightLineAtTheCurrentGate)
{
    const LineCase& c = GetParam();
    ReferenceHistory history;
    const double u = 1e-8;
    auto rateAt = [&](int gate) { return REFERENCE_HZ * (1 + c.ppmPerGate * 1e-6 * gate); };
    for (int gate = 1; gate <= c.gates; ++gate) measure::addReferencePoint(history, referenceAt(gate * GATE_NS, rateAt(gate), u));
    const auto combined = measure::combineReference(history, c.gates * GATE_NS - GATE_NS / 2);
    ASSERT_TRUE(combined);
    const int held = std::min(c.gates, counter::REFERENCE_HISTORY_GATES);
    EXPECT_EQ(combined->gates, held);
    EXPECT_NEAR(combined->hz / rateAt(c.gates) - 1, 0.0, 1e-13);
    const double expected = held == 1 ? u : u * lineFactorAtLast(held);
    EXPECT_NEAR(combined->uncertainty / expected, 1.0, 1e-4);  // the points differ by ppm in rate, so in sigma
}

INSTANTIATE_TEST_SUITE_P(Table, ReferenceLine,
                         ::testing::Values(LineCase{"one_gate", 1, 0.0}, LineCase{"two_gates_drifting", 2, 0.5},
                                           LineCase{"five_gates_steady", 5, 0.0},
                                           LineCase{"sixteen_gates_drifting", 16, 0.1},
                                           LineCase{"full_history_drifting", counter::REFERENCE_HISTORY_GATES, 0.1},
                                           LineCase{"oldest_replaced_drifting", counter::REFERENCE_HISTORY_GATES + 12, -0.3}),
                         [](const auto& info) { return std::string(info.param.name); });

// Points scattering ten times their stated uncertainty about the line say
// their uncertainty is too small: the combination's grows with the scatter.
TEST(ReferenceCombination, ScatterBeyondTheStatedUncertaintyWidensIt)
{
    ReferenceHistory history;
    const double u = 1e-9;
    for (int gate = 1; gate <= 16; ++gate) {
        const double wobble = (gate % 2 == 0 ? 10 : -10) * u;
        measure::addReferencePoint(history, referenceAt(gate * GATE_NS, REFERENCE_HZ * (1 + wobble), u));
    }
    const auto combined = measure::combineReference(history, 16 * GATE_NS - GATE_NS / 2);
    ASSERT_TRUE(combined);
    EXPECT_GT(combined->uncertainty, 5 * u * lineFactorAtLast(16));
}

// Points older than the history's span before the gate read do not count,
// however many the history holds, unless they are among its newest 16: a
// run of 5 s gates whose crystal jumped by a ppm three minutes ago reads
// the rate since, from the points since; a run of 20 s gates keeps 16.
TEST(ReferenceCombination, PointsBeyondTheSpanDoNotCount)
{
    constexpr std::uint64_t LONG_GATE_NS = 5 * GATE_NS;
    constexpr int GATES = 60;
    ReferenceHistory history;
    const double u = 1e-10;
    const std::uint64_t atNs = GATES * LONG_GATE_NS - GATE_NS / 2;  // the last point's middle
    int within = 0;
    for (int gate = 1; gate <= GATES; ++gate) {
        const std::uint64_t stopNs = gate * LONG_GATE_NS;
        const bool recent = measure::pointCounts(GATES - gate, stopNs - GATE_NS / 2, atNs);
        within += recent ? 1 : 0;
        measure::addReferencePoint(history, referenceAt(stopNs, REFERENCE_HZ * (recent ? 1.0 : 1 + 1e-6), u));
    }
    ASSERT_EQ(within, static_cast<int>(counter::REFERENCE_HISTORY_SPAN_NS / LONG_GATE_NS) + 1);
    const auto combined = measure::combineReference(history, atNs);
    ASSERT_TRUE(combined);
    EXPECT_EQ(combined->gates, within);
    EXPECT_NEAR(combined->hz / REFERENCE_HZ - 1, 0.0, 1e-13);
    const auto later = measure::combineReference(history, atNs + 2 * counter::REFERENCE_HISTORY_SPAN_NS);
    ASSERT_TRUE(later);
    EXPECT_EQ(later->gates, counter::REFERENCE_HISTORY_MIN_GATES);
}

// A reference that came from no fit is not kept, and its gate is left as
// the joint gate gave it.
TEST(ReferenceCombination, AReferenceWithoutAFitChangesNothing)
{
    ReferenceHistory history;
    measure::JointGate gate;
    gate.reference = referenceAt(GATE_NS, REFERENCE_HZ, 1e-8);
    gate.reference.fitted = false;
    gate.signal.fitted = true;
    gate.signal.fittedHz = 1000.0;
    const measure::JointGate result = measure::withCombinedReference(history, gate, REFERENCE_HZ);
    EXPECT_EQ(history.count, 0);
    EXPECT_EQ(result.signal, gate.signal);
    EXPECT_EQ(result.reference, gate.reference);
    EXPECT_FALSE(measure::combineReference(history, GATE_NS));
}

// A reference whose gate lost the CPU (a stretch between polls longer than a
// timer cycle) is no point of the line.
TEST(ReferenceCombination, AnInterruptedGatesReferenceIsNotKept)
{
    ReferenceHistory history;
    MeasurementRecord reference = referenceAt(GATE_NS, REFERENCE_HZ, 1e-8);
    reference.timerPolls = 10000;
    reference.longestPollGapNs = 100'000'000;
    measure::addReferencePoint(history, reference);
    EXPECT_EQ(history.count, 0);
    reference.longestPollGapNs = 100'000;
    measure::addReferencePoint(history, reference);
    EXPECT_EQ(history.count, 1);
}

// The signal's reading follows the combined reference: its ratio to the
// gate's own reference, and the corrections with it.
TEST(ReferenceCombination, TheSignalIsCorrectedByTheCombinedReference)
{
    ReferenceHistory history;
    for (int gate = 1; gate <= 3; ++gate) measure::addReferencePoint(history, referenceAt(gate * GATE_NS, REFERENCE_HZ, 1e-8));
    measure::JointGate gate;
    gate.reference = referenceAt(4 * GATE_NS, REFERENCE_HZ * (1 + 4e-8), 1e-8);
    gate.signal.fitted = true;
    gate.signal.fittedHz = 4433619.0 * (1 - 4e-8);  // corrected by the gate's own reference
    const measure::JointGate result = measure::withCombinedReference(history, gate, REFERENCE_HZ);
    const double combinedHz = result.reference.fittedHz;
    EXPECT_LT(combinedHz, gate.reference.fittedHz);
    EXPECT_DOUBLE_EQ(result.signal.fittedHz, gate.signal.fittedHz * gate.reference.fittedHz / combinedHz);
    EXPECT_DOUBLE_EQ(result.calibration.fitCorrection, REFERENCE_HZ / combinedHz);
    EXPECT_LT(result.reference.fittedUncertainty, 1e-8);
    EXPECT_EQ(history.count, 4);
}

// On the simulated PC with a crystal drifting fast (0.1 ppm per second,
// 1.6 ppm over sixteen gates), through the screens' entry point: once the
// line has sixteen gates, the combined readings show no lag (a plain mean
// of sixteen gates would be 0.8 ppm behind), every one lies within
// four stated uncertainties, and they scatter less than the gates' own
// readings of a run that combines nothing.
class DriftingCrystal : public testing_support::MeasurementTest {
protected:
    struct Errors {
        double sum = 0, squares = 0;
        int readings = 0;
    };

    // `gates` gates of the high range, the last `kept` of them summed.
    Errors run(int gates, int kept, bool combine)
    {
        counter::state.referenceHistory = {};
        Errors errors;
        const auto high = measure::INPUT_RANGE_HIGH;
        for (int gate = 0; gate < gates; ++gate) {
            if (!combine) counter::state.referenceHistory = {};
            ui::measureJointly(high);
            const MeasurementRecord& signal = counter::state.measurements[high];
            EXPECT_TRUE(signal.fitted);
            if (gate < gates - kept) continue;
            const double error = signal.fittedHz / simSettings.signalHz - 1;
            const double stated =
                measure::fittedRelativeUncertainty(signal, counter::state.measurements[measure::INPUT_REFERENCE]);
            EXPECT_LT(std::fabs(error), 4 * stated) << gate;
            errors.sum += error;
            errors.squares += error * error;
            ++errors.readings;
        }
        return errors;
    }
};

TEST_F(DriftingCrystal, IsFollowedWithoutLag)
{
    simSettings.signalHz = 4433619.0;
    simSettings.ioJitterNs = 50;
    simSettings.clockDriftPpmPerSecond = 0.1;
    bootPc();
    counter::state.reading = counter::READING_FIT;
    const Errors combined = run(48, 32, true);
    const Errors own = run(32, 32, false);
    EXPECT_LT(std::fabs(combined.sum / combined.readings), 0.02e-6) << "a lag of a fifth of a second";
    EXPECT_LT(combined.squares, 0.6 * own.squares);
}

}  // namespace

namespace {

// The gates the line holds in a long run of each gate time, and at a run's
// start, where the k-th gate's line holds at most k.
TEST(ReferenceLineGates, AsTheSpanAndTheRunsStartLeaveThem)
{
    EXPECT_EQ(measure::referenceLineGates(1.0), counter::REFERENCE_HISTORY_GATES);
    EXPECT_EQ(measure::referenceLineGates(2.0), 72);
    EXPECT_EQ(measure::referenceLineGates(20.0), counter::REFERENCE_HISTORY_MIN_GATES);
    EXPECT_EQ(measure::referenceLineGates(1.0, 5), 5);
    EXPECT_EQ(measure::referenceLineGates(1.0, 500), counter::REFERENCE_HISTORY_GATES);
    EXPECT_EQ(measure::referenceLineGates(20.0, 500), counter::REFERENCE_HISTORY_MIN_GATES);
}

}  // namespace
