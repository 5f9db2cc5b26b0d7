// The reference of a run of joint gates combined over its last gates: a
// straight line through their fitted reference readings against time, read
// at the current gate. A timer crystal whose rate drifts linearly is
// followed without lag, and the reference's noise falls with the gates the
// line has (to about a sixth with 128).
#pragma once

#include <cstdint>
#include <optional>

#include "measure/joint_gate.h"
#include "state/measurement_record.h"
#include "state/reference_history.h"

namespace measure {

struct CombinedReference {
    double hz = 0.0;           // the line's reading at the time asked for, the timer's clock taken as exact
    double uncertainty = 0.0;  // its standard uncertainty, relative
    int gates = 0;             // the gates the line went through
};

// Keeps a reference that came from a fit in a gate that was not
// interrupted, replacing the oldest point once
// the history is full.
void addReferencePoint(counter::ReferenceHistory& history, const counter::MeasurementRecord& reference);

// Whether a point of the history from `pointNs`, `age` points older than
// the newest (0: the newest), counts for a reading at `atNs`: one of the
// REFERENCE_HISTORY_MIN_GATES newest, or no more than REFERENCE_HISTORY_SPAN_NS before it.
bool pointCounts(int age, std::uint64_t pointNs, std::uint64_t atNs);

// The gates the line holds, about, in a long run of gates of `gateSeconds`
// (a gate lasts a few periods and its sums longer than its time): 128 up to
// 1 s, fewer where the span cuts them, 16 at the least.
int referenceLineGates(double gateSeconds);

// The same for a run's `pass`th gate (from 1), whose line holds at most
// `pass` gates.
int referenceLineGates(double gateSeconds, std::uint32_t pass);

// The line through the history's points that count at `atNs`, each
// weighted by its stated uncertainty, read at `atNs` on the bus's clock. The uncertainty is the
// line's from the points' own, and larger when the points scatter about the
// line more than those say (a crystal whose rate does not change linearly).
// Nothing without points.
std::optional<CombinedReference> combineReference(const counter::ReferenceHistory& history, std::uint64_t atNs);

// The gate's reading with its reference combined with those of the gates
// before it, the gate's reference first added to `history`: the reference's
// record carries the combined reading and uncertainty, the signal's fitted
// reading is corrected by it. A gate whose reference came from no fit is
// returned as it is.
JointGate withCombinedReference(counter::ReferenceHistory& history, JointGate gate, double expectedReferenceHz);

}  // namespace measure
