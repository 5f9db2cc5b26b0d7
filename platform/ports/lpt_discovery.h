// Where LPT1 is: the address the user gave, else the word the BIOS left at
// 0040:0008, else the base the kernel's parport driver found for parport0;
// whichever it is, only where a parallel port can be.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ports {

inline constexpr const char* NO_PARALLEL_PORT = "no parallel port found (set LPTFREQ_BOARD=ports:ADDRESS)";

// The files that tell where this machine's parallel ports are.
struct PortSources {
    std::string devMem;        // physical memory, for the BIOS data area
    std::string parport0Base;  // parport0's base-addr: the default when the BIOS names no LPT1
    std::string parportDir;    // parportN/base-addr for every port the parport driver found
    std::string pciDevices;    // DEVICE/class and DEVICE/resource for every PCI device
};

// The real machine's files.
PortSources machinePortSources();

// The base in a parport base-addr file: its first number, in decimal as the
// kernel writes it ("888\t1912\n"). Nothing for other text or an unusable base
// (no room for the registers, or below 0x100 among the PC's own devices).
std::optional<std::uint16_t> parseParportBase(std::string_view text);

// The start of every I/O range of a PCI device from its class and resource
// files, when its class is a parallel controller; nothing otherwise.
std::vector<std::uint16_t> parsePciParallelBases(std::string_view classText, std::string_view resourceText);

// Picks the found base: the BIOS's LPT1 word where it is a parallel port by
// the one rule every base passes (see refuseImplausibleBase), else parport0's
// base. A word that is not is ignored, with `notice` saying so; a word of 0
// means no LPT1. Sets `error` when no source gives a base.
std::optional<std::uint16_t> chooseLptBase(std::optional<std::uint16_t> biosWord,
                                           std::optional<std::string_view> parportText,
                                           const std::vector<std::uint16_t>& found, std::string& error,
                                           std::string& notice);

// Every parallel port the machine's drivers name, each once: the parport
// driver's ports and the I/O ranges of PCI parallel controllers. The BIOS
// data area is not among them: its words are what is checked.
std::vector<std::uint16_t> findParallelPorts(const PortSources& sources);

// The one rule for every base, given or found: nothing when `base` is a
// standard LPT base or one of `found`; otherwise the refusal, listing what
// was found.
std::optional<std::string> refuseImplausibleBase(std::uint16_t base, const std::vector<std::uint16_t>& found);

// What is said of a BIOS LPT1 word that the rule refuses.
std::string ignoredBiosWord(std::uint16_t word, const std::vector<std::uint16_t>& found);

// The base to use: `given` when it is a parallel port, else the one found;
// `notice` tells of a BIOS word ignored. Reads only files, so it runs before
// any port is touched.
std::optional<std::uint16_t> discoverLptBase(std::optional<std::uint16_t> given, const PortSources& sources,
                                             std::string& error, std::string& notice);

}  // namespace platform::ports
