// The automatic range's choices: the range for a reading, with the bands'
// overlap as hysteresis, and the range after a look.
#include "measure/range_bands.h"

#include <string>

#include <gtest/gtest.h>

#include "measure/pass_verdict.h"

namespace {

// Two tables of cases drive two parameterised tests, one for rangeFor and one for rangeAfterLook.
// Ranges are the indices 0 to 2, from the lowest band to the highest. The expected range depends
// on the range in use as well as on the frequency, so one frequency can have several right
// answers.
struct ChoiceCase {
    const char* name;
    double hz;
    std::int16_t current;
    std::int16_t expected;
};

class RangeChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(RangeChoice, KeepsARangeWhileItsBandHoldsTheSignal)
{
    EXPECT_EQ(measure::rangeFor(GetParam().hz, GetParam().current), GetParam().expected);
}

// 15000 Hz lies in both lower bands: it stays on 0 or on 1, and from 2 it goes to 1, the nearer. A
// frequency outside all the bands takes the end range on its side, 0 for 15 Hz and 2 for 90 MHz.
// The names become test names, so they must be unique, with only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, RangeChoice,
    ::testing::Values(ChoiceCase{"inside_the_lowest", 1000, 0, 0}, ChoiceCase{"overlap_kept_low", 15000, 0, 0},
                      ChoiceCase{"overlap_kept_middle", 15000, 1, 1}, ChoiceCase{"top_edge_of_the_lowest", 20000, 0, 0},
                      ChoiceCase{"just_beyond_the_lowest", 20001, 0, 1}, ChoiceCase{"just_below_the_middle", 1999, 1, 0},
                      ChoiceCase{"beyond_the_middle", 1.2e6, 1, 2}, ChoiceCase{"below_the_highest", 90000, 2, 1},
                      ChoiceCase{"from_the_highest_to_the_nearest_band", 15000, 2, 1},
                      ChoiceCase{"only_the_lowest_holds", 500, 2, 0}, ChoiceCase{"two_bands_up", 4e6, 0, 2},
                      ChoiceCase{"below_every_band", 15, 2, 0}, ChoiceCase{"nothing_seen", 0, 1, 0},
                      ChoiceCase{"above_every_band", 90e6, 0, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// lastFlags takes the FLAG_ values of pass_verdict.h, 0 for none.
struct LookCase {
    const char* name;
    double lookedHz;
    std::int16_t current;
    unsigned lastFlags;
    std::int16_t expected;
};

class RangeAfterLook : public ::testing::TestWithParam<LookCase> {};

TEST_P(RangeAfterLook, MovesTheWayTheFlagSays)
{
    const LookCase& c = GetParam();
    EXPECT_EQ(measure::rangeAfterLook(c.lookedHz, c.current, c.lastFlags), c.expected);
}

// An over or under flag outranks the look and moves one range, stopping at 0 and 2: 150000 Hz on
// range 2 still goes down to 1. With no flag or no signal the look decides, and may skip a range,
// as 4 MHz does from 0 to 2.
INSTANTIATE_TEST_SUITE_P(
    Table, RangeAfterLook,
    ::testing::Values(LookCase{"first_look", 50000, 2, 0, 1}, LookCase{"no_signal_follows_the_look", 4e6, 0, measure::FLAG_NO_SIGNAL, 2},
                      LookCase{"over_range_goes_up_though_the_look_says_stay", 15000, 0, measure::FLAG_OVER_RANGE, 1},
                      LookCase{"under_range_goes_down_though_the_look_says_stay", 150000, 2, measure::FLAG_UNDER_RANGE, 1},
                      LookCase{"under_range_on_the_lowest_stays", 15, 0, measure::FLAG_UNDER_RANGE, 0},
                      LookCase{"over_range_on_the_highest_stays", 500e6, 2, measure::FLAG_OVER_RANGE, 2}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
