/*
 * Reads bytes from a memory file by physical address, and looks up words in a block copied
 * earlier. Both file readers go through readPhysical, which opens and closes the file on each
 * call. The two lookups open nothing, so they need no file permission once the copy is made.
 */
#include "platform/ports/physical_memory.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace platform::ports {

namespace {

constexpr unsigned BITS_PER_BYTE = 8;

std::uint16_t littleEndianWord(std::uint8_t low, std::uint8_t high)
{
    // Low byte first: 0x78 and 0x03 give 0x0378.
    return static_cast<std::uint16_t>(low | (high << BITS_PER_BYTE));
}

// Fills `size` bytes from `address`; false on any failure or a short file.
bool readPhysical(const std::string& path, std::uint32_t address, std::uint8_t* bytes, std::size_t size)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = pread(fd, bytes + done, size - done, static_cast<off_t>(address + done));
        if (got < 0 && errno == EINTR) continue;
        // Zero is end of file; the count then stays short and the result is false.
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    close(fd);
    return done == size;
}

}  // namespace

std::optional<std::uint16_t> readPhysicalWord(const std::string& path, std::uint32_t address)
{
    std::array<std::uint8_t, 2> bytes{};
    if (!readPhysical(path, address, bytes.data(), bytes.size())) return std::nullopt;
    return littleEndianWord(bytes[0], bytes[1]);
}

std::optional<BiosDataArea> readBiosDataArea(const std::string& path)
{
    BiosDataArea area{};
    if (!readPhysical(path, BIOS_DATA_AREA_ADDRESS, area.data(), area.size())) return std::nullopt;
    return area;
}

std::uint16_t biosWord(const BiosDataArea& area, std::uint32_t address)
{
    // The lower bound comes first because the unsigned subtraction would wrap. The + 1 accounts
    // for the high byte: offset 254 passes (255 < 256), offset 255 gives 0.
    if (address < BIOS_DATA_AREA_ADDRESS || address - BIOS_DATA_AREA_ADDRESS + 1 >= area.size()) return 0;
    const std::size_t at = address - BIOS_DATA_AREA_ADDRESS;
    return littleEndianWord(area[at], area[at + 1]);
}

std::uint16_t busBiosWord(std::uint32_t address, std::uint16_t lptBase, const std::optional<BiosDataArea>& area)
{
    if (address == LPT1_BASE_ADDRESS) return lptBase;
    return area ? biosWord(*area, address) : 0;
}

}  // namespace platform::ports
