/*
 * Checks how the value of NO_COLOR decides on colour: each table row hands one setting to
 * colourWanted() and compares the answer.
 */
#include "platform/terminal/no_color.h"

#include <gtest/gtest.h>

namespace {

using platform::terminal::colourWanted;

struct NoColorCase {
    const char* name;
    const char* setting;  // NO_COLOR, or null when not set
    bool colour;
};

class NoColor : public testing::TestWithParam<NoColorCase> {};

TEST_P(NoColor, AnyTextButEmptyTurnsColourOff) { EXPECT_EQ(colourWanted(GetParam().setting), GetParam().colour); }

// The text itself is not interpreted: "0" and a single blank turn colour off just as "1" does,
// while null and "" leave it on.
INSTANTIATE_TEST_SUITE_P(Table, NoColor,
                         testing::Values(NoColorCase{"not_set", nullptr, true}, NoColorCase{"empty", "", true},
                                         NoColorCase{"one", "1", false}, NoColorCase{"zero", "0", false},
                                         NoColorCase{"blank", " ", false}, NoColorCase{"word", "no", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
