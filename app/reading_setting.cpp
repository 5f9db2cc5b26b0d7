#include "app/reading_setting.h"

#include <string_view>

#include "platform/quoted_value.h"

namespace app {

ReadingKind chosenReading = READING_CLASSIC;

std::optional<std::string> parseReadingSetting(const char* text, ReadingKind& out)
{
    const std::string_view value = text != nullptr ? text : "";
    if (value.empty() || value == "classic") {
        out = READING_CLASSIC;
    } else if (value == "fit") {
        out = READING_FIT;
    } else {
        return "LPTFREQ_READING: bad value " + platform::quotedValue(value) + " (classic or fit)";
    }
    return std::nullopt;
}

}  // namespace app
