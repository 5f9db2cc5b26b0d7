/*
 * Checks which of two readings the measurement screen shows, the classic one or the fitted one
 * with its uncertainty. A simulated signal is measured once, and the record left in
 * counter::state.measurements is formatted again in the test and compared with the text on row 3
 * from column 28. The expected line thus follows from what was measured, not from a fixed number.
 * Golden screens then cover the whole page in fit mode.
 */
#include <cmath>
#include <cstdio>

#include "counter_fixture.h"
#include "golden.h"
#include "ui/main_screen.h"
#include "ui/screen_helpers.h"
#include "measure/fitted_uncertainty.h"
#include "measure/measurement.h"
#include "state/measurement_record.h"
#include "ui/main_menu.h"
#include "ui/measurement_screen.h"
#include "ui/fitted_reading_format.h"
#include "ui/reading_format.h"

namespace {

using testing_support::CounterTest;
using testing_support::screenText;

struct FitCase {
    const char* name;
    double signalHz;
    std::int16_t range;
    float offsetHz;
};

class FittedReadingScreen : public CounterTest, public ::testing::WithParamInterface<FitCase> {
protected:
    void SetUp() override
    {
        CounterTest::SetUp();
        prepareMenuState();
        counter::state.gateIndex = 0;  // 0.1 s: the two readings differ in the shown digits
        counter::state.rangeIndex = GetParam().range;
        counter::state.offsetHz = GetParam().offsetHz;
        // The signal is set before bootPc(), and the main screen is drawn last, once range, gate
        // and offset are in place.
        simSettings.signalHz = GetParam().signalHz;
        bootPc();
        ui::drawMainScreen();
    }

    // The line the screen shows for `hz`: offset added as a float, magnitude.
    static std::string lineFor(double hz)
    {
        // The sum is rounded to float on purpose, as lines are compared character by character.
        // With the offset of -5000 a signal of 1234.567 Hz gives about -3765.433, which is shown
        // as 3765.433.
        float f = static_cast<float>(static_cast<float>(hz) + counter::state.offsetHz);
        if (f < 0) f = f * -1;
        char line[counter::TEXT_BUFFER_SIZE];
        ui::formatReading(f, line, sizeof line);
        return line;
    }

    // Reads as many characters as the fitted line has, even when the screen shows the classic one,
    // so the two lines need the same length for the comparison to hold. The length is taken after
    // the run, when the record is filled.
    std::string shownAfterOneReading()
    {
        keys.gap();
        pressAll({ui::KEY_LEFT});
        runToEnd(ui::runMeasurement);
        return screenText(3, 28, static_cast<int>(lineFor(record().fittedHz).size()));
    }

    // Returns a reference into the shared state, so it shows the new values once runMeasurement
    // has returned.
    static const counter::MeasurementRecord& record() { return counter::state.measurements[GetParam().range]; }
};

// The fitted reading plus the offset in double, with its uncertainty.
std::string fittedLineFor(const counter::MeasurementRecord& signal)
{
    // Near 4433619 Hz neighbouring floats lie 0.5 Hz apart, too coarse for the decimals of a fit,
    // so this sum stays in double.
    const double hz = std::fabs(signal.fittedHz + static_cast<double>(counter::state.offsetHz));
    const double relative =
        measure::fittedRelativeUncertainty(signal, counter::state.measurements[measure::INPUT_REFERENCE]);
    char line[counter::TEXT_BUFFER_SIZE];
    // The relative uncertainty is scaled by the measured frequency and not by the sum: an offset
    // moves the number shown but adds no uncertainty.
    ui::formatFittedReading(hz, relative * std::fabs(signal.fittedHz), line, 53);
    return line;
}

TEST_P(FittedReadingScreen, ShowsFitWithItsUncertainty)
{
    counter::state.reading = counter::READING_FIT;
    keys.gap();
    pressAll({ui::KEY_LEFT});
    runToEnd(ui::runMeasurement);
    // Without a fit there would be no uncertainty to show; this check and the search for 0xF1 keep
    // the test from passing on a plain line.
    ASSERT_TRUE(record().fitted);
    const std::string expected = fittedLineFor(record());
    EXPECT_EQ(screenText(3, 28, static_cast<int>(expected.size())), expected);
    EXPECT_NE(expected.find('\xF1'), std::string::npos) << "the uncertainty is shown: " << expected;
}

TEST_P(FittedReadingScreen, ShowsClassicByDefault)
{
    const std::string shown = shownAfterOneReading();
    EXPECT_EQ(shown, lineFor(record().classicHz));
    // If both readings gave the same text, the check above could not tell which one was shown.
    EXPECT_NE(shown, lineFor(record().fittedHz)) << "this case should tell the readings apart";
}

INSTANTIATE_TEST_SUITE_P(Table, FittedReadingScreen,
                         ::testing::Values(FitCase{"hertz", 1234.567, 0, 0.0f},
                                           FitCase{"megahertz", 4433619.0, 2, 0.0f},
                                           FitCase{"offset_beyond_the_reading", 1234.567, 0, -5000.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The whole measurement screen in fit mode after one reading of the default
// signal, at the shortest and the longest gate time.
struct GoldenCase {
    // Names both the test case and the golden screen it is compared with.
    const char* name;
    std::int16_t gateIndex;
};

class FittedReadingGolden : public testing_support::CounterTest, public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(FittedReadingGolden, MeasurementScreen)
{
    prepareMenuState();
    // This fixture has no set-up of its own beyond the base class, so the test prepares state and
    // screen itself before it draws.
    ui::resetScreen(25);
    counter::state.reading = counter::READING_FIT;
    counter::state.gateIndex = GetParam().gateIndex;
    ui::drawMainScreen();
    keys.gap();
    pressAll({ui::KEY_LEFT});
    runToEnd(ui::runMeasurement);
    EXPECT_GOLDEN_SCREEN(GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Table, FittedReadingGolden,
                         ::testing::Values(GoldenCase{"fitted_reading_0_1s", 0}, GoldenCase{"fitted_reading_20s", 7}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
