#include <cmath>
#include <cstdio>

#include "counter_fixture.h"
#include "measure/measurement.h"
#include "state/measurement_record.h"
#include "ui/main_menu.h"
#include "ui/measurement_screen.h"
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
        simSettings.signalHz = GetParam().signalHz;
        bootPc();
        ui::drawMainScreen();
    }

    // The line the screen shows for `hz`: offset added as a float, magnitude.
    static std::string lineFor(double hz)
    {
        float f = static_cast<float>(static_cast<float>(hz) + counter::state.offsetHz);
        if (f < 0) f = f * -1;
        char line[counter::TEXT_BUFFER_SIZE];
        ui::formatReading(f, line, sizeof line);
        return line;
    }

    std::string shownAfterOneReading()
    {
        keys.gap();
        pressAll({ui::KEY_LEFT});
        runToEnd(ui::runMeasurement);
        return screenText(3, 28, static_cast<int>(lineFor(record().fittedHz).size()));
    }

    static const counter::MeasurementRecord& record() { return counter::state.measurements[GetParam().range]; }
};

TEST_P(FittedReadingScreen, ShowsFitInClassicFormats)
{
    counter::state.reading = counter::READING_FIT;
    const std::string shown = shownAfterOneReading();
    ASSERT_TRUE(record().fitted);
    EXPECT_EQ(shown, lineFor(record().fittedHz));
    EXPECT_NE(shown, lineFor(record().classicHz)) << "this case should tell the readings apart";
}

TEST_P(FittedReadingScreen, ShowsClassicByDefault)
{
    const std::string shown = shownAfterOneReading();
    EXPECT_EQ(shown, lineFor(record().classicHz));
    EXPECT_NE(shown, lineFor(record().fittedHz)) << "this case should tell the readings apart";
}

INSTANTIATE_TEST_SUITE_P(Table, FittedReadingScreen,
                         ::testing::Values(FitCase{"hertz", 1234.567, 0, 0.0f},
                                           FitCase{"megahertz", 4433619.0, 2, 0.0f},
                                           FitCase{"offset_beyond_the_reading", 1234.567, 0, -5000.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
