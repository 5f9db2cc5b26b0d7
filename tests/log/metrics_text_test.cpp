// The metrics file's text: the latest pass's series, the flag counters, the
// labels and the values as Prometheus's text format takes them.
#include "log/metrics_text.h"

#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "measure/pass_verdict.h"

namespace {

using namespace readinglog;

// LABELS is what metricsText is given and RUN is the same pair as it is expected back in the text;
// change both together, or the lookups through series() miss.
const MetricsLabels LABELS{"ports:0x378", "20260101T000000Z-4242"};
constexpr const char* RUN = "board=\"ports:0x378\",run=\"20260101T000000Z-4242\"";

// getline drops the line end, and a text that ends in a newline gives no empty last element, so a
// blank element stands for a real blank line.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The samples by series ("name{labels}") and value.
std::map<std::string, std::string> samples(const std::string& text)
{
    std::map<std::string, std::string> out;
    // The cut is at the last space, so a space inside a label value stays in the key. A blank line
    // would become an entry with an empty key, which the tests' size checks catch; a series
    // written twice collapses into one entry, with the later value.
    for (const std::string& line : lines(text))
        if (!line.starts_with("#")) out[line.substr(0, line.rfind(' '))] = line.substr(line.rfind(' ') + 1);
    return out;
}

// The comparison is textual, so label order counts: board, run, then flag last. Without a flag the
// result is a gauge's series.
std::string series(const char* name, const char* flag = nullptr)
{
    return std::string(name) + "{" + RUN + (flag != nullptr ? std::string(",flag=\"") + flag + "\"" : "") + "}";
}

LatestPass noReferencePass()
{
    // The time is in milliseconds: 1'767'225'602'275 must come out as 1767225602.275 seconds.
    return {12, 4433619.25, 0.0222, measure::FLAG_NO_REFERENCE | measure::FLAG_NOT_REALTIME, 1'767'225'602'275};
}

// Counters and gauges have separate sources: the three countPass calls feed the counters, while
// the gauges come from noReferencePass alone, which is why the pass number is 12 with only three
// passes counted.
TEST(MetricsText, SaysTheLatestPassAndTheCountersByFlag)
{
    PassCounts counts;
    countPass(counts, 0);
    // A pass with two flags counts once under each, so the counters can add up to more than the
    // passes: three passes here give none 1, no-reference 2 and not-realtime 1.
    countPass(counts, measure::FLAG_NO_REFERENCE | measure::FLAG_NOT_REALTIME);
    countPass(counts, measure::FLAG_NO_REFERENCE);
    // Not const, because operator[] is used below: a missing series reads as an empty string and
    // fails its comparison.
    auto got = samples(metricsText(LABELS, counts, noReferencePass()));
    EXPECT_EQ(got[series("lptfreq_frequency_hertz")], "4433619.25");
    EXPECT_EQ(got[series("lptfreq_uncertainty_hertz")], "0.0222");
    EXPECT_EQ(got[series("lptfreq_pass")], "12");
    EXPECT_EQ(got[series("lptfreq_last_pass_timestamp_seconds")], "1767225602.275");
    EXPECT_EQ(got[series("lptfreq_passes_total", "none")], "1");
    EXPECT_EQ(got[series("lptfreq_passes_total", "no-reference")], "2");
    EXPECT_EQ(got[series("lptfreq_passes_total", "not-realtime")], "1");
    EXPECT_EQ(got[series("lptfreq_passes_total", "no-signal")], "0");
    for (const FlagName& name : FLAG_NAMES) {
        const std::string word(name.word);
        const bool set = name.flag == measure::FLAG_NO_REFERENCE || name.flag == measure::FLAG_NOT_REALTIME;
        EXPECT_EQ(got[series("lptfreq_pass_flag", word.c_str())], set ? "1" : "0") << word;
        // count() does not insert, so a flag's missing counter shows here instead of being created
        // by the lookup.
        EXPECT_EQ(got.count(series("lptfreq_passes_total", word.c_str())), 1u) << word;
    }
    EXPECT_EQ(got.size(), 4u + 2 * FLAG_NAMES.size() + 1);  // the four gauges, two per flag, the clean passes
}

// Before the first pass only the counters are there, all 0: no reading is
// made up.
TEST(MetricsText, HasOnlyTheCountersBeforeTheFirstPass)
{
    const auto got = samples(metricsText(LABELS, {}, std::nullopt));
    EXPECT_EQ(got.size(), FLAG_NAMES.size() + 1);
    for (const auto& [name, value] : got) {
        EXPECT_TRUE(name.starts_with("lptfreq_passes_total{")) << name;
        EXPECT_EQ(value, "0") << name;
    }
}

// Each metric has one HELP and one TYPE line, before its first sample, and
// its samples together: what the format asks of a file.
TEST(MetricsText, DescribesEachMetricOnceBeforeItsSamples)
{
    PassCounts counts;
    countPass(counts, measure::FLAG_NO_SIGNAL);
    // Holds keyword and metric name joined, such as TYPElptfreq_pass, so a second HELP or TYPE for
    // the same metric fails to insert.
    std::set<std::string> described;
    std::set<std::string> finished;
    std::string current;
    for (const std::string& line : lines(metricsText(LABELS, counts, noReferencePass()))) {
        std::istringstream words(line);
        std::string first, second, name;
        words >> first >> second >> name;
        if (first == "#") {
            if (second == "TYPE") {
                EXPECT_TRUE(described.insert(second + name).second) << line;
                EXPECT_TRUE(name.ends_with("_total") ? line.ends_with(" counter") : line.ends_with(" gauge")) << line;
            } else {
                EXPECT_EQ(second, "HELP") << line;
                EXPECT_TRUE(described.insert(second + name).second) << line;
            }
            // A change of name closes the previous metric. Its HELP and TYPE lines carry the same
            // name and do not close it; a sample that turns up after the closing fails the
            // finished check below.
            if (name != current && !current.empty()) finished.insert(current);
            current = name;
            continue;
        }
        const std::string metric = first.substr(0, first.find('{'));
        EXPECT_EQ(metric, current) << line;
        EXPECT_EQ(finished.count(metric), 0u) << line;
        EXPECT_TRUE(described.count("TYPE" + metric) && described.count("HELP" + metric)) << line;
    }
    EXPECT_EQ(described.size(), 12u);  // six metrics
}

TEST(MetricsText, EscapesTheLabelValues)
{
    EXPECT_EQ(escapedLabelValue("plain:0x378"), "plain:0x378");
    // The real newline becomes a backslash and the letter n, which keeps the sample on one line;
    // quote and backslash each gain a backslash.
    EXPECT_EQ(escapedLabelValue("a\"b\\c\nd"), "a\\\"b\\\\c\\nd");
    // Goes through metricsText as well, to show that the escaping is applied there and not only
    // available as a helper.
    const std::string text = metricsText({"x\"y", "r"}, {}, std::nullopt);
    EXPECT_NE(text.find("{board=\"x\\\"y\",run=\"r\",flag=\"none\"} 0\n"), std::string::npos) << text;
}

// The name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits or underscores.
struct ValueCase {
    const char* name;
    double value;
    const char* written;
};

class SampleValue : public ::testing::TestWithParam<ValueCase> {};

TEST_P(SampleValue, IsTheShortestTextThatReadsBackTheSame)
{
    // Compared as text, since a NaN would not equal itself as a number.
    EXPECT_EQ(sampleValue(GetParam().value), GetParam().written);
}

// The rows pin the form as well as the value: 10000000 is written out, not as 1e+07, and infinity
// carries its sign. 4433619.25 would not survive a detour through float, whose steps at that size
// are 0.5.
INSTANTIATE_TEST_SUITE_P(
    Table, SampleValue,
    ::testing::Values(ValueCase{"Whole", 10000000.0, "10000000"}, ValueCase{"Fraction", 4433619.25, "4433619.25"},
                      ValueCase{"Zero", 0.0, "0"}, ValueCase{"Tiny", 1e-40, "1e-40"},
                      ValueCase{"Negative", -0.5, "-0.5"},
                      ValueCase{"Overflowed", std::numeric_limits<double>::infinity(), "+Inf"},
                      ValueCase{"NegativeInfinity", -std::numeric_limits<double>::infinity(), "-Inf"},
                      ValueCase{"NotANumber", std::nan(""), "NaN"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
