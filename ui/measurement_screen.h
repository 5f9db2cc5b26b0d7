// The measurement screen: calibrates and measures continuously, showing each
// reading in the title line, until cursor left or Escape.
#pragma once

namespace ui {

void runMeasurement();

// What the screen shows of a reading: the chosen reading plus the offset,
// its magnitude; in fit mode in double, with the fit's standard uncertainty
// in hertz (0 where no fit was possible, and for the classic reading).
struct ShownReading {
    double hz = 0.0;
    double uncertaintyHz = 0.0;
};

// The classic reading's calibration pass; in fit mode none, as the fitted
// reading counts the reference in its own gate. False when the pass ran
// without the real-time section.
bool calibrateUnlessFitted();

// Measures the selected range (after a calibration; in fit mode in one gate with the reference) and returns what the
// screen shows. The stream mode writes the same value.
ShownReading measureShownReading();

// Writes the reading line of a pass whose verdict is `flags`
// (measure::PassFlag bits): the reading as it is formatted, and after it the
// word for a pass that is not a sound reading. An interrupted pass is no
// reading: the line keeps the last one.
void showReadingLine(const ShownReading& shown, unsigned flags);

}  // namespace ui
