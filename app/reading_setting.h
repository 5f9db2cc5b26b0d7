// LPTFREQ_READING: which reading the measurement screen shows, "classic"
// (the default: count over time of one timed interval) or "fit" (the
// least-squares line through every timer poll of the measurement).
#pragma once

#include <optional>
#include <string>

#include "state/counter_state.h"

namespace app {

// Reads the setting's text (null or empty: the default). Returns an error
// message naming the setting and the bad value, or nothing when all is well.
std::optional<std::string> parseReadingSetting(const char* text, counter::ReadingKind& out);

// The choice made at start, which start-up puts into every new state.
extern counter::ReadingKind chosenReading;

}  // namespace app
