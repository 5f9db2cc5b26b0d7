// The live view's session without a terminal: a log followed step by step
// into the run (a log cut short and written on without a header keeps its
// columns and its run, a replaced one begins anew, a bad line is named on
// the status line and skipped), and the keys.
#include "stats/follow_session.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "../log/log_test_support.h"
#include "synthetic_log.h"

namespace {

using namespace stats;
using testing_support::logHeader;
using testing_support::logLines;
using testing_support::scratchPath;
using testing_support::sound;

// The lines of passes `from`..`to` (from 1) of one run, each with its line end.
std::string passLines(std::size_t from, std::size_t to)
{
    // The run is generated from pass 1 each time and its first lines are dropped, so passLines(6,
    // 8) gives three lines that carry on where passLines(1, 5) stopped.
    std::istringstream all(logLines(sound(std::vector<double>(to, 1000.0))));
    std::string out;
    std::size_t pass = 0;
    for (std::string line; std::getline(all, line);)
        if (++pass >= from) out += line + "\n";
    return out;
}

// `mode` decides between cutting the file (trunc) and adding to it (app). The stream is a
// temporary that closes at the end of the statement, so the text is in the file before the next
// poll.
void write(const std::filesystem::path& path, const std::string& text, std::ios::openmode mode)
{
    std::ofstream(path, std::ios::binary | mode) << text;
}

// Each test starts from a session that has already taken a header and five passes, so its own step
// sees only what the test did to the file.
class FollowSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path_ = scratchPath(".csv");
        write(path_, logHeader() + passLines(1, 5), std::ios::trunc);
        ASSERT_FALSE(LogFollower::openPath(path_.string(), follower_));
        step();
        ASSERT_EQ(session_.run.passes, 5u);
    }

    // Hands what the follower found since the last poll to the session; the result tells whether
    // that changed anything.
    bool step()
    {
        FollowStep taken = follower_.poll();
        return takeStep(session_, taken);
    }

    std::filesystem::path path_;
    LogFollower follower_;
    FollowSession session_;
};

TEST_F(FollowSessionTest, ALogCutShortAndWrittenOnKeepsItsColumnsAndItsRun)
{
    // Both writes happen before the next poll, which finds one file shorter than what was read:
    // three lines against a header and five. The new lines bring no header, so they can only be
    // read with the columns kept from before, and the count goes on from 5 to 8.
    write(path_, "", std::ios::trunc);
    write(path_, passLines(6, 8), std::ios::app);
    EXPECT_TRUE(step());
    EXPECT_EQ(session_.run.passes, 8u);
    EXPECT_EQ(session_.view.status, "the log was truncated: read again from its start");
}

TEST_F(FollowSessionTest, AReplacedLogBeginsAnewUnderItsOwnHeader)
{
    // Written under another name and renamed over the log, so the path leads to a different file.
    // The count is then 2, not 5 + 2.
    const std::filesystem::path fresh = path_.string() + ".new";
    write(fresh, logHeader() + passLines(1, 2), std::ios::trunc);
    std::filesystem::rename(fresh, path_);
    EXPECT_TRUE(step());
    EXPECT_EQ(session_.run.passes, 2u);
    EXPECT_EQ(session_.view.status, "the log was replaced: read from the new file's start");
}

TEST_F(FollowSessionTest, ALineThatIsNotALogLineIsNamedAndSkipped)
{
    write(path_, "1,2,3\n" + passLines(6, 6), std::ios::app);
    EXPECT_TRUE(step());
    EXPECT_EQ(session_.view.status, "line 7: 3 fields where the header names 15: skipped");
    EXPECT_EQ(session_.run.passes, 6u);
}

TEST_F(FollowSessionTest, NothingNewChangesNothing) { EXPECT_FALSE(step()); }

// One key pressed on a new session holding three passes, and the state expected after it.
struct KeyCase {
    const char* name;
    char32_t key;
    KeyAction action;
    ChartSpan span;
    ChartKind kind;
    bool showKeys;
    std::size_t passes;  // of the run afterwards
};

// GoogleTest finds this by argument-dependent lookup and names the case in a failure instead of
// dumping its bytes.
void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

class FollowKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(FollowKeys, ChangeTheView)
{
    const KeyCase& c = GetParam();
    FollowSession session;
    std::istringstream in(logHeader() + passLines(1, 3));
    std::vector<LogEntry> entries;
    ASSERT_FALSE(readLog(in, entries));
    for (const LogEntry& entry : entries) addPass(session.run, entry);
    EXPECT_EQ(takeKey(session, c.key), c.action);
    EXPECT_EQ(session.view.span, c.span);
    EXPECT_EQ(session.view.kind, c.kind);
    EXPECT_EQ(session.view.showKeys, c.showKeys);
    EXPECT_EQ(session.run.passes, c.passes);
}

// These two are also a new session's defaults, as the row for a key without effect shows.
constexpr ChartSpan RECENT = ChartSpan::Recent;
constexpr ChartKind READINGS = ChartKind::Readings;

INSTANTIATE_TEST_SUITE_P(
    Table, FollowKeys,
    ::testing::Values(KeyCase{"q_leaves", U'q', KeyAction::Leave, RECENT, READINGS, false, 3},
                      KeyCase{"ctrl_c_as_a_character_leaves", U'\x03', KeyAction::Leave, RECENT, READINGS, false, 3},
                      KeyCase{"c_starts_anew", U'c', KeyAction::Redraw, RECENT, READINGS, false, 0},
                      KeyCase{"t_shows_the_whole_run", U't', KeyAction::Redraw, ChartSpan::WholeRun, READINGS, false, 3},
                      KeyCase{"a_shows_the_allan_deviation", U'a', KeyAction::Redraw, RECENT, ChartKind::Allan, false, 3},
                      KeyCase{"question_mark_shows_the_keys", U'?', KeyAction::Redraw, RECENT, READINGS, true, 3},
                      KeyCase{"another_key_does_nothing", U'x', KeyAction::Nothing, RECENT, READINGS, false, 3}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
