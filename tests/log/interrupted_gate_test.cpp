// A program that loses the CPU inside a gate (stopped with Ctrl-Z or
// SIGSTOP, or kept off it) reads wrong without knowing: periods and wraps go
// unseen while the timer runs on. On the simulated PC that stalls once,
// inside the first reference gate or the first signal gate: that pass is
// logged with the flag "interrupted" and not shown (the screen keeps what it
// had), and the next pass is a sound reading again.
#include <string>
#include <vector>

#include "log/reading_log_columns.h"
#include "log_test_support.h"

namespace {

using testing_support::LoggedCounterTest;
using testing_support::screenText;

constexpr int FLAGS_COLUMN = 14;
constexpr int SHOWN_COLUMN = 13;

struct StallCase {
    const char* name;
    double stallSeconds;
    bool inSignal;
    int gateIndex;
    counter::ReadingKind reading = counter::READING_CLASSIC;
};

void PrintTo(const StallCase& c, std::ostream* out) { *out << c.name; }

class InterruptedGate : public LoggedCounterTest, public ::testing::WithParamInterface<StallCase> {};

TEST_P(InterruptedGate, IsLoggedAndNotShown)
{
    const StallCase& c = GetParam();
    simSettings.stallSeconds = c.stallSeconds;
    simSettings.stallInSignal = c.inSignal;
    bootPc();
    counter::state.rangeIndex = 2;
    counter::state.gateIndex = static_cast<std::int16_t>(c.gateIndex);
    counter::state.reading = c.reading;
    startLog();
    std::vector<std::string> shown;
    measurePasses(2, [&] { shown.push_back(screenText(3, 28, 30)); });
    const auto rows = logRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][FLAGS_COLUMN], "interrupted") << rows[0][SHOWN_COLUMN] << " Hz";
    EXPECT_EQ(rows[1][FLAGS_COLUMN], "") << rows[1][SHOWN_COLUMN] << " Hz";
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].find("Frequency:"), std::string::npos) << "the interrupted pass was shown: " << shown[0];
    EXPECT_EQ(shown[1].substr(0, 16), "Frequency: 4.433") << shown[1];
}

INSTANTIATE_TEST_SUITE_P(
    Table, InterruptedGate,
    ::testing::Values(StallCase{"reference_0_1_s_gate", 2.0, false, 0},
                      StallCase{"signal_0_1_s_gate", 2.0, true, 0},
                      // Just over a timer cycle (54.9 ms) lost in a 1 s gate.
                      StallCase{"reference_just_over_a_cycle", 0.06, false, 3},
                      StallCase{"signal_just_over_a_cycle", 0.06, true, 3},
                      StallCase{"reference_20_s_gate", 1.0, false, 7},
                      // Shorter than a timer cycle: no wrap goes unseen, but periods do
                      // (the kernel's real-time throttling takes 50 ms of every second).
                      StallCase{"reference_under_a_cycle_0_1_s_gate", 0.05, false, 0},
                      StallCase{"signal_under_a_cycle_0_1_s_gate", 0.05, true, 0},
                      StallCase{"reference_under_a_cycle_1_s_gate", 0.05, false, 3},
                      StallCase{"signal_a_millisecond_1_s_gate", 0.001, true, 3},
                      // The fitted reading times signal and reference in one gate: the first pass's.
                      StallCase{"fit_mode_0_1_s_gate", 2.0, false, 0, counter::READING_FIT},
                      StallCase{"fit_mode_just_over_a_cycle", 0.06, false, 3, counter::READING_FIT}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
