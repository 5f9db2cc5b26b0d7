/*
 * Draws the main screen and fills its range and gate-time panels from counter::state. Frames and
 * texts have separate functions, so a changed value can be rewritten without redrawing its box.
 * The range text comes from state.rangeNames, which copyRangeNames fills.
 */
#include "ui/main_screen.h"

#include <cstdio>

#include "platform/text/range_captions.h"
#include "state/counter_state.h"
#include "ui/screen_helpers.h"

namespace ui {

namespace {

// The empty texts hold rows 5 and 9 free, so that an item's place matches its number in the MENU_
// constants: Textcolor is 6, End is 10.
constexpr const char* MENU_TEXTS[MENU_COUNT] = {
    " Frequency range", " Gate time", " Measure", " Offset", "",
    " Textcolor",       " Screencolor", " Explanation", "", " End",
};

// In the range panel's top edge, from its third column: the range shown is
// the automatic range's choice.
constexpr int RANGE_FRAME_TOP = 6;
constexpr int AUTOMATIC_LABEL_COLUMN = 3;
constexpr const char* AUTOMATIC_LABEL = " automatic ";

}  // namespace

void drawRangeFrame()
{
    drawBox(RANGE_FRAME_TOP, 1, 8, 22);
    // Comes after the box because it overwrites part of the top edge, columns 3 to 13 of 22.
    if (counter::state.autoRange) putText(RANGE_FRAME_TOP, AUTOMATIC_LABEL_COLUMN, AUTOMATIC_LABEL);
}

void showRangeName() { putText(PANEL_ROW, RANGE_COLUMN, counter::state.rangeNames[counter::state.rangeIndex]); }

void drawGateTimeFrame() { drawBox(6, 65, 8, 80); }

void showGateTime()
{
    std::snprintf(counter::state.textBuffer, sizeof counter::state.textBuffer, counter::GATE_TIME_FORMAT,
                  static_cast<double>(counter::gateTime(counter::state.gateIndex)));
    putText(PANEL_ROW, GATE_TIME_COLUMN, counter::state.textBuffer);
}

void drawMainScreen()
{
    drawBox(1, 1, 5, 80);
    putText(3, 25, "       FREQUENCY COUNTER       ");
    drawBox(13, 28, 24, 50);
    for (int item = 0; item < MENU_COUNT; ++item) putText(MENU_TOP + 1 + item, MENU_COLUMN, MENU_TEXTS[item]);
    drawRangeFrame();
    showRangeName();
    drawGateTimeFrame();
    showGateTime();
}

void copyRangeNames()
{
    // Bounded by the captions, so rangeNames needs at least as many rows; a caption too long for
    // its row is cut.
    for (std::size_t range = 0; range < platform::rangeCaptions.size(); ++range)
        std::snprintf(counter::state.rangeNames[range], sizeof counter::state.rangeNames[range], "%s", platform::rangeCaptions[range]);
}

}  // namespace ui
