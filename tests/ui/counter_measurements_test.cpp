// The measurement's entry points on the counter's state end their gate on a
// noted ending signal: the note they pass as the setup's stop request. In a
// child each: the note stays for the process's life.
#include "ui/counter_measurements.h"

#include <csignal>
#include <cstdlib>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "counter_fixture.h"
#include "platform/signals/noted_ending_signal.h"
#include "platform/pc_hardware.h"
#include "platform/sim/exact_rate.h"

namespace {

namespace hw = platform::pc;
using testing_support::CounterTest;

struct EntryCase {
    const char* name;
    void (*run)();
};

void PrintTo(const EntryCase& c, std::ostream* out) { *out << c.name; }

constexpr auto RANGE = measure::INPUT_RANGE_HIGH;

void classic() { ui::measureFrequency(RANGE); }
void calibration() { ui::calibrateReference(); }
void joint() { ui::measureJointly(RANGE); }

// The record each entry point keeps last.
counter::MeasurementEnd keptEnd(void (*entry)())
{
    const auto kind = entry == calibration ? measure::INPUT_REFERENCE : RANGE;
    return counter::state.measurements[kind].end;
}

class EntryPointOnEndingSignal : public CounterTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(EntryPointOnEndingSignal, EndsItsGateAtOnce)
{
    const EntryCase& c = GetParam();
    prepareMenuState();
    counter::state.correction = 1.0f;
    counter::state.gateSeconds = 1.0f;
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            platform::noteEndingSignal(SIGTERM);
            c.run();
            const bool ended = keptEnd(c.run) == counter::END_ENDING;
            const bool atRest = pc->interruptsEnabled() &&
                                (pc->readPort(hw::PORT_SYSTEM_CONTROL) & (hw::SYSTEM_TIMER2_GATE | hw::SYSTEM_SPEAKER_DATA)) == 0;
            const bool atOnce = pc->nowPs() < platform::sim::PS_PER_SECOND / 100;
            std::_Exit(ended && atRest && atOnce ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // Without the note, here, the same gate runs its time.
    c.run();
    EXPECT_EQ(keptEnd(c.run), counter::END_COMPLETE);
}

INSTANTIATE_TEST_SUITE_P(Entries, EntryPointOnEndingSignal,
                         ::testing::Values(EntryCase{"MeasureFrequency", classic},
                                           EntryCase{"CalibrateReference", calibration},
                                           EntryCase{"MeasureJointly", joint}),
                         [](const ::testing::TestParamInfo<EntryCase>& info) { return std::string(info.param.name); });

}  // namespace
