// The fitted reading on a port whose accesses vary, and on a signal whose
// edges jitter, far more than the loop's mean allowance: the input is chosen
// on the last gate's spread, so the gates after the first lose no edge and
// read within their stated uncertainty; where even the most divided input
// loses edges, the gate says so.
#include "measure/fastest_input.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "measure/pass_verdict.h"
#include "platform/sim/simulated_pc.h"
#include "board_constants.h"

namespace {

using measure::InputKind;
using platform::sim::SimSettings;
using platform::sim::SimulatedPc;

using measuretest::STATUS_PORT;
using measuretest::EXPECTED_REFERENCE_HZ;
constexpr int GATES = 4;
// Stated uncertainties a gate's error may reach: a near-normal error goes
// beyond four once in some ten thousand gates.
constexpr double MAX_ERROR_IN_UNCERTAINTIES = 4.0;

struct JitterCase {
    const char* name;
    InputKind range;
    double hz;
    double ioNs, ioJitterNs, edgeJitterNs;
    std::uint16_t chosenDivider;  // by the last gate: a jitter the first gate's few polls
                                  // cannot show, the second's lost edges do
};

void PrintTo(const JitterCase& c, std::ostream* out) { *out << c.name; }

class JointGateUnderJitter : public ::testing::TestWithParam<JitterCase> {};

SimulatedPc jitteredPc(const JitterCase& c, std::uint64_t seed)
{
    SimSettings settings;
    settings.signalHz = c.hz;
    settings.ioNs = c.ioNs;
    settings.ioJitterNs = c.ioJitterNs;
    settings.jitterNs = c.edgeJitterNs;
    settings.seed = seed;
    settings.speed = 0;
    return SimulatedPc(settings);
}

double statedHz(const measure::JointGate& gate)
{
    return std::hypot(gate.signal.fittedUncertainty, gate.reference.fittedUncertainty) * gate.signal.fittedHz;
}

TEST_P(JointGateUnderJitter, ChoosesAnInputThatLosesNothingAndReadsWithinItsUncertainty)
{
    const JitterCase& c = GetParam();
    for (std::uint64_t seed : {3u, 7u}) {
        SimulatedPc pc = jitteredPc(c, seed);
        const measure::JointSetup setup{STATUS_PORT, c.range, c.range, 1.0f, EXPECTED_REFERENCE_HZ};
        counter::MeasurementRecord last{};
        for (int i = 0; i < GATES; ++i) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " gate " + std::to_string(i));
            const measure::JointGate gate = measure::measureFastestInput(pc, setup, last);
            last = gate.signal;
            ASSERT_EQ(gate.signal.end, counter::END_COMPLETE);
            ASSERT_TRUE(gate.signal.fitted);
            EXPECT_TRUE(gate.inputsAgree);
            EXPECT_FALSE(gate.signal.edgesLost);
            EXPECT_EQ(measure::passFlags(gate.signal, gate.reference, true), 0u);
            if (i == GATES - 1) {
                EXPECT_EQ(gate.signal.inputDivider, c.chosenDivider);
            }
            EXPECT_LT(std::fabs(gate.signal.fittedHz - c.hz), MAX_ERROR_IN_UNCERTAINTIES * statedHz(gate))
                << (gate.signal.fittedHz - c.hz) / c.hz * 1e6 << " ppm on input /" << gate.signal.inputDivider;
        }
    }
}

constexpr InputKind LOW = measure::INPUT_RANGE_LOW;
constexpr InputKind MIDDLE = measure::INPUT_RANGE_MIDDLE;
constexpr InputKind HIGH = measure::INPUT_RANGE_HIGH;

INSTANTIATE_TEST_SUITE_P(
    Table, JointGateUnderJitter,
    ::testing::Values(JitterCase{"high_100kHz_io_jitter_200", HIGH, 100000.0, 1000, 200, 0, 64},
                      JitterCase{"high_110kHz_io_jitter_200", HIGH, 110000.0, 1000, 200, 0, 64},
                      JitterCase{"middle_100kHz_io_jitter_200", MIDDLE, 100000.0, 1000, 200, 0, 64},
                      JitterCase{"high_6_4MHz_io_jitter_200", HIGH, 6400000.0, 1000, 200, 0, 4096},
                      JitterCase{"high_100kHz_io_jitter_1000", HIGH, 100000.0, 1000, 1000, 0, 64},
                      JitterCase{"high_100kHz_edge_jitter_300", HIGH, 100000.0, 1000, 0, 300, 64},
                      JitterCase{"high_100kHz_edge_jitter_1000", HIGH, 100000.0, 1000, 0, 1000, 64},
                      // The range's own input, undivided, loses edges: the next more divided one is timed.
                      JitterCase{"low_20kHz_slow_port", LOW, 20000.0, 5000, 2000, 0, 64}),
    [](const auto& info) { return std::string(info.param.name); });

// At the top of the highest range on a slow port whose accesses vary, even
// the most divided input loses edges, and nothing more divided is left: the
// gate's polls show it (each poll after a loss a period late), and the pass
// is flagged over-range instead of reading low without a flag.
TEST(JointGateUnderJitter, FlagsTheMostDividedInputsLostEdges)
{
    const JitterCase c{"high_79MHz_slow_port", HIGH, 79000000.0, 5000, 2000, 0, 4096};
    SimulatedPc pc = jitteredPc(c, 3);
    const measure::JointSetup setup{STATUS_PORT, c.range, c.range, 1.0f, EXPECTED_REFERENCE_HZ};
    counter::MeasurementRecord last{};
    for (int i = 0; i < GATES; ++i) {
        SCOPED_TRACE("gate " + std::to_string(i));
        const measure::JointGate gate = measure::measureFastestInput(pc, setup, last);
        last = gate.signal;
        ASSERT_EQ(gate.signal.end, counter::END_COMPLETE);
        EXPECT_EQ(gate.signal.inputDivider, 4096);
        const bool readsWithin =
            std::fabs(gate.signal.fittedHz - c.hz) < MAX_ERROR_IN_UNCERTAINTIES * statedHz(gate);
        const unsigned flags = measure::passFlags(gate.signal, gate.reference, true);
        EXPECT_TRUE(readsWithin || (flags & measure::FLAG_OVER_RANGE) != 0)
            << (gate.signal.fittedHz - c.hz) / c.hz * 1e6 << " ppm with no flag";
        EXPECT_TRUE(gate.signal.edgesLost);
    }
}

// The choice on a last gate's record: the mean access alone keeps the old
// rule (nine accesses a period); a longer gap across a poll, the edges'
// jitter, or an input that lost edges each move it to a more divided input.
struct ChoiceCase {
    const char* name;
    std::uint64_t longestReadGapNs;
    double edgeJitterNs;
    std::uint16_t edgesLostDivider;
    InputKind expected;
};

void PrintTo(const ChoiceCase& c, std::ostream* out) { *out << c.name; }

class InputChoiceOnSpread : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(InputChoiceOnSpread, StepsToAMoreDividedInput)
{
    const ChoiceCase& c = GetParam();
    counter::MeasurementRecord last{};
    last.end = counter::END_COMPLETE;
    last.statusReads = 1'000'000;  // 1 us per access over one second
    last.startNs = 0;
    last.stopNs = 1'000'000'000;
    last.longestReadGapNs = c.longestReadGapNs;
    last.edgeJitterNs = c.edgeJitterNs;
    last.edgesLostDivider = c.edgesLostDivider;
    const measure::PortSpread port = measure::portSpreadOf(last);
    EXPECT_EQ(measure::fastestInputFor(HIGH, 100000.0, port), c.expected);
    EXPECT_EQ(measure::fastestInputFor(LOW, 100000.0, port), c.expected == LOW ? LOW : MIDDLE);
}

INSTANTIATE_TEST_SUITE_P(
    Table, InputChoiceOnSpread,
    ::testing::Values(ChoiceCase{"mean_gap", 4000, 0.0, 0, LOW},
                      // The spread the mean rule's half access covers: 400 ns, a quarter more is 500.
                      ChoiceCase{"gap_within_the_half_access", 4400, 0.0, 0, LOW},
                      ChoiceCase{"gap_beyond_the_half_access", 5000, 0.0, 0, MIDDLE},
                      ChoiceCase{"edge_jitter_200_ns", 4000, 200.0, 0, MIDDLE},
                      ChoiceCase{"edge_jitter_50_ns", 4000, 50.0, 0, LOW},
                      ChoiceCase{"undivided_lost_edges", 4000, 0.0, 1, MIDDLE}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
