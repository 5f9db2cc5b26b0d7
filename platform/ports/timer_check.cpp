/*
 * Arms the channel with its gate closed, then opens the gate and compares later latches with the
 * first one.
 */
#include "platform/ports/timer_check.h"

#include <cstdint>

#include "platform/pc_hardware.h"
#include "platform/timer_channel2_access.h"

namespace platform::ports {

bool timerChannel2Counts(Bus& bus)
{
    // Built from the value read, so the bits the mask lets through go back as found at the end.
    const std::uint8_t off = bus.readPort(pc::PORT_SYSTEM_CONTROL) & pc::SYSTEM_GATE_AND_SPEAKER_OFF;
    bus.writePort(pc::PORT_SYSTEM_CONTROL, off);
    programChannel2FullCount(bus);
    bus.writePort(pc::PORT_SYSTEM_CONTROL, off | pc::SYSTEM_TIMER2_GATE);
    const std::uint16_t first = latchChannel2(bus);
    bool counts = false;
    for (int poll = 0; poll < TIMER_CHECK_POLLS && !counts; ++poll) counts = latchChannel2(bus) != first;
    bus.writePort(pc::PORT_SYSTEM_CONTROL, off);
    return counts;
}

}  // namespace platform::ports
