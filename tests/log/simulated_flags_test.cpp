// Every flag of the reading log, derived from what the measurement saw on a
// simulated PC that gives a reason for it, and no flag where all is well.
#include <functional>
#include <string>

#include "log/reading_log_columns.h"
#include "log_test_support.h"

namespace {

using testing_support::LoggedCounterTest;

constexpr int FLAGS_COLUMN = 14;

struct FlagCase {
    const char* name;
    std::function<void(platform::sim::SimSettings&)> settings;
    int rangeIndex;
    int gateIndex;
    const char* flags;  // of every pass
    counter::ReadingKind reading = counter::READING_CLASSIC;
};

void PrintTo(const FlagCase& c, std::ostream* out) { *out << c.name; }

class SimulatedFlags : public LoggedCounterTest, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(SimulatedFlags, FollowWhatWasSeen)
{
    const FlagCase& c = GetParam();
    c.settings(simSettings);
    bootPc();
    counter::state.rangeIndex = static_cast<std::int16_t>(c.rangeIndex);
    counter::state.gateIndex = static_cast<std::int16_t>(c.gateIndex);
    counter::state.reading = c.reading;
    startLog();
    measurePasses(2);
    const auto rows = logRows();
    ASSERT_EQ(rows.size(), 2u);
    for (const auto& row : rows) {
        ASSERT_EQ(row.size(), readinglog::READING_LOG_COLUMNS.size());
        EXPECT_EQ(row[FLAGS_COLUMN], c.flags) << "pass " << row[0] << ": " << row[10] << " Hz";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SimulatedFlags,
    ::testing::Values(
        FlagCase{"sound_reading", [](auto&) {}, 2, 0, ""},
        FlagCase{"lowest_range_in_range", [](auto& s) { s.signalHz = 1000; }, 0, 0, ""},
        FlagCase{"top_of_the_lowest_range", [](auto& s) { s.signalHz = 20000; }, 0, 0, ""},
        FlagCase{"no_signal", [](auto& s) { s.signalHz = 0; }, 2, 0, "no-signal"},
        FlagCase{"no_reference", [](auto& s) { s.referenceHz = 0; }, 2, 0, "no-reference"},
        FlagCase{"no_signal_no_reference",
                 [](auto& s) {
                     s.signalHz = 0;
                     s.referenceHz = 0;
                 },
                 2, 0, "no-signal no-reference"},
        FlagCase{"far_too_fast_for_the_port", [](auto& s) { s.signalHz = 300000; }, 0, 0, "over-range"},
        FlagCase{"below_the_range", [](auto& s) { s.signalHz = 10; }, 0, 0, "under-range"},
        FlagCase{"period_just_over_a_timer_cycle", [](auto& s) { s.signalHz = 18; }, 0, 0, "under-range"},
        FlagCase{"just_over_a_cycle_fastest_port",
                 [](auto& s) {
                     s.signalHz = 18;
                     s.ioNs = 100;
                 },
                 0, 0, "under-range"},
        // A timer crystal at the ends of its range over the longest gate:
        // its ticks part from the machine's clock by far more than half a
        // cycle, yet no wrap is lost.
        FlagCase{"timer_1_percent_slow_20_s", [](auto& s) { s.clockPpm = -10000; }, 2, 7, ""},
        FlagCase{"timer_1_percent_fast_20_s", [](auto& s) { s.clockPpm = 10000; }, 2, 7, ""},
        FlagCase{"below_the_range_slow_timer",
                 [](auto& s) {
                     s.signalHz = 10;
                     s.clockPpm = -10000;
                 },
                 0, 0, "under-range"},
        // The fitted reading counts the reference beside the signal, in its gate:
        // without a signal the reference is not timed, yet it is there.
        FlagCase{"fit_sound_reading", [](auto&) {}, 2, 0, "", counter::READING_FIT},
        FlagCase{"fit_no_signal", [](auto& s) { s.signalHz = 0; }, 2, 0, "no-signal", counter::READING_FIT},
        FlagCase{"fit_no_reference", [](auto& s) { s.referenceHz = 0; }, 2, 0, "no-reference", counter::READING_FIT},
        FlagCase{"fit_no_signal_no_reference",
                 [](auto& s) {
                     s.signalHz = 0;
                     s.referenceHz = 0;
                 },
                 2, 0, "no-signal no-reference", counter::READING_FIT}),
    [](const auto& info) { return std::string(info.param.name); });

class StoppedSignalFlags : public LoggedCounterTest, public ::testing::WithParamInterface<counter::ReadingKind> {};

// A signal that stops after the first gates: the pass it stops in is
// flagged stopped, those after it no-signal, in either reading; the
// reference goes on and is never flagged missing.
TEST_P(StoppedSignalFlags, SayWhatHappenedToTheSignal)
{
    simSettings.signalStopSeconds = 0.25;
    bootPc();
    counter::state.rangeIndex = 2;
    counter::state.gateIndex = 0;
    counter::state.reading = GetParam();
    startLog();
    measurePasses(6);
    const auto rows = logRows();
    ASSERT_EQ(rows.size(), 6u);
    for (const auto& row : rows) {
        const std::string& flags = row[FLAGS_COLUMN];
        EXPECT_TRUE(flags.empty() || flags == "stopped" || flags == "no-signal") << "pass " << row[0] << ": " << flags;
    }
    EXPECT_EQ(rows.back()[FLAGS_COLUMN], "no-signal");
}

INSTANTIATE_TEST_SUITE_P(Readings, StoppedSignalFlags,
                         ::testing::Values(counter::READING_CLASSIC, counter::READING_FIT),
                         [](const auto& info) { return std::string(info.param == counter::READING_FIT ? "fit" : "classic"); });

}  // namespace
