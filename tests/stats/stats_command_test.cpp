// lptfreq-stats as a command: its output for a small log, the chart file,
// and a message with the line number and status 2 for input that is not a
// sound log.
#include "stats/stats_command.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/text/version.h"
#include "stats_command_run.h"
#include "synthetic_log.h"
#include "../log/log_test_support.h"

namespace {

using namespace stats;
using testing_support::logHeader;
using testing_support::logLines;
using testing_support::scratchPath;
using testing_support::sound;

using Result = testing_support::StatsResult;
using testing_support::runStats;

// Five passes 250 ms apart, the third flagged no-signal with a reading of 0, which leaves four
// sound readings whose mean is 4433619.5 Hz. The expected figures of several tests below are
// worked out from these values, so a changed reading changes them too.
std::string smallLog()
{
    return logHeader() + logLines({{4433619.5, ""}, {4433620.5, ""}, {0.0, "no-signal"}, {4433618.5, ""}, {4433619.5, ""}});
}

// The readings lie 0, +1, -1 and 0 Hz from their mean, so the deviation is √(2 / 3) = 0.8165 Hz.
// The mean is 0.5 Hz above the nominal 4433619 Hz, which is 0.1128 ppm. The sound passes start at
// 0, 0.25, 0.75 and 1 s, so the slope is -0.5 / 0.625 = -0.8 Hz/s, and times 3600 over the nominal
// that is -649.58 ppm/h.
TEST(StatsCommand, ReportsEachRunFromStandardInput)
{
    const Result result = runStats({"--nominal", "4433619"}, smallLog());
    EXPECT_EQ(result.status, STATS_OK) << result.errors;
    EXPECT_EQ(result.errors, "");
    // The whole text is compared, so spacing and wording count as well as numbers. The end time in
    // the first line is the start of the last pass, not the end of its gate. The Allan deviation
    // does not bridge the flagged pass: the two pairs differ by 1 Hz each, so it is √(1 / 2) Hz
    // over 4433619 Hz = 1.5949e-07. Pairing the second reading with the fourth would add a
    // difference of 2 Hz and a third pair.
    EXPECT_EQ(result.output,
              "run 1: range 2 (100 kHz - 80 MHz), gate 0.1 s, passes 1-5, 2026-01-01T00:00:00.000Z to "
              "2026-01-01T00:00:01.000Z\n"
              "  passes      5, 1 left out for their flags: no-signal 1\n"
              "  reading     classic plus the offset, as shown, in double\n"
              "  mean        4433619.5000 Hz (+0.1128 ppm from 4433619 Hz)\n"
              // σ / √4 times √(3 / 1), Student's spread on 3 degrees of freedom.
              "  uncertainty 0.7071 Hz (0.1595 ppm), the mean's standard uncertainty from\n"
              "              the scatter of the 4 passes (Student's t, 3 degrees of freedom)\n"
              "  deviation   0.8165 Hz (0.1842 ppm)\n"
              "  minimum     4433618.5000 Hz\n"
              "  maximum     4433620.5000 Hz\n"
              "  trend       -649.5822 ppm/h (-0.8 Hz/s)\n"
              "              least-squares slope; too few passes for its standard error\n"
              "  Allan deviation (overlapping), fractional, of 4433619 Hz; tau = m passes of 0.2500 s.\n"
              "  Each pass is followed by dead time while the reference is measured: these are\n"
              "  Allan deviations of a dead-time series.\n"
              "         m    tau (s)         adev   pairs   95 % interval (white FM)\n"
              // Chi-squared on 1.56 degrees of freedom: 4 phase points at m = 1.
              "         1      0.250   1.5949e-07       2   7.860e-08 - 1.580e-06\n");
}

// A run of 100 passes: the mean's uncertainty from batch means, the trend
// with its standard error in ppm per hour of the nominal frequency.
TEST(StatsCommand, ALongRunGivesTheMeansUncertaintyAndTheTrendsStandardError)
{
    // The fixed seed gives the same noise on each run, so the limits below either hold every time
    // or fail every time.
    testing_support::Gaussian noise(7);
    std::vector<double> readings;
    // White noise of 0.01 Hz standard deviation about the nominal frequency, without drift, so the
    // fitted slope should be explained by its own standard error.
    for (int i = 0; i < 100; ++i) readings.push_back(4433619.0 + 0.01 * noise.next());
    const Result result = runStats({"--nominal", "4433619"}, logHeader() + logLines(sound(readings)));
    ASSERT_EQ(result.status, STATS_OK) << result.errors;
    // The 12 degrees of freedom are one fewer than the 13 batch means. The short log above has too
    // few passes for this and takes the scatter of single passes instead.
    EXPECT_NE(result.output.find(", the mean's standard uncertainty from\n"
                                 "              13 batch means of 8 passes (Student's t, 12 degrees of freedom)\n"),
              std::string::npos)
        << result.output;
    // The position must be known to be valid before it is added to the text's pointer, hence the
    // ASSERT rather than an EXPECT.
    const std::size_t trend = result.output.find("  trend       ");
    ASSERT_NE(trend, std::string::npos) << result.output;
    double slope = 0, error = 0;
    // Seven characters and the terminating zero: the width in %7s below has to stay one less than
    // this size.
    char unit[8] = "";
    // A blank in the format matches any run of blanks, so the column's padding does not matter
    // here. The result is 3 only when the slope, the error after the ± sign and the unit were all
    // read.
    ASSERT_EQ(std::sscanf(result.output.c_str() + trend, "  trend %lf \u00b1 %lf %7s", &slope, &error, unit), 3)
        << result.output.substr(trend);
    EXPECT_STREQ(unit, "ppm/h");
    EXPECT_GT(error, 0.0);
    EXPECT_LT(std::fabs(slope), 4 * error) << "no trend in white noise";
    EXPECT_NE(result.output.find("              least-squares slope, its standard error from the batch means\n"),
              std::string::npos);
}

// The infinite reading is written to the log as "inf". Its overflow flag keeps it out of the mean,
// which is that of the other three readings; the same text in a pass without a flag is refused, as
// the case shown_infinite below expects. The count of 4 passes still includes the one left out.
TEST(StatsCommand, LeavesOutAnOverflowedReading)
{
    const std::string log =
        logHeader() + logLines({{4433619.0, ""}, {INFINITY, "overflow"}, {4433620.0, ""}, {4433618.0, ""}});
    const Result result = runStats({}, log);
    EXPECT_EQ(result.status, STATS_OK) << result.errors;
    EXPECT_NE(result.output.find("passes      4, 1 left out for their flags: overflow 1"), std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find("mean        4433619.0000 Hz"), std::string::npos) << result.output;
}

TEST(StatsCommand, ReadsTheLogFileAndWritesTheChart)
{
    const auto logPath = scratchPath(".csv");
    const auto svgPath = scratchPath(".svg");
    // The temporary stream is closed at the end of this statement, so the whole log is in the file
    // before the command opens it.
    std::ofstream(logPath) << smallLog();
    const Result result = runStats({logPath.string(), "--svg", svgPath.string()});
    EXPECT_EQ(result.status, STATS_OK) << result.errors;
    // Neither run names a nominal frequency, and neither the log's path nor the chart option may
    // leave a trace in the report.
    EXPECT_EQ(result.output, runStats({}, smallLog()).output);  // the same log from standard input
    std::ifstream svg(svgPath);
    const std::string text((std::istreambuf_iterator<char>(svg)), std::istreambuf_iterator<char>());
    // Searching backwards from position 0 can only match at the very start, so this checks the
    // prefix: nothing may come before the svg element.
    EXPECT_EQ(text.rfind("<svg ", 0), 0u);
    EXPECT_NE(text.find("Readings against time"), std::string::npos);
    EXPECT_NE(text.find("Overlapping Allan deviation"), std::string::npos);
    // The closing tag and its line end are 7 characters; finding them last shows that the chart
    // was written to its end.
    EXPECT_EQ(text.substr(text.size() - 7), "</svg>\n");
    // A dot for each of the four sound readings, for the one Allan point and
    // for the run in the legend.
    std::size_t dots = 0;
    // Each search starts one character after the last match, so that the loop moves on and no
    // circle is counted twice.
    for (std::size_t at = text.find("<circle"); at != std::string::npos; at = text.find("<circle", at + 1)) ++dots;
    EXPECT_EQ(dots, 4u + 1u + 1u);
    std::filesystem::remove(logPath);
    std::filesystem::remove(svgPath);
}

// The log itself is sound. The chart's folder is never created, so opening the chart fails, and
// that alone must turn the status into an error with the file named in the message.
TEST(StatsCommand, AnUnwritableChartIsAnError)
{
    const Result result = runStats({"--svg", (scratchPath(".missing") / "chart.svg").string()}, smallLog());
    EXPECT_EQ(result.status, STATS_BAD_INPUT);
    EXPECT_NE(result.errors.find("chart.svg: No such file or directory\n"), std::string::npos) << result.errors;
}

// Logs that are sound line by line but odd as a whole: passes whose times
// stand still, readings closer
// together than a double's step at their size. They give a report and a
// chart with finite coordinates, and no Allan deviation without a tau.
struct OddLogCase {
    const char* name;
    std::string log;
    std::vector<std::string> options;
    // True when the report should hold an Allan deviation, false when it should say "Allan
    // deviation: none".
    bool allanDeviation;
};

// GoogleTest finds this overload through the namespace of its argument, so it has to stay in the
// same namespace as the type. Without it a failing case would be shown as the bytes of the struct
// instead of its name.
void PrintTo(const OddLogCase& c, std::ostream* out) { *out << c.name; }

class OddLogs : public ::testing::TestWithParam<OddLogCase> {};

TEST_P(OddLogs, StillGiveAReportAndAChart)
{
    const OddLogCase& c = GetParam();
    const auto svgPath = scratchPath(".svg");
    std::vector<std::string> arguments = c.options;
    // The chart option goes after the case's own options, so each case lists only what is
    // particular to it.
    arguments.insert(arguments.end(), {"--svg", svgPath.string()});
    const Result result = runStats(arguments, c.log);
    EXPECT_EQ(result.status, STATS_OK) << result.errors;
    // The left side is true when the "none" line is absent, which is what allanDeviation stands
    // for; the two must agree in both directions.
    EXPECT_EQ(result.output.find("Allan deviation: none") == std::string::npos, c.allanDeviation) << result.output;
    std::ifstream svg(svgPath);
    const std::string text((std::istreambuf_iterator<char>(svg)), std::istreambuf_iterator<char>());
    // On a shorter text the subtraction below would wrap round to a huge position and substr would
    // throw, so the test stops here with a plain failure instead.
    ASSERT_GE(text.size(), 7u);
    EXPECT_EQ(text.substr(text.size() - 7), "</svg>\n");
    // The whole chart is searched, not only its coordinates, so a label with these letters in it,
    // such as "info", would fail here as well.
    EXPECT_EQ(text.find("nan"), std::string::npos);
    EXPECT_EQ(text.find("inf"), std::string::npos);
    std::filesystem::remove(svgPath);
}

// With 0 ms between passes all three start at the same time, which leaves no tau and no time span
// to scale the axis by. In the second case doubles near 4433619 are 2^-30, about 9.3e-10, apart,
// so the added 1e-9 rounds to exactly one step and no double lies between the two readings. A
// nominal of 1 Hz makes their fractional offsets millions instead of millionths.
INSTANTIATE_TEST_SUITE_P(
    Table, OddLogs,
    ::testing::Values(
        OddLogCase{"times_standing_still", logHeader() + logLines(sound({4433619.0, 4433620.0, 4433618.0}), 0), {}, false},
        OddLogCase{"readings_a_double_step_apart", logHeader() + logLines(sound({4433619.0, 4433619.000000001})),
                   {"--nominal", "1"}, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct UsageCase {
    const char* name;
    std::vector<std::string> arguments;
    // The part between "lptfreq-stats: " and the usage line. The table joins FORMS to it as
    // adjacent string literals, which is why FORMS is a macro and not a variable.
    const char* message;
};

void PrintTo(const UsageCase& c, std::ostream* out) { *out << c.name; }

class StatsUsage : public ::testing::TestWithParam<UsageCase> {};

// What a refused frequency is told it may be.
#define FORMS " (a number with an optional Hz, kHz, MHz or GHz: 10MHz, 10e6, 10000000)"

TEST_P(StatsUsage, IsRefusedWithTheUsageLine)
{
    // A sound log waits on standard input, so the empty output below shows that the arguments were
    // refused before any report was made.
    const Result result = runStats(GetParam().arguments, smallLog());
    EXPECT_EQ(result.status, STATS_USAGE);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.errors, std::string("lptfreq-stats: ") + GetParam().message +
                                 "\nusage: lptfreq-stats [--follow] [--nominal HZ] [--svg FILE] [LOG...]\n");
}

// The value after --nominal is taken even when it begins with a dash: "-5" is refused as a
// frequency, not as an unknown option. "4.4 MHz" fails for its space, since the unit must follow
// the number directly. An empty value joined with "=" counts as a missing one. Arguments count
// from left to right, so in the last case the unknown option is reported although --help follows
// it.
INSTANTIATE_TEST_SUITE_P(
    Table, StatsUsage,
    ::testing::Values(UsageCase{"unknown_option", {"--mean"}, "unknown option \"--mean\""},
                      UsageCase{"nominal_without_value", {"--nominal"}, "--nominal needs a value"},
                      UsageCase{"follow_with_a_value", {"--follow=yes"}, "--follow takes no value"},
                      UsageCase{"follow_with_svg", {"--follow", "--svg", "x.svg"},
                                "--follow shows the log on the terminal: no --svg with it"},
                      UsageCase{"follow_with_two_logs", {"--follow", "a.csv", "b.csv"}, "--follow follows one log"},
                      UsageCase{"svg_without_value", {"log.csv", "--svg"}, "--svg needs a value"},
                      UsageCase{"nominal_not_a_unit", {"--nominal", "4.4 MHz"}, "--nominal: not a positive frequency: \"4.4 MHz\"" FORMS},
                      UsageCase{"nominal_thousands", {"--nominal", "10,000,000"},
                                "--nominal: not a positive frequency: \"10,000,000\"" FORMS},
                      UsageCase{"nominal_zero", {"--nominal", "0"}, "--nominal: not a positive frequency: \"0\"" FORMS},
                      UsageCase{"nominal_negative", {"--nominal", "-5"}, "--nominal: not a positive frequency: \"-5\"" FORMS},
                      // Subnormal: every fraction of it would be infinite.
                      UsageCase{"nominal_subnormal", {"--nominal", "5e-324"},
                                "--nominal: not a positive frequency: \"5e-324\"" FORMS},
                      UsageCase{"nominal_infinite", {"--nominal", "inf"}, "--nominal: not a positive frequency: \"inf\"" FORMS},
                      UsageCase{"standard_input_twice", {"-", "a.csv", "-"},
                                "standard input (\"-\") given more than once"},
                      UsageCase{"nominal_joined_not_a_number", {"--nominal=4.4MHz!"},
                                "--nominal: not a positive frequency: \"4.4MHz!\"" FORMS},
                      UsageCase{"svg_joined_empty", {"--svg="}, "--svg needs a value"},
                      UsageCase{"value_on_help", {"--help=yes"}, "--help takes no value"},
                      UsageCase{"value_on_version", {"--version=2"}, "--version takes no value"},
                      UsageCase{"short_option", {"-n", "4433619"}, "unknown option \"-n\""},
                      UsageCase{"unknown_with_value", {"--mean=3"}, "unknown option \"--mean=3\""},
                      UsageCase{"error_before_help", {"--mean", "--help"}, "unknown option \"--mean\""}),
    [](const auto& info) { return std::string(info.param.name); });

// The ways of writing the same command line that getopt_long accepts.
struct OptionFormCase {
    const char* name;
    std::vector<std::string> arguments;
};

void PrintTo(const OptionFormCase& c, std::ostream* out) { *out << c.name; }

class StatsOptionForms : public ::testing::TestWithParam<OptionFormCase> {};

TEST_P(StatsOptionForms, GiveTheSameReport)
{
    const Result expected = runStats({"--nominal", "4433619"}, smallLog());
    // Without this check, reports that all ignored the nominal frequency would still be equal to
    // each other and the test would pass.
    ASSERT_NE(expected.output.find("ppm from 4433619 Hz"), std::string::npos) << expected.output;
    const Result result = runStats(GetParam().arguments, smallLog());
    EXPECT_EQ(result.status, STATS_OK) << result.errors;
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(result.output, expected.output);
}

// "--nom" is enough because a long option may be cut to any unambiguous beginning. Of two values
// the later replaces the earlier, so 1000 leaves no trace. The forms with units and the exponent
// must come to a value that prints the same in every figure, as the reports are compared as text:
// 4.433619 times 10^6 has to show as 4433619 Hz.
INSTANTIATE_TEST_SUITE_P(
    Table, StatsOptionForms,
    ::testing::Values(OptionFormCase{"value_joined", {"--nominal=4433619"}},
                      OptionFormCase{"name_shortened", {"--nom", "4433619"}},
                      OptionFormCase{"log_before_the_option", {"-", "--nominal", "4433619"}},
                      OptionFormCase{"standard_input_after_the_dashes", {"--nominal=4433619", "--", "-"}},
                      OptionFormCase{"later_one_holds", {"--nominal", "1000", "--nominal", "4433619"}},
                      OptionFormCase{"in_megahertz", {"--nominal", "4.433619MHz"}},
                      OptionFormCase{"in_kilohertz_joined", {"--nominal=4433.619kHz"}},
                      OptionFormCase{"with_hertz", {"--nominal", "4433619Hz"}},
                      OptionFormCase{"with_an_exponent", {"--nominal", "4.433619e6"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Everything after "--" is a log to open, so the option's name turns up as a file name in the
// message and the sound log on standard input is not used in its place.
TEST(StatsCommand, AfterTheDashesAnOptionsNameIsALog)
{
    const Result result = runStats({"--", "--nominal"}, smallLog());
    EXPECT_EQ(result.status, STATS_BAD_INPUT);
    EXPECT_EQ(result.errors, "lptfreq-stats: --nominal: cannot open it: No such file or directory\n");
}

// --help and --version print on standard output, read no log and end with
// status 0, whatever follows them.
struct InformationCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string firstLine;
    // Text expected anywhere in the output, beside the exact first line.
    const char* alsoSays;
};

void PrintTo(const InformationCase& c, std::ostream* out) { *out << c.name; }

class StatsInformation : public ::testing::TestWithParam<InformationCase> {};

TEST_P(StatsInformation, IsPrintedWithStatusZero)
{
    const InformationCase& c = GetParam();
    // Read as a log, this input would give an error and a status other than 0, so a clean result
    // shows that it was left unread.
    const Result result = runStats(c.arguments, "not a log\n");
    EXPECT_EQ(result.status, STATS_OK);
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(result.output.substr(0, result.output.find('\n')), c.firstLine);
    EXPECT_NE(result.output.find(c.alsoSays), std::string::npos) << result.output;
}

// Put together from the project's own version constant, so that a new version number needs no
// change here.
const std::string VERSION_LINE = std::string("lptfreq-stats ") + platform::PROJECT_VERSION;

// The information option wins over what comes after it, such as the unknown --mean, and over a log
// named before it: missing.csv is not reported as missing. It does not win over an error that
// comes earlier, which is the case error_before_help above.
INSTANTIATE_TEST_SUITE_P(
    Table, StatsInformation,
    ::testing::Values(
        InformationCase{"help", {"--help"}, "usage: lptfreq-stats [--follow] [--nominal HZ] [--svg FILE] [LOG...]", "man lptfreq-stats"},
        InformationCase{"help_names_every_option", {"--help"}, "usage: lptfreq-stats [--follow] [--nominal HZ] [--svg FILE] [LOG...]",
                        "  --version"},
        InformationCase{"help_names_the_settings", {"--help"},
                        "usage: lptfreq-stats [--follow] [--nominal HZ] [--svg FILE] [LOG...]", "LPTFREQ_LOG"},
        InformationCase{"help_shortened", {"--he"}, "usage: lptfreq-stats [--follow] [--nominal HZ] [--svg FILE] [LOG...]", "--svg FILE"},
        InformationCase{"help_before_a_wrong_option", {"--help", "--mean"},
                        "usage: lptfreq-stats [--follow] [--nominal HZ] [--svg FILE] [LOG...]", "--nominal HZ"},
        InformationCase{"help_after_a_log", {"missing.csv", "--help"},
                        "usage: lptfreq-stats [--follow] [--nominal HZ] [--svg FILE] [LOG...]", "--nominal HZ"},
        InformationCase{"version", {"--version"}, VERSION_LINE, "MIT licence"},
        InformationCase{"version_among_options", {"--nominal", "5", "--version", "a.csv"}, VERSION_LINE,
                        "Copyright (c) 2026 The lptfreq authors"}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadLogCase {
    const char* name;
    std::string log;
    const char* message;  // after "lptfreq-stats: standard input: "
};

void PrintTo(const BadLogCase& c, std::ostream* out) { *out << c.name; }

class BadLogs : public ::testing::TestWithParam<BadLogCase> {};

TEST_P(BadLogs, AreNamedByLineWithStatusTwo)
{
    const Result result = runStats({}, GetParam().log);
    EXPECT_EQ(result.status, STATS_BAD_INPUT);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.errors, std::string("lptfreq-stats: standard input: ") + GetParam().message + "\n");
}

std::string withLineChanged(const std::string& from, const std::string& to)
{
    std::string log = logHeader() + logLines(sound({1000.0, 1001.0, 1002.0}));
    return log.replace(log.find(from), from.size(), to);
}

const std::string GOOD_FIELDS = "1,2026-01-01T00:00:00.000Z,2026-01-01T00:00:00.100Z,2,0.1,";

INSTANTIATE_TEST_SUITE_P(
    Table, BadLogs,
    ::testing::Values(
        BadLogCase{"empty", "", "no readings in the log"},
        BadLogCase{"header_only", logHeader(), "no readings in the log"},
        BadLogCase{"no_header", logLines(sound({1000.0})), "line 1: not a reading log: it must begin with its header line"},
        BadLogCase{"not_a_log_at_all", "hello\n", "line 1: not a reading log: it must begin with its header line"},
        BadLogCase{"missing_column", "pass,gate_start_utc,range_index,gate_s,flags\n",
                   "line 1: the header has no column \"shown_hz\""},
        BadLogCase{"short_line", logHeader() + "1,2026-01-01T00:00:00.000Z,2\n", "line 2: 3 fields where the header names 15"},
        BadLogCase{"only_empty_lines", logHeader() + "\n\n", "no readings in the log"},
        // Read no further than the limit, not whole into memory.
        BadLogCase{"line_too_long", logHeader() + std::string(5000, ','),
                   "line 2: longer than 4096 bytes: not a log line"},
        BadLogCase{"times_going_back", logHeader() + logLines(sound({4433619.0, 4433620.0, 4433618.0}), -250),
                   "line 3: pass 2 starts before pass 1 of its run: the times go back (two counters writing one log?)"},
        BadLogCase{"extra_field", withLineChanged(",1001,", ",1001,7,"), "line 3: 16 fields where the header names 15"},
        BadLogCase{"shown_letters", withLineChanged(",0,1002,", ",0,abc,"), "line 4: shown_hz is not a number: \"abc\""},
        BadLogCase{"shown_two_points", withLineChanged(",0,1002,", ",0,10.0.2,"),
                   "line 4: shown_hz is not a number: \"10.0.2\""},
        BadLogCase{"shown_infinite", withLineChanged(",0,1002,", ",0,inf,"), "line 4: shown_hz is not a number: \"inf\""},
        BadLogCase{"pass_not_a_number", withLineChanged("\n2,", "\nsecond,"), "line 3: pass is not a pass number: \"second\""},
        BadLogCase{"gate_not_a_number", withLineChanged("Z,2,0.1,", "Z,2,short,"), "line 2: gate_s is not a number: \"short\""},
        BadLogCase{"range_not_a_number", withLineChanged("Z,2,0.1,", "Z,high,0.1,"),
                   "line 2: range_index is not a range index: \"high\""},
        BadLogCase{"time_not_utc", withLineChanged("2026-01-01T00:00:00.000Z,2026", "2026-01-01 00:00:00,2026"),
                   "line 2: gate_start_utc is not a UTC time: \"2026-01-01 00:00:00\""},
        BadLogCase{"time_no_such_day", withLineChanged("2026-01-01T00:00:00.000Z,2026", "2026-02-30T00:00:00.000Z,2026"),
                   "line 2: gate_start_utc is not a UTC time: \"2026-02-30T00:00:00.000Z\""}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty line is where the counter started its first line on a line of
// its own: skipped, the report is the same as without it.
TEST(StatsCommand, SkipsEmptyLines)
{
    std::string withBlanks = smallLog();
    // Directly after the header, between it and the first pass.
    withBlanks.insert(withBlanks.find('\n') + 1, "\n");
    // One line with only a carriage return and one with nothing at all: both count as empty.
    withBlanks += "\r\n\n";
    const Result plain = runStats({}, smallLog());
    const Result blanks = runStats({}, withBlanks);
    EXPECT_EQ(blanks.status, STATS_OK) << blanks.errors;
    EXPECT_EQ(blanks.output, plain.output);
}

// A stream that takes nothing, like standard output on /dev/full.
class FullDevice : public std::streambuf {
protected:
    // The buffer has no room of its own, so a character put into it arrives here. Returning end of
    // file tells the stream that the write failed, and the stream then sets its error state.
    int_type overflow(int_type) override { return traits_type::eof(); }
    // Blocks of characters come this way; 0 written is fewer than asked for, which the stream
    // takes as a failure as well.
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

// The command is called directly because runStats always collects the output in a string, which
// would accept it. The log is sound, so the status comes from the failed write alone.
TEST(StatsCommand, AReportThatCannotBeWrittenIsAnError)
{
    std::istringstream in(smallLog());
    FullDevice full;
    std::ostream out(&full);
    std::ostringstream err;
    EXPECT_EQ(runStatsCommand({}, in, out, err), STATS_BAD_INPUT);
    EXPECT_EQ(err.str(), "lptfreq-stats: cannot write the report\n");
}

// Nothing is written at this path beforehand, so the open fails. The message gives the path as it
// was passed.
TEST(StatsCommand, AMissingLogFileIsAnError)
{
    const auto path = scratchPath(".csv");
    const Result result = runStats({path.string()});
    EXPECT_EQ(result.status, STATS_BAD_INPUT);
    EXPECT_EQ(result.errors, "lptfreq-stats: " + path.string() + ": cannot open it: No such file or directory\n");
}

// A fit-mode log: the fitted reading in double is analysed, not the float
// nor the classic reading, and the stated uncertainty is shown beside the
// measured deviation.
TEST(StatsCommand, AnalysesTheFittedReadingAndItsStatedUncertainty)
{
    // One column more than logHeader() has, with the stated uncertainty after the flags. Each row
    // below therefore leaves the flags empty but keeps their comma.
    const std::string header =
        "pass,gate_start_utc,gate_end_utc,range_index,gate_s,reference_periods,reference_ticks,correction,"
        "signal_periods,signal_ticks,classic_hz,fitted_hz,offset_hz,shown_hz,flags,fitted_uncertainty_hz\n";
    std::string log = header;
    // They lie 0, +2, -2 and 0 mHz from their mean of 4433619.001 Hz, so the deviation is √(8 / 3)
    // = 1.63 mHz, shown as 0.0016 Hz. Floats of this size are 0.5 Hz apart and could not tell
    // these readings from one another.
    const double fitted[] = {4433619.001, 4433619.003, 4433618.999, 4433619.001};
    // The index is also the seconds digit of both times, so the loop must stay below 10 passes for
    // the times to be valid.
    for (int i = 0; i < 4; ++i) {
        char line[256];
        // The classic readings run from 4433610 to 4433619 Hz in steps of 3 Hz. Their mean would
        // be 4433614.5 Hz, so a report based on the wrong column fails the checks on mean and
        // deviation. Fifteen digits keep the millihertz of the fitted readings.
        std::snprintf(line, sizeof line,
                      "%d,2026-01-01T00:00:0%d.000Z,2026-01-01T00:00:0%d.100Z,2,1,1,1,1,1,1,%.9g,%.15g,0,%.15g,,0.002\n",
                      i + 1, i, i, 4433610.0 + 3 * i, fitted[i], fitted[i]);
        log += line;
    }
    const Result result = runStats({"--nominal", "4433619"}, log);
    EXPECT_EQ(result.status, STATS_OK) << result.errors;
    EXPECT_NE(result.output.find("  reading     fitted plus the offset"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("  mean        4433619.0010 Hz"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("  deviation   0.0016 Hz"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("  stated      0.0020 Hz"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("  The fitted readings are least-squares estimates over each gate, not plain\n"),
              std::string::npos)
        << result.output;
    // Four passes leave one pair at m = 2: no point rests on it.
    EXPECT_EQ(result.output.find("\n         2 "), std::string::npos) << result.output;
}

}  // namespace

namespace {

// The small log with the dead_time column, each pass's word from `words`.
std::string withDeadTime(const std::vector<std::string>& words)
{
    std::istringstream lines(smallLog());
    std::string text, line;
    // The header is taken apart from the passes because it gets the column's name, not a word.
    std::getline(lines, line);
    text += line + ",dead_time\n";
    // The words start again from the first when they run out, so a single word serves all five
    // passes. getline drops each line end, which is why it is put back after the added field.
    for (std::size_t i = 0; std::getline(lines, line); ++i) text += line + "," + words[i % words.size()] + "\n";
    return text;
}

struct DeadTimeCase {
    const char* name;
    std::vector<std::string> words;
    bool free;  // the report calls the series dead-time free
};

class DeadTimeColumn : public ::testing::TestWithParam<DeadTimeCase> {};

}  // namespace

// Only a run whose every sound pass says dead_time none is reported as a
// dead-time-free series; passes with a calibration before them, or a mix,
// keep the dead-time wording.
TEST_P(DeadTimeColumn, SaysWhetherTheSeriesHasDeadTime)
{
    const DeadTimeCase& c = GetParam();
    const Result result = runStats({"--nominal", "4433619"}, withDeadTime(c.words));
    ASSERT_EQ(result.status, STATS_OK) << result.errors;
    // The report speaks of dead time in two places, in a line of its own and in the text with the
    // Allan deviations. Both are looked for, so that they cannot contradict each other.
    const bool saysFree = result.output.find("dead time   none, the reference counted in the signal's gate\n") !=
                          std::string::npos;
    const bool allanFree = result.output.find("  The passes follow each other without dead time: these are Allan "
                                              "deviations of\n  a dead-time-free series.\n") != std::string::npos;
    // Checked apart from allanFree, so that a report with both wordings, or with neither, fails.
    const bool allanDead = result.output.find("  Allan deviations of a dead-time series.\n") != std::string::npos;
    EXPECT_EQ(saysFree, c.free) << result.output;
    EXPECT_EQ(allanFree, c.free) << result.output;
    EXPECT_EQ(allanDead, !c.free) << result.output;
}

// In the mixed case a calibration before the second pass alone is enough to lose the
// dead-time-free wording.
INSTANTIATE_TEST_SUITE_P(Table, DeadTimeColumn,
                         ::testing::Values(DeadTimeCase{"none", {"none"}, true},
                                           DeadTimeCase{"calibration", {"calibration"}, false},
                                           DeadTimeCase{"mixed", {"none", "calibration", "none", "none", "none"}, false}),
                         [](const auto& info) { return std::string(info.param.name); });
