// The SVG chart of a long run: its readings decimated to one stroke per
// pixel column that keeps each column's least and greatest reading, so the
// picture stays small whatever the run's length, with the run's mean and
// trend drawn over them; a short run keeps a dot per reading.
#include "stats/stats_chart.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "stats/run_statistics.h"
#include "synthetic_log.h"

namespace {

using namespace stats;
using testing_support::Gaussian;
using testing_support::logHeader;
using testing_support::logLines;
using testing_support::sound;

constexpr double NOMINAL_HZ = 4433619.0;

std::string chartOf(const std::vector<double>& readings)
{
    std::istringstream in(logHeader() + logLines(sound(readings)));
    std::vector<LogEntry> entries;
    EXPECT_FALSE(readLog(in, entries));
    return renderStatsChart(runStatistics(entries, NOMINAL_HZ), NOMINAL_HZ);
}

std::size_t count(const std::string& text, const std::string& what)
{
    std::size_t found = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++found;
    return found;
}

// Opening tags: every element of the picture.
std::size_t elements(const std::string& svg) { return count(svg, "<") - count(svg, "</"); }

// The band's strokes: (x, top, bottom) of each "Mx yVy" in the path.
struct Stroke {
    double x, top, bottom;
};

std::vector<Stroke> bandStrokes(const std::string& svg)
{
    const std::size_t path = svg.find("<path d=\"");
    EXPECT_NE(path, std::string::npos);
    const std::string d = svg.substr(path + 9, svg.find('"', path + 9) - path - 9);
    static const std::regex STROKE(R"(M([-0-9.]+) ([-0-9.]+)V([-0-9.]+))");
    std::vector<Stroke> strokes;
    for (std::sregex_iterator it(d.begin(), d.end(), STROKE), end; it != end; ++it)
        strokes.push_back({std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3])});
    return strokes;
}

TEST(StatsChart, TwentyThousandReadingsDrawInABoundedNumberOfElements)
{
    Gaussian noise(17);
    std::vector<double> readings;
    for (int i = 0; i < 20000; ++i) readings.push_back(NOMINAL_HZ * (1 + 1e-7 * noise.next()));
    const std::string svg = chartOf(readings);
    EXPECT_LT(elements(svg), 200u) << "no element per reading";
    EXPECT_LT(svg.size(), 60000u);
    EXPECT_EQ(count(svg, "<circle"), 14u + 1u) << "no dots for the readings: the Allan points at m = 1 to 8192 and the legend";
    const std::vector<Stroke> strokes = bandStrokes(svg);
    // One stroke per pixel column the readings span (the 730-pixel plot less
    // the axis's 5 % margins: 730 / 1.1), each column once, left to right.
    EXPECT_GE(strokes.size(), 662u);
    EXPECT_LE(strokes.size(), 665u);
    for (std::size_t i = 1; i < strokes.size(); ++i) EXPECT_GT(strokes[i].x, strokes[i - 1].x);
    EXPECT_EQ(count(svg, "stroke-dasharray"), 1u) << "the mean";
    EXPECT_EQ(count(svg, "stroke-width=\"2\""), 1u) << "the trend";
}

// A single reading far off the others is a column's greatest: the band
// reaches it, where thinning the readings out could have lost it.
TEST(StatsChart, TheBandKeepsEveryColumnsExtremes)
{
    std::vector<double> readings(5000, NOMINAL_HZ);
    for (std::size_t i = 0; i < readings.size(); ++i) readings[i] += (i % 2 == 0 ? 0.001 : -0.001);
    readings[2501] = NOMINAL_HZ * (1 + 1e-6);   // +1 ppm
    readings[4000] = NOMINAL_HZ * (1 - 0.5e-6);  // -0.5 ppm
    const std::vector<Stroke> strokes = bandStrokes(chartOf(readings));
    ASSERT_FALSE(strokes.empty());
    double highest = 1e9, lowest = -1e9;  // in pixels: up is smaller
    std::size_t tall = 0;
    for (const Stroke& stroke : strokes) {
        highest = std::min(highest, stroke.top);
        lowest = std::max(lowest, stroke.bottom);
        if (stroke.bottom - stroke.top > 20) ++tall;
    }
    // The axis spans -0.5 to +1 ppm with 5 % margins inside the plot's 70 to 320 pixels.
    EXPECT_NEAR(highest, 70 + 250 * 0.05 / 1.1, 1.0);
    EXPECT_NEAR(lowest, 320 - 250 * 0.05 / 1.1, 1.0);
    EXPECT_EQ(tall, 2u) << "only the two columns with the outliers span far";
}

TEST(StatsChart, AShortRunKeepsADotPerReading)
{
    std::vector<double> readings;
    for (int i = 0; i < 300; ++i) readings.push_back(NOMINAL_HZ + 0.01 * (i % 7));
    const std::string svg = chartOf(readings);
    EXPECT_EQ(svg.find("<path"), std::string::npos);
    EXPECT_GE(count(svg, "<circle"), 300u);
    EXPECT_EQ(count(svg, "stroke-dasharray"), 1u);
    EXPECT_EQ(count(svg, "stroke-width=\"2\""), 1u);
}

}  // namespace
