// Port numbers, register bits and commands of the PC hardware the counter
// uses: timer channel 2 of the 8254, the system control port, LPT1, the BIOS
// data area and the keyboard's scan codes. Shared by the counter, the
// simulated PC and the terminal's key decoding.
#pragma once

#include <cstdint>

namespace platform::pc {

// 8254 interval timer.
inline constexpr std::uint16_t PORT_TIMER_CHANNEL2 = 0x42;  // channel 2 count / latched value
inline constexpr std::uint16_t PORT_TIMER_CONTROL = 0x43;   // control word
inline constexpr std::uint8_t TIMER_CHANNEL2_MODE2_LSB_MSB = 0xB4;  // channel 2, LSB then MSB, rate generator, binary
inline constexpr std::uint8_t TIMER_CHANNEL2_LATCH = 0x84;          // latch channel 2's count
inline constexpr std::uint8_t TIMER_FULL_COUNT_BYTE = 0xFF;         // each byte of the count 0xFFFF

// System control port B.
inline constexpr std::uint16_t PORT_SYSTEM_CONTROL = 0x61;
inline constexpr std::uint8_t SYSTEM_TIMER2_GATE = 0x01;     // timer channel 2 counts while set
inline constexpr std::uint8_t SYSTEM_SPEAKER_DATA = 0x02;    // timer channel 2's output drives the speaker
inline constexpr std::uint8_t SYSTEM_REFRESH_TOGGLE = 0x10;  // toggles with every memory refresh cycle
inline constexpr std::uint8_t SYSTEM_TIMER2_OUT = 0x20;      // timer channel 2's output
inline constexpr std::uint8_t SYSTEM_GATE_AND_SPEAKER_OFF = static_cast<std::uint8_t>(~(SYSTEM_TIMER2_GATE | SYSTEM_SPEAKER_DATA));

// Parallel port registers, from its base address.
inline constexpr std::uint16_t LPT_DATA_OFFSET = 0;
inline constexpr std::uint16_t LPT_STATUS_OFFSET = 1;
inline constexpr std::uint16_t LPT_CONTROL_OFFSET = 2;
inline constexpr std::uint8_t LPT_DATA_ALL_HIGH = 0xFF;

// Where a parallel port can sit: the three bases PCs have used for LPT1 to
// LPT3, and the highest base whose three registers (base .. base+2) are all
// still I/O ports.
inline constexpr std::uint16_t STANDARD_LPT_BASES[] = {0x3BC, 0x378, 0x278};
inline constexpr std::uint16_t LPT_HIGHEST_BASE = 0xFFFF - LPT_CONTROL_OFFSET;
// Below this the PC's own devices sit (interrupt and DMA controllers, the
// timer, the keyboard controller, CMOS); no parallel port is ever there.
inline constexpr std::uint16_t LPT_LOWEST_PLAUSIBLE_BASE = 0x100;

// Divider board inputs on the status register.
inline constexpr std::uint8_t STATUS_SIGNAL_UNDIVIDED = 0x08;
inline constexpr std::uint8_t STATUS_SIGNAL_DIV64 = 0x10;
inline constexpr std::uint8_t STATUS_SIGNAL_DIV4096 = 0x20;
inline constexpr std::uint8_t STATUS_REFERENCE_DIV1024 = 0x40;
inline constexpr double REFERENCE_DIVIDER = 1024.0;  // the board's divider before STATUS_REFERENCE_DIV1024

// Real-mode memory: a segment steps in 16-byte paragraphs.
inline constexpr std::uint32_t PARAGRAPH_BYTES = 16;

constexpr std::uint32_t physicalAddress(std::uint16_t segment, std::uint16_t offset)
{
    return std::uint32_t{segment} * PARAGRAPH_BYTES + offset;
}

// BIOS data area: the word holding LPT1's base address.
inline constexpr std::uint16_t BIOS_DATA_SEGMENT = 0x0040;
inline constexpr std::uint16_t BIOS_LPT1_BASE_OFFSET = 0x0008;
inline constexpr std::uint16_t BIOS_LPT_BASE_COUNT = 3;  // LPT1 to LPT3, one word each from offset 8

// Scan codes of the keyboard's extended keys: the BIOS delivers 0, then one of these.
inline constexpr std::uint8_t SCAN_F1 = 59;  // F1..F10 are 59..68
inline constexpr std::uint8_t SCAN_HOME = 71;
inline constexpr std::uint8_t SCAN_UP = 72;
inline constexpr std::uint8_t SCAN_PAGE_UP = 73;
inline constexpr std::uint8_t SCAN_LEFT = 75;
inline constexpr std::uint8_t SCAN_RIGHT = 77;
inline constexpr std::uint8_t SCAN_END = 79;
inline constexpr std::uint8_t SCAN_DOWN = 80;
inline constexpr std::uint8_t SCAN_PAGE_DOWN = 81;
inline constexpr std::uint8_t SCAN_INSERT = 82;
inline constexpr std::uint8_t SCAN_DELETE = 83;
inline constexpr std::uint8_t SCAN_F11 = 133;
inline constexpr std::uint8_t SCAN_F12 = 134;

}  // namespace platform::pc
