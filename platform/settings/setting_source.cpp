/*
 * Resolves a setting from its option or environment variable and words messages to match.
 */
#include "platform/settings/setting_source.h"

#include <cstdlib>
#include <cstring>

namespace platform {

std::string SettingSource::text() const
{
    // An option given as empty text still overrides the variable.
    if (given) return *given;
    const char* value = std::getenv(variable);
    return value != nullptr ? value : "";
}

std::string SettingSource::name() const { return given ? option : variable; }

std::string SettingSource::renamed(const std::string& message) const
{
    const std::size_t length = std::strlen(variable);
    if (!given || message.compare(0, length, variable) != 0) return message;
    // With --board given, "LPTFREQ_BOARD: bad value" becomes "--board: bad value".
    return option + message.substr(length);
}

}  // namespace platform
