#include "app/run_settings.h"

#include <cstdlib>

#include "app/counter_state.h"

namespace app {

RunSettings settingsFromEnvironment()
{
    RunSettings settings;
    if (const char* path = std::getenv("LPTFREQ_LOG")) settings.logPath = path;
    return settings;
}

void applyPresets(const RunSettings& settings)
{
    if (settings.rangeIndex) state.rangeIndex = *settings.rangeIndex;
    if (settings.gateIndex) state.gateIndex = *settings.gateIndex;
    if (settings.offsetHz) state.offsetHz = *settings.offsetHz;
}

}  // namespace app
