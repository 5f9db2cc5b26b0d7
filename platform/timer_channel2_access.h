// The two sequences of port accesses that drive timer channel 2 of the
// 8254: programming the full count and latching the count to read it. The
// gate bit in port 0x61 is left to the caller.
#pragma once

#include <cstdint>

#include "platform/bus.h"

namespace platform {

// Channel 2 in mode 2 (rate generator, binary) with the count 0xFFFF,
// written LSB then MSB.
void programChannel2FullCount(Bus& bus);

// Latches channel 2's count and reads it, LSB then MSB.
std::uint16_t latchChannel2(Bus& bus);

}  // namespace platform
