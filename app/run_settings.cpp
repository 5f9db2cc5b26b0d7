/*
 * Reads the log path from the environment and copies presets into the shared state.
 */
#include "app/run_settings.h"

#include <cstdlib>

#include "state/counter_state.h"

namespace app {

using counter::state;

RunSettings settingsFromEnvironment()
{
    RunSettings settings;
    if (const char* path = std::getenv("LPTFREQ_LOG")) settings.logPath = path;
    return settings;
}

void applyPresets(const RunSettings& settings)
{
    // Tests presence, not value, so a given 0 still replaces the default.
    if (settings.rangeIndex) state.rangeIndex = *settings.rangeIndex;
    if (settings.gateIndex) state.gateIndex = *settings.gateIndex;
    if (settings.offsetHz) state.offsetHz = *settings.offsetHz;
}

}  // namespace app
