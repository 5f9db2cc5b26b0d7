#include "platform/ports/port_bus.h"

#include <cstdlib>

#include "platform/ports/lpt_discovery.h"
#include "platform/ports/physical_memory.h"
#include "platform/ports/port_access.h"
#include "platform/ports/privileges.h"

#if LPTFREQ_HAS_PORT_IO

#include <sys/io.h>

#include "platform/ports/realtime_section.h"

namespace platform {

struct PortBus::State {
    std::uint16_t lptBase;
    std::optional<ports::BiosDataArea> bios;  // as read while still root
    ports::RealtimeSection section{ports::RealtimeSection::MemoryLock::Lock};
};

PortBus::PortBus(std::unique_ptr<State> state) : state_(std::move(state)) {}

PortBus::~PortBus()
{
    state_->section.leave();
    ports::releasePortAccess(ports::lptPorts(state_->lptBase));
    ports::releasePortAccess(ports::TIMER_PORTS);
}

std::uint8_t PortBus::readPort(std::uint16_t port) { return inb(port); }

void PortBus::writePort(std::uint16_t port, std::uint8_t value) { outb(value, port); }

std::uint16_t PortBus::readBiosWord(std::uint16_t segment, std::uint16_t offset)
{
    return ports::busBiosWord(ports::physicalAddress(segment, offset), state_->lptBase, state_->bios);
}

void PortBus::disableInterrupts() { state_->section.enter(); }

void PortBus::enableInterrupts() { state_->section.leave(); }

std::unique_ptr<PortBus> openPortBus(std::optional<std::uint16_t> base, std::string& error)
{
    // The timer ports first: without them the base does not matter, and the
    // user learns about the missing permission rather than a missing port.
    if (auto denied = ports::requestPortAccess(ports::TIMER_PORTS)) {
        error = *denied;
        return nullptr;
    }
    const auto lptBase = ports::discoverLptBase(base, ports::machinePortSources(), error);
    std::optional<std::string> denied;
    if (lptBase) denied = ports::requestPortAccess(ports::lptPorts(*lptBase));
    if (!lptBase || denied) {
        if (denied) error = *denied;
        ports::releasePortAccess(ports::TIMER_PORTS);
        return nullptr;
    }
    auto state = std::make_unique<PortBus::State>();
    state->lptBase = *lptBase;
    state->bios = ports::readBiosDataArea(ports::DEV_MEM_PATH);
    std::unique_ptr<PortBus> bus(new PortBus(std::move(state)));
    // Once the bus exists its destructor gives the ports back on failure.
    if (!ports::dropSudoPrivileges(error)) return nullptr;
    return bus;
}

}  // namespace platform

#else

namespace platform {

// Without port I/O no PortBus is ever made; these only complete the class.
struct PortBus::State {};

PortBus::PortBus(std::unique_ptr<State> state) : state_(std::move(state)) {}
PortBus::~PortBus() = default;
std::uint8_t PortBus::readPort(std::uint16_t) { std::abort(); }
void PortBus::writePort(std::uint16_t, std::uint8_t) { std::abort(); }
std::uint16_t PortBus::readBiosWord(std::uint16_t, std::uint16_t) { std::abort(); }
void PortBus::disableInterrupts() { std::abort(); }
void PortBus::enableInterrupts() { std::abort(); }

std::unique_ptr<PortBus> openPortBus(std::optional<std::uint16_t>, std::string& error)
{
    error = ports::NO_PORT_IO_ON_THIS_PLATFORM;
    return nullptr;
}

}  // namespace platform

#endif
