#include "ui/offset_screen.h"

#include <cstdio>

#include "app/counter_state.h"
#include "platform/decimal.h"
#include "ui/line_editor.h"
#include "ui/screen_helpers.h"

namespace ui {

void editOffset()
{
    resetScreen(25);
    drawBox(1, 1, 5, 80);
    putText(3, 25, "       FREQUENCY OFFSET       ");
    std::snprintf(app::state.textBuffer, sizeof app::state.textBuffer, "Frequency offset (Hz): %.0f ",
                  static_cast<double>(app::state.offsetHz));
    putText(10, 3, app::state.textBuffer);
    putText(10, 43, "New offset (Hz):  ");
    editNumber(10, 60, 10, app::state.textBuffer);
    const char first = app::state.textBuffer[0];
    if (first != '\0' && first != EDIT_CANCELLED)
        app::state.offsetHz = static_cast<float>(platform::convertDecimal(app::state.textBuffer));
    resetScreen(25);
}

}  // namespace ui
