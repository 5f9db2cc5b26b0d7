// The accuracy chart: one marker per reading a case ran, at the height of
// its rms error.
#include "bench/accuracy_chart.h"

#include <string>

#include <gtest/gtest.h>

namespace {

int occurrences(const std::string& text, const std::string& what)
{
    int count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

bench::AccuracyResult result(int range, double gateSeconds, int jointReadings)
{
    bench::AccuracyResult r;
    r.which.range = range;
    r.gateSeconds = gateSeconds;
    r.classicRmsPpm = 1.0;
    r.fittedRmsPpm = 0.1;
    r.largestBoundPpm = 5.0;
    r.joint.readings = jointReadings;
    r.joint.rmsPpm = 0.01;
    return r;
}

TEST(AccuracyChart, DrawsFitModesReadingWhereTheCaseRanIt)
{
    const std::string chart = bench::renderAccuracyChart({result(0, 1.0, 400), result(2, 0.1, 0)});
    // One dot and one square per case, and the legend's dots; a diamond for the case with joint readings.
    EXPECT_EQ(occurrences(chart, "<polygon"), 1);
    // 0.01 ppm lies one of the five decades above the plot's bottom (0.001 ppm at 450, 390 high): y = 372.
    const std::size_t diamond = chart.find("<polygon");
    ASSERT_NE(diamond, std::string::npos);
    EXPECT_NE(chart.substr(diamond, chart.find('\n', diamond) - diamond).find(",372 "), std::string::npos);
    EXPECT_EQ(occurrences(chart, "<rect x="), 2 + 1);  // the squares and the plot's frame
    EXPECT_NE(chart.find("(diamond)"), std::string::npos);
    EXPECT_EQ(chart, bench::renderAccuracyChart({result(0, 1.0, 400), result(2, 0.1, 0)}));
}

}  // namespace
