// Port 0x61's writers and the seal of the way out: writes go through until
// the seal, the seal's own write comes last, and a writer after it gives up
// at once instead of waiting without end for a turn the seal never gives back.
#include "platform/ports/sealed_writer.h"

#include <unistd.h>

#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

namespace {

using platform::ports::SealedWriter;

TEST(SealedWriter, WritesUntilSealedAndGivesUpAfter)
{
    SealedWriter writer;
    std::vector<int> written;
    EXPECT_TRUE(writer.write([&] { written.push_back(1); }));
    EXPECT_TRUE(writer.write([&] { written.push_back(2); }));
    writer.seal([&] { written.push_back(0); });
    EXPECT_TRUE(writer.sealed());
    // Before, this waited for ever: the seal keeps the writers' turn.
    EXPECT_FALSE(writer.write([&] { written.push_back(3); }));
    EXPECT_FALSE(writer.write([&] { written.push_back(4); }));
    EXPECT_EQ(written, (std::vector<int>{1, 2, 0}));
}

TEST(SealedWriter, ANewBusStartsUnsealed)
{
    SealedWriter writer;
    writer.seal([] {});
    writer.unseal();
    int writes = 0;
    EXPECT_TRUE(writer.write([&] { ++writes; }));
    EXPECT_EQ(writes, 1);
}

// A writer that holds the turn but does not run on (here: the write in
// progress makes another, as a writer preempted on one CPU by a real-time
// thread that then writes): the second write waits a bounded time and is
// made, instead of spinning for ever. The alarm ends a child that spins.
TEST(SealedWriter, AWriterThatHoldsTheTurnIsWaitedForABoundedTime)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            alarm(5);
            SealedWriter writer;
            std::vector<int> written;
            const bool inner = [&] {
                bool made = false;
                writer.write([&] { made = writer.write([&] { written.push_back(2); }); written.push_back(1); });
                return made;
            }();
            std::_Exit(inner && written == std::vector<int>{2, 1} && writer.write([] {}) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
