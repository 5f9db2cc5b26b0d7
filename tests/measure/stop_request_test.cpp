// The setup's stop request, asked at every timer poll of both loops: a
// request ends the gate at once with END_ENDING and nothing counted, the
// hardware left at rest; without one the gate runs its time.
#include <cstdint>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "board_constants.h"
#include "measure/joint_gate.h"
#include "measure/measurement.h"
#include "platform/pc_hardware.h"
#include "platform/sim/exact_rate.h"
#include "platform/sim/simulated_pc.h"

namespace {

namespace pc = platform::pc;
using counter::MeasurementRecord;
using measuretest::EXPECTED_REFERENCE_HZ;
using measuretest::STATUS_PORT;

enum class Loop { EDGE_COUNTING, JOINT_GATE };

constexpr float GATE_SECONDS = 1.0f;
constexpr double SIGNAL_HZ = 100e3;  // a poll every 10 us while timing, a few in the synchronisation
constexpr int NEVER = -1;            // no stop request in the setup

struct StopCase {
    const char* name;
    Loop loop;
    int answersBeforeStop;  // polls the request lets pass before it asks to stop; NEVER: none in the setup
    counter::MeasurementEnd end;
};

void PrintTo(const StopCase& c, std::ostream* out) { *out << c.name; }

// The request the setup carries: a plain function, so its answers are counted here.
int answersLeft = 0;
int timesAsked = 0;

bool stopAfterAnswers()
{
    ++timesAsked;
    return answersLeft-- == 0;
}

MeasurementRecord measureOnce(platform::sim::SimulatedPc& bus, Loop loop, bool (*stopRequested)())
{
    if (loop == Loop::EDGE_COUNTING) {
        measure::MeasurementSetup setup{STATUS_PORT, measure::INPUT_RANGE_LOW, GATE_SECONDS};
        setup.stopRequested = stopRequested;
        return measure::measureInput(bus, setup);
    }
    measure::JointSetup setup{STATUS_PORT, measure::INPUT_RANGE_LOW, measure::INPUT_RANGE_LOW, GATE_SECONDS,
                              EXPECTED_REFERENCE_HZ};
    setup.stopRequested = stopRequested;
    return measure::measureJointGate(bus, setup).signal;
}

class StopRequest : public ::testing::TestWithParam<StopCase> {};

TEST_P(StopRequest, EndsTheGateAtOnce)
{
    const StopCase& c = GetParam();
    platform::sim::SimSettings settings;
    settings.signalHz = SIGNAL_HZ;
    settings.speed = 0;
    platform::sim::SimulatedPc bus(settings);
    answersLeft = c.answersBeforeStop;
    timesAsked = 0;

    const MeasurementRecord record = measureOnce(bus, c.loop, c.answersBeforeStop == NEVER ? nullptr : stopAfterAnswers);

    EXPECT_EQ(record.end, c.end);
    EXPECT_TRUE(bus.interruptsEnabled());
    EXPECT_EQ(bus.readPort(pc::PORT_SYSTEM_CONTROL) & (pc::SYSTEM_TIMER2_GATE | pc::SYSTEM_SPEAKER_DATA), 0);
    const double seconds = static_cast<double>(bus.nowPs()) / platform::sim::PS_PER_SECOND;
    if (c.answersBeforeStop == NEVER) {
        EXPECT_GT(record.classicHz, 0.0);
        EXPECT_GE(seconds, GATE_SECONDS);
        return;
    }
    // Asked once at each poll up to the one that stopped, and no more after it.
    EXPECT_EQ(timesAsked, c.answersBeforeStop + 1);
    EXPECT_EQ(record.periods, 0u);
    EXPECT_EQ(record.classicHz, 0.0);
    EXPECT_FALSE(record.fitted);
    // Polls come at least once a period: the stop came well inside the gate time.
    EXPECT_LT(seconds, (c.answersBeforeStop + 1) / SIGNAL_HZ + 0.01);
}

INSTANTIATE_TEST_SUITE_P(
    Loops, StopRequest,
    ::testing::Values(StopCase{"EdgeCountingAtTheFirstPoll", Loop::EDGE_COUNTING, 0, counter::END_ENDING},
                      StopCase{"EdgeCountingInsideTheGate", Loop::EDGE_COUNTING, 5000, counter::END_ENDING},
                      StopCase{"EdgeCountingNotAsked", Loop::EDGE_COUNTING, NEVER, counter::END_COMPLETE},
                      StopCase{"JointGateAtTheFirstPoll", Loop::JOINT_GATE, 0, counter::END_ENDING},
                      StopCase{"JointGateInsideTheGate", Loop::JOINT_GATE, 5000, counter::END_ENDING},
                      StopCase{"JointGateNotAsked", Loop::JOINT_GATE, NEVER, counter::END_COMPLETE}),
    [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

}  // namespace
