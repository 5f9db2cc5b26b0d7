// The PC's low physical memory through /dev/mem: the BIOS data area, where the
// firmware left the parallel ports' base addresses.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/pc_hardware.h"

namespace platform::ports {

inline constexpr const char* DEV_MEM_PATH = "/dev/mem";
inline constexpr std::uint32_t BIOS_DATA_AREA_ADDRESS = pc::physicalAddress(pc::BIOS_DATA_SEGMENT, 0);
inline constexpr std::size_t BIOS_DATA_AREA_SIZE = 256;
inline constexpr std::uint32_t LPT1_BASE_ADDRESS = pc::physicalAddress(pc::BIOS_DATA_SEGMENT, pc::BIOS_LPT1_BASE_OFFSET);

using BiosDataArea = std::array<std::uint8_t, BIOS_DATA_AREA_SIZE>;

// The little-endian word at a physical address of the memory file at `path`;
// nothing when the file cannot be opened or read there.
std::optional<std::uint16_t> readPhysicalWord(const std::string& path, std::uint32_t address);

// A copy of the whole BIOS data area, or nothing.
std::optional<BiosDataArea> readBiosDataArea(const std::string& path);

// The word at a physical address inside the copy; 0 where the word is not
// wholly inside the BIOS data area.
std::uint16_t biosWord(const BiosDataArea& area, std::uint32_t address);

// What the port bus answers for a BIOS word: LPT1's base is the one in use
// (found or given), so the program sees the same base; other words come from
// the copy, or are 0 without one.
std::uint16_t busBiosWord(std::uint32_t address, std::uint16_t lptBase, const std::optional<BiosDataArea>& area);

}  // namespace platform::ports
