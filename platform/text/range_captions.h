// The counter's frequency ranges and the captions that name them: padded as
// the range panel shows them, and without the padding for a line of text. In
// the ground floor, so that the counter's state, the stream's notices and
// lptfreq-stats' report name a range from one table.
#pragma once

#include <array>
#include <string_view>

namespace platform {

inline constexpr int RANGE_COUNT = 3;

// By range index, each as wide as the range panel.
inline constexpr std::array<const char*, RANGE_COUNT> rangeCaptions = {
    "   20 Hz - 20 kHz ",
    "   2 kHz - 1  MHz ",
    " 100 kHz - 80 MHz ",
};

// Range `rangeIndex`'s caption without the blanks that pad it; empty for an
// index that names no range.
std::string_view trimmedRangeCaption(int rangeIndex);

}  // namespace platform
