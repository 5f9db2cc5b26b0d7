// The divider board as the measurement's tests meet it: LPT1's status
// register at its usual base, and the reference input's expected rate for
// the simulated PC's default 10 MHz reference.
#pragma once

#include <cstdint>

#include "platform/pc_hardware.h"

namespace measuretest {

inline constexpr std::uint16_t STATUS_PORT = 0x378 + platform::pc::LPT_STATUS_OFFSET;
inline constexpr double EXPECTED_REFERENCE_HZ = 10000000.0 / platform::pc::REFERENCE_DIVIDER;

}  // namespace measuretest
