// The short look at the status register: the frequency it sees on the
// simulated PC, from the most divided input that changed often enough, and
// its length on the machine's clock.
#include "measure/input_look.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/sim/simulated_pc.h"
#include "board_constants.h"

namespace {

using measuretest::STATUS_PORT;

struct LookCase {
    const char* name;
    double signalHz;
    double jitterNs;
    double expectedHz;  // 0: nothing seen
};

class InputLookOnThePc : public ::testing::TestWithParam<LookCase> {};

TEST_P(InputLookOnThePc, SeesTheSignalsFrequency)
{
    platform::sim::SimSettings settings;
    settings.speed = 0;
    settings.signalHz = GetParam().signalHz;
    settings.jitterNs = GetParam().jitterNs;
    platform::sim::SimulatedPc pc(settings);
    const std::uint64_t startPs = pc.nowPs();
    const measure::InputLook look = measure::lookAtInputs(pc, STATUS_PORT);
    EXPECT_NEAR(static_cast<double>(pc.nowPs() - startPs) / 1e3, static_cast<double>(measure::INPUT_LOOK_NS), 2000.0);
    EXPECT_TRUE(pc.interruptsEnabled());
    const double hz = measure::lookedHz(look);
    if (GetParam().expectedHz == 0) {
        EXPECT_EQ(hz, 0.0);
    } else {
        EXPECT_NEAR(hz, GetParam().expectedHz, GetParam().expectedHz / 8) << "changes " << look.changes[0] << " "
                                                                          << look.changes[1] << " " << look.changes[2];
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, InputLookOnThePc,
    ::testing::Values(LookCase{"no_signal", 0, 0, 0}, LookCase{"too_slow_to_see", 15, 0, 0},
                      LookCase{"hundred_hertz", 100, 0, 100}, LookCase{"one_kilohertz", 1000, 0, 1000},
                      LookCase{"fifty_kilohertz", 50000, 0, 50000}, LookCase{"four_hundred_kilohertz", 400000, 0, 400000},
                      // The undivided input reads the same at every access (four periods
                      // to a microsecond): only the divided ones tell.
                      LookCase{"four_megahertz_aliased", 4e6, 0, 4e6}, LookCase{"pal", 4433619, 20, 4433619},
                      LookCase{"sixty_megahertz", 60e6, 0, 60e6}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
