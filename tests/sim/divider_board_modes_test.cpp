// The divider board keeps a slow signal's next change and computes a dense
// one's outputs at every read, stepping its edge count from read to read.
// Both ways must read the same at every moment: the same board read with
// both, at read times that mostly follow at one interval and sometimes not.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/sim/divider_board.h"
#include "platform/sim/oscillator.h"

namespace {

using platform::sim::DividerBoard;
using platform::sim::NEVER_PS;
using platform::sim::Oscillator;

constexpr std::uint64_t MICRO_HZ_PER_HZ = 1000000;
constexpr std::uint64_t READ_PS = 1000000;     // the interval the dense board steps by
constexpr std::uint64_t NEVER_DENSE_PS = 1;    // no signal's edges are four picoseconds apart
constexpr std::uint64_t REFERENCE_MICRO_HZ = 10000000 * MICRO_HZ_PER_HZ;

struct ModeCase {
    const char* name;
    std::uint64_t signalMicroHz;
    std::uint64_t jitterPs;
    std::uint64_t stopPs;
    bool offGrid;  // with odd steps too; without, reads stay on whole microseconds
    std::uint64_t changePs = NEVER_PS;  // from here on the signal runs at changeMicroHz
    std::uint64_t changeMicroHz = 0;
};

std::vector<platform::sim::SignalChange> changesOf(const ModeCase& c)
{
    if (c.changePs == NEVER_PS) return {};
    return {{c.changePs, Oscillator(c.changeMicroHz, c.jitterPs, 3, 1)}};
}

class BoardModes : public ::testing::TestWithParam<ModeCase> {};

TEST_P(BoardModes, DenseAndSparseReadAlike)
{
    const ModeCase& c = GetParam();
    const Oscillator signal(c.signalMicroHz, c.jitterPs, 3, 1);
    const Oscillator reference(REFERENCE_MICRO_HZ, c.jitterPs, 3, 2);
    DividerBoard sparse(signal, reference, c.stopPs, NEVER_DENSE_PS, changesOf(c));
    DividerBoard dense(signal, reference, c.stopPs, READ_PS, changesOf(c));
    std::uint64_t ps = 0;
    std::uint64_t state = 11;
    int changes = 0;
    std::uint8_t previous = 0;
    for (int i = 0; i < 300000; ++i) {
        const std::uint8_t expected = sparse.status(ps);
        ASSERT_EQ(dense.status(ps), expected) << "read " << i << " at " << ps << " ps";
        changes += expected != previous;
        previous = expected;
        // Mostly one interval; now and then four (a timer poll between two
        // reads), or an odd step as io jitter makes.
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        const unsigned pick = static_cast<unsigned>(state >> 60);
        const bool odd = c.offGrid && pick >= 14;
        ps += odd ? (state >> 20) % (2 * READ_PS) + 1 : pick < 12 ? READ_PS : 4 * READ_PS;
    }
    EXPECT_GT(changes, 1000) << "the reads saw the outputs move";
}

INSTANTIATE_TEST_SUITE_P(
    Table, BoardModes,
    ::testing::Values(ModeCase{"middle_range", 443361900000, 0, NEVER_PS, true},
                      ModeCase{"pal_jittered", 4433619 * MICRO_HZ_PER_HZ, 20000, NEVER_PS, true},
                      ModeCase{"eighty_MHz", 80000000 * MICRO_HZ_PER_HZ, 0, NEVER_PS, true},
                      ModeCase{"eighty_MHz_jittered", 80000000 * MICRO_HZ_PER_HZ, 20000, NEVER_PS, true},
                      ModeCase{"odd_micro_hertz", 999999999999, 1000, NEVER_PS, true},
                      ModeCase{"stops_midway", 1234567 * MICRO_HZ_PER_HZ, 0, 150000 * READ_PS + 123, true},
                      // Edges (and the reference output's changes) fall on reads
                      // to the picosecond, so a read sees an edge of its own time.
                      ModeCase{"edges_on_reads", 250000 * MICRO_HZ_PER_HZ, 0, NEVER_PS, false},
                      ModeCase{"stops_on_a_read", 250000 * MICRO_HZ_PER_HZ, 0, 150000 * READ_PS, false},
                      // A signal that changes its frequency: from dense to sparse and back.
                      ModeCase{"dense_to_slow", 4433619 * MICRO_HZ_PER_HZ, 0, NEVER_PS, true, 100000 * READ_PS + 7,
                               1000 * MICRO_HZ_PER_HZ},
                      ModeCase{"slow_to_dense_jittered", 1000 * MICRO_HZ_PER_HZ, 20000, NEVER_PS, true,
                               100000 * READ_PS + 7, 4433619 * MICRO_HZ_PER_HZ},
                      ModeCase{"changes_on_a_read_then_stops", 1000 * MICRO_HZ_PER_HZ, 0, 200000 * READ_PS, false,
                               100000 * READ_PS, 80000000 * MICRO_HZ_PER_HZ}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
