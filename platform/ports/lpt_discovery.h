// Where LPT1 is: the address the user gave, else the word the BIOS left at
// 0040:0008, else the base the kernel's parport driver found for parport0.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::ports {

inline constexpr const char* PARPORT0_BASE_PATH = "/proc/sys/dev/parport/parport0/base-addr";
inline constexpr const char* NO_PARALLEL_PORT = "no parallel port found (set LPTFREQ_BOARD=ports:ADDRESS)";

// The base in a parport base-addr file: its first number, in decimal as the
// kernel writes it ("888\t1912\n"). Nothing for other text or an unusable base.
std::optional<std::uint16_t> parseParportBase(std::string_view text);

// Picks the base from what each source gave (a BIOS word of 0 means no LPT1);
// sets `error` when none gives one.
std::optional<std::uint16_t> chooseLptBase(std::optional<std::uint16_t> override,
                                           std::optional<std::uint16_t> biosWord,
                                           std::optional<std::string_view> parportText, std::string& error);

// Reads the sources from a physical-memory file and a base-addr file and picks
// the base. The override, when given, wins without either file being read.
std::optional<std::uint16_t> discoverLptBase(std::optional<std::uint16_t> override, const std::string& devMemPath,
                                             const std::string& parportPath, std::string& error);

}  // namespace platform::ports
