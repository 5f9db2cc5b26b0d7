// The joint gate's records, made from the run once its gate is over: the
// reference's and the signal's, and whether the inputs counted agree.
#pragma once

#include "measure/calibration.h"
#include "measure/gate_run.h"
#include "measure/joint_gate.h"
#include "measure/joint_run.h"
#include "state/measurement_record.h"

namespace measure {

// The reference's record: its whole periods and ticks from its first poll to
// its last (a fall after the last poll belongs to no timed period), and its
// fitted reading, the clock taken as exact.
counter::MeasurementRecord referenceRecord(const JointRun& run, const GateStretch& stretch, long double perAccess);

// The signal's record, both readings corrected by the reference's calibration.
counter::MeasurementRecord signalRecord(const JointRun& run, const GateStretch& stretch, const JointSetup& setup,
                                        const Calibration& calibration, long double perAccess);

// Between the check input's first and last edges in the gate the timed
// input counted exactly half their ratio of periods for each edge: a timed
// input that lost even one period disagrees. With fewer than two edges of
// the check input there is nothing to compare.
bool inputsAgree(const JointRun& run, const JointSetup& setup);

}  // namespace measure
