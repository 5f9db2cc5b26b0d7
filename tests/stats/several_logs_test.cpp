// lptfreq-stats reading several logs in order as one: plain and
// gzip-compressed files, a run that goes on across a rotation (the next
// file begins with its header and the run's next pass), runs that do not,
// and files that cannot be read named in the message.
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "stats/stats_command.h"
#include "stats_command_run.h"
#include "synthetic_log.h"
#include "../log/log_test_support.h"

namespace {

using namespace stats;
using testing_support::logHeader;
using testing_support::logLines;
using testing_support::scratchPath;
using testing_support::sound;
using testing_support::SYNTHETIC_START_MS;

using Result = testing_support::StatsResult;
using testing_support::runStats;

// `text` in the gzip format, as gzip(1) and logrotate write it.
std::string gzipped(const std::string& text)
{
    constexpr int GZIP_WINDOW_BITS = 15 + 16;  // the largest window, in a gzip wrapper
    z_stream stream{};
    // Adding 16 to the window bits makes zlib write the gzip header and trailer itself. A failure
    // here returns the empty string, as an unfinished stream does below, and writeGzip turns that
    // into a test failure.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, GZIP_WINDOW_BITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return "";
    // deflateBound needs the initialised stream. Its upper bound leaves room for the whole result,
    // so the single deflate call below can finish without a loop that grows the buffer.
    std::string bytes(deflateBound(&stream, text.size()), '\0');
    // zlib's input pointer may be declared without const; deflate only reads through it, so the
    // cast does not let `text` change.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(bytes.data());
    stream.avail_out = static_cast<uInt>(bytes.size());
    // Z_FINISH with all the input present must give Z_STREAM_END; any other status means the
    // stream is incomplete and its bytes are not handed out.
    const int status = deflate(&stream, Z_FINISH);
    bytes.resize(stream.total_out);
    deflateEnd(&stream);
    return status == Z_STREAM_END ? bytes : "";
}

void writeGzip(const std::filesystem::path& path, const std::string& text)
{
    // Even an empty `text` compresses to a header and a trailer, so empty bytes can only mean that
    // zlib failed. ASSERT_FALSE leaves this helper only: the calling test goes on without the
    // file.
    const std::string bytes = gzipped(text);
    ASSERT_FALSE(bytes.empty());
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the command reads it.
    std::ofstream(path, std::ios::binary) << bytes;
}

// The lines of `log` with the run's columns, of the program run `run`.
std::string labelled(const std::string& log, const std::string& run)
{
    std::istringstream in(log);
    std::string out;
    // The header line, known by its leading "pass,", gets the column names; every other line gets
    // the values, with `run` the only one that varies.
    for (std::string line; std::getline(in, line);)
        out += line + (line.rfind("pass,", 0) == 0 ? ",run,reference_hz,board" : "," + run + ",10000000,sim") + "\n";
    return out;
}

// Passes `first`..`first + count - 1` of one run, 250 ms apart.
std::string passes(int first, int count, const std::string& run)
{
    std::vector<double> readings;
    // The reading depends on the pass number, not on the position in this call, so pass 18 reads
    // the same whether it comes from passes(1, 40) or passes(18, 23).
    for (int i = 0; i < count; ++i) readings.push_back(4433619.0 + 0.25 * ((first + i) % 3));
    // The start time follows the pass number too: pass 5 starts 250 * 4 = 1000 ms after the
    // synthetic start, just where a run begun at pass 1 would have it.
    std::string lines = logLines(sound(readings), 250, 2, "0.1", SYNTHETIC_START_MS + 250 * (first - 1));
    // Renumber from `first`.
    std::istringstream in(lines);
    std::string out;
    int pass = first;
    // Everything from the first comma on is kept and only the field before it is replaced, so
    // times and readings stay as generated.
    for (std::string line; std::getline(in, line); ++pass) out += std::to_string(pass) + line.substr(line.find(',')) + "\n";
    // Each call puts its own header in front, so parts written to separate files each begin as a
    // log must.
    return labelled(logHeader() + out, run);
}

struct FilePart {
    std::string text;
    bool compressed;
};

struct SeveralCase {
    const char* name;
    std::vector<FilePart> files;  // in the order named
    std::vector<std::string> headings;  // the report's run lines, in order
};

class SeveralLogs : public testing::TestWithParam<SeveralCase> {};

// Each heading is cut at the first comma after the word "passes": the commas before it, after the
// range and the gate, stay, and the figures behind the pass numbers go. Without such a comma the
// whole line is kept.
std::vector<std::string> headingsOf(const std::string& report)
{
    std::istringstream in(report);
    std::vector<std::string> headings;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("run ", 0) == 0) headings.push_back(line.substr(0, line.find(',', line.find("passes"))));
    return headings;
}

TEST_P(SeveralLogs, AreReadInOrderAsOneLog)
{
    std::vector<std::string> arguments;
    std::vector<std::filesystem::path> paths;
    for (std::size_t i = 0; i < GetParam().files.size(); ++i) {
        const FilePart& part = GetParam().files[i];
        // The index keeps the files of one case apart, and compressed ones also end in .gz.
        paths.push_back(scratchPath(".csv." + std::to_string(i) + (part.compressed ? ".gz" : "")));
        if (part.compressed) writeGzip(paths.back(), part.text);
        else std::ofstream(paths.back()) << part.text;
        arguments.push_back(paths.back().string());
    }
    const Result result = runStats(arguments);
    EXPECT_EQ(result.status, STATS_OK) << result.errors;
    EXPECT_EQ(headingsOf(result.output), GetParam().headings) << result.output;
    for (const auto& path : paths) std::filesystem::remove(path);
}

const std::string RUN_A = "20260101T000000Z-100";
const std::string RUN_B = "20260101T000100Z-200";

// The pass numbers run on from 4 to 5 where the program run changes, so only the run column can
// separate those two. In the lost pass case the run column stays and the step from 4 to 6
// separates them. The empty file is a gzip stream of no bytes, without even a header, and must
// neither fail nor end the run.
INSTANTIATE_TEST_SUITE_P(
    Table, SeveralLogs,
    testing::Values(
        SeveralCase{"one_plain", {{passes(1, 6, RUN_A), false}}, {"run 1: range 2 (100 kHz - 80 MHz), gate 0.1 s, passes 1-6"}},
        SeveralCase{"one_compressed", {{passes(1, 6, RUN_A), true}}, {"run 1: range 2 (100 kHz - 80 MHz), gate 0.1 s, passes 1-6"}},
        // logrotate's order, oldest first: .2.gz, .1, the live file; each begins with its header.
        SeveralCase{"a_run_across_rotations",
                    {{passes(1, 4, RUN_A), true}, {passes(5, 4, RUN_A), false}, {passes(9, 4, RUN_A), false}},
                    {"run 1: range 2 (100 kHz - 80 MHz), gate 0.1 s, passes 1-12"}},
        SeveralCase{"another_program_run_is_another_run",
                    {{passes(1, 4, RUN_A), true}, {passes(5, 4, RUN_B), false}},
                    {"run 1: range 2 (100 kHz - 80 MHz), gate 0.1 s, passes 1-4",
                     "run 2: range 2 (100 kHz - 80 MHz), gate 0.1 s, passes 5-8"}},
        SeveralCase{"a_lost_pass_ends_the_run",
                    {{passes(1, 4, RUN_A), false}, {passes(6, 4, RUN_A), true}},
                    {"run 1: range 2 (100 kHz - 80 MHz), gate 0.1 s, passes 1-4",
                     "run 2: range 2 (100 kHz - 80 MHz), gate 0.1 s, passes 6-9"}},
        SeveralCase{"an_empty_rotated_file_between",
                    {{passes(1, 4, RUN_A), false}, {"", true}, {passes(5, 4, RUN_A), false}},
                    {"run 1: range 2 (100 kHz - 80 MHz), gate 0.1 s, passes 1-8"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A run across a rotation gives the same report as the one file it was
// before it was cut in two.
TEST(SeveralLogs, ARotatedRunReportsAsTheWholeLog)
{
    const auto whole = scratchPath(".whole.csv"), older = scratchPath(".csv.1.gz"), newer = scratchPath(".csv");
    std::ofstream(whole) << passes(1, 40, RUN_A);
    const Result expected = runStats({whole.string()});
    std::filesystem::remove(whole);
    // 17 and 23 passes make up the 40 of the whole log, with the same numbers, times and readings,
    // so the two reports can be compared character for character.
    writeGzip(older, passes(1, 17, RUN_A));
    std::ofstream(newer) << passes(18, 23, RUN_A);
    const Result result = runStats({older.string(), newer.string()});
    EXPECT_EQ(result.status, STATS_OK) << result.errors;
    EXPECT_EQ(result.output, expected.output);
    std::filesystem::remove(older);
    std::filesystem::remove(newer);
}

struct BadFileCase {
    const char* name;
    std::string bytes;    // the second file, after a sound first one
    const char* message;  // after "lptfreq-stats: PATH: "; empty: only the beginning is checked
};

class BadSecondFile : public testing::TestWithParam<BadFileCase> {};

TEST_P(BadSecondFile, IsNamedWithStatusTwo)
{
    const auto first = scratchPath(".csv.1"), second = scratchPath(".csv.2.gz");
    std::ofstream(first) << passes(1, 4, RUN_A);
    std::ofstream(second, std::ios::binary) << GetParam().bytes;
    const Result result = runStats({first.string(), second.string()});
    EXPECT_EQ(result.status, STATS_BAD_INPUT);
    // The first file is sound, yet nothing of it may be reported once the second fails.
    EXPECT_EQ(result.output, "");
    const std::string prefix = "lptfreq-stats: " + second.string() + ": " + GetParam().message;
    EXPECT_EQ(result.errors.substr(0, prefix.size()), prefix) << result.errors;
    EXPECT_EQ(result.errors.back(), '\n');
    // The first newline being the last character proves that the message is a single line.
    EXPECT_EQ(result.errors.find('\n'), result.errors.size() - 1) << "one line";
    std::filesystem::remove(first);
    std::filesystem::remove(second);
}

// Half the bytes lack the end of the compressed data and the gzip trailer, so the reader runs out
// of input.
std::string cutShort(std::string bytes) { return bytes.substr(0, bytes.size() / 2); }

std::string corrupted(std::string bytes)
{
    // Byte 20 lies beyond the 10-byte gzip header that zlib writes, so the file is still
    // recognised as gzip and the damage falls in the compressed data. XOR with a nonzero constant
    // changes every byte it touches.
    for (std::size_t i = 20; i < 40 && i < bytes.size(); ++i) bytes[i] = static_cast<char>(bytes[i] ^ 0x5a);
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadSecondFile,
    testing::Values(
        BadFileCase{"cut_short", cutShort(gzipped(passes(5, 40, RUN_A))), "cannot read it whole: unexpected end of file"},
        BadFileCase{"corrupt", corrupted(gzipped(passes(5, 40, RUN_A))), "cannot read it whole: "},
        BadFileCase{"not_a_log", gzipped("hello\n"), "line 1: not a reading log: it must begin with its header line"},
        BadFileCase{"times_going_back", gzipped(passes(5, 4, RUN_A).replace(passes(5, 4, RUN_A).find("00:00:01.000Z"), 13,
                                                                            "00:00:00.000Z")),
                    "line 2: pass 5 starts before pass 4 of its run: the times go back"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SeveralLogs, AMissingFileAmongThemIsNamed)
{
    // Only the first path is written; the second is just a name, so opening it fails with the
    // system's own error text.
    const auto first = scratchPath(".csv.1"), missing = scratchPath(".csv");
    std::ofstream(first) << passes(1, 4, RUN_A);
    const Result result = runStats({first.string(), missing.string()});
    EXPECT_EQ(result.status, STATS_BAD_INPUT);
    EXPECT_EQ(result.errors, "lptfreq-stats: " + missing.string() + ": cannot open it: No such file or directory\n");
    std::filesystem::remove(first);
}

TEST(SeveralLogs, NoReadingsInAnyOfThem)
{
    const auto first = scratchPath(".csv.1.gz"), second = scratchPath(".csv");
    // A header alone is a valid log, so neither file is at fault and the message names no path.
    writeGzip(first, logHeader());
    std::ofstream(second) << logHeader();
    const Result result = runStats({first.string(), second.string()});
    EXPECT_EQ(result.status, STATS_BAD_INPUT);
    EXPECT_EQ(result.errors, "lptfreq-stats: no readings in the logs\n");
    std::filesystem::remove(first);
    std::filesystem::remove(second);
}

}  // namespace
