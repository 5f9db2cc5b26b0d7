#include "platform/sim/divider_board.h"

#include <algorithm>
#include <utility>

#include "platform/sim/exact_rate.h"

namespace platform::sim {

namespace pc = platform::pc;

namespace {

// A signal whose nominal edges are less than this many reads apart is dense.
constexpr std::uint64_t DENSE_GAP_READS = 3;

// The steps by time ps, once the clock has reached the next step's time.
// Reads come many to a step, so mostly the clock has passed that one step
// and not the one after: then only the time of the one after is needed.
void countSteps(StepCount& count, const Oscillator& input, unsigned shift, std::uint64_t ps)
{
    if (count.counted) {
        const std::uint64_t afterPs = input.edgeTime((count.steps + 2) << shift);
        if (ps < afterPs) {
            ++count.steps;
            count.nextPs = afterPs;
            return;
        }
    }
    count.steps = input.edgesBy(ps) >> shift;
    count.nextPs = input.edgeTime((count.steps + 1) << shift);
    count.counted = true;
}

}  // namespace

DividerBoard::DividerBoard(const Oscillator& signal, const Oscillator& reference, std::uint64_t signalStopPs,
                           std::uint64_t readIntervalPs, std::vector<SignalChange> changes)
    : signal_(signal),
      reference_(reference),
      signalStopPs_(signalStopPs),
      changes_(std::move(changes)),
      signalEndPs_(signalStopPs),
      readIntervalPs_(readIntervalPs)
{
    takeSignal(signal, 0);
}

// The oscillator that feeds the dividers from fromPs on, and the end of its
// stretch. The dividers' count goes on from the edges seen by then.
void DividerBoard::takeSignal(const Oscillator& signal, std::uint64_t fromPs)
{
    const std::uint64_t edgesBefore = signal_.edgesBy(fromPs) + edgeOffset_;
    signal_ = signal;
    edgeOffset_ = edgesBefore - signal_.edgesBy(fromPs);
    denseSignal_ = signal_.running() && signal_.shortestGapPs() / DENSE_GAP_READS < readIntervalPs_;
    if (denseSignal_) {
        nominalPerRead_ = signal_.nominalEdgesBy(readIntervalPs_);
        lastNominal_ = signal_.nominalEdgesBy(fromPs);
        lastReadPs_ = fromPs;
    }
    signalEdges_ = StepCount{};
    const std::uint64_t nextChangePs = nextChange_ < changes_.size() ? changes_[nextChange_].atPs : NEVER_PS;
    signalEndPs_ = std::min(nextChangePs, signalStopPs_);
}

void DividerBoard::switchSignal()
{
    const SignalChange& change = changes_[nextChange_++];
    takeSignal(change.signal, change.atPs);
}

// A dense signal's edge count at a read: its nominal count moves on by one
// interval's count when the read follows the last by that interval (an
// addition), else it is computed afresh.
std::uint64_t DividerBoard::denseSignalEdges(std::uint64_t ps)
{
    lastNominal_ = ps - lastReadPs_ == readIntervalPs_ ? signal_.nominalEdgesAfter(lastNominal_, nominalPerRead_)
                                                       : signal_.nominalEdgesBy(ps);
    lastReadPs_ = ps;
    return signal_.edgesFromNominal(lastNominal_) + edgeOffset_;
}

// A read of a dense signal with nothing else due.
std::uint8_t DividerBoard::denseRead(std::uint64_t ps) { return denseStatus(denseSignalEdges(ps)); }

std::uint8_t DividerBoard::changedStatus(std::uint64_t ps)
{
    if (ps < denseReadsUntilPs_) return denseRead(ps);
    return refresh(ps);
}

std::uint8_t DividerBoard::refresh(std::uint64_t ps)
{
    if (ps >= signalNextPs_) refreshSignal(ps);
    if (ps >= referenceHalfPeriods_.nextPs) refreshReference(ps);
    const std::uint64_t referenceNextPs = referenceHalfPeriods_.nextPs;
    nextChangePs_ = std::min(signalNextPs_, referenceNextPs);
    denseReadsUntilPs_ = denseSignal_ ? std::min(referenceNextPs, signalEndPs_) : 0;
    steppedReadsUntilPs_ = signal_.maxJitterPs() == 0 ? denseReadsUntilPs_ : 0;
    status_ = static_cast<std::uint8_t>(STATUS_UNUSED_BITS_HIGH | signalBits_ | referenceBits_);
    return status_;
}

void DividerBoard::refreshSignal(std::uint64_t ps)
{
    while (ps >= signalEndPs_ && signalEndPs_ < signalStopPs_) switchSignal();
    if (ps >= signalStopPs_) {
        signalBits_ = 0;
        signalNextPs_ = NEVER_PS;
        return;
    }
    if (!signal_.running()) {  // no signal until the next change, if any
        signalBits_ = 0;
        signalNextPs_ = signalEndPs_;
        return;
    }
    if (denseSignal_) {
        signalBits_ = signalBitsOf(denseSignalEdges(ps));
        signalNextPs_ = ps + 1;  // due again at the next read; ps < signalStopPs_
        return;
    }
    // The undivided output changes at every input edge.
    countSteps(signalEdges_, signal_, 0, ps);
    signalBits_ = signalBitsOf(signalEdges_.steps + edgeOffset_);
    signalNextPs_ = std::min(signalEdges_.nextPs, signalEndPs_);
}

void DividerBoard::refreshReference(std::uint64_t ps)
{
    if (!reference_.running()) {
        referenceBits_ = 0;
        referenceHalfPeriods_.nextPs = NEVER_PS;
        return;
    }
    countSteps(referenceHalfPeriods_, reference_, DIV1024_SHIFT, ps);
    referenceBits_ = (referenceHalfPeriods_.steps & 1) == 0 ? pc::STATUS_REFERENCE_DIV1024 : 0;
}

}  // namespace platform::sim
