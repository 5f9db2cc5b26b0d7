// The stream's words to the journal: the start-up line, and the board's
// conditions said when they begin and end, not at every pass.
#include "app/stream_notices.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "measure/pass_verdict.h"

namespace {

using app::boardNotices;
using app::BoardWatch;
using platform::Priority;
using namespace measure;

// The wording is pinned down to the number format: 10e6 must come out as 10000000 with no
// exponent, 4433619.5 must keep its half, and the float gate 0.1f must read 0.1. A path is quoted
// when given, and an empty one becomes the bare word none.
TEST(StreamStartLine, NamesEverySettingOfTheRun)
{
    app::StreamStart start{"ports:0x378", 10e6, 2, 1.0f, counter::READING_CLASSIC, "/var/log/lptfreq/readings.csv", ""};
    EXPECT_EQ(app::startLine(start),
              "started: board ports:0x378, reference 10000000 Hz, range 2 (100 kHz - 80 MHz), gate 1 s, reading classic, "
              "log \"/var/log/lptfreq/readings.csv\", metrics none");
    start = {"sim", 4433619.5, 0, 0.1f, counter::READING_FIT, "", "/run/lptfreq.prom"};
    EXPECT_EQ(app::startLine(start), "started: board sim, reference 4433619.5 Hz, range 0 (20 Hz - 20 kHz), gate 0.1 s, "
                                     "reading fit, log none, metrics \"/run/lptfreq.prom\"");
}

// With --range=auto the range at the start is only where the look begins:
// the line says the range follows the signal.
// The board's base port, where start-up found LPT1.
TEST(StreamStartLine, NamesTheBase)
{
    // The two last values are the automatic-range flag, off here, and the base port. The other
    // tests leave the base out, and their lines then have no base part at all.
    app::StreamStart start{"ports:0x378", 10e6, 2, 1.0f, counter::READING_CLASSIC, "", "", false, 0x378};
    EXPECT_EQ(app::startLine(start), "started: board ports:0x378, base 0x378, reference 10000000 Hz, range 2 "
                                     "(100 kHz - 80 MHz), gate 1 s, reading classic, log none, metrics none");
}

TEST(StreamStartLine, NamesTheAutomaticRange)
{
    // Range index 2 is still passed, but with the flag set neither its number nor its limits may
    // appear in the line.
    app::StreamStart start{"sim", 10e6, 2, 1.0f, counter::READING_CLASSIC, "", "", true};
    EXPECT_EQ(app::startLine(start), "started: board sim, reference 10000000 Hz, range auto, gate 1 s, reading classic, "
                                     "log none, metrics none");
}

struct Said {
    int pass;  // 1, 2, ...
    Priority priority;
    std::string text;
};

// EXPECT_EQ on two vectors of Said needs this; pass, priority and text must all agree.
bool operator==(const Said& a, const Said& b) { return a.pass == b.pass && a.priority == b.priority && a.text == b.text; }

// GoogleTest finds this by its name and argument type and uses it to print a failed comparison
// readably instead of as raw bytes.
void PrintTo(const Said& said, std::ostream* out)
{
    *out << "pass " << said.pass << " <" << static_cast<int>(said.priority) << "> " << said.text;
}

// These four texts are compared whole, so a change of wording in the notices has to be made here
// too.
const std::string NO_SIGNAL = "no signal: the board shows no edge at the range's input, the readings are the offset alone";
const std::string SIGNAL_AGAIN = "a signal again: the board shows edges at the range's input";
const std::string NO_REFERENCE = "no reference: the board shows no reference, the readings are not corrected";
const std::string REFERENCE_AGAIN = "the reference again: the readings are corrected";

struct WatchCase {
    const char* name;
    std::vector<unsigned> passes;  // each pass's flags
    std::vector<Said> said;
};

class BoardNotices : public ::testing::TestWithParam<WatchCase> {};

TEST_P(BoardNotices, AreSaidWhenAConditionBeginsAndEnds)
{
    const WatchCase& c = GetParam();
    // One watch lives through all passes of a case, as it carries the conditions from one pass to
    // the next; a fresh one per pass could not tell a lasting condition from a new one.
    BoardWatch watch;
    std::vector<Said> said;
    for (std::size_t i = 0; i < c.passes.size(); ++i)
        for (const app::Notice& notice : boardNotices(watch, c.passes[i]))
            said.push_back({static_cast<int>(i + 1), notice.priority, notice.text});
    EXPECT_EQ(said, c.said);
}

// In BothLostOneBack, pass 1 gives two notices, signal first, pass 2 repeats neither, and pass 3
// announces the reference alone because the signal is still missing. In
// InterruptedPassesChangeNothing, pass 4 carries the no-reference flag but is interrupted, so pass
// 5 must not say the reference is back.
INSTANTIATE_TEST_SUITE_P(
    Table, BoardNotices,
    ::testing::Values(
        WatchCase{"AllWell", {0, 0, FLAG_NOT_REALTIME, FLAG_UNDER_RANGE}, {}},
        WatchCase{"NoSignalThroughout",
                  {FLAG_NO_SIGNAL, FLAG_NO_SIGNAL, FLAG_NO_SIGNAL},
                  {{1, Priority::Warning, NO_SIGNAL}}},
        WatchCase{"SignalLostAndBack",
                  {0, FLAG_NO_SIGNAL, FLAG_NO_SIGNAL, 0, 0},
                  {{2, Priority::Warning, NO_SIGNAL}, {4, Priority::Info, SIGNAL_AGAIN}}},
        WatchCase{"BothLostOneBack",
                  {FLAG_NO_SIGNAL | FLAG_NO_REFERENCE, FLAG_NO_SIGNAL | FLAG_NO_REFERENCE, FLAG_NO_SIGNAL},
                  {{1, Priority::Warning, NO_SIGNAL}, {1, Priority::Warning, NO_REFERENCE}, {3, Priority::Info, REFERENCE_AGAIN}}},
        // An interrupted pass saw nothing of the board: no word either way.
        WatchCase{"InterruptedPassesChangeNothing",
                  {FLAG_NO_SIGNAL, FLAG_INTERRUPTED, FLAG_NO_SIGNAL, FLAG_INTERRUPTED | FLAG_NO_REFERENCE, 0},
                  {{1, Priority::Warning, NO_SIGNAL}, {5, Priority::Info, SIGNAL_AGAIN}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
