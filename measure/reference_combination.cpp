/*
 * Fits a weighted straight line through recent reference readings over time and takes its value at
 * one moment. withCombinedReference drives this: it stores the gate's reading in the caller's
 * history, evaluates the line at that gate's middle, and rescales the gate to the result. The
 * history is a ring that carries over from call to call.
 */
#include "measure/reference_combination.h"

#include <algorithm>
#include <cmath>

#include "measure/pass_verdict.h"

namespace measure {

namespace {

// Fewer degrees of freedom than this give a scatter too rough to judge the
// points' stated uncertainties by.
constexpr int MIN_SCATTER_FREEDOM = 4;

// Halving before adding keeps the sum within 64 bits, at the cost of at most 1 ns when both times
// are odd.
std::uint64_t middleNs(const counter::MeasurementRecord& record) { return record.startNs / 2 + record.stopNs / 2; }

double secondsFrom(std::uint64_t atNs, std::uint64_t ns)
{
    // The unsigned difference is reinterpreted as signed, so a point before atNs gets a negative
    // time.
    return static_cast<double>(static_cast<std::int64_t>(ns - atNs)) * 1e-9;
}

double weightOf(const counter::ReferencePoint& p)
{
    // The stored uncertainty is a fraction of hz; the weight needs it in Hz. addReferencePoint
    // admits only positive values of both.
    const double sigma = p.uncertainty * p.hz;
    return 1.0 / (sigma * sigma);
}

// How many points of the history are newer than its `index`th.
int ageOf(const counter::ReferenceHistory& history, int index)
{
    // With next at 3, index 2 has age 0; in a full ring index 3 is the oldest.
    return (history.next - 1 - index + counter::REFERENCE_HISTORY_GATES) % counter::REFERENCE_HISTORY_GATES;
}

// The weighted sums of the points, centred on their weighted means.
struct WeightedSums {
    int points = 0;  // that count (pointCounts)
    double weight = 0, meanX = 0, meanY = 0, xx = 0, xy = 0, yy = 0;
};

WeightedSums weightedSums(const counter::ReferenceHistory& history, std::uint64_t atNs)
{
    WeightedSums s;
    for (int i = 0; i < history.count; ++i) {
        const counter::ReferencePoint& p = history.points[static_cast<std::size_t>(i)];
        if (!pointCounts(ageOf(history, i), p.midNs, atNs)) continue;
        ++s.points;
        const double w = weightOf(p);
        s.weight += w;
        s.meanX += w * secondsFrom(atNs, p.midNs);
        s.meanY += w * p.hz;
    }
    if (s.points == 0) return s;
    s.meanX /= s.weight;
    s.meanY /= s.weight;
    // The second pass must select the same points as the first, or the deviations would not be
    // about their own mean.
    for (int i = 0; i < history.count; ++i) {
        const counter::ReferencePoint& p = history.points[static_cast<std::size_t>(i)];
        if (!pointCounts(ageOf(history, i), p.midNs, atNs)) continue;
        const double w = weightOf(p);
        const double dx = secondsFrom(atNs, p.midNs) - s.meanX;
        const double dy = p.hz - s.meanY;
        s.xx += w * dx * dx;
        s.xy += w * dx * dy;
        s.yy += w * dy * dy;
    }
    return s;
}

}  // namespace

void addReferencePoint(counter::ReferenceHistory& history, const counter::MeasurementRecord& reference)
{
    // Written as negated comparisons so that NaN is rejected too.
    if (!reference.fitted || !(reference.fittedUncertainty > 0) || !(reference.fittedHz > 0)) return;
    if (gateInterrupted(reference)) return;  // its count and time are not of the same stretch
    history.points[static_cast<std::size_t>(history.next)] = {middleNs(reference), reference.fittedHz,
                                                               reference.fittedUncertainty};
    history.next = (history.next + 1) % counter::REFERENCE_HISTORY_GATES;
    history.count = std::min(history.count + 1, counter::REFERENCE_HISTORY_GATES);
}

// The newest few points count however old they are; beyond them only those within the time span
// do.
bool pointCounts(int age, std::uint64_t pointNs, std::uint64_t atNs)
{
    return age < counter::REFERENCE_HISTORY_MIN_GATES ||
           static_cast<std::int64_t>(atNs - pointNs) <= static_cast<std::int64_t>(counter::REFERENCE_HISTORY_SPAN_NS);
}

int referenceLineGates(double gateSeconds)
{
    constexpr double GATE_OVERHEAD = 1.05;
    const double gateNs = gateSeconds * 1e9 * GATE_OVERHEAD;
    if (!(gateNs > 0)) return counter::REFERENCE_HISTORY_GATES;
    // The added 1 is there because n gaps between gates join n + 1 points.
    const double spanGates = static_cast<double>(counter::REFERENCE_HISTORY_SPAN_NS) / gateNs + 1;
    return static_cast<int>(std::clamp(spanGates, static_cast<double>(counter::REFERENCE_HISTORY_MIN_GATES),
                                       static_cast<double>(counter::REFERENCE_HISTORY_GATES)));
}

int referenceLineGates(double gateSeconds, std::uint32_t pass)
{
    const int gates = referenceLineGates(gateSeconds);
    // Compared as unsigned before the cast, so a huge pass number cannot turn negative.
    return pass < static_cast<std::uint32_t>(gates) ? static_cast<int>(pass) : gates;
}

std::optional<CombinedReference> combineReference(const counter::ReferenceHistory& history, std::uint64_t atNs)
{
    const WeightedSums s = weightedSums(history, atNs);
    if (s.points == 0) return std::nullopt;
    // One point, or several at one time, gives no slope: the weighted mean stands alone.
    if (s.points == 1 || !(s.xx > 0)) return CombinedReference{s.meanY, 1.0 / std::sqrt(s.weight) / s.meanY, s.points};
    const double slope = s.xy / s.xx;
    // Times are counted from atNs, so the line's value there is its intercept.
    const double hz = s.meanY - slope * s.meanX;
    // Two points of weight 1 at -1 s and 0 s give 1/2 + 0.25/0.5 = 1, the last point's own
    // variance: the second term grows as atNs moves away from the mean time.
    double variance = 1.0 / s.weight + s.meanX * s.meanX / s.xx;
    const int freedom = s.points - 2;
    if (freedom >= MIN_SCATTER_FREEDOM) {
        const double scatter = std::max(0.0, s.yy - slope * s.xy) / freedom;
        // Scatter beyond the stated uncertainties widens the result; a smaller one never narrows
        // it.
        if (scatter > 1.0) variance *= scatter;
    }
    return CombinedReference{hz, std::sqrt(variance) / hz, s.points};
}

JointGate withCombinedReference(counter::ReferenceHistory& history, JointGate gate, double expectedReferenceHz)
{
    if (!gate.reference.fitted) return gate;
    // If the point is refused as interrupted, the line through the older points still replaces the
    // gate's reading.
    addReferencePoint(history, gate.reference);
    const std::optional<CombinedReference> combined = combineReference(history, middleNs(gate.reference));
    if (!combined) return gate;
    // Must run before the reference is overwritten, since it needs the gate's own reading: 1010 Hz
    // against a line at 1000 Hz scales the signal by 1.01.
    if (gate.signal.fitted) gate.signal.fittedHz *= gate.reference.fittedHz / combined->hz;
    gate.reference.fittedHz = combined->hz;
    gate.reference.fittedUncertainty = combined->uncertainty;
    gate.calibration.fitCorrection = expectedReferenceHz / combined->hz;
    return gate;
}

}  // namespace measure
