// The help page.
#pragma once

namespace ui {

void showExplanation();

}  // namespace ui
