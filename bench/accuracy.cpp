// Accuracy sweep on the simulated PC: prints a table of the errors beside the
// method's bound and the uncorrected errors (see accuracy_sweep.h), then the
// worst uncorrected error and the worst ratio of error to bound.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "bench/accuracy_sweep.h"

int main()
{
    std::printf("%-5s %6s %14s %16s %10s %10s %7s %12s\n", "range", "gate", "true Hz", "reading Hz", "error ppm",
                "bound ppm", "ratio", "uncorr. ppm");
    double worstRatio = 0.0;
    double worstUncorrected = 0.0;
    for (const bench::AccuracyRow& row : bench::runAccuracySweep()) {
        const double ratio = std::fabs(row.errorPpm) / row.boundPpm;
        worstRatio = std::max(worstRatio, ratio);
        worstUncorrected = std::max(worstUncorrected, std::fabs(row.uncorrectedErrorPpm));
        std::printf("%-5d %6.1f %14.3f %16.3f %10.3f %10.3f %7.3f %12.3f\n", row.range, row.gateSeconds, row.trueHz,
                    row.readingHz, row.errorPpm, row.boundPpm, ratio, row.uncorrectedErrorPpm);
    }
    std::printf("worst-uncorrected-error-ppm: %.3f\n", worstUncorrected);
    std::printf("worst-error-to-bound: %.3f\n", worstRatio);
    return worstRatio <= 1.0 ? 0 : 1;
}
