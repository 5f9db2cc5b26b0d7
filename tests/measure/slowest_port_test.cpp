// The slowest port access the settings allow still counts every period of
// the fastest input each range feeds the port, so readings stay right.
#include <string>

#include "counter_fixture.h"
#include "measure/calibration.h"
#include "measure/measurement.h"
#include "platform/sim/sim_settings.h"
#include "ui/counter_measurements.h"

namespace {

using testing_support::CounterTest;

constexpr double TIMER_TICK_SECONDS = 88.0 / 105e6;

struct TopCase {
    const char* name;
    measure::InputKind kind;
    double signalHz;
    float gateSeconds;
};

class SlowestPort : public CounterTest, public ::testing::WithParamInterface<TopCase> {};

TEST_P(SlowestPort, CountsEveryPeriodAtTheTop)
{
    const TopCase& c = GetParam();
    simSettings.ioNs = platform::sim::MAX_SETTING_IO_NS;
    simSettings.signalHz = c.signalHz;
    bootPc();
    prepareMenuState();
    counter::state.gateSeconds = c.gateSeconds;
    ui::calibrateReference();
    const double reading = ui::measureFrequency(c.kind);
    // One tick and one port access at each end of the timed interval, for
    // the reference and for the signal; a missed period is 25 ppm at 2 s.
    const double bound = 4.0 * (TIMER_TICK_SECONDS + platform::sim::MAX_SETTING_IO_NS * 1e-9) / c.gateSeconds;
    EXPECT_NEAR(reading, c.signalHz, c.signalHz * bound);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SlowestPort,
    ::testing::Values(TopCase{"low_range_top", measure::INPUT_RANGE_LOW, 20000.0, 2.0f},
                      TopCase{"middle_range_top", measure::INPUT_RANGE_MIDDLE, 1000000.0, 2.0f},
                      TopCase{"high_range_top", measure::INPUT_RANGE_HIGH, 80000000.0, 2.0f},
                      TopCase{"low_range_top_shortest_gate", measure::INPUT_RANGE_LOW, 20000.0, 0.1f}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
