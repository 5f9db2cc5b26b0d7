// The automatic range (--range=auto): before each pass, the range the
// signal needs. The screens and the stream take it alike.
#pragma once

namespace ui {

// Sets state.rangeIndex for the next pass. The first pass of a run, and a
// pass after one that found the signal outside its range (no signal,
// stopped, under range, over range: `lastFlags`, measure::PassFlag bits),
// look at the inputs first; after a sound reading the range whose band
// holds it (the one in use while its own band does); after an interrupted
// pass or one without a timer the range stays. Returns whether it changed.
bool followSignal(bool firstPass, unsigned lastFlags);

}  // namespace ui
