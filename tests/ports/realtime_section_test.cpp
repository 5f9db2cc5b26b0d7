/*
 * Enters and leaves real-time sections on the test's own thread and compares the policy, priority
 * and CPU affinity the kernel reports before, during and after. The fixture saves the state the
 * thread came with, moves it to the row's starting policy and saves that as the state a section
 * must give back; teardown then restores the first. Rights differ between machines, so a starting
 * policy that is denied skips the test, and the checks inside a section follow what enter() says
 * it obtained.
 */
#include "platform/ports/realtime_section.h"

#if defined(__linux__)

#include <sched.h>

#include <gtest/gtest.h>

namespace {

using platform::ports::RealtimeSection;

// The calling thread's scheduling, as the section must give it back.
struct Scheduling {
    int policy = -1;
    int priority = -1;
    cpu_set_t affinity{};

    static Scheduling now()
    {
        Scheduling s;
        // Pid 0 means the calling thread in all of these calls, so the test and the section must
        // run on the same thread.
        s.policy = sched_getscheduler(0);
        sched_param param{};
        sched_getparam(0, &param);
        s.priority = param.sched_priority;
        sched_getaffinity(0, sizeof s.affinity, &s.affinity);
        return s;
    }
    void apply() const
    {
        sched_param param{};
        param.sched_priority = priority;
        // Policy and priority go in together because the kernel checks them as a pair: SCHED_OTHER
        // and SCHED_BATCH accept only priority 0, SCHED_FIFO and SCHED_RR only 1 to 99.
        sched_setscheduler(0, policy, &param);
        sched_setaffinity(0, sizeof affinity, &affinity);
    }
};

void expectSame(const Scheduling& actual, const Scheduling& expected)
{
    EXPECT_EQ(actual.policy, expected.policy);
    EXPECT_EQ(actual.priority, expected.priority);
    EXPECT_TRUE(CPU_EQUAL(&actual.affinity, &expected.affinity)) << "affinity not restored";
}

struct Start {
    const char* name;
    int policy;
    int priority;
};

// The test process must not lock its memory (under AddressSanitizer that
// would be terabytes of shadow), so these sections leave memory alone.
class RealtimeSectionFrom : public ::testing::TestWithParam<Start> {
protected:
    void SetUp() override
    {
        // Has to come before the policy changes, and before the skip too, since TearDown still
        // runs after a skipped SetUp and applies this state.
        original_ = Scheduling::now();
        sched_param param{};
        param.sched_priority = GetParam().priority;
        if (sched_setscheduler(0, GetParam().policy, &param) != 0)
            GTEST_SKIP() << "this process may not take the starting policy";
        // Read back from the kernel instead of copied from the row, so it holds the affinity as
        // well.
        before_ = Scheduling::now();
    }
    void TearDown() override { original_.apply(); }

    Scheduling original_;
    Scheduling before_;
};

TEST_P(RealtimeSectionFrom, PinsRaisesAndGivesBackWhatWasThere)
{
    RealtimeSection section(RealtimeSection::MemoryLock::Leave);
    const RealtimeSection::Entered entered = section.enter();
    EXPECT_TRUE(section.inside());
    EXPECT_FALSE(entered.memoryLocked);
    const Scheduling inside = Scheduling::now();
    if (entered.pinned) {
        EXPECT_EQ(CPU_COUNT(&inside.affinity), 1);
        // With one CPU in the set the thread cannot move between the two calls, so the comparison
        // is stable.
        EXPECT_TRUE(CPU_ISSET(sched_getcpu(), &inside.affinity));
    }
    if (entered.realtime) {
        EXPECT_EQ(inside.policy, SCHED_FIFO);
        EXPECT_EQ(inside.priority, sched_get_priority_max(SCHED_FIFO));
    } else {
        // Pinning may have worked where the priority did not, so the expected affinity is taken
        // from the inside state itself and only policy and priority are really compared.
        expectSame(Scheduling{before_.policy, before_.priority, inside.affinity}, inside);
    }
    section.leave();
    EXPECT_FALSE(section.inside());
    expectSame(Scheduling::now(), before_);
}

TEST_P(RealtimeSectionFrom, EnteringTwiceKeepsTheFirstState)
{
    RealtimeSection section(RealtimeSection::MemoryLock::Leave);
    const RealtimeSection::Entered first = section.enter();
    // Were the state saved again here, leave() would give back the pinned, raised one: a LowFifo
    // start could end at 99 instead of 1. The single leave() below must undo both calls.
    const RealtimeSection::Entered second = section.enter();
    EXPECT_EQ(second.pinned, first.pinned);
    EXPECT_EQ(second.realtime, first.realtime);
    section.leave();
    expectSame(Scheduling::now(), before_);
}

TEST_P(RealtimeSectionFrom, LeavingWithoutEnteringChangesNothing)
{
    RealtimeSection section(RealtimeSection::MemoryLock::Leave);
    section.leave();
    expectSame(Scheduling::now(), before_);
}

TEST_P(RealtimeSectionFrom, EndingInsideGivesBackToo)
{
    {
        RealtimeSection section(RealtimeSection::MemoryLock::Leave);
        // There is no leave() here: the destructor at the end of the block has to restore the
        // thread.
        section.enter();
    }
    expectSame(Scheduling::now(), before_);
}

// LowFifo starts in the policy the section itself uses, so only the priority shows whether it was
// raised and given back.
INSTANTIATE_TEST_SUITE_P(Table, RealtimeSectionFrom,
                         ::testing::Values(Start{"Ordinary", SCHED_OTHER, 0}, Start{"Batch", SCHED_BATCH, 0},
                                           Start{"RoundRobin", SCHED_RR, 5}, Start{"LowFifo", SCHED_FIFO, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

#endif
