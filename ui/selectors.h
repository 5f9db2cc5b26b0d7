// In-place editors of the range and the gate time on the main screen.
#pragma once

namespace ui {

void selectRange();
void selectGateTime();

}  // namespace ui
