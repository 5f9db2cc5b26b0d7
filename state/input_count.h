// How many divider inputs the counter has: one for each frequency range and
// one for the reference. Apart from the program-wide state, so that the
// measurement's tables can be sized without it.
#pragma once

#include "platform/text/range_captions.h"

namespace counter {

using platform::RANGE_COUNT;  // the ranges, counted where their captions are
inline constexpr int INPUT_COUNT = RANGE_COUNT + 1;  // the ranges' inputs and the reference

}  // namespace counter
