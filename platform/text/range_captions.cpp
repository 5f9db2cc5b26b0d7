/*
 * Finds a range's caption and returns a view into the constant table, without copying.
 */
#include "platform/text/range_captions.h"

#include <cstddef>

namespace platform {

std::string_view trimmedRangeCaption(int rangeIndex)
{
    if (rangeIndex < 0 || rangeIndex >= RANGE_COUNT) return {};
    std::string_view caption = rangeCaptions[static_cast<std::size_t>(rangeIndex)];
    const std::size_t first = caption.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    // For the first caption, 16 + 1 - 3 gives 14 characters.
    return caption.substr(first, caption.find_last_not_of(' ') + 1 - first);
}

}  // namespace platform
