/*
 * Holds one shared state object; resetting assigns a default-built one.
 */
#include "app/counter_state.h"

namespace app {

CounterState state;

void resetCounterState() { state = CounterState{}; }

}  // namespace app
