// LPTFREQ_BOARD: which machine the counter runs on. "sim" (or nothing) is the
// simulated PC; "ports" is the real hardware through direct port access, with
// LPT1's base found on the machine; "ports:ADDRESS" gives that base.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/pc_hardware.h"

namespace platform {

struct BoardSetting {
    enum class Kind { Simulated, Ports };
    Kind kind = Kind::Simulated;
    std::optional<std::uint16_t> base;  // LPT1 base given with ports:ADDRESS
};

// A base the parallel port's registers fit at: not 0 (which means "no
// port") and with room for its control register. Whether a parallel port is
// really there is for the port backend to find out.
constexpr bool isUsableLptBase(unsigned long value) { return value >= 1 && value <= pc::LPT_HIGHEST_BASE; }

// Reads the setting's text (null or empty means the default, sim) into `out`.
// Returns a message naming the setting and the bad value, or nothing; `out`
// is changed only when the text is good.
std::optional<std::string> parseBoardSetting(const char* text, BoardSetting& out);

}  // namespace platform
