// The accuracy Monte Carlo's third reading: the fit mode's joint gates, the
// signal on the fastest input the loop can follow and the reference counted
// in the same gate, combined over the run's last gates as the measurement
// screen does. A trial is one reading of a run: each case runs a few runs of
// its own (seeded, each from its own start phase), their first gates filling
// the reference's history, then as many readings in all as the case has
// phases.
#pragma once

namespace bench {

struct AccuracyCase;

// Runs of one case, and the gates of each before its readings count.
inline constexpr int JOINT_RUNS = 4;
inline constexpr int JOINT_WARM_UP_GATES = 16;

struct JointFigures {
    int readings = 0;
    double rmsPpm = 0;
    double worstPpm = 0;           // largest |error|
    double zRms = 0;               // rms of error / stated uncertainty over the fitted readings
    double coverage = 0;           // the fraction of them within two stated uncertainties
    double secondsPerReading = 0;  // on the simulated clock, mean
};

JointFigures runJointCase(const AccuracyCase& which);

}  // namespace bench
