#include "platform/ports/timer_check.h"

#include <cstdint>

#include "platform/pc_hardware.h"

namespace platform::ports {

namespace {

std::uint16_t latchChannel2(Bus& bus)
{
    bus.writePort(pc::PORT_TIMER_CONTROL, pc::TIMER_CHANNEL2_LATCH);
    const std::uint16_t low = bus.readPort(pc::PORT_TIMER_CHANNEL2);
    const std::uint16_t high = bus.readPort(pc::PORT_TIMER_CHANNEL2);
    return static_cast<std::uint16_t>(high << 8 | low);
}

}  // namespace

bool timerChannel2Counts(Bus& bus)
{
    const std::uint8_t off = bus.readPort(pc::PORT_SYSTEM_CONTROL) & pc::SYSTEM_GATE_AND_SPEAKER_OFF;
    bus.writePort(pc::PORT_SYSTEM_CONTROL, off);
    bus.writePort(pc::PORT_TIMER_CONTROL, pc::TIMER_CHANNEL2_MODE2_LSB_MSB);
    bus.writePort(pc::PORT_TIMER_CHANNEL2, pc::TIMER_FULL_COUNT_BYTE);
    bus.writePort(pc::PORT_TIMER_CHANNEL2, pc::TIMER_FULL_COUNT_BYTE);
    bus.writePort(pc::PORT_SYSTEM_CONTROL, off | pc::SYSTEM_TIMER2_GATE);
    const std::uint16_t first = latchChannel2(bus);
    bool counts = false;
    for (int poll = 0; poll < TIMER_CHECK_POLLS && !counts; ++poll) counts = latchChannel2(bus) != first;
    bus.writePort(pc::PORT_SYSTEM_CONTROL, off);
    return counts;
}

}  // namespace platform::ports
