/*
 * Holds the pointer to the bus in use, which it does not own, and gives the default clock and
 * wait.
 */
#include "platform/bus.h"

#include <cassert>
#include <ctime>

namespace platform {

namespace {
Bus* currentBus = nullptr;
}

Bus& bus()
{
    assert(currentBus != nullptr);
    return *currentBus;
}

void setBus(Bus* bus) { currentBus = bus; }

std::uint64_t Bus::clockNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1'000'000'000u + static_cast<std::uint64_t>(now.tv_nsec);
}

void Bus::pauseNs(std::uint64_t ns)
{
    // Both clock reads are virtual, so a bus with its own clockNs() is waited for on that clock.
    const std::uint64_t until = clockNs() + ns;
    while (clockNs() < until) {
    }
}

}  // namespace platform
