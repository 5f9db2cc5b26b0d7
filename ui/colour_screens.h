// The text-colour and screen-colour screens.
#pragma once

namespace ui {

void selectTextColor();
void selectScreenColor();
void drawTextColorScreen();
void drawScreenColorScreen();

}  // namespace ui
