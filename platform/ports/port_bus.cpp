#include "platform/ports/port_bus.h"

#include <cstdio>
#include <cstdlib>

#include "platform/signals/exit_safety.h"
#include "platform/io/message.h"
#include "platform/pc_hardware.h"
#include "platform/ports/lpt_discovery.h"
#include "platform/ports/physical_memory.h"
#include "platform/ports/port_access.h"
#include "platform/ports/port_lock.h"
#include "platform/ports/privileges.h"
#include "platform/ports/timer_check.h"

#if LPTFREQ_HAS_PORT_IO

#include <sys/io.h>

#include "platform/ports/measuring_signals.h"
#include "platform/ports/realtime_section.h"
#include "platform/ports/sealed_writer.h"

namespace platform::ports {

namespace {

// Writes to port 0x61 are made one at a time and end with the seal of the
// way out.
SealedWriter systemControl;

void writeSystemControl(std::uint8_t value)
{
    systemControl.write([value] { outb(value, pc::PORT_SYSTEM_CONTROL); });
}

// Before a stop: gate and speaker off, unless the way out sealed them off already.
void quietSystemControl()
{
    systemControl.write(
        [] { outb(inb(pc::PORT_SYSTEM_CONTROL) & pc::SYSTEM_GATE_AND_SPEAKER_OFF, pc::PORT_SYSTEM_CONTROL); });
}

// The hardware safety action: gate and speaker off for good.
void sealSystemControl()
{
    systemControl.seal(
        [] { outb(inb(pc::PORT_SYSTEM_CONTROL) & pc::SYSTEM_GATE_AND_SPEAKER_OFF, pc::PORT_SYSTEM_CONTROL); });
}

}  // namespace

struct PortBus::State {
    PortLock lock;  // held for as long as the bus exists
    std::uint16_t lptBase = 0;
    std::optional<BiosDataArea> bios;  // as read while still root
    RealtimeSection section{RealtimeSection::MemoryLock::Lock};
    MeasuringSignals signals;  // taken by the measuring thread inside the section
    bool lastProtected = true;  // SCHED_FIFO and locked memory in the last section
};

PortBus::PortBus(std::unique_ptr<State> state) : state_(std::move(state))
{
    systemControl.unseal();
    setHardwareSafetyAction(sealSystemControl);
    setHardwarePauseAction(quietSystemControl);
}

PortBus::~PortBus()
{
    state_->section.leave();
    setHardwareSafetyAction(nullptr);
    setHardwarePauseAction(nullptr);
    writeSystemControl(inb(pc::PORT_SYSTEM_CONTROL) & pc::SYSTEM_GATE_AND_SPEAKER_OFF);
    releasePortAccess(lptPorts(state_->lptBase));
    releasePortAccess(TIMER_PORTS);
}

std::uint8_t PortBus::readPort(std::uint16_t port) { return inb(port); }

void PortBus::writePort(std::uint16_t port, std::uint8_t value)
{
    if (port == pc::PORT_SYSTEM_CONTROL) {
        writeSystemControl(value);
    } else {
        outb(value, port);
    }
}

std::uint16_t PortBus::readBiosWord(std::uint16_t segment, std::uint16_t offset)
{
    return busBiosWord(pc::physicalAddress(segment, offset), state_->lptBase, state_->bios);
}

void PortBus::disableInterrupts()
{
    state_->signals.take();
    const RealtimeSection::Entered entered = state_->section.enter();
    state_->lastProtected = entered.realtime && entered.memoryLocked;
}

void PortBus::enableInterrupts()
{
    state_->section.leave();
    state_->signals.giveBack();
}

bool PortBus::lastSectionProtected() const { return state_->lastProtected; }

std::unique_ptr<PortBus> openPortBus(std::optional<std::uint16_t> base, std::string& error)
{
    // The permission for the timer ports first (asking touches no port):
    // without it nothing else matters, and the user learns about the
    // missing permission rather than a missing port or another counter.
    if (auto denied = requestPortAccess(TIMER_PORTS)) {
        error = *denied;
        return nullptr;
    }
    // Then, before any port is touched: another counter may be using the timer.
    auto state = std::make_unique<PortBus::State>();
    if (auto busy = state->lock.acquire(PORT_LOCK_PATH)) {
        error = *busy;
        releasePortAccess(TIMER_PORTS);
        return nullptr;
    }
    std::string notice;
    const auto lptBase = discoverLptBase(base, machinePortSources(), error, notice);
    if (!notice.empty()) say(Priority::Warning, notice);
    std::optional<std::string> denied;
    if (lptBase) denied = requestPortAccess(lptPorts(*lptBase));
    if (!lptBase || denied) {
        if (denied) error = *denied;
        releasePortAccess(TIMER_PORTS);
        return nullptr;
    }
    state->lptBase = *lptBase;
    state->bios = readBiosDataArea(DEV_MEM_PATH);
    std::unique_ptr<PortBus> bus(new PortBus(std::move(state)));
    // Once the bus exists its destructor gives the ports back on failure.
    if (!timerChannel2Counts(*bus)) {
        error = TIMER_DOES_NOT_COUNT;
        return nullptr;
    }
    if (!dropPrivileges(KeptCapabilities::Measurement, error)) return nullptr;
    return bus;
}

}  // namespace platform::ports

#else

namespace platform::ports {

// Without port I/O no PortBus is ever made; these only complete the class.
struct PortBus::State {};

PortBus::PortBus(std::unique_ptr<State> state) : state_(std::move(state)) {}
PortBus::~PortBus() = default;
std::uint8_t PortBus::readPort(std::uint16_t) { std::abort(); }
void PortBus::writePort(std::uint16_t, std::uint8_t) { std::abort(); }
std::uint16_t PortBus::readBiosWord(std::uint16_t, std::uint16_t) { std::abort(); }
void PortBus::disableInterrupts() { std::abort(); }
void PortBus::enableInterrupts() { std::abort(); }
bool PortBus::lastSectionProtected() const { std::abort(); }

std::unique_ptr<PortBus> openPortBus(std::optional<std::uint16_t>, std::string& error)
{
    error = NO_PORT_IO_ON_THIS_PLATFORM;
    return nullptr;
}

}  // namespace platform::ports

#endif
