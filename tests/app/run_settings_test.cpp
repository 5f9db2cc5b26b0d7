// The presets' environment forms: LPTFREQ_RANGE, LPTFREQ_GATE and
// LPTFREQ_OFFSET set what no option gave; an option wins; a bad value is
// said with the variable's name.
#include "app/run_settings.h"

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

namespace {

// Both SetUp and TearDown go through this list, so a variable that a new test sets has to be added
// here or it stays set for the tests after it.
constexpr const char* VARIABLES[] = {"LPTFREQ_RANGE", "LPTFREQ_GATE", "LPTFREQ_OFFSET"};

// Clearing before each test keeps out what the calling shell has set; clearing after it keeps the
// values from later tests in the same process.
class PresetEnvironment : public ::testing::Test {
protected:
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    static void clear()
    {
        for (const char* variable : VARIABLES) unsetenv(variable);
    }
};

TEST_F(PresetEnvironment, SetsWhatNoOptionGave)
{
    setenv("LPTFREQ_RANGE", "2k", 1);
    setenv("LPTFREQ_GATE", "0.5", 1);
    setenv("LPTFREQ_OFFSET", "-1.5kHz", 1);
    app::RunSettings settings;
    ASSERT_TRUE(app::presetsFromEnvironment(settings));
    ASSERT_TRUE(settings.range);
    EXPECT_EQ(settings.range->index, 1);
    EXPECT_FALSE(settings.range->automatic);
    // The gate is an index from 0 into 0.1, 0.2, 0.5 and so on, so 0.5 s is 2.
    EXPECT_EQ(settings.gateIndex, 2);
    // An exact comparison holds, as -1500 has an exact float form.
    EXPECT_EQ(settings.offsetHz, -1500.0f);
}

TEST_F(PresetEnvironment, AutoRange)
{
    setenv("LPTFREQ_RANGE", "auto", 1);
    app::RunSettings settings;
    ASSERT_TRUE(app::presetsFromEnvironment(settings));
    ASSERT_TRUE(settings.range);
    EXPECT_TRUE(settings.range->automatic);
}

// The range variable is valid and still loses to the option. The gate variable is not valid, so
// success shows that it was not parsed.
TEST_F(PresetEnvironment, OptionsWin)
{
    setenv("LPTFREQ_RANGE", "auto", 1);
    setenv("LPTFREQ_GATE", "not a gate time", 1);  // never read: the option gave one
    app::RunSettings settings;
    settings.range = app::RangePreset{0, false};
    settings.gateIndex = 7;
    ASSERT_TRUE(app::presetsFromEnvironment(settings));
    EXPECT_FALSE(settings.range->automatic);
    EXPECT_EQ(settings.range->index, 0);
    EXPECT_EQ(settings.gateIndex, 7);
    EXPECT_FALSE(settings.offsetHz);
}

TEST_F(PresetEnvironment, UnsetOrEmptyIsNone)
{
    setenv("LPTFREQ_OFFSET", "", 1);
    app::RunSettings settings;
    ASSERT_TRUE(app::presetsFromEnvironment(settings));
    // SetUp left the range and gate variables unset, so these two lines cover the unset case.
    EXPECT_FALSE(settings.range);
    EXPECT_FALSE(settings.gateIndex);
    EXPECT_FALSE(settings.offsetHz);
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits and
// underscores.
struct BadCase {
    const char* name;
    const char* variable;
    const char* value;
    const char* message;
};

// Deriving from PresetEnvironment brings the clearing along for each row.
class BadPresetEnvironment : public PresetEnvironment, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadPresetEnvironment, NamesTheVariable)
{
    setenv(GetParam().variable, GetParam().value, 1);
    // The capture has to start before the call. The whole text is compared, so an extra line on
    // standard error fails the test too.
    app::RunSettings settings;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(app::presetsFromEnvironment(settings));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), GetParam().message);
}

// The values come close to good ones: 3 follows the accepted 0, 1 and 2, 0.3 lies between two gate
// times, and 1x is a number with an unknown unit.
INSTANTIATE_TEST_SUITE_P(
    Table, BadPresetEnvironment,
    ::testing::Values(BadCase{"range", "LPTFREQ_RANGE", "3",
                              "lptfreq: LPTFREQ_RANGE: bad value \"3\" (0, 1, 2, 20, 2k, 100k or auto)\n"},
                      BadCase{"gate", "LPTFREQ_GATE", "0.3",
                              "lptfreq: LPTFREQ_GATE: bad value \"0.3\" (seconds: 0.1, 0.2, 0.5, 1, 2, 5, 10 or 20)\n"},
                      BadCase{"offset", "LPTFREQ_OFFSET", "1x",
                              "lptfreq: LPTFREQ_OFFSET: bad value \"1x\" (hertz, a number with an optional Hz, kHz, MHz "
                              "or GHz)\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
