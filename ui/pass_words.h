// The words the reading line shows after the number of a pass that is not a
// sound reading: what the pass verdict's flags say, so that a number the
// counter knows to be wrong (or the offset alone) does not read as a
// measurement.
#pragma once

#include <cstddef>

namespace ui {

// The word for the most telling of `flags` (measure::PassFlag bits), or null
// for a sound pass. A pass that ended without a reading (no timer, no
// signal, stopped) comes first, then the range's faults, then the
// calibration's and the machine's. Overflow has its own text in the number
// and interrupted passes are not shown, so neither has a word.
const char* passWord(unsigned flags);

// Puts `word` two blanks after the unit of the formatted reading in `line`
// (size bytes), where the blanks or the uncertainty stood; blanks after the
// word keep the line at least as long as it was. The number is
// left as it is. A line cut before its unit, or a null word, is left alone.
void markReading(char* line, std::size_t size, const char* word);

}  // namespace ui
