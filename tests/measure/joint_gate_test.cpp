// The fitted reading's gate with the reference counted beside the signal,
// on the fastest input the loop can follow: at the edges of every range with
// jittered accesses, with a drifting timer crystal, and the input's choice.
#include "measure/fastest_input.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "measure/calibration.h"
#include "platform/sim/simulated_pc.h"
#include "board_constants.h"

namespace {

using measure::InputKind;
using platform::sim::SimSettings;
using platform::sim::SimulatedPc;

using measuretest::STATUS_PORT;
using measuretest::EXPECTED_REFERENCE_HZ;

struct EdgeCase {
    const char* name;
    InputKind range;
    double hz;
    InputKind expectedInput;  // chosen once a reading is known, at 1 us per access
};

class JointGateAtRangeEdges : public ::testing::TestWithParam<EdgeCase> {};

// A signal of `hz` with 50 ns of access jitter, the simulated PC flat out.
SimSettings jitteredFlatOut(double hz)
{
    SimSettings settings;
    settings.signalHz = hz;
    settings.ioJitterNs = 50;
    settings.speed = 0;
    return settings;
}

double combinedHz(const measure::JointGate& gate)
{
    return std::hypot(gate.signal.fittedUncertainty, gate.reference.fittedUncertainty) * gate.signal.fittedHz;
}

// The first gate times the range's own input; the next the input chosen
// from it. Both agree with the truth and with each other within their
// stated uncertainties, and the chosen input lost no edge.
TEST_P(JointGateAtRangeEdges, ChoosesAFollowableInputAndAgrees)
{
    const EdgeCase& c = GetParam();
    const SimSettings settings = jitteredFlatOut(c.hz);
    SimulatedPc pc(settings);
    const measure::JointSetup setup{STATUS_PORT, c.range, c.range, 1.0f, EXPECTED_REFERENCE_HZ};
    const measure::JointGate own = measure::measureFastestInput(pc, setup, {});
    ASSERT_EQ(own.signal.end, counter::END_COMPLETE);
    EXPECT_EQ(own.signal.inputDivider, measure::inputTable[c.range].prescale);
    const measure::JointGate chosen = measure::measureFastestInput(pc, setup, own.signal);
    ASSERT_EQ(chosen.signal.end, counter::END_COMPLETE);
    EXPECT_TRUE(chosen.inputsAgree);
    EXPECT_EQ(chosen.signal.inputDivider, measure::inputTable[c.expectedInput].prescale);
    for (const measure::JointGate* gate : {&own, &chosen}) {
        ASSERT_TRUE(gate->signal.fitted);
        EXPECT_LT(std::fabs(gate->signal.fittedHz - c.hz), 4 * combinedHz(*gate)) << gate->signal.inputDivider;
    }
    EXPECT_LT(std::fabs(own.signal.fittedHz - chosen.signal.fittedHz), 4 * std::hypot(combinedHz(own), combinedHz(chosen)));
}

INSTANTIATE_TEST_SUITE_P(
    Table, JointGateAtRangeEdges,
    ::testing::Values(EdgeCase{"low_bottom", measure::INPUT_RANGE_LOW, 20.0, measure::INPUT_RANGE_LOW},
                      EdgeCase{"low_top", measure::INPUT_RANGE_LOW, 20000.0, measure::INPUT_RANGE_LOW},
                      EdgeCase{"middle_bottom_undivided", measure::INPUT_RANGE_MIDDLE, 2000.0, measure::INPUT_RANGE_LOW},
                      EdgeCase{"middle_last_undivided", measure::INPUT_RANGE_MIDDLE, 110000.0, measure::INPUT_RANGE_LOW},
                      EdgeCase{"middle_first_own", measure::INPUT_RANGE_MIDDLE, 112000.0, measure::INPUT_RANGE_MIDDLE},
                      EdgeCase{"middle_top", measure::INPUT_RANGE_MIDDLE, 1000000.0, measure::INPUT_RANGE_MIDDLE},
                      EdgeCase{"high_bottom_undivided", measure::INPUT_RANGE_HIGH, 100000.0, measure::INPUT_RANGE_LOW},
                      EdgeCase{"high_pal_on_div64", measure::INPUT_RANGE_HIGH, 4433619.0, measure::INPUT_RANGE_MIDDLE},
                      EdgeCase{"high_last_div64", measure::INPUT_RANGE_HIGH, 7000000.0, measure::INPUT_RANGE_MIDDLE},
                      EdgeCase{"high_first_own", measure::INPUT_RANGE_HIGH, 7200000.0, measure::INPUT_RANGE_HIGH},
                      EdgeCase{"high_top", measure::INPUT_RANGE_HIGH, 80000000.0, measure::INPUT_RANGE_HIGH}),
    [](const auto& info) { return std::string(info.param.name); });

// A reading far below the signal (it changed since) picks an input the loop
// cannot follow: the range's own input disagrees, and the gate is measured
// again on it.
TEST(JointGate, FallsBackToTheRangesOwnInputWhenTheChosenOneLosesEdges)
{
    SimSettings settings;
    settings.signalHz = 4433619.0;
    settings.speed = 0;
    SimulatedPc pc(settings);
    const measure::JointSetup setup{STATUS_PORT, measure::INPUT_RANGE_HIGH, measure::INPUT_RANGE_HIGH, 1.0f,
                                    EXPECTED_REFERENCE_HZ};
    counter::MeasurementRecord stale = measure::measureFastestInput(pc, setup, {}).signal;
    stale.fittedHz = 20000.0;  // as if the signal had been 20 kHz
    EXPECT_EQ(measure::fastestInputFor(measure::INPUT_RANGE_HIGH, stale.fittedHz, measure::accessNsOf(stale)),
              measure::INPUT_RANGE_LOW);
    const measure::JointGate gate = measure::measureFastestInput(pc, setup, stale);
    ASSERT_EQ(gate.signal.end, counter::END_COMPLETE);
    EXPECT_EQ(gate.signal.inputDivider, 4096);
    EXPECT_NEAR(gate.signal.fittedHz, 4433619.0, 1.0);
}

// A timer crystal changing its rate between the calibration and the signal's
// gate moves the calibrated reading by the change; counted in one gate, the
// reference and the signal see the same clock, and the reading stays within
// its stated uncertainty.
TEST(JointGate, ADriftingTimerCancelsInOneGate)
{
    SimSettings settings;
    settings.signalHz = 1000000.0;
    settings.clockDriftPpmPerSecond = 0.2;
    settings.speed = 0;
    SimulatedPc calibratedPc(settings);
    const measure::MeasurementSetup classic{STATUS_PORT, measure::INPUT_RANGE_MIDDLE, 1.0f};
    const auto pass = measure::measureCalibrated(calibratedPc, classic, EXPECTED_REFERENCE_HZ);
    const double calibratedPpm = (pass.signal.fittedHz - settings.signalHz) / settings.signalHz * 1e6;
    EXPECT_GT(std::fabs(calibratedPpm), 0.1) << "a second's drift between the passes, 0.2 ppm";

    SimulatedPc jointPc(settings);
    const measure::JointSetup setup{STATUS_PORT, measure::INPUT_RANGE_MIDDLE, measure::INPUT_RANGE_MIDDLE, 1.0f,
                                    EXPECTED_REFERENCE_HZ};
    const measure::JointGate gate = measure::measureJointGate(jointPc, setup);
    ASSERT_TRUE(gate.signal.fitted);
    EXPECT_LT(std::fabs(gate.signal.fittedHz - settings.signalHz), 3 * combinedHz(gate));
    EXPECT_LT(std::fabs(gate.signal.fittedHz - settings.signalHz) / settings.signalHz * 1e6, 0.05);
}

struct ClassicCase {
    const char* name;
    InputKind range;
    double hz;
    float gateSeconds;
    double boundPpm;  // the classic mode's worst error at this gate over the Monte Carlo (23 ppm at 0.1 s, 2.6 at 1 s), with room
    bool expectsClassicShown;  // some gate has too few polls for a fit and shows the classic reading
};

class JointGateClassicReading : public ::testing::TestWithParam<ClassicCase> {};

// The classic reading of a joint gate counts the same whole periods over the
// timer's ticks as the classic mode does, for the reference as for the
// signal: gate after gate, its error stays within the classic mode's, and so
// does the reading shown where a gate has too few polls for a fit.
TEST_P(JointGateClassicReading, IsAsGoodAsTheClassicModes)
{
    constexpr int GATES = 24;
    const ClassicCase& c = GetParam();
    const SimSettings settings = jitteredFlatOut(c.hz);
    SimulatedPc pc(settings);
    const measure::JointSetup setup{STATUS_PORT, c.range, c.range, c.gateSeconds, EXPECTED_REFERENCE_HZ};
    counter::MeasurementRecord last;
    int classicShown = 0;
    for (int i = 0; i < GATES; ++i) {
        SCOPED_TRACE(i);
        const measure::JointGate gate = measure::measureFastestInput(pc, setup, last);
        last = gate.signal;
        ASSERT_EQ(gate.signal.end, counter::END_COMPLETE);
        if (!gate.signal.fitted) ++classicShown;
        EXPECT_LT(std::fabs(gate.signal.classicHz - c.hz) / c.hz * 1e6, c.boundPpm) << "classic_hz";
        EXPECT_LT(std::fabs(gate.signal.fittedHz - c.hz) / c.hz * 1e6, c.boundPpm) << "shown";
    }
    if (c.expectsClassicShown) {
        EXPECT_GT(classicShown, 0) << "no gate fell back to the classic reading";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, JointGateClassicReading,
    ::testing::Values(ClassicCase{"low_bottom_shortest_gate", measure::INPUT_RANGE_LOW, 20.0, 0.1f, 25.0, false},
                      ClassicCase{"low_top_shortest_gate", measure::INPUT_RANGE_LOW, 20000.0, 0.1f, 25.0, false},
                      ClassicCase{"high_pal_shortest_gate", measure::INPUT_RANGE_HIGH, 4433619.0, 0.1f, 25.0, false},
                      ClassicCase{"high_pal_1s", measure::INPUT_RANGE_HIGH, 4433619.0, 1.0f, 3.0, false},
                      ClassicCase{"middle_top_1s", measure::INPUT_RANGE_MIDDLE, 1000000.0, 1.0f, 3.0, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct PeriodsCase {
    const char* name;
    InputKind range;
    double hz;
    float gateSeconds;
    bool asCalibrated;  // few signal polls: the calibrated pass's periods; else up to two fewer
};

class JointGateClosing : public ::testing::TestWithParam<PeriodsCase> {};

// A gate of few signal polls closes as the calibrated pass does and times
// its periods. One that closed at the signal's first fall after the gate
// time (seen at a reference poll) timed one or two periods fewer, and at
// 20 Hz and 0.1 s three, too few polls for a fit whenever one of them was
// lost. A longer gate still stops at that first fall: one or two periods
// fewer, which cost it little.
TEST_P(JointGateClosing, TimesTheCalibratedPassesPeriodsWhereTheyAreFew)
{
    const PeriodsCase& c = GetParam();
    SimSettings settings;
    settings.signalHz = c.hz;
    settings.speed = 0;
    SimulatedPc calibratedPc(settings);
    const measure::MeasurementSetup classic{STATUS_PORT, c.range, c.gateSeconds};
    const auto pass = measure::measureCalibrated(calibratedPc, classic, EXPECTED_REFERENCE_HZ);
    ASSERT_EQ(pass.signal.end, counter::END_COMPLETE);

    SimulatedPc jointPc(settings);
    const measure::JointSetup setup{STATUS_PORT, c.range, c.range, c.gateSeconds, EXPECTED_REFERENCE_HZ};
    const measure::JointGate gate = measure::measureJointGate(jointPc, setup);
    ASSERT_EQ(gate.signal.end, counter::END_COMPLETE);
    if (c.asCalibrated) {
        EXPECT_EQ(gate.signal.periods, pass.signal.periods);
    } else {
        EXPECT_LT(gate.signal.periods, pass.signal.periods);
        EXPECT_GE(gate.signal.periods + 2, pass.signal.periods);
    }
    ASSERT_TRUE(gate.signal.fitted);
    EXPECT_LT(std::fabs(gate.signal.fittedHz - c.hz), 4 * combinedHz(gate));
}

INSTANTIATE_TEST_SUITE_P(
    Table, JointGateClosing,
    ::testing::Values(PeriodsCase{"low_bottom_shortest_gate", measure::INPUT_RANGE_LOW, 20.0, 0.1f, true},
                      PeriodsCase{"low_bottom_0_5s", measure::INPUT_RANGE_LOW, 20.0, 0.5f, true},
                      PeriodsCase{"low_100Hz_shortest_gate", measure::INPUT_RANGE_LOW, 100.0, 0.1f, true},
                      PeriodsCase{"low_bottom_1s", measure::INPUT_RANGE_LOW, 20.0, 1.0f, false},
                      PeriodsCase{"low_1kHz_1s", measure::INPUT_RANGE_LOW, 1000.0, 1.0f, false},
                      PeriodsCase{"middle_bottom_1s", measure::INPUT_RANGE_MIDDLE, 2000.0, 1.0f, false},
                      PeriodsCase{"high_bottom_own_input_shortest_gate", measure::INPUT_RANGE_HIGH, 100000.0, 0.1f, true}),
    [](const auto& info) { return std::string(info.param.name); });

// At the bottom of the lowest range and the shortest gate, gate after gate
// (with jittered accesses, so that now and then a signal edge comes while
// the reference's poll runs and goes untimed) has enough signal polls for
// a fit: the reading shown is the fitted one, with its stated uncertainty,
// and within it of the truth.
TEST(JointGate, EveryGateAtTheBottomOfTheLowestRangeAndTheShortestGateIsFitted)
{
    constexpr int GATES = 40;
    const SimSettings settings = jitteredFlatOut(20.0);
    SimulatedPc pc(settings);
    const measure::JointSetup setup{STATUS_PORT, measure::INPUT_RANGE_LOW, measure::INPUT_RANGE_LOW, 0.1f,
                                    EXPECTED_REFERENCE_HZ};
    for (int i = 0; i < GATES; ++i) {
        SCOPED_TRACE(i);
        const measure::JointGate gate = measure::measureJointGate(pc, setup);
        ASSERT_EQ(gate.signal.end, counter::END_COMPLETE);
        ASSERT_TRUE(gate.signal.fitted);
        EXPECT_GT(gate.signal.fittedUncertainty, 0.0);
        EXPECT_LT(std::fabs(gate.signal.fittedHz - settings.signalHz), 4 * combinedHz(gate));
    }
}

struct FallPollCase {
    const char* name;
    InputKind range;
    double hz;
    float gateSeconds;
};

class JointGateFallPolls : public ::testing::TestWithParam<FallPollCase> {};

// Where the signal's phases span many reads, the joint gate polls its
// falling edges too, a second line of points with its own intercept: over a
// run of gates its readings scatter less than the calibrated pass's fitted
// ones of the same gate time (which poll rising edges only), each within
// its stated uncertainty of the truth. With rising edges only, the joint
// gates at 1 kHz scattered more than the calibrated pass's.
TEST_P(JointGateFallPolls, MakeTheSlowSignalsReadingFiner)
{
    constexpr int GATES = 24;
    const FallPollCase& c = GetParam();
    const SimSettings settings = jitteredFlatOut(c.hz);
    SimulatedPc calibratedPc(settings);
    SimulatedPc jointPc(settings);
    const measure::MeasurementSetup classic{STATUS_PORT, c.range, c.gateSeconds};
    const measure::JointSetup setup{STATUS_PORT, c.range, c.range, c.gateSeconds, EXPECTED_REFERENCE_HZ};
    double calibratedSquares = 0, jointSquares = 0;
    for (int i = 0; i < GATES; ++i) {
        SCOPED_TRACE(i);
        const auto pass = measure::measureCalibrated(calibratedPc, classic, EXPECTED_REFERENCE_HZ);
        const measure::JointGate gate = measure::measureJointGate(jointPc, setup);
        ASSERT_TRUE(pass.signal.fitted);
        ASSERT_TRUE(gate.signal.fitted);
        const double calibratedError = pass.signal.fittedHz - c.hz;
        const double jointError = gate.signal.fittedHz - c.hz;
        calibratedSquares += calibratedError * calibratedError;
        jointSquares += jointError * jointError;
        EXPECT_LT(std::fabs(jointError), 4 * combinedHz(gate));
    }
    EXPECT_LT(std::sqrt(jointSquares), 0.9 * std::sqrt(calibratedSquares));
}

INSTANTIATE_TEST_SUITE_P(
    Table, JointGateFallPolls,
    ::testing::Values(FallPollCase{"low_137_5Hz_1s", measure::INPUT_RANGE_LOW, 137.5, 1.0f},
                      FallPollCase{"low_bottom_0_2s", measure::INPUT_RANGE_LOW, 20.0, 0.2f},
                      FallPollCase{"low_1kHz_1s", measure::INPUT_RANGE_LOW, 1000.0, 1.0f}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
