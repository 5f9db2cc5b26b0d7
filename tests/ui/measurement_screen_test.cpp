#include "ui/measurement_screen.h"

#include <cstring>
#include <vector>

#include "counter_fixture.h"
#include "platform/pc_hardware.h"
#include "ui/main_screen.h"

namespace {

using testing_support::CounterTest;
using testing_support::screenText;
using namespace ui;

class MeasurementScreen : public CounterTest {
protected:
    void SetUp() override
    {
        CounterTest::SetUp();
        prepareMenuState();
        counter::state.gateIndex = 0;  // 0.1 s
        drawMainScreen();
    }

    std::string resultLine() { return screenText(3, 28, 32); }
};

TEST_F(MeasurementScreen, ShowsTheReadingAndEndsOnCursorLeftAfterTheMeasurement)
{
    keys.gap();               // after calibrating: nothing waiting
    pressAll({KEY_LEFT});     // after the first reading
    runToEnd(runMeasurement);
    EXPECT_EQ(counter::state.gateSeconds, 0.1f);
    EXPECT_EQ(resultLine().substr(0, 16), "Frequency: 4.433");
    EXPECT_EQ(resultLine().substr(19, 13), " MHz         ");
    EXPECT_EQ(screenText(3, 25, 3), "   ");  // the indicator's blank and the ending "  "
    EXPECT_EQ(keys.pendingSteps(), 1u);        // the gap after cursor left is never read
}

TEST_F(MeasurementScreen, EscapeAfterCalibrationEndsBeforeTheSignalIsMeasured)
{
    pressAll({KEY_ESC});
    const auto before = pc->nowPs();
    runToEnd(runMeasurement);
    EXPECT_EQ(screenText(3, 25, 31), "       FREQUENCY COUNTER       ");
    EXPECT_LT(pc->nowPs() - before, 120'000'000'000ull);  // one gate time: the calibration alone
}

TEST_F(MeasurementScreen, OtherKeysAreDiscardedAndTheScreenGoesOn)
{
    // Each drain reads up to the next gap: 'x' after calibrating, 'y' after the
    // first reading, Enter after the second calibration, nothing after the
    // second reading, cursor left after the third calibration: five gate times.
    pressAll({'x', 'y'});
    pressAll({KEY_ENTER});
    keys.gap();
    pressAll({KEY_LEFT});
    const auto before = pc->nowPs();
    runToEnd(runMeasurement);
    EXPECT_GT(pc->nowPs() - before, 5 * 100'000'000'000ull);
    EXPECT_LT(pc->nowPs() - before, 6 * 100'000'000'000ull);
    EXPECT_EQ(keys.pendingSteps(), 1u);
}

TEST_F(MeasurementScreen, IndicatorShowsWhichMeasurementRuns)
{
    // The first poll comes after calibrating: " _ " is up. The next after the
    // reading: " * " is up.
    std::vector<std::string> seen;
    keys.onEmpty = [&](platform::ScriptedConsole& console) {
        seen.push_back(screenText(3, 25, 3));
        if (seen.size() == 2) console.pressExtended(platform::pc::SCAN_LEFT);
        else console.gap();
    };
    runToEnd(runMeasurement);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], " _ ");
    EXPECT_EQ(seen[1], " * ");
    EXPECT_EQ(screenText(3, 25, 2), "  ");
}

struct OffsetCase {
    const char* name;
    double signalHz;
    float offsetHz;
    const char* line;
};

class OffsetReadings : public MeasurementScreen, public ::testing::WithParamInterface<OffsetCase> {};

TEST_P(OffsetReadings, ShowTheMagnitudeOfTheSum)
{
    simSettings.signalHz = GetParam().signalHz;
    bootPc();
    counter::state.offsetHz = GetParam().offsetHz;
    keys.gap();
    pressAll({KEY_LEFT});
    runToEnd(runMeasurement);
    EXPECT_EQ(screenText(3, 28, static_cast<int>(std::strlen(GetParam().line))), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(
    Table, OffsetReadings,
    ::testing::Values(OffsetCase{"no_signal", 0.0, 0.0f, "Frequency: 0.000 Hz  no signal   "},
                      OffsetCase{"no_signal_negative_offset", 0.0, -500.0f, "Frequency: 500.000 Hz  no signal   "},
                      OffsetCase{"no_signal_positive_offset", 0.0, 12.5f, "Frequency: 12.500 Hz  no signal   "}),
    [](const auto& info) { return std::string(info.param.name); });

// Huge reference arguments give huge readings: the line stops before the
// title box's right edge, and a reading that overflowed says so.
struct HugeCase {
    const char* name;
    double referenceArgumentHz;
    const char* lineStart;  // the first characters from column 28
};

class HugeReadings : public MeasurementScreen, public ::testing::WithParamInterface<HugeCase> {};

TEST_P(HugeReadings, StayInsideTheFrame)
{
    prepareMenuState(GetParam().referenceArgumentHz);
    drawMainScreen();
    keys.gap();
    pressAll({KEY_LEFT});
    runToEnd(runMeasurement);
    const std::string start = GetParam().lineStart;
    EXPECT_EQ(screenText(3, 28, static_cast<int>(start.size())), start);
    EXPECT_EQ(screenText(3, 80, 1), "\xBA");  // the frame's right edge, code page 437
    EXPECT_EQ(screenText(3, 1, 1), "\xBA");
}

INSTANTIATE_TEST_SUITE_P(
    Table, HugeReadings,
    ::testing::Values(HugeCase{"cut_at_the_frame", 2.3e37, "Frequency: 10"},
                      HugeCase{"overflow", 3.4e41, "Frequency: overflow MHz "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MeasurementScreen, ACutReadingFillsTheLineToTheFrame)
{
    prepareMenuState(2.3e37);
    drawMainScreen();
    keys.gap();
    pressAll({KEY_LEFT});
    runToEnd(runMeasurement);
    // 32 digits and six decimals: the text runs on to column 79, where it is cut.
    const std::string line = screenText(3, 28, 52);
    EXPECT_EQ(line.substr(0, 13), "Frequency: 10") << line;
    EXPECT_EQ(line.substr(43), ".000000 M") << line;
}

// A short reading after a long one (the signal lost under a huge reference)
// leaves none of the long one's digits behind.
TEST_F(MeasurementScreen, AShorterReadingBlanksWhatALongerOneLeft)
{
    simSettings.signalStopSeconds = 0.3;  // after the first reading, before the third
    bootPc();
    prepareMenuState(2.3e37);
    drawMainScreen();
    for (int gap = 0; gap < 5; ++gap) keys.gap();  // three passes
    pressAll({KEY_LEFT});
    runToEnd(runMeasurement);
    EXPECT_EQ(screenText(3, 28, 52), "Frequency: 0.000 Hz  no signal" + std::string(22, ' '));
}

}  // namespace
