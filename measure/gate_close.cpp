/*
 * Steps a gate from open to closed: polls and rises choose how many falls remain, and falls count
 * them down to the timer's stop.
 */
#include "measure/gate_close.h"

namespace measure {

std::uint8_t fallsToCloseAt(std::uint32_t signalPolls, bool signalPoll)
{
    if (signalPolls >= FEW_SIGNAL_POLLS) return 1;
    return signalPoll ? 2 : 0;
}

void GateClose::afterPoll(bool timeOver, std::uint32_t signalPolls, bool signalPoll)
{
    if (phase == ClosePhase::OPEN && timeOver) phase = ClosePhase::TIME_OVER;
    if (phase != ClosePhase::TIME_OVER) return;
    fallsLeft = fallsToCloseAt(signalPolls, signalPoll);
    if (fallsLeft != 0) phase = ClosePhase::LAST_FALLS;
}

void GateClose::signalRose()
{
    // Three rises may pass without a decision; the fourth makes the next fall the last.
    if (phase != ClosePhase::TIME_OVER || ++risesAfterGate <= MAX_UNPOLLED_RISES_AFTER_GATE) return;
    phase = ClosePhase::LAST_FALLS;
    fallsLeft = 1;
}

bool GateClose::signalFell()
{
    if (phase != ClosePhase::LAST_FALLS || --fallsLeft != 0) return false;
    phase = ClosePhase::CLOSED;
    return true;
}

}  // namespace measure
