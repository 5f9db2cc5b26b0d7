/*
 * Maps the setting's text to a reading kind and holds the choice, classic until main parses the
 * variable, which it does before start-up copies the choice into the state.
 */
#include "app/reading_setting.h"

#include <string_view>

#include "platform/text/quoted_value.h"

namespace app {

counter::ReadingKind chosenReading = counter::READING_CLASSIC;

std::optional<std::string> parseReadingSetting(const char* text, counter::ReadingKind& out)
{
    const std::string_view value = text != nullptr ? text : "";
    if (value.empty() || value == "classic") {
        out = counter::READING_CLASSIC;
    } else if (value == "fit") {
        out = counter::READING_FIT;
    } else {
        // A bad value leaves the caller's choice unchanged.
        return "LPTFREQ_READING: bad value " + platform::quotedValue(value) + " (classic or fit)";
    }
    return std::nullopt;
}

}  // namespace app
