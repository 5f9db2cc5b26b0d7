#include "platform/bus.h"

#include <cassert>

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

}  // namespace platform
