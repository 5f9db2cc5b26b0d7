/*
 * Drives timer channel 2 by fixed sequences of port accesses: a control byte first, then two byte
 * accesses to one data port, whose order tells low from high.
 */
#include "platform/timer_channel2_access.h"

#include "platform/pc_hardware.h"

namespace platform {

void programChannel2FullCount(Bus& bus)
{
    bus.writePort(pc::PORT_TIMER_CONTROL, pc::TIMER_CHANNEL2_MODE2_LSB_MSB);
    bus.writePort(pc::PORT_TIMER_CHANNEL2, pc::TIMER_FULL_COUNT_BYTE);
    bus.writePort(pc::PORT_TIMER_CHANNEL2, pc::TIMER_FULL_COUNT_BYTE);
}

std::uint16_t latchChannel2(Bus& bus)
{
    bus.writePort(pc::PORT_TIMER_CONTROL, pc::TIMER_CHANNEL2_LATCH);
    const std::uint16_t low = bus.readPort(pc::PORT_TIMER_CHANNEL2);
    const std::uint16_t high = bus.readPort(pc::PORT_TIMER_CHANNEL2);
    // Low 0x34 and high 0x12 give 0x1234.
    return static_cast<std::uint16_t>(high << 8 | low);
}

}  // namespace platform
