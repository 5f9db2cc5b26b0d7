/*
 * Checks that the explanation page ignores other keys and that cursor left closes it.
 */
#include "ui/explanation_screen.h"

#include "counter_fixture.h"
#include "golden.h"

namespace {

using testing_support::CounterTest;
using namespace ui;

class ExplanationScreen : public CounterTest {};

TEST_F(ExplanationScreen, PageAsGoldenIgnoringEveryKeyButCursorLeft)
{
    pressAll({KEY_ESC, KEY_RIGHT, KEY_ENTER, 'x', KEY_UP});
    runUntilScriptEnds(showExplanation);
    EXPECT_FALSE(platform::screen().cursorVisible());
    EXPECT_GOLDEN_SCREEN("explanation");
}

TEST_F(ExplanationScreen, CursorLeftLeavesOnACleanScreen)
{
    // Moves the position away from the top left corner before the page opens.
    platform::setTextPosition(12, 12);
    // The 'x' comes first, so leaving has to work after an ignored key too.
    pressAll({'x', KEY_LEFT});
    runToEnd(showExplanation);
    testing_support::expectClearedScreen(7, 1);
}

}  // namespace
