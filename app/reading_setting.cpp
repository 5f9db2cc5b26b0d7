#include "app/reading_setting.h"

#include <string_view>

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
        std::string message = "LPTFREQ_READING: bad value \"";
        return message.append(value).append("\" (classic or fit)");
    }
    return std::nullopt;
}

}  // namespace app
