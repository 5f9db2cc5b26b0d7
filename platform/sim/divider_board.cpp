#include "platform/sim/divider_board.h"

#include <algorithm>

#include "platform/sim/exact_rate.h"

namespace platform::sim {

namespace pc = platform::pc;

namespace {

// A divider output is high while its count of input edges, divided by the
// input edges per output half-period, is even.
bool dividerHigh(std::uint64_t inputEdges, unsigned shift) { return ((inputEdges >> shift) & 1) == 0; }

}  // namespace

DividerBoard::DividerBoard(const Oscillator& signal, const Oscillator& reference, std::uint64_t signalStopPs)
    : signal_(signal), reference_(reference), signalStopPs_(signalStopPs)
{
}

std::uint8_t DividerBoard::refresh(std::uint64_t ps)
{
    if (ps >= signalNextPs_) refreshSignal(ps);
    if (ps >= referenceNextPs_) refreshReference(ps);
    nextChangePs_ = std::min(signalNextPs_, referenceNextPs_);
    status_ = static_cast<std::uint8_t>(STATUS_UNUSED_BITS_HIGH | signalBits_ | referenceBits_);
    return status_;
}

void DividerBoard::refreshSignal(std::uint64_t ps)
{
    if (!signal_.running() || ps >= signalStopPs_) {
        signalBits_ = 0;
        signalNextPs_ = NEVER_PS;
        return;
    }
    const std::uint64_t edges = signal_.edgesBy(ps);
    signalBits_ = static_cast<std::uint8_t>((dividerHigh(edges, 0) ? pc::STATUS_SIGNAL_UNDIVIDED : 0) |
                                            (dividerHigh(edges, DIV64_SHIFT) ? pc::STATUS_SIGNAL_DIV64 : 0) |
                                            (dividerHigh(edges, DIV4096_SHIFT) ? pc::STATUS_SIGNAL_DIV4096 : 0));
    // The undivided output changes at every input edge.
    signalNextPs_ = std::min(signal_.edgeTime(edges + 1), signalStopPs_);
}

void DividerBoard::refreshReference(std::uint64_t ps)
{
    if (!reference_.running()) {
        referenceBits_ = 0;
        referenceNextPs_ = NEVER_PS;
        return;
    }
    const std::uint64_t halfPeriods = reference_.edgesBy(ps) >> DIV1024_SHIFT;
    referenceBits_ = (halfPeriods & 1) == 0 ? pc::STATUS_REFERENCE_DIV1024 : 0;
    referenceNextPs_ = reference_.edgeTime((halfPeriods + 1) << DIV1024_SHIFT);
}

}  // namespace platform::sim
