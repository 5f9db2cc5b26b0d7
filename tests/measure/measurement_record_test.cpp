#include "state/measurement_record.h"

#include <cmath>
#include <optional>

#include "measurement_fixture.h"
#include "measure/gate_timer.h"
#include "measure/line_fit.h"
#include "measure/measurement.h"
#include "ui/counter_measurements.h"

namespace {

using ui::measureFrequency;
using testing_support::MeasurementTest;
using namespace measure;
using namespace counter;

constexpr double IO_NS = 1000.0;
constexpr double TIMER_HZ = 105e6 / 88.0;  // the simulated clock with clock-ppm 0

class Record : public MeasurementTest {
protected:
    void boot(double signalHz, std::optional<double> stopSeconds = std::nullopt)
    {
        simSettings.signalHz = signalHz;
        simSettings.referenceHz = signalHz;  // the reference case reads the same oscillator frequency
        simSettings.clockPpm = 0.0;
        simSettings.ioNs = IO_NS;
        simSettings.signalStopSeconds = stopSeconds;
        bootPc();
    }
};

struct CompleteCase {
    const char* name;
    double signalHz;
    InputKind kind;
    double prescale;  // the board's divider before the input
    float gateSeconds;
};

class CompleteRecord : public Record, public ::testing::WithParamInterface<CompleteCase> {};

// The simulated PC's clock moves only by port accesses of IO_NS each, and its
// divider outputs fall at (k + 1/2) periods, so the record can be checked
// against what really happened.
TEST_P(CompleteRecord, AgreesWithTheSimulatedTruth)
{
    const CompleteCase& c = GetParam();
    boot(c.signalHz);
    counter::state.gateSeconds = c.gateSeconds;
    const float reading = measureFrequency(c.kind);
    const MeasurementRecord& record = counter::state.measurements[c.kind];

    EXPECT_EQ(record.end, END_COMPLETE);
    EXPECT_EQ(record.classicHz, static_cast<double>(reading));

    // From just after the start write to just after the stop write: the read
    // of the gate-off value, the polls, the reads and the stop write.
    const std::uint64_t stretchNs = record.stopNs - record.startNs;
    EXPECT_EQ(stretchNs % 1000, 0u);
    EXPECT_EQ(record.statusReads + 3ull * record.timerPolls + 2, stretchNs / 1000);
    EXPECT_EQ(record.timerPolls, record.periods);  // one poll in every period's high phase

    // The start and stop writes each follow their falling edge by one or two
    // accesses; the clock is read once the write is done.
    const double periodNs = 1e9 * c.prescale / c.signalHz;
    const double startToEdge = std::fmod(static_cast<double>(record.startNs) - IO_NS - periodNs / 2, periodNs);
    EXPECT_GE(startToEdge, IO_NS - 1e-6);
    EXPECT_LT(startToEdge, 2 * IO_NS);
    EXPECT_NEAR(static_cast<double>(stretchNs), record.periods * periodNs, IO_NS);

    // Ticks from the start write to the stop write, less the reloading first
    // clock, each wrap taken as 65536.
    const double wraps = record.ticks / 65536u;
    const double timedTicks = static_cast<double>(stretchNs) * 1e-9 * TIMER_HZ;
    EXPECT_NEAR(record.ticks, timedTicks - 1 + wraps, 1.0);

    EXPECT_TRUE(record.fitted);
    const double inputHz = c.signalHz / c.prescale * inputTable[c.kind].prescale;  // the reference reads at its input
    EXPECT_NEAR(record.fittedHz, inputHz, inputHz * 3e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CompleteRecord,
    ::testing::Values(CompleteCase{"thousand_hertz_one_second", 1000.0, INPUT_RANGE_LOW, 1, 1.0f},
                      CompleteCase{"top_of_low_range_short_gate", 19500.0, INPUT_RANGE_LOW, 1, 0.1f},
                      CompleteCase{"middle_range", 640000.0, INPUT_RANGE_MIDDLE, 64, 0.2f},
                      CompleteCase{"reference", 10000000.0, INPUT_REFERENCE, 1024, 0.5f}),
    [](const auto& info) { return std::string(info.param.name); });

struct EndCase {
    const char* name;
    double signalHz;
    std::optional<double> stopSeconds;
    MeasurementEnd end;
    bool timerStarted;
};

class FailedRecord : public Record, public ::testing::WithParamInterface<EndCase> {};

TEST_P(FailedRecord, SaysHowTheMeasurementEnded)
{
    const EndCase& c = GetParam();
    boot(c.signalHz, c.stopSeconds);
    counter::state.measurements[INPUT_RANGE_LOW].periods = 99;  // left from an earlier measurement
    EXPECT_EQ(measureFrequency(INPUT_RANGE_LOW), 0.0f);
    const MeasurementRecord& record = counter::state.measurements[INPUT_RANGE_LOW];
    EXPECT_EQ(record.end, c.end);
    EXPECT_EQ(record.periods, 0u);
    EXPECT_EQ(record.classicHz, 0.0);
    EXPECT_EQ(record.fittedHz, 0.0);
    EXPECT_FALSE(record.fitted);
    EXPECT_EQ(record.startNs != 0, c.timerStarted);
    if (c.timerStarted) {
        EXPECT_GT(record.stopNs, record.startNs);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, FailedRecord,
                         ::testing::Values(EndCase{"no_signal", 0.0, std::nullopt, END_NO_SIGNAL, false},
                                           EndCase{"stops_before_the_timer_starts", 1000.0, 0.0008, END_STOPPED,
                                                   false},
                                           EndCase{"stops_mid_gate", 1000.0, 0.5, END_STOPPED, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Too few polls for a fit: a signal at the bottom of the range with the
// shortest gate still gives at least three, so the fallback is checked on
// the fit's own arithmetic.
TEST(LineFitTest, TooFewPollsGiveNoSlope)
{
    LineFit fit;
    addFitPoint(fit, 0, 100);
    addFitPoint(fit, 1, 1100);
    EXPECT_FALSE(fitSlope(fit, 2, 2000, 1.0L).has_value());
    addFitPoint(fit, 2, 2100);
    ASSERT_TRUE(fitSlope(fit, 3, 2999, 1.0L).has_value());
    EXPECT_DOUBLE_EQ(static_cast<double>(fitSlope(fit, 3, 2999, 1.0L)->ticksPerPeriod), 1000.0);
}

}  // namespace
