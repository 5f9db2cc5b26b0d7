// The automatic range on the measurement screen and the simulated PC: each
// signal reaches a sound reading on a range whose band holds it within a few
// passes, a signal that moves between ranges is followed, a signal near a
// band's edge does not switch ranges pass after pass, and choosing a range
// ends the automatic range.
#include "ui/auto_range.h"

#include <string>
#include <vector>

#include "counter_fixture.h"
#include "golden.h"
#include "measure/measurement.h"
#include "measure/pass_verdict.h"
#include "measure/range_bands.h"
#include "ui/main_screen.h"
#include "ui/measurement_screen.h"
#include "ui/screen_helpers.h"
#include "ui/selectors.h"

namespace {

using testing_support::CounterTest;
using testing_support::screenText;

// What the screen showed after a pass.
struct PassSeen {
    double startSeconds;  // the simulated clock at the pass's start
    std::int16_t range;
    unsigned flags;
    double readingHz;  // the signal's own reading
    std::string line;  // the reading line
};

class AutoRange : public CounterTest {
protected:
    void SetUp() override
    {
        CounterTest::SetUp();
        simSettings.signalChanges.clear();
    }

    void start()
    {
        bootPc();
        prepareMenuState();
        counter::state.gateIndex = 0;  // 0.1 s
        counter::state.autoRange = true;
        ui::resetScreen(25);
        ui::drawMainScreen();
    }

    // Runs the measurement screen for `passes` passes: each pass polls the
    // keyboard after its calibration and after its reading.
    std::vector<PassSeen> runPasses(std::size_t passes)
    {
        std::vector<PassSeen> seen;
        int polls = 0;
        double passStart = 0;
        keys.onEmpty = [&](platform::ScriptedConsole& console) {
            if (++polls % 2 == 0) {
                const auto range = static_cast<std::size_t>(counter::state.rangeIndex);
                const counter::MeasurementRecord& signal = counter::state.measurements[range];
                const unsigned flags =
                    measure::passFlags(signal, counter::state.measurements[measure::INPUT_REFERENCE], true);
                const double hz = counter::state.reading == counter::READING_FIT ? signal.fittedHz : signal.classicHz;
                seen.push_back({passStart, counter::state.rangeIndex, flags, hz, screenText(3, 28, 52)});
                passStart = static_cast<double>(pc->nowPs()) * 1e-12;
                if (seen.size() == passes) {
                    console.pressExtended(platform::pc::SCAN_LEFT);
                    return;
                }
            }
            console.gap();
        };
        runToEnd(ui::runMeasurement);
        return seen;
    }
};

bool sound(const PassSeen& pass) { return pass.flags == 0; }

bool bandHolds(std::int16_t range, double hz)
{
    return hz >= measure::RANGE_BANDS[range].lowHz && hz <= measure::RANGE_BANDS[range].highHz;
}

struct SignalCase {
    const char* name;
    double signalHz;
    std::int16_t firstRange;
    bool fit;
    std::size_t withinPasses;  // a sound reading comes by this pass
};

class AutoRangeReaches : public AutoRange, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(AutoRangeReaches, ASoundReadingOnARangeThatHoldsTheSignal)
{
    const SignalCase& c = GetParam();
    simSettings.signalHz = c.signalHz;
    start();
    counter::state.rangeIndex = c.firstRange;
    if (c.fit) counter::state.reading = counter::READING_FIT;
    const std::vector<PassSeen> seen = runPasses(c.withinPasses + 2);
    std::size_t first = 0;
    while (first < seen.size() && !sound(seen[first])) ++first;
    ASSERT_LT(first, c.withinPasses) << "no sound reading in " << c.withinPasses << " passes: " << seen.back().line;
    for (std::size_t pass = first; pass < seen.size(); ++pass) {
        SCOPED_TRACE(pass);
        EXPECT_TRUE(sound(seen[pass])) << seen[pass].line;
        EXPECT_TRUE(bandHolds(seen[pass].range, c.signalHz)) << "range " << seen[pass].range;
        EXPECT_NEAR(seen[pass].readingHz, c.signalHz, c.signalHz * 1e-4);
        EXPECT_EQ(seen[pass].range, seen[first].range) << "the range stays once the reading is sound";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, AutoRangeReaches,
                         ::testing::Values(SignalCase{"one_kilohertz", 1000, 2, false, 1},
                                           SignalCase{"fifty_kilohertz", 50000, 2, false, 1},
                                           SignalCase{"four_hundred_kilohertz", 400000, 0, false, 1},
                                           SignalCase{"pal_from_the_lowest", 4433619, 0, false, 1},
                                           SignalCase{"sixty_megahertz", 60e6, 0, false, 1},
                                           SignalCase{"twenty_hertz_from_the_highest", 20.5, 2, false, 1},
                                           SignalCase{"fifty_kilohertz_fit", 50000, 0, true, 1},
                                           SignalCase{"pal_fit", 4433619, 0, true, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// A slow signal does not wait a gate on the /4096 input, where it has no
// edge: the look sends the first pass to the lowest range, and the first
// reading comes after that pass's two gates of 20 s.
TEST_F(AutoRange, TwentyHertzAtTheLongestGateIsReadByTheFirstPass)
{
    simSettings.signalHz = 20.5;
    start();
    counter::state.gateIndex = 7;  // 20 s
    const std::vector<PassSeen> seen = runPasses(1);
    EXPECT_TRUE(sound(seen[0])) << seen[0].line;
    EXPECT_EQ(seen[0].range, 0);
    EXPECT_LT(static_cast<double>(pc->nowPs()) * 1e-12, 2 * 20.0 + 1.0);
}

// Below every band: the lowest range, which says the signal is under it.
TEST_F(AutoRange, FifteenHertzShowsUnderRangeOnTheLowest)
{
    simSettings.signalHz = 15;
    start();
    const std::vector<PassSeen> seen = runPasses(3);
    for (const PassSeen& pass : seen) {
        EXPECT_EQ(pass.range, 0);
        EXPECT_NE(pass.line.find("  under range"), std::string::npos) << pass.line;
    }
}

// Up to 4 MHz at 2 s and back to 1 kHz at 4 s: each stretch is on its own
// range, with sound readings, a pass or two after the change.
TEST_F(AutoRange, FollowsASignalThatMoves)
{
    simSettings.signalHz = 1000;
    simSettings.signalChanges = {{2.0, 4e6}, {4.0, 1000}};
    start();
    const std::vector<PassSeen> seen = runPasses(30);
    ASSERT_GT(seen.back().startSeconds, 5.0);
    struct Stretch {
        double fromS, toS, hz;
    };
    constexpr double SETTLE_S = 1.0;  // two passes and a look, and a pass that saw the change
    for (const Stretch& stretch : {Stretch{0, 2, 1000}, Stretch{2, 4, 4e6}, Stretch{4, 99, 1000}}) {
        const double settledFromS = stretch.fromS == 0 ? 0 : stretch.fromS + SETTLE_S;
        int checked = 0;
        for (const PassSeen& pass : seen) {
            if (pass.startSeconds < settledFromS || pass.startSeconds + 0.3 > stretch.toS) continue;  // a pass is 0.2 s and more
            SCOPED_TRACE(pass.startSeconds);
            EXPECT_TRUE(sound(pass)) << pass.line;
            EXPECT_TRUE(bandHolds(pass.range, stretch.hz)) << "range " << pass.range;
            EXPECT_NEAR(pass.readingHz, stretch.hz, stretch.hz * 1e-4);
            ++checked;
        }
        EXPECT_GE(checked, 2) << "passes from " << stretch.fromS << " s";
    }
}

// Near a band's edge, with jitter: readings on either side of the edge
// switch the range once at most, never back and forth.
struct EdgeCase {
    const char* name;
    double signalHz;
    double jitterNs;
};

class AutoRangeAtAnEdge : public AutoRange, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(AutoRangeAtAnEdge, DoesNotFlipRanges)
{
    simSettings.signalHz = GetParam().signalHz;
    simSettings.jitterNs = GetParam().jitterNs;
    start();
    const std::vector<PassSeen> seen = runPasses(20);
    int switches = 0;
    for (std::size_t pass = 1; pass < seen.size(); ++pass) switches += seen[pass].range != seen[pass - 1].range;
    EXPECT_LE(switches, 1);
    for (const PassSeen& pass : seen) {
        EXPECT_TRUE(sound(pass)) << pass.line;
        EXPECT_TRUE(bandHolds(pass.range, GetParam().signalHz)) << "range " << pass.range;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, AutoRangeAtAnEdge,
                         ::testing::Values(EdgeCase{"two_point_one_kilohertz", 2100, 20000},
                                           EdgeCase{"on_the_middle_bands_lower_edge", 2000, 40000},
                                           EdgeCase{"on_the_lowest_bands_upper_edge", 20000, 2000}),
                         [](const auto& info) { return std::string(info.param.name); });

// The range panel says the range is automatic, and shows the one in use.
TEST_F(AutoRange, RangeBoxGolden)
{
    simSettings.signalHz = 1000;
    start();
    runPasses(2);
    EXPECT_EQ(screenText(7, 3, 18), "   20 Hz - 20 kHz ");
    EXPECT_GOLDEN_SCREEN("range_box_automatic");
}

TEST_F(AutoRange, ChoosingARangeEndsIt)
{
    start();
    pressAll({ui::KEY_DOWN});
    EXPECT_EQ(screenText(6, 3, 11), " automatic ");
    bool looked = false;  // at the screen after cursor down, before leaving
    keys.onEmpty = [&looked](platform::ScriptedConsole& console) {
        if (looked) throw platform::ScriptEnded();
        looked = true;
        EXPECT_FALSE(counter::state.autoRange);
        EXPECT_EQ(screenText(6, 1, 22), "\xC9" + std::string(20, '\xCD') + "\xBB") << "the frame no longer names it";
        console.pressExtended(platform::pc::SCAN_LEFT);
    };
    runToEnd(ui::selectRange);
    EXPECT_TRUE(looked);
    EXPECT_FALSE(counter::state.autoRange);
    EXPECT_EQ(counter::state.rangeIndex, 1);
}

TEST_F(AutoRange, LookingAtTheRangeKeepsIt)
{
    start();
    pressAll({ui::KEY_LEFT});
    runToEnd(ui::selectRange);
    EXPECT_TRUE(counter::state.autoRange);
}

}  // namespace
