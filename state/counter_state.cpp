/*
 * Defines the one shared record and its reset.
 */
#include "state/counter_state.h"

namespace counter {

CounterState state;

// Leaves rangeNames empty, not refilled from rangeCaptions.
void resetCounterState() { state = CounterState{}; }

}  // namespace counter
