// The accuracy Monte Carlo's third reading: the fit mode's joint gates, the
// signal on the fastest input the loop can follow and the reference counted
// in the same gate, combined over the run's last gates as the measurement
// screen does. A case runs several runs of its own (seeded, each from its
// own start phase), their first gates filling the reference's history, then
// several readings each. Readings of one run share most of their combined
// reference, so their errors are not independent: the runs are kept as many
// as the warm-up's cost allows.
#pragma once

namespace bench {

struct AccuracyCase;

// The gates of a run at `gate` (an index into counter::gateTimes) before
// its readings count, about: those that fill the reference's history or its
// span (the history's own test, historySettled in joint_sweep.cpp, decides).
int jointWarmUpGates(int gate);

struct JointFigures {
    int readings = 0;
    double rmsPpm = 0;
    double worstPpm = 0;           // largest |error|
    double theoryRmsPpm = 0;       // sqrt of the readings' mean theoretical variance
    // The limit beside it: the readings' mean variance of the signal alone
    // with every rising edge of the input each timed, and with every rising
    // and falling edge (bench/fit_theory.h's edgeFloor), square-rooted.
    double floorRisePpm = 0;
    double floorBothPpm = 0;
    double zRms = 0;               // rms of error / stated uncertainty over the fitted readings
    double coverage = 0;           // the fraction of them within two stated uncertainties
    int fittedReadings = 0;        // readings that came from a fit
    double secondsPerReading = 0;  // on the simulated clock, mean
};

// `which.jointRuns` runs of `which.jointReadings` readings each.
JointFigures runJointCase(const AccuracyCase& which);

}  // namespace bench
