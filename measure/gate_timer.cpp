#include "measure/gate_timer.h"

#include "state/counter_state.h"
#include "platform/bus.h"
#include "platform/pc_hardware.h"

namespace measure {

namespace pc = platform::pc;

std::uint16_t wrapCounter = 0;
std::uint16_t lastReading = 0;
std::uint16_t gateLimit = 0;

namespace {
constexpr std::uint16_t FULL_COUNT = 0xFFFF;
}

void computeGateLimit()
{
    const float cycles = static_cast<float>(static_cast<long double>(counter::state.gateSeconds) / SECONDS_PER_TIMER_CYCLE);
    gateLimit = static_cast<std::uint16_t>(static_cast<long double>(FULL_COUNT) - cycles);
}

void gateTimerOn()
{
    platform::Bus& bus = platform::bus();
    bus.writePort(pc::PORT_SYSTEM_CONTROL, bus.readPort(pc::PORT_SYSTEM_CONTROL) | pc::SYSTEM_TIMER2_GATE);
}

void gateTimerOff()
{
    platform::Bus& bus = platform::bus();
    bus.writePort(pc::PORT_SYSTEM_CONTROL, bus.readPort(pc::PORT_SYSTEM_CONTROL) & pc::SYSTEM_GATE_AND_SPEAKER_OFF);
}

void armGateTimer()
{
    gateTimerOff();
    platform::Bus& bus = platform::bus();
    bus.writePort(pc::PORT_TIMER_CONTROL, pc::TIMER_CHANNEL2_MODE2_LSB_MSB);
    bus.writePort(pc::PORT_TIMER_CHANNEL2, pc::TIMER_FULL_COUNT_BYTE);
    bus.writePort(pc::PORT_TIMER_CHANNEL2, pc::TIMER_FULL_COUNT_BYTE);
    wrapCounter = FULL_COUNT;
    lastReading = FULL_COUNT;
}

void pollGateTimer()
{
    platform::Bus& bus = platform::bus();
    bus.writePort(pc::PORT_TIMER_CONTROL, pc::TIMER_CHANNEL2_LATCH);
    const std::uint16_t low = bus.readPort(pc::PORT_TIMER_CHANNEL2);
    const std::uint16_t high = bus.readPort(pc::PORT_TIMER_CHANNEL2);
    const auto value = static_cast<std::uint16_t>(high * 256 + low);
    // A down-counter reads higher than before only after it has wrapped.
    if (value > lastReading) {
        lastReading = value;
        --wrapCounter;
        if (wrapCounter <= gateLimit) gateLimit = 0;
    } else {
        lastReading = value;
    }
}

std::uint32_t elapsedTicks()
{
    return static_cast<std::uint32_t>(FULL_COUNT - lastReading) +
           static_cast<std::uint32_t>(FULL_COUNT - wrapCounter) * 65536u;
}

std::uint32_t exactTicks()
{
    return static_cast<std::uint32_t>(FULL_COUNT - lastReading) +
           static_cast<std::uint32_t>(FULL_COUNT - wrapCounter) * FULL_COUNT;
}

}  // namespace measure
