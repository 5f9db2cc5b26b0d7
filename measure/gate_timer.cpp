/*
 * Extends channel 2's 16-bit down-counter by comparing successive latches. The caller sets
 * gateLimit, arms, opens the gate, then polls more often than once per full count, since one poll
 * counts one wrap at most. Both tick counts are as of the last poll.
 */
#include "measure/gate_timer.h"

#include "platform/pc_hardware.h"
#include "platform/timer_channel2_access.h"

namespace measure {

namespace pc = platform::pc;

namespace {
constexpr std::uint16_t FULL_COUNT = 0xFFFF;
}

std::uint16_t gateLimitFor(float gateSeconds)
{
    const float cycles = static_cast<float>(static_cast<long double>(gateSeconds) / SECONDS_PER_TIMER_CYCLE);
    // Truncation rounds the gate up to whole wraps: 1 s is 18.2 cycles, giving 65516, which
    // wrapCounter reaches after 19 wraps.
    return static_cast<std::uint16_t>(static_cast<long double>(FULL_COUNT) - cycles);
}

void gateTimerOn(platform::Bus& bus)
{
    bus.writePort(pc::PORT_SYSTEM_CONTROL, bus.readPort(pc::PORT_SYSTEM_CONTROL) | pc::SYSTEM_TIMER2_GATE);
}

void gateTimerOff(platform::Bus& bus)
{
    bus.writePort(pc::PORT_SYSTEM_CONTROL, bus.readPort(pc::PORT_SYSTEM_CONTROL) & pc::SYSTEM_GATE_AND_SPEAKER_OFF);
}

void armGateTimer(platform::Bus& bus, GateTimer& timer)
{
    gateTimerOff(bus);
    platform::programChannel2FullCount(bus);
    timer.wrapCounter = FULL_COUNT;
    timer.lastReading = FULL_COUNT;
}

void pollGateTimer(platform::Bus& bus, GateTimer& timer)
{
    const std::uint16_t value = platform::latchChannel2(bus);
    // A down-counter reads higher than before only after it has wrapped.
    if (value > timer.lastReading) {
        --timer.wrapCounter;
        // Arming does not restore the limit, so a new gate needs it set again.
        if (timer.wrapCounter <= timer.gateLimit) timer.gateLimit = 0;
    }
    timer.lastReading = value;
}

std::uint32_t elapsedTicks(const GateTimer& timer)
{
    return static_cast<std::uint32_t>(FULL_COUNT - timer.lastReading) +
           static_cast<std::uint32_t>(FULL_COUNT - timer.wrapCounter) * 65536u;
}

std::uint32_t exactTicks(const GateTimer& timer)
{
    // Two wraps and a last reading of 65520 give 15 + 131070 = 131085, where elapsedTicks gives
    // 131087.
    return static_cast<std::uint32_t>(FULL_COUNT - timer.lastReading) +
           static_cast<std::uint32_t>(FULL_COUNT - timer.wrapCounter) * FULL_COUNT;
}

}  // namespace measure
