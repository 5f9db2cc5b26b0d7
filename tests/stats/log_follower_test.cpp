// The log follower on files of the test's own, driven step by step: lines
// as they are appended, a last line that waits for its end, a truncated and
// a replaced file read again from their start, a long log opened at its
// last run, and a pipe to its end.
#include "stats/log_follower.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../log/log_test_support.h"
#include "stats/log_reader.h"

namespace {

using stats::FollowStep;
using stats::LogFollower;
using testing_support::scratchPath;

// The stream closes on return, so the next poll can read the text.
void append(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << text;
}

// Truncating keeps an existing file's inode, so to the follower this is a cut file and not a
// replaced one; a replacement needs a rename or a removal first.
void replaceWith(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::vector<std::string> texts(const FollowStep& step)
{
    std::vector<std::string> out;
    for (const auto& line : step.lines) out.push_back(line.text);
    return out;
}

using Lines = std::vector<std::string>;

// openLog only opens the log: the first poll in each test is the one that returns the initial
// lines.
class LogFollowerTest : public ::testing::Test {
protected:
    void openLog(const std::string& initial)
    {
        path_ = scratchPath(".csv");
        replaceWith(path_, initial);
        const auto error = LogFollower::openPath(path_.string(), follower_);
        ASSERT_FALSE(error) << *error;
    }

    std::filesystem::path path_;
    LogFollower follower_;
};

TEST_F(LogFollowerTest, GivesTheLinesAppendedSinceTheLastStep)
{
    openLog("pass,x\n1,a\n");
    EXPECT_EQ(texts(follower_.poll()), (Lines{"pass,x", "1,a"}));
    EXPECT_EQ(texts(follower_.poll()), Lines{});
    append(path_, "2,b\n3,c\n");
    const FollowStep step = follower_.poll();
    EXPECT_EQ(texts(step), (Lines{"2,b", "3,c"}));
    EXPECT_FALSE(step.restarted);
    EXPECT_EQ(step.lines.back().number, 4u);
}

// The last line is put together over three polls: "2,", then "b", then "b" with its line end give
// 2,bb. The 3 behind it is held back in its turn.
TEST_F(LogFollowerTest, ALastLineWithoutItsEndWaitsForTheRest)
{
    openLog("pass,x\n1,a\n2,");
    EXPECT_EQ(texts(follower_.poll()), (Lines{"pass,x", "1,a"}));
    append(path_, "b");
    EXPECT_EQ(texts(follower_.poll()), Lines{});
    append(path_, "b\n3");
    EXPECT_EQ(texts(follower_.poll()), Lines{"2,bb"});
}

TEST_F(LogFollowerTest, ATruncatedFileIsReadAgainFromItsStart)
{
    openLog("pass,x\n1,a\n2,b\n3,c\n");
    // This poll has to come first: a cut shows only against what was already read, here 19 bytes
    // against the 11 written next.
    follower_.poll();
    replaceWith(path_, "pass,y\n1,z\n");  // the same file, cut and written again: shorter than what was read
    const FollowStep step = follower_.poll();
    EXPECT_TRUE(step.restarted);
    EXPECT_FALSE(step.replaced);
    EXPECT_EQ(texts(step), (Lines{"pass,y", "1,z"}));
    EXPECT_EQ(step.lines.front().number, 1u);
}

TEST_F(LogFollowerTest, AFileReplacedUnderItsNameIsFollowedInstead)
{
    openLog("pass,x\n1,a\n2,b\n");
    follower_.poll();
    const std::filesystem::path fresh = path_.string() + ".new";
    replaceWith(fresh, "pass,y\n1,p\n2,q\n3,r\n");  // longer than the old one: only its inode tells
    std::filesystem::rename(fresh, path_);
    const FollowStep step = follower_.poll();
    EXPECT_TRUE(step.restarted);
    EXPECT_TRUE(step.replaced);
    EXPECT_EQ(texts(step), (Lines{"pass,y", "1,p", "2,q", "3,r"}));
    // An append after the switch shows that the follower now reads the new file and no longer the
    // old one.
    append(path_, "4,s\n");
    EXPECT_EQ(texts(follower_.poll()), Lines{"4,s"});
}

TEST_F(LogFollowerTest, AFileGoneFromItsNameIsReadOnAndOneThatTakesTheNameFollowed)
{
    openLog("pass,x\n1,a\n");
    follower_.poll();
    // The line is appended before the name is removed, and no poll comes between. The open
    // descriptor keeps the removed file readable, so 2,b still arrives in the same step that
    // reports the name gone.
    append(path_, "2,b\n");
    std::filesystem::remove(path_);
    const FollowStep step = follower_.poll();
    EXPECT_FALSE(step.restarted);
    EXPECT_EQ(texts(step), Lines{"2,b"});
    ASSERT_TRUE(step.problem);
    EXPECT_EQ(*step.problem, path_.string() + ": gone from its name; read on until a file takes it");
    EXPECT_FALSE(follower_.poll().problem);  // said once
    replaceWith(path_, "pass,y\n1,n\n");
    const FollowStep next = follower_.poll();
    EXPECT_TRUE(next.replaced);
    EXPECT_EQ(texts(next), (Lines{"pass,y", "1,n"}));
}

TEST_F(LogFollowerTest, ALongLogIsOpenedAtItsLastRunUnderItsHeader)
{
    std::string log = "pass,old\n1,a\n2,b\npass,x\n";
    for (int pass = 1; pass <= 3; ++pass) log += std::to_string(pass) + ",r\n";
    log += "1,last\n2,last\n";
    openLog(log);
    const FollowStep step = follower_.poll();
    EXPECT_EQ(texts(step), (Lines{"pass,x", "1,last", "2,last"}));
    EXPECT_EQ(step.lines[0].number, 4u);
    EXPECT_EQ(step.lines[1].number, 8u);
}

TEST_F(LogFollowerTest, ALogWhoseLastHeaderComesAfterItsLastFirstPassOpensAtTheHeader)
{
    openLog("pass,x\n1,a\npass,y\n7,b\n");
    EXPECT_EQ(texts(follower_.poll()), (Lines{"pass,y", "7,b"}));
}

TEST_F(LogFollowerTest, ALineLongerThanTheLimitIsMarkedAndCut)
{
    // The line is 10 characters over the limit. Those are dropped up to its line end, so the rest
    // does not turn up as a line of its own and 2,b follows intact.
    openLog("pass,x\n1,a\n" + std::string(stats::LOG_LINE_LIMIT + 10, 'y') + "\n2,b\n");
    const FollowStep step = follower_.poll();
    ASSERT_EQ(step.lines.size(), 4u);
    EXPECT_TRUE(step.lines[2].tooLong);
    EXPECT_EQ(step.lines[2].text.size(), stats::LOG_LINE_LIMIT);
    EXPECT_FALSE(step.lines[3].tooLong);
    EXPECT_EQ(step.lines[3].text, "2,b");
}

// The message gives the reason without the path, so a caller that wants the file named has to add
// it.
TEST(LogFollower, AMissingFileIsNamedWithTheReason)
{
    LogFollower follower;
    const auto error = LogFollower::openPath(scratchPath(".missing").string(), follower);
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, "cannot open it: No such file or directory");
}

TEST(LogFollower, APipeIsReadToItsEndAndItsLastLineTakenWhole)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    LogFollower follower = LogFollower::ofDescriptor(ends[0]);
    EXPECT_EQ(follower.waitDescriptor(), ends[0]);
    const std::string text = "pass,x\n1,a\n2,";
    // These 13 bytes fit into the pipe's buffer, so the write does not block although nobody is
    // reading yet.
    ASSERT_EQ(write(ends[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    FollowStep step = follower.poll();
    EXPECT_EQ(texts(step), (Lines{"pass,x", "1,a"}));
    EXPECT_FALSE(step.ended);
    // While the write end is open the unfinished "2," might still grow and is held back. Closing
    // it gives the reader end of file, so the line is taken as it stands, and later polls go on
    // reporting the end.
    close(ends[1]);
    step = follower.poll();
    EXPECT_EQ(texts(step), Lines{"2,"});
    EXPECT_TRUE(step.ended);
    EXPECT_TRUE(follower.poll().ended);
    close(ends[0]);
}

}  // namespace
