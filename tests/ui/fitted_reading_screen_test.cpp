// The measurement screen in fit mode: the whole screen from fixed
// measurement records (the layout; the digits are the fitted reading
// format's, tested there), and a measurement on the simulated PC read back
// from the screen: the reading chosen, the offset added, the uncertainty
// shown.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include "counter_fixture.h"
#include "golden.h"
#include "measure/fitted_uncertainty.h"
#include "measure/measurement.h"
#include "measure/pass_verdict.h"
#include "sample_records.h"
#include "state/measurement_record.h"
#include "ui/main_screen.h"
#include "ui/measurement_screen.h"
#include "ui/screen_helpers.h"

namespace {

using counter::MeasurementRecord;
using testing_support::complete;
using testing_support::CounterTest;
using testing_support::screenText;

constexpr int TITLE_ROW = 3;
constexpr int READING_COLUMN = 28;
constexpr int READING_WIDTH = 52;  // up to the title box's right edge

// A reading line read back from the screen: its value in hertz, half its
// last digit, and the uncertainty in ppm when one is shown.
struct ReadBack {
    double hz = 0;
    double halfDigitHz = 0;
    std::optional<double> ppm;
};

ReadBack readBack(const std::string& line)
{
    ReadBack back;
    char number[32] = {};
    char unit[8] = {};
    if (std::sscanf(line.c_str(), "Frequency: %31s %7s", number, unit) != 2) {
        ADD_FAILURE() << "no reading in \"" << line << "\"";
        return back;
    }
    const std::string units = unit;
    EXPECT_TRUE(units == "Hz" || units == "MHz") << line;
    const double scale = units == "MHz" ? 1e6 : 1.0;
    const char* point = std::strchr(number, '.');
    const int decimals = point != nullptr ? static_cast<int>(std::strlen(point + 1)) : 0;
    back.hz = std::strtod(number, nullptr) * scale;
    back.halfDigitHz = 0.5 * std::pow(10.0, -decimals) * scale;
    double ppm = 0;
    const char* plusMinus = std::strchr(line.c_str(), '\xF1');
    if (plusMinus != nullptr && std::sscanf(plusMinus + 1, "%lf ppm", &ppm) == 1) back.ppm = ppm;
    return back;
}

std::string shownLine() { return screenText(TITLE_ROW, READING_COLUMN, READING_WIDTH); }

// Whether `hz` rounds to the value shown, allowing for the float the classic
// reading's megahertz pass through.
bool roundsTo(const ReadBack& shown, double hz)
{
    const double slack = std::fabs(hz) * std::numeric_limits<float>::epsilon();
    return std::fabs(shown.hz - hz) <= shown.halfDigitHz + slack;
}

// A measurement of the default signal's range on the simulated PC at 0.1 s.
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

    void measureOnce()
    {
        keys.gap();
        pressAll({ui::KEY_LEFT});
        runToEnd(ui::runMeasurement);
    }

    static const MeasurementRecord& record() { return counter::state.measurements[GetParam().range]; }
    static const MeasurementRecord& reference() { return counter::state.measurements[measure::INPUT_REFERENCE]; }
};

// The fitted reading plus the offset, its magnitude, with the fit's
// uncertainty in ppm of the value shown.
TEST_P(FittedReadingScreen, ShowsFitWithItsUncertainty)
{
    counter::state.reading = counter::READING_FIT;
    measureOnce();
    ASSERT_TRUE(record().fitted);
    const std::string line = shownLine();
    const ReadBack shown = readBack(line);
    const double expectedHz = std::fabs(record().fittedHz + static_cast<double>(GetParam().offsetHz));
    EXPECT_TRUE(roundsTo(shown, expectedHz)) << line << " for " << expectedHz << " Hz";
    ASSERT_TRUE(shown.ppm) << "the uncertainty is shown: " << line;
    const double uncertaintyHz = measure::fittedRelativeUncertainty(record(), reference()) * std::fabs(record().fittedHz);
    const double expectedPpm = uncertaintyHz / expectedHz * 1e6;
    EXPECT_NEAR(*shown.ppm, expectedPpm, expectedPpm * 0.05) << line << " (two significant digits)";
}

TEST_P(FittedReadingScreen, ShowsClassicByDefault)
{
    measureOnce();
    const std::string line = shownLine();
    const ReadBack shown = readBack(line);
    const float classicHz = static_cast<float>(static_cast<float>(record().classicHz) + GetParam().offsetHz);
    EXPECT_TRUE(roundsTo(shown, std::fabs(classicHz))) << line << " for " << classicHz << " Hz";
    EXPECT_FALSE(shown.ppm) << "the classic reading states no uncertainty: " << line;
    const double fittedHz = std::fabs(record().fittedHz + static_cast<double>(GetParam().offsetHz));
    EXPECT_FALSE(roundsTo(shown, fittedHz)) << "this case should tell the readings apart: " << line;
}

INSTANTIATE_TEST_SUITE_P(Table, FittedReadingScreen,
                         ::testing::Values(FitCase{"hertz", 1234.567, 0, 0.0f},
                                           FitCase{"megahertz", 4433619.0, 2, 0.0f},
                                           FitCase{"offset_beyond_the_reading", 1234.567, 0, -5000.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// A sound fitted measurement of the default signal (4.433619 MHz on the
// highest range, divided by 4096) of `periods` in `ticks`.
MeasurementRecord fittedSignal(std::uint32_t periods, std::uint32_t ticks, double hz, double relativeUncertainty)
{
    MeasurementRecord record = complete(periods, ticks, 40);
    record.classicHz = hz;
    record.fittedHz = hz;
    record.fitted = true;
    record.fittedUncertainty = relativeUncertainty;
    record.inputDivider = 4096;
    return record;
}

// The records a pass at a gate time leaves, and what the screen shows of
// them: the reading and its uncertainty in hertz.
struct GoldenCase {
    const char* name;  // the golden screen's
    std::int16_t gateIndex;
    MeasurementRecord signal;
    MeasurementRecord reference;
    ui::ShownReading shown;
};

const GoldenCase GOLDEN_CASES[] = {
    // 3.6 Hz: whole hertz, 0.81 ppm.
    {"fitted_reading_0_1s", 0, fittedSignal(108, 119051, 4433620.9, 8.1e-7), complete(977, 119372, 40),
     {4433620.9, 3.6}},
    // 1.7 mHz: three decimals of hertz, 0.00038 ppm.
    {"fitted_reading_20s", 7, fittedSignal(21649, 23864141, 4433619.0021, 3.8e-10),
     complete(195312, 23863572, 40),
     {4433619.0021, 0.0017}},
};

void PrintTo(const GoldenCase& c, std::ostream* out) { *out << c.name; }

class FittedReadingGolden : public CounterTest, public ::testing::WithParamInterface<GoldenCase> {};

// The whole measurement screen in fit mode after a sound pass, at the
// shortest and the longest gate time.
TEST_P(FittedReadingGolden, MeasurementScreen)
{
    const GoldenCase& c = GetParam();
    prepareMenuState();
    ui::resetScreen(25);
    counter::state.reading = counter::READING_FIT;
    counter::state.gateIndex = c.gateIndex;
    counter::state.rangeIndex = measure::INPUT_RANGE_HIGH;
    ui::drawMainScreen();
    counter::state.measurements[measure::INPUT_RANGE_HIGH] = c.signal;
    counter::state.measurements[measure::INPUT_REFERENCE] = c.reference;
    const unsigned flags = measure::passFlags(c.signal, c.reference, true);
    ASSERT_EQ(flags, 0u) << "the records make a sound pass";
    ui::showReadingLine(c.shown, flags);
    EXPECT_GOLDEN_SCREEN(c.name);
}

INSTANTIATE_TEST_SUITE_P(Table, FittedReadingGolden, ::testing::ValuesIn(GOLDEN_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
