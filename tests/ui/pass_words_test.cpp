// The words a flagged pass shows after its number: the golden screen of each
// word at each display band, the same in fit mode, and the words the
// simulated PC's own flagged passes bring. The lines expected are written
// out as the screen must show them.
#include "ui/pass_words.h"

#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>
#include <tuple>

#include "counter_fixture.h"
#include "golden.h"
#include "measure/measurement.h"
#include "measure/pass_verdict.h"
#include "platform/terminal/screen_fit.h"
#include "platform/screen/text_screen.h"
#include "sample_records.h"
#include "ui/measurement_screen.h"
#include "ui/reading_format.h"
#include "ui/screen_helpers.h"

namespace {

using counter::MeasurementRecord;
using testing_support::complete;
using testing_support::CounterTest;
using testing_support::failed;
using testing_support::screenText;

// A pass whose verdict holds one flag, from the records the measurement
// would have left.
struct WordCase {
    const char* name;
    const char* word;
    MeasurementRecord signal;
    MeasurementRecord reference;
    bool sectionsProtected;
};

const MeasurementRecord SOUND_SIGNAL = complete(1130, 1245712, 40);
const MeasurementRecord SOUND_REFERENCE = complete(10206, 1245730, 40);

const WordCase WORD_CASES[] = {
    {"no_signal", "no signal", failed(counter::END_NO_SIGNAL), SOUND_REFERENCE, true},
    {"stopped", "stopped", failed(counter::END_STOPPED), SOUND_REFERENCE, true},
    {"under_range", "under range", failed(counter::END_UNDER_RANGE), SOUND_REFERENCE, true},
    {"over_range", "over range", complete(1130, 1245712, 4), SOUND_REFERENCE, true},
    {"no_reference", "no reference", SOUND_SIGNAL, failed(counter::END_NO_SIGNAL), true},
    {"no_timer", "no timer", failed(counter::END_TIMER_DEAD), SOUND_REFERENCE, true},
    {"not_realtime", "not real-time", SOUND_SIGNAL, SOUND_REFERENCE, false},
};

// The three display bands, each with the longest text it can show, and the
// lines of a sound pass: the classic reading's, the fitted one's with its
// uncertainty; at these uncertainties both show the same digits, the number.
struct BandCase {
    const char* name;
    double hz;
    double uncertaintyHz;  // of the fitted reading
    const char* number;
    const char* classicLine;
    const char* fittedLine;
};

const BandCase BAND_CASES[] = {
    {"hz_three_decimals", 56.033, 0.004, "Frequency: 56.033 Hz", "Frequency: 56.033 Hz              ",
     "Frequency: 56.033 Hz  \xF1" "71 ppm   "},
    {"hz_one_decimal", 199996.2, 0.2, "Frequency: 199996.2 Hz", "Frequency: 199996.2 Hz              ",
     "Frequency: 199996.2 Hz  \xF1" "1.0 ppm   "},
    {"megahertz", 4433619.0, 3.6, "Frequency: 4.433619 MHz", "Frequency: 4.433619 MHz             ",
     "Frequency: 4.433619 MHz  \xF1" "0.81 ppm   "},
};

void PrintTo(const WordCase& c, std::ostream* out) { *out << c.name; }
void PrintTo(const BandCase& c, std::ostream* out) { *out << c.name; }

unsigned flagsOf(const WordCase& c)
{
    return measure::passFlags(c.signal, c.reference, c.sectionsProtected);
}

class FlaggedScreen : public CounterTest {
protected:
    void SetUp() override
    {
        CounterTest::SetUp();
        prepareMenuState();
        ui::resetScreen(25);
        ui::drawMainScreen();
    }

    // The pass's records in the state, as the measurement leaves them, and its line on the screen.
    void showPass(const WordCase& word, const BandCase& band)
    {
        counter::state.measurements[static_cast<std::size_t>(counter::state.rangeIndex)] = word.signal;
        counter::state.measurements[measure::INPUT_REFERENCE] = word.reference;
        ui::showReadingLine({band.hz, band.uncertaintyHz}, flagsOf(word));
    }
};

class FlaggedScreenGolden : public FlaggedScreen,
                            public ::testing::WithParamInterface<std::tuple<WordCase, BandCase>> {};

TEST_P(FlaggedScreenGolden, NamesTheFlagAfterTheNumber)
{
    const auto& [word, band] = GetParam();
    ASSERT_STREQ(ui::passWord(flagsOf(word)), word.word) << "the records make the pass this word's";
    showPass(word, band);
    EXPECT_GOLDEN_SCREEN(std::string("flagged_") + word.name + "_" + band.name);

    const std::string expected = std::string(band.number) + "  " + word.word;
    EXPECT_EQ(screenText(3, 28, static_cast<int>(expected.size())), expected);
    EXPECT_EQ(screenText(3, 80, 1), "\xBA") << "the frame's right edge stays";
    EXPECT_TRUE(platform::terminal::fitsTerminal(platform::screen().snapshot(), 24, 80))
        << "the screen shows whole on an 80x24 terminal";
}

// The same in fit mode: the word stands where the uncertainty would, and
// the line keeps the length the sound line has.
TEST_P(FlaggedScreenGolden, TakesTheUncertaintysPlaceInFitMode)
{
    const auto& [word, band] = GetParam();
    counter::state.reading = counter::READING_FIT;
    showPass(word, band);
    std::string expected = std::string(band.number) + "  " + word.word;
    expected.resize(std::max(expected.size(), std::strlen(band.fittedLine)), ' ');
    EXPECT_EQ(screenText(3, 28, static_cast<int>(expected.size())), expected);
}

INSTANTIATE_TEST_SUITE_P(Table, FlaggedScreenGolden,
                         ::testing::Combine(::testing::ValuesIn(WORD_CASES), ::testing::ValuesIn(BAND_CASES)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

TEST_F(FlaggedScreen, FitModesWordGolden)
{
    counter::state.reading = counter::READING_FIT;
    showPass(WORD_CASES[2], BAND_CASES[2]);
    EXPECT_GOLDEN_SCREEN("flagged_under_range_fit_mode");
}

// A sound pass's line is exactly the formatted reading, in both modes.
TEST_F(FlaggedScreen, SoundPassShowsNoWord)
{
    const WordCase sound{"sound", nullptr, SOUND_SIGNAL, SOUND_REFERENCE, true};
    for (const BandCase& band : BAND_CASES) {
        SCOPED_TRACE(band.name);
        ASSERT_EQ(flagsOf(sound), 0u);
        counter::state.reading = counter::READING_CLASSIC;
        showPass(sound, band);
        EXPECT_EQ(screenText(3, 28, static_cast<int>(std::strlen(band.classicLine))), band.classicLine);
        counter::state.reading = counter::READING_FIT;
        showPass(sound, band);
        EXPECT_EQ(screenText(3, 28, static_cast<int>(std::strlen(band.fittedLine))), band.fittedLine);
    }
}

// The most telling flag is named when a pass has several.
struct PriorityCase {
    const char* name;
    unsigned flags;
    const char* word;
};

class WordPriority : public ::testing::TestWithParam<PriorityCase> {};

TEST_P(WordPriority, NamesTheMostTellingFlag) { EXPECT_STREQ(ui::passWord(GetParam().flags), GetParam().word); }

INSTANTIATE_TEST_SUITE_P(
    Table, WordPriority,
    ::testing::Values(PriorityCase{"sound", 0, nullptr},
                      PriorityCase{"overflow_alone", measure::FLAG_OVERFLOW, nullptr},
                      PriorityCase{"no_timer_over_no_reference", measure::FLAG_NO_TIMER | measure::FLAG_NO_REFERENCE,
                                   "no timer"},
                      PriorityCase{"under_range_over_not_realtime",
                                   measure::FLAG_UNDER_RANGE | measure::FLAG_NOT_REALTIME, "under range"},
                      PriorityCase{"no_signal_over_no_reference", measure::FLAG_NO_SIGNAL | measure::FLAG_NO_REFERENCE,
                                   "no signal"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MarkReading, StaysWithinTheBuffer)
{
    char line[24];
    std::memset(line, 'x', sizeof line);
    ui::formatReading(56.033f, line, 22);
    ui::markReading(line, 22, "under range");
    EXPECT_STREQ(line, "Frequency: 56.033 Hz ");
    EXPECT_EQ(line[22], 'x');
}

TEST(MarkReading, LeavesALineCutBeforeItsUnit)
{
    char line[16];
    ui::formatReading(3.0e38f, line, sizeof line);
    const std::string before = line;
    ui::markReading(line, sizeof line, "no signal");
    EXPECT_EQ(std::string(line), before);
}

// The simulated PC's own flagged passes, measured on the screen at 0.1 s:
// the word right after the number and its unit; a sound reading has no word
// after it, and shows the signal within what the gate resolves: a timer
// tick at each end of its 0.1 s.
struct SimulatedCase {
    const char* name;
    double signalHz;
    std::int16_t range;
    const char* word;  // null: a sound reading
    double stopSeconds = 0;  // the signal stops then (0: never)
};

constexpr int READING_WIDTH = 52;  // from the reading's column up to the title box's right edge
constexpr double TIMER_HZ = 105e6 / 88;
constexpr double GATE_SECONDS = 0.1;

class SimulatedPassWords : public CounterTest, public ::testing::WithParamInterface<SimulatedCase> {};

TEST_P(SimulatedPassWords, ShowTheirWord)
{
    simSettings.signalHz = GetParam().signalHz;
    if (GetParam().stopSeconds > 0) simSettings.signalStopSeconds = GetParam().stopSeconds;
    bootPc();
    prepareMenuState();
    counter::state.gateIndex = 0;
    counter::state.rangeIndex = GetParam().range;
    ui::drawMainScreen();
    keys.gap();
    pressAll({ui::KEY_LEFT});
    runToEnd(ui::runMeasurement);
    const std::string line = screenText(3, 28, READING_WIDTH);
    std::smatch parts;
    ASSERT_TRUE(std::regex_match(line, parts, std::regex("Frequency: ([0-9]+\\.[0-9]+) (Hz|MHz)(.*)"))) << line;
    const std::string after = parts[3];
    if (GetParam().word != nullptr) {
        const std::string word = std::string("  ") + GetParam().word;
        EXPECT_EQ(after.substr(0, word.size()), word) << line;
        EXPECT_EQ(after.find_first_not_of(' ', word.size()), std::string::npos) << line;
    } else {
        EXPECT_EQ(after.find_first_not_of(' '), std::string::npos) << "no word after a sound reading: " << line;
        EXPECT_EQ(parts[2], "Hz") << line;
        const double resolvedHz = GetParam().signalHz * 2 / (TIMER_HZ * GATE_SECONDS);
        EXPECT_NEAR(std::strtod(parts[1].str().c_str(), nullptr), GetParam().signalHz, resolvedHz) << line;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SimulatedPassWords,
                         ::testing::Values(SimulatedCase{"fifteen_hertz_on_the_lowest", 15.0, 0, "under range"},
                                           SimulatedCase{"four_hundred_kilohertz_on_the_lowest", 400000.0, 0,
                                                         "over range"},
                                           SimulatedCase{"no_signal", 0.0, 2, "no signal"},
                                           // Inside the signal's gate, after the calibration's.
                                           SimulatedCase{"stopped_in_the_gate", 1000.0, 0, "stopped", 0.15},
                                           SimulatedCase{"one_kilohertz_on_the_lowest", 1000.0, 0, nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
