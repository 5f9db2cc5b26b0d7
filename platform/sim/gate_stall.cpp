/*
 * Counts gate openings in noteGate until the chosen one sets a due time, which lostAt then spends
 * once.
 */
#include "platform/sim/gate_stall.h"

namespace platform::sim {

namespace {

constexpr unsigned REFERENCE_TIMED_OPENING = 2;
constexpr unsigned SIGNAL_TIMED_OPENING = 4;

}  // namespace

GateStall::GateStall(std::uint64_t stallPs, StallIn where)
    : stallPs_(stallPs), opening_(where == StallIn::Reference ? REFERENCE_TIMED_OPENING : SIGNAL_TIMED_OPENING)
{
}

void GateStall::noteGate(bool on, std::uint64_t ps)
{
    // The count comes after the off-to-on test, so repeated on writes within one opening leave it
    // alone.
    if (on && !gateOn_ && ++openings_ == opening_ && stallPs_ != 0) dueFromPs_ = ps + INTO_THE_GATE_PS;
    gateOn_ = on;
}

std::uint64_t GateStall::lostAt(std::uint64_t ps)
{
    if (ps < dueFromPs_ || !gateOn_) return 0;
    dueFromPs_ = ~std::uint64_t{0};
    return stallPs_;
}

}  // namespace platform::sim
