/*
 * Settles which I/O base the parallel port has. The ports named by the parport driver and the PCI
 * devices are gathered first, because that list decides whether a given address or the BIOS word
 * is accepted. A given base is then either returned or refused with an error, with no fallback to
 * another source. Without one, the BIOS word is tried first, then parport0's base, which has to
 * pass only the plausibility check.
 */
#include "platform/ports/lpt_discovery.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/settings/board_setting.h"
#include "platform/pc_hardware.h"
#include "platform/ports/physical_memory.h"

namespace platform::ports {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view BLANKS = " \t";
constexpr std::string_view SEPARATORS = " \t\r\n";
constexpr std::size_t TEXT_LIMIT = 4096;  // a resource file holds a few lines of three numbers
constexpr unsigned long PCI_CLASS_PARALLEL = 0x0701;  // class 7 (communication), subclass 1 (parallel)
constexpr unsigned PCI_CLASS_SHIFT = 8;                // the class file also holds the programming interface
constexpr unsigned long IORESOURCE_IO = 0x100;         // the kernel's flag for an I/O port range
constexpr int HEX = 16;

// A base the machine's files may name: room for the three registers, and
// not among the PC's own devices below 0x100 (the timer and port B are
// there), whatever a stale or foreign BIOS data area holds.
bool plausible(unsigned long base) { return isUsableLptBase(base) && base >= pc::LPT_LOWEST_PLAUSIBLE_BASE; }


// Returns at most TEXT_LIMIT bytes; a longer file is cut there. Reaching the end early sets eofbit
// and failbit but not badbit, so a short file is still returned, and an empty one gives an empty
// text rather than nothing.
std::optional<std::string> readText(const std::string& path)
{
    std::ifstream file(path);
    if (!file) return std::nullopt;
    std::string text(TEXT_LIMIT, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (file.bad()) return std::nullopt;
    text.resize(static_cast<std::size_t>(file.gcount()));
    return text;
}

// All of the text after an optional 0x must be hex digits: "0x070100" gives 0x70100, while an
// empty text, a trailing character or an overflow gives nothing. The prefix is removed by hand
// because from_chars does not skip one.
std::optional<unsigned long> parseHex(std::string_view text)
{
    if (text.starts_with("0x") || text.starts_with("0X")) text.remove_prefix(2);
    unsigned long value = 0;
    auto [stop, status] = std::from_chars(text.data(), text.data() + text.size(), value, HEX);
    if (status != std::errc{} || stop != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// The first occurrence keeps its place, so a port that both parport and PCI name stays among the
// parport ones.
void addOnce(std::vector<std::uint16_t>& ports, std::uint16_t base)
{
    if (plausible(base) && std::find(ports.begin(), ports.end(), base) == ports.end()) ports.push_back(base);
}

// Entries of a directory, sorted so that the list reads the same every run.
std::vector<fs::path> entries(const std::string& directory)
{
    std::vector<fs::path> found;
    std::error_code failure;
    // With the error_code overloads a missing or unreadable directory does not throw: the loop
    // ends and whatever was found so far is returned.
    for (fs::directory_iterator it(directory, failure), end; !failure && it != end; it.increment(failure))
        found.push_back(it->path());
    std::sort(found.begin(), found.end());
    return found;
}

std::string hexList(const std::vector<std::uint16_t>& ports)
{
    std::string list;
    for (std::uint16_t port : ports) {
        // The longest piece, ", 0xFFFF", takes 9 bytes with its terminator.
        char text[16];
        std::snprintf(text, sizeof text, "%s0x%X", list.empty() ? "" : ", ", static_cast<unsigned>(port));
        list += text;
    }
    return list.empty() ? "none" : list;
}

std::string whatWasFound(const std::vector<std::uint16_t>& found)
{
    const auto& standard = pc::STANDARD_LPT_BASES;
    const std::vector<std::uint16_t> standardList(std::begin(standard), std::end(standard));
    return "found on this machine: " + hexList(found) + "; the standard bases are " + hexList(standardList);
}

}  // namespace

PortSources machinePortSources()
{
    return {DEV_MEM_PATH, "/proc/sys/dev/parport/parport0/base-addr", "/proc/sys/dev/parport", "/sys/bus/pci/devices"};
}

std::optional<std::uint16_t> parseParportBase(std::string_view text)
{
    const std::size_t start = text.find_first_not_of(BLANKS);
    if (start == std::string_view::npos) return std::nullopt;
    text.remove_prefix(start);
    unsigned long value = 0;
    const char* end = text.data() + text.size();
    auto [stop, status] = std::from_chars(text.data(), end, value);
    if (status != std::errc{} || stop == text.data()) return std::nullopt;
    // The number must end at a separator or at the end of the text: "888\t1912\n" gives 888
    // (0x378), while "0x378" stops at the x and gives nothing instead of 0.
    if (stop != end && SEPARATORS.find(*stop) == std::string_view::npos) return std::nullopt;
    if (!plausible(value)) return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

std::vector<std::uint16_t> parsePciParallelBases(std::string_view classText, std::string_view resourceText)
{
    std::vector<std::uint16_t> bases;
    const auto deviceClass = parseHex(classText.substr(0, classText.find_first_of(SEPARATORS)));
    // The shift drops the programming interface byte: 0x070103 becomes 0x0701, so parallel
    // controllers of every interface pass.
    if (!deviceClass || (*deviceClass >> PCI_CLASS_SHIFT) != PCI_CLASS_PARALLEL) return bases;
    std::istringstream lines{std::string(resourceText)};
    std::string start, end, flags;
    // Each resource line holds a start, an end and flags. Memory ranges and unused lines of zeros
    // lack the I/O flag and are left out.
    while (lines >> start >> end >> flags) {
        const auto first = parseHex(start);
        const auto kind = parseHex(flags);
        // The limit is compared before the cast: 0x10378 cut to 16 bits would pass for 0x378.
        if (first && kind && (*kind & IORESOURCE_IO) != 0 && *first <= pc::LPT_HIGHEST_BASE)
            addOnce(bases, static_cast<std::uint16_t>(*first));
    }
    return bases;
}

// An accepted BIOS word wins without a look at the parport text. `notice` is set only for a
// refused non-zero word, and it can come with either a returned base or `error`, so a caller has
// to handle both strings.
std::optional<std::uint16_t> chooseLptBase(std::optional<std::uint16_t> biosWord,
                                           std::optional<std::string_view> parportText,
                                           const std::vector<std::uint16_t>& found, std::string& error,
                                           std::string& notice)
{
    if (biosWord && *biosWord != 0) {
        if (!refuseImplausibleBase(*biosWord, found)) return biosWord;
        notice = ignoredBiosWord(*biosWord, found);
    }
    if (parportText) {
        if (auto base = parseParportBase(*parportText)) return base;
    }
    error = NO_PARALLEL_PORT;
    return std::nullopt;
}

std::vector<std::uint16_t> findParallelPorts(const PortSources& sources)
{
    std::vector<std::uint16_t> ports;
    // Entries without a readable base-addr file, such as the driver's `default` directory, are
    // passed over.
    for (const fs::path& port : entries(sources.parportDir)) {
        if (const auto text = readText((port / "base-addr").string())) {
            if (const auto base = parseParportBase(*text)) addOnce(ports, *base);
        }
    }
    for (const fs::path& device : entries(sources.pciDevices)) {
        const auto classText = readText((device / "class").string());
        const auto resourceText = readText((device / "resource").string());
        if (!classText || !resourceText) continue;
        for (std::uint16_t base : parsePciParallelBases(*classText, *resourceText)) addOnce(ports, base);
    }
    return ports;
}

// An empty result means the base is accepted: 0x378 passes as a standard base on any machine,
// whereas 0xD010 passes only when `found` holds it.
std::optional<std::string> refuseImplausibleBase(std::uint16_t base, const std::vector<std::uint16_t>& found)
{
    const auto& standard = pc::STANDARD_LPT_BASES;
    if (std::find(std::begin(standard), std::end(standard), base) != std::end(standard)) return std::nullopt;
    if (std::find(found.begin(), found.end(), base) != found.end()) return std::nullopt;
    // snprintf cuts the text at the buffer's size, so a long list of found ports shortens the
    // message instead of overrunning it.
    char message[256];
    std::snprintf(message, sizeof message, "0x%X is not a parallel port (%s)", static_cast<unsigned>(base),
                  whatWasFound(found).c_str());
    return std::string(message);
}

std::string ignoredBiosWord(std::uint16_t word, const std::vector<std::uint16_t>& found)
{
    char message[320];
    std::snprintf(message, sizeof message,
                  "the BIOS data area names 0x%X as LPT1, which is not a parallel port (%s): ignored; give the "
                  "port's address as LPTFREQ_BOARD=ports:ADDRESS",
                  static_cast<unsigned>(word), whatWasFound(found).c_str());
    return std::string(message);
}

std::optional<std::uint16_t> discoverLptBase(std::optional<std::uint16_t> given, const PortSources& sources,
                                             std::string& error, std::string& notice)
{
    const std::vector<std::uint16_t> found = findParallelPorts(sources);
    if (given) {
        if (auto refusal = refuseImplausibleBase(*given, found)) {
            error = *refusal;
            return std::nullopt;
        }
        return given;
    }
    // A kernel may show RAM in the first megabyte as zeros, and a machine
    // booted without a legacy BIOS leaves the word 0: then ask the driver.
    return chooseLptBase(readPhysicalWord(sources.devMem, LPT1_BASE_ADDRESS), readText(sources.parport0Base), found,
                         error, notice);
}

}  // namespace platform::ports
