/*
 * Boils the sweep's results down to one summary, then judges it and words it. A single walk over
 * the results keeps the figures of two fixed cases and the worst figures of all cases with joint
 * readings; the verdict and the text are drawn from that summary alone. The summary points into
 * the results it was made from, so they must outlive it and stay where they are.
 */
#include "bench/joint_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "bench/report_text.h"

namespace bench {

namespace {

bool isCase(const AccuracyResult& r, double hz, double gateSeconds)
{
    return std::fabs(r.which.trueHz - hz) < 1e-6 && std::fabs(r.gateSeconds - gateSeconds) < 1e-6;
}

void noteReadingsPerMinute(JointSummary& s, const AccuracyResult& r)
{
    // The case is matched against its own frequency, so only the 1 s gate is tested here; the time
    // checks keep the divisions below off zero.
    if (!isCase(r, r.which.trueHz, 1.0) || !(r.joint.secondsPerReading > 0) || !(r.fittedSecondsPerReading > 0)) return;
    const double gain = r.fittedSecondsPerReading / r.joint.secondsPerReading;
    // Zero marks that no gain is held yet; after that only a smaller one replaces it. With 6 s a
    // fitted reading and 2 s a joint one the gain is 3, or 30 against 10 a minute.
    if (s.readingsPerMinute != 0 && gain >= s.readingsPerMinute) return;
    s.readingsPerMinute = gain;
    s.readingsPerMinuteHz = r.which.trueHz;
    s.jointPerMinute = 60 / r.joint.secondsPerReading;
    s.fittedPerMinute = 60 / r.fittedSecondsPerReading;
}

// How far a ratio of two rms lies above 1, in its sampling scatter; a ratio
// that is no number, or rests on no readings, is infinitely far.
double excessSigma(double ratio, int jointReadings, int fittedTrials)
{
    if (!(ratio < INFINITY) || jointReadings <= 0 || fittedTrials <= 0) return INFINITY;
    // An rms over n readings scatters by about 1 / sqrt(2n) of itself, and the two scatters add in
    // squares. 400 joint readings and 100 fitted trials give sqrt(0.00125 + 0.005) = 0.079, so a
    // ratio of 1.158 lies 2 sigma above 1.
    const double scatter = std::sqrt(1.0 / (2.0 * jointReadings) + 1.0 / (2.0 * fittedTrials));
    return (ratio - 1.0) / scatter;
}

}  // namespace

JointSummary summariseJoint(const std::vector<AccuracyResult>& results)
{
    JointSummary s;
    for (const AccuracyResult& r : results) {
        if (r.joint.readings == 0) continue;
        s.ran = true;
        if (isCase(r, 4433619.0, 1.0)) {
            s.pal1sRms = r.joint.rmsPpm;
            s.fitted1sRms = r.fittedRmsPpm;
        }
        if (isCase(r, 100000.0, 1.0)) s.khz100Rms = r.joint.rmsPpm;
        noteReadingsPerMinute(s, r);
        const double toFitted = r.fittedRmsPpm > 0 ? r.joint.rmsPpm / r.fittedRmsPpm : INFINITY;
        // A NaN ratio fails this comparison, but excessSigma makes it infinite, so it still counts
        // in the worst excess.
        if (toFitted > s.worstToFitted) {
            s.worstToFitted = toFitted;
            s.worstCase = &r;
        }
        const double excess = excessSigma(toFitted, r.joint.readings, r.fittedTrials);
        // The null test lets the first case in even when its excess is negative, as it is wherever
        // the joint reading beats the fitted one.
        if (s.worstExcessCase == nullptr || excess > s.worstExcessSigma) {
            s.worstExcessSigma = excess;
            s.worstExcessCase = &r;
        }
    }
    return s;
}

bool jointGoalsMet(const JointSummary& s)
{
    return s.ran && s.pal1sRms <= GOAL_PAL_1S_PPM && s.khz100Rms <= GOAL_100KHZ_1S_PPM && s.worstExcessSigma <= GOAL_EXCESS_SIGMA &&
           s.readingsPerMinute >= GOAL_READINGS_PER_MINUTE;
}

// The verdicts here repeat the comparisons of jointGoalsMet, so a changed goal must be changed in
// both.
std::string jointLines(const JointSummary& s)
{
    if (!s.ran) return "";
    std::string text = formatLine("fastest-input-gain-1s-4.43MHz: %.2f\n", s.pal1sRms > 0 ? s.fitted1sRms / s.pal1sRms : 0.0);
    text += formatLine("readings-per-minute-1s: %.2f (%.1f against %.1f per simulated minute, at %g Hz, the least gain)\n",
                   s.readingsPerMinute, s.jointPerMinute, s.fittedPerMinute, s.readingsPerMinuteHz);
    if (s.worstCase != nullptr)
        text += formatLine("joint-to-fitted-rms-max: %.3f (%g Hz, gate %g s)\n", s.worstToFitted, s.worstCase->which.trueHz,
                       s.worstCase->gateSeconds);
    text += formatLine("goal-4.43MHz-1s-rms-%g-ppm: %s (%.4f ppm)\n", GOAL_PAL_1S_PPM, verdict(s.pal1sRms <= GOAL_PAL_1S_PPM),
                   s.pal1sRms);
    text += formatLine("goal-100kHz-1s-rms-%g-ppm: %s (%.4f ppm)\n", GOAL_100KHZ_1S_PPM,
                   verdict(s.khz100Rms <= GOAL_100KHZ_1S_PPM), s.khz100Rms);
    if (s.worstExcessCase != nullptr)
        text += formatLine("joint-to-fitted-excess-max: %.2f sigma (%g Hz, gate %g s)\n", s.worstExcessSigma,
                       s.worstExcessCase->which.trueHz, s.worstExcessCase->gateSeconds);
    text += formatLine("goal-every-case-as-good-as-fitted-within-%g-sigma: %s\n", GOAL_EXCESS_SIGMA,
                   verdict(s.worstExcessSigma <= GOAL_EXCESS_SIGMA));
    text += formatLine("goal-readings-per-minute-%g: %s\n", GOAL_READINGS_PER_MINUTE,
                   verdict(s.readingsPerMinute >= GOAL_READINGS_PER_MINUTE));
    return text;
}

}  // namespace bench
