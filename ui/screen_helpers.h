// The helpers every screen is drawn and driven with.
#pragma once

namespace ui {

inline constexpr char UP_DOWN_MARKER[] = "\x12";  // an up-down arrow beside a value being stepped

// Standard screen state in the current colours: cursor on as an underline,
// the whole screen cleared, the position at the top-left corner.
void resetScreen(int rows);

// A double-line frame; the inside is not touched.
void drawBox(int top, int left, int bottom, int right);

// Polls the keyboard once, never waiting; the code is left in state.keyCode.
void readKey();

// Outputs a text at (row, column).
void putText(int row, int column, const char* text);

}  // namespace ui
