// Prints the fixed-seed examples the documents show, each between the
// markers the documents hold it in:
//
//   <!-- example NAME -->
//   ...
//   <!-- end of example -->
//
// so that tools/check_doc_examples.sh can compare every marked block of the
// documents with what the program gives now (and, with --update, put it in).
// Each example is the real counter on the simulated PC with a fixed seed and
// a fixed start of its log: the same build gives the same text.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/reading_setting.h"
#include "app/startup.h"
#include "app/stream_mode.h"
#include "log/reading_log.h"
#include "log/run_label.h"
#include "platform/testing/scripted_console.h"
#include "platform/sim/simulated_pc.h"
#include "stats/stats_command.h"
#include "tools/counter_run.h"
#include "tools/stats_example.h"

namespace {

constexpr std::int64_t LOG_START_MS = 1'767'225'600'000;  // 2026-01-01T00:00:00.000Z
constexpr long EXAMPLE_PROCESS_ID = 4242;
constexpr int FIT_PASSES = 20;
constexpr int FAST_INPUT_READING = 2;  // a run's first reading timed on the fastest input
constexpr std::int16_t GATE_1_S = 3;   // indexes into the gate times
constexpr std::int16_t GATE_20_S = 7;
constexpr int TITLE_ROW = 3;           // the measurement screen's reading
constexpr int READING_COLUMN = 28, FRAME_RIGHT = 75;  // the reading, inside the frame
constexpr const char* NOMINAL_HZ = "4433619";

// The fit-mode run of the stream example: 50 ns of edge jitter, 1 s gates.
tools::CounterRun fitRun(std::int16_t gateIndex)
{
    tools::CounterRun run;
    run.sim.jitterNs = 50.0;
    run.reading = counter::READING_FIT;
    run.settings.gateIndex = gateIndex;
    return run;
}

// `lptfreq --stream --count=N` of the run, its log written to `logPath`
// from the fixed start; the lines, the header first.
std::vector<std::string> streamLines(const tools::CounterRun& run, int passes, const std::filesystem::path& logPath)
{
    platform::sim::SimulatedPc pc(run.sim);
    platform::ScriptedConsole console;
    platform::setBus(&pc);
    platform::setConsole(&console);
    app::chosenReading = run.reading;
    const char* argv[] = {"lptfreq", "10000000"};
    std::vector<std::string> lines;
    std::FILE* file = std::fopen(logPath.c_str(), "w");
    if (app::prepareRun(2, argv, run.settings, stderr) == app::STARTUP_CONTINUE && file != nullptr &&
        readinglog::beginReadingLog(file, logPath.c_str(), LOG_START_MS, pc.clockNs())) {
        readinglog::runLabel.run = readinglog::runIdentifier(LOG_START_MS, EXAMPLE_PROCESS_ID);
        char line[readinglog::LOG_LINE_SIZE];
        readinglog::formatLogHeader(line, sizeof line);
        lines.emplace_back(line);
        for (int pass = 1; pass <= passes; ++pass) {
            readinglog::formatLogLine(app::measureStreamPass(static_cast<std::uint32_t>(pass)), line, sizeof line);
            readinglog::logLine(line);
            lines.emplace_back(line);
        }
    }
    if (readinglog::closeReadingLog() != 0) lines.clear();
    app::chosenReading = counter::READING_CLASSIC;
    platform::setConsole(nullptr);
    platform::setBus(nullptr);
    return lines;
}

std::vector<std::string> splitCsv(const std::string& line)
{
    std::vector<std::string> fields;
    std::stringstream in(line);
    for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
    return fields;
}

// The columns the documents show of a stream line, "..." for those between.
std::string shortLine(const std::string& line)
{
    const std::vector<std::string> f = splitCsv(line);
    if (f.size() < 21) return line;
    return f[0] + "," + f[1] + "," + f[2] + ",...," + f[11] + ",...," + f[18] + "," + f[19] + "," + f[20];
}

std::string statsReport(const std::vector<std::string>& arguments)
{
    std::istringstream noInput;
    std::ostringstream report, errors;
    if (stats::runStatsCommand(arguments, noInput, report, errors) != stats::STATS_OK) return "";
    return report.str();
}

std::string titleLine(const std::optional<platform::ScreenSnapshot>& screen)
{
    if (!screen) return "";
    std::string text;
    for (int column = READING_COLUMN; column < FRAME_RIGHT; ++column) {
        const auto c = screen->at(TITLE_ROW, column).character;
        text += c == 0xF1 ? "±" : std::string(1, static_cast<char>(c));
    }
    const std::size_t first = text.find_first_not_of(' '), last = text.find_last_not_of(' ');
    return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

void printExample(const char* name, const std::string& text)
{
    std::printf("<!-- example %s -->\n```\n%s```\n<!-- end of example -->\n", name, text.c_str());
}

}  // namespace

int main()
{
    // The logs are kept in a folder of this process's own while they are read.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("lptfreq-doc-examples-" + std::to_string(getpid()));
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::filesystem::path logPath = folder / "fit.csv";
    const std::vector<std::string> lines = streamLines(fitRun(GATE_1_S), FIT_PASSES, logPath);
    const std::string fitStats = statsReport({"--nominal", NOMINAL_HZ, logPath.string()});
    const std::string classicStats = tools::statsExampleReport(folder, nullptr);
    std::filesystem::remove_all(folder, error);
    const std::string fit1s = titleLine(tools::captureScreens(fitRun(GATE_1_S), FAST_INPUT_READING).measurement);
    const std::string fit20s = titleLine(tools::captureScreens(fitRun(GATE_20_S), FAST_INPUT_READING).measurement);
    if (lines.size() != FIT_PASSES + 1 || fitStats.empty() || classicStats.empty() || fit1s.empty() || fit20s.empty()) {
        std::fprintf(stderr, "doc_examples: a run did not give its example\n");
        return 1;
    }
    std::string stream = shortLine(lines[0]) + "\n";
    for (int pass : {1, 2, 3, 19, 20}) stream += shortLine(lines[static_cast<std::size_t>(pass)]) + "\n";
    printExample("fit-stream", stream);
    printExample("fit-stats", fitStats);
    printExample("fit-screen", fit1s + "\n" + fit20s + "\n");
    printExample("classic-stats", classicStats);
    return 0;
}
