/*
 * Shows the current offset and reads a new one into the state. The shared textBuffer serves twice,
 * first for the line with the old value and then as the edit field, so that line must be on screen
 * before editing starts.
 */
#include "ui/offset_screen.h"

#include <cstdio>

#include "state/counter_state.h"
#include "platform/numbers/decimal.h"
#include "ui/line_editor.h"
#include "ui/screen_helpers.h"

namespace ui {

void editOffset()
{
    resetScreen(25);
    drawBox(1, 1, 5, 80);
    putText(3, 25, "       FREQUENCY OFFSET       ");
    std::snprintf(counter::state.textBuffer, sizeof counter::state.textBuffer, "Frequency offset (Hz): %.0f ",
                  static_cast<double>(counter::state.offsetHz));
    putText(10, 3, counter::state.textBuffer);
    putText(10, 43, "New offset (Hz):  ");
    editNumber(10, 60, 10, counter::state.textBuffer);
    const char first = counter::state.textBuffer[0];
    // Enter on an empty field and Escape both keep the old offset.
    if (first != '\0' && first != EDIT_CANCELLED)
        counter::state.offsetHz = static_cast<float>(platform::convertDecimal(counter::state.textBuffer));
    resetScreen(25);
}

}  // namespace ui
