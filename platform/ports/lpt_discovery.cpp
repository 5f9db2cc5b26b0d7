#include "platform/ports/lpt_discovery.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <system_error>

#include "platform/board_setting.h"
#include "platform/ports/physical_memory.h"

namespace platform::ports {

namespace {

constexpr std::string_view BLANKS = " \t";
constexpr std::string_view SEPARATORS = " \t\r\n";
constexpr std::size_t PARPORT_TEXT_LIMIT = 128;  // the file holds two numbers

bool usable(std::optional<std::uint16_t> base) { return base && isUsableLptBase(*base); }

std::optional<std::string> readFirstLine(const std::string& path)
{
    std::ifstream file(path);
    if (!file) return std::nullopt;
    std::string line;
    std::getline(file, line);
    if (file.bad()) return std::nullopt;
    if (line.size() > PARPORT_TEXT_LIMIT) line.resize(PARPORT_TEXT_LIMIT);
    return line;
}

}  // namespace

std::optional<std::uint16_t> parseParportBase(std::string_view text)
{
    const std::size_t start = text.find_first_not_of(BLANKS);
    if (start == std::string_view::npos) return std::nullopt;
    text.remove_prefix(start);
    unsigned long value = 0;
    const char* end = text.data() + text.size();
    auto [stop, status] = std::from_chars(text.data(), end, value);
    if (status != std::errc{} || stop == text.data()) return std::nullopt;
    if (stop != end && SEPARATORS.find(*stop) == std::string_view::npos) return std::nullopt;
    if (!isUsableLptBase(value)) return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

std::optional<std::uint16_t> chooseLptBase(std::optional<std::uint16_t> override,
                                           std::optional<std::uint16_t> biosWord,
                                           std::optional<std::string_view> parportText, std::string& error)
{
    if (override) {
        if (usable(override)) return override;
        char message[96];
        std::snprintf(message, sizeof message, "0x%X is not a usable LPT base (use 1 to 0x%X)",
                      static_cast<unsigned>(*override), static_cast<unsigned>(LPT_HIGHEST_BASE));
        error = message;
        return std::nullopt;
    }
    if (usable(biosWord)) return biosWord;
    if (parportText) {
        if (auto base = parseParportBase(*parportText)) return base;
    }
    error = NO_PARALLEL_PORT;
    return std::nullopt;
}

std::optional<std::uint16_t> discoverLptBase(std::optional<std::uint16_t> override, const std::string& devMemPath,
                                             const std::string& parportPath, std::string& error)
{
    if (override) return chooseLptBase(override, std::nullopt, std::nullopt, error);
    // A kernel may show RAM in the first megabyte as zeros, and a machine
    // booted without a legacy BIOS leaves the word 0: then ask the driver.
    const auto biosWord = readPhysicalWord(devMemPath, LPT1_BASE_ADDRESS);
    if (usable(biosWord)) return biosWord;
    const auto parportText = readFirstLine(parportPath);
    return chooseLptBase(std::nullopt, biosWord, parportText, error);
}

}  // namespace platform::ports
