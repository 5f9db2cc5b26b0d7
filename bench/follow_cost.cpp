// What lptfreq-stats --follow costs: the update after one new log line with
// 10^6 readings in the run (the line read, the statistics and the Allan sums
// taken on, the 80x24 and a 200x60 view drawn into their grids), the time to
// open a long log at its last run; and on the real program in a
// pseudo-terminal, following a log of as many readings, its CPU share with no
// new lines and its CPU time for each line appended. Prints its figures.
//
// usage: follow_cost [READINGS [IDLE-SECONDS [LPTFREQ-STATS]]]
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/screen/cell_grid.h"
#include "platform/text/utc_time.h"
#include "stats/follow_session.h"
#include "stats/follow_view.h"
#include "stats/log_follower.h"
#include "stats/log_reader.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::int64_t START_MS = 1'767'225'600'000;  // 2026-01-01T00:00:00Z
constexpr std::int64_t PASS_MS = 100;
constexpr int TIMED_UPDATES = 2000;
constexpr const char* HEADER =
    "pass,gate_start_utc,gate_end_utc,range_index,gate_s,reference_periods,reference_ticks,correction,"
    "signal_periods,signal_ticks,classic_hz,fitted_hz,offset_hz,shown_hz,flags,run,reference_hz,board,"
    "fitted_uncertainty_hz,input,dead_time";

// Log line of pass `pass` (from 1): a 0.1 s gate, readings about 10 MHz.
std::string logLine(std::size_t pass)
{
    char start[platform::UTC_TEXT_SIZE], end[platform::UTC_TEXT_SIZE], line[512];
    const std::int64_t at = START_MS + static_cast<std::int64_t>(pass) * PASS_MS;
    platform::formatUtcMilliseconds(at, start, sizeof start);
    platform::formatUtcMilliseconds(at + PASS_MS - 10, end, sizeof end);
    const double hz = 10'000'000.0 + 0.01 * static_cast<double>((pass * 7919) % 101) / 101.0;
    const char* flags = pass % 1000 == 17 ? "no-signal" : "";
    std::snprintf(line, sizeof line,
                  "%zu,%s,%s,2,0.1,1000,120000,1.000055,110,120000,%.6f,%.6f,0,%.6f,%s,20260101T000000Z-1,10000000,"
                  "sim,0.004,div1,none",
                  pass, start, end, hz, hz, hz, flags);
    return line;
}

void takeLine(stats::FollowSession& session, std::size_t number, std::string text)
{
    stats::FollowStep step;
    step.lines.push_back({std::move(text), number, false});
    stats::takeStep(session, step);
}

double milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The update after one new line, at `readings` readings in the run.
void measureUpdate(std::size_t readings)
{
    stats::FollowSession session;
    session.view.source = "bench.csv";
    session.view.nominalHz = 10'000'000.0;
    const Clock::time_point fillStart = Clock::now();
    takeLine(session, 1, HEADER);
    for (std::size_t pass = 1; pass <= readings; ++pass) takeLine(session, pass + 1, logLine(pass));
    const double fillMs = milliseconds(Clock::now() - fillStart);
    std::printf("run of %zu passes read line by line in %.0f ms (%.2f us a line)\n", readings, fillMs,
                fillMs * 1000.0 / static_cast<double>(readings));
    struct Size {
        int rows, columns;
    };
    for (const Size size : {Size{24, 80}, Size{60, 200}}) {
        for (const stats::ChartSpan span : {stats::ChartSpan::Recent, stats::ChartSpan::WholeRun}) {
            session.view.span = span;
            platform::CellGrid grid(size.rows, size.columns);
            std::vector<double> costs;
            std::size_t pass = session.run.latest->pass;
            for (int i = 0; i < TIMED_UPDATES; ++i) {
                const std::string line = logLine(++pass);
                const Clock::time_point start = Clock::now();
                takeLine(session, pass + 1, line);
                grid.resize(size.rows, size.columns);
                stats::drawFollowView(session.run, session.view, grid);
                costs.push_back(milliseconds(Clock::now() - start));
            }
            std::sort(costs.begin(), costs.end());
            double sum = 0.0;
            for (double c : costs) sum += c;
            std::printf("update after a new line, %dx%d, %s: mean %.3f ms, median %.3f ms, 99th percentile %.3f ms, "
                        "max %.3f ms (goal: 1 ms)\n",
                        size.columns, size.rows, span == stats::ChartSpan::Recent ? "last minutes" : "whole run",
                        sum / static_cast<double>(costs.size()), costs[costs.size() / 2],
                        costs[costs.size() * 99 / 100], costs.back());
        }
    }
}

// Opening a log of `earlier` passes of an earlier run and 100 of the last:
// the time until the view holds the last run, against reading every line.
void measureSkip(std::size_t earlier)
{
    const std::filesystem::path log =
        std::filesystem::temp_directory_path() / ("follow_skip_" + std::to_string(getpid()) + ".csv");
    {
        std::ofstream out(log);
        out << HEADER << '\n';
        for (std::size_t pass = 1; pass <= earlier; ++pass) out << logLine(pass) << '\n';
        for (std::size_t pass = 1; pass <= 100; ++pass) out << logLine(pass) << '\n';
    }
    const auto bytes = std::filesystem::file_size(log);
    const Clock::time_point start = Clock::now();
    stats::LogFollower follower;
    stats::FollowSession session;
    if (auto error = stats::LogFollower::openPath(log.string(), follower)) {
        std::printf("cannot open %s: %s\n", log.c_str(), error->c_str());
        return;
    }
    for (bool more = true; more;) {
        stats::FollowStep step = follower.poll();
        stats::takeStep(session, step);
        more = step.more;
    }
    const double skipMs = milliseconds(Clock::now() - start);
    const Clock::time_point wholeStart = Clock::now();
    std::ifstream in(log);
    std::vector<stats::LogEntry> entries;
    stats::readLog(in, entries);
    const double wholeMs = milliseconds(Clock::now() - wholeStart);
    std::printf("a log of %zu earlier passes and 100 of the last run (%.0f MB): the last run (%zu passes) held after "
                "%.0f ms; reading every line takes %.0f ms\n",
                earlier, static_cast<double>(bytes) / 1e6, session.run.passes, skipMs, wholeMs);
    std::filesystem::remove(log);
}

// User and system CPU seconds of a process so far.
double cpuSeconds(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t at = text.rfind(')');
    std::vector<std::string> fields;
    std::string field;
    for (std::size_t i = at + 2; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == ' ') {
            fields.push_back(field);
            field.clear();
        } else {
            field += text[i];
        }
    }
    // Fields 14 and 15 of the file (utime, stime); `fields` begins at field 3.
    const double ticks = std::stod(fields.at(11)) + std::stod(fields.at(12));
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Reads what the program draws for `seconds`, so that it never waits on a full terminal.
void drain(int master, double seconds)
{
    const Clock::time_point end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    char buffer[4096];
    while (Clock::now() < end) {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(master, &readable);
        timeval wait{0, 100'000};
        if (select(master + 1, &readable, nullptr, nullptr, &wait) > 0 && read(master, buffer, sizeof buffer) <= 0) return;
    }
}

struct ViewProcess {
    pid_t pid = -1;
    int master = -1;
};

// The real program following `log` in an 80x24 pseudo-terminal.
ViewProcess startView(const std::string& program, const std::filesystem::path& log)
{
    winsize size{};
    size.ws_row = 24;
    size.ws_col = 80;
    ViewProcess view;
    view.pid = forkpty(&view.master, nullptr, nullptr, &size);
    if (view.pid == 0) {
        setenv("TERM", "xterm-256color", 1);
        setenv("LANG", "C.UTF-8", 1);
        execl(program.c_str(), program.c_str(), "--follow", log.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    if (view.pid < 0) std::perror("forkpty");
    return view;
}

// Until the program's CPU time stands still for a second: the log read and
// drawn. Returns the CPU seconds it took, or a negative number when the
// program has ended.
double settle(const ViewProcess& view)
{
    for (double last = -1.0;;) {
        drain(view.master, 1.0);
        if (waitpid(view.pid, nullptr, WNOHANG) != 0) return -1.0;
        const double now = cpuSeconds(view.pid);
        if (now == last) return now;
        last = now;
    }
}

// The running view on a log of `readings` passes of one run: its start, its
// CPU share with no new lines, and its CPU time for each line appended twenty
// times a second, drawing included.
void measureRunningView(const std::string& program, std::size_t readings, double idleSeconds)
{
    const std::filesystem::path log =
        std::filesystem::temp_directory_path() / ("follow_cost_" + std::to_string(getpid()) + ".csv");
    {
        std::ofstream out(log);
        out << HEADER << '\n';
        for (std::size_t pass = 1; pass <= readings; ++pass) out << logLine(pass) << '\n';
    }
    const ViewProcess view = startView(program, log);
    const double start = view.pid > 0 ? settle(view) : -1.0;
    if (start < 0.0) {
        std::printf("running view: %s --follow did not run; no figures\n", program.c_str());
    } else {
        const double tick = 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
        std::printf("running view on %zu passes: %.2f s of CPU to read them and draw\n", readings, start);
        drain(view.master, idleSeconds);
        const double idle = cpuSeconds(view.pid) - start;
        std::printf("running view, no new lines over %.0f s: %.3f s of CPU, %.3f %% of a core (goal: under 1 %%; the "
                    "clock counts in %.0f ms ticks)\n",
                    idleSeconds, idle, idle / idleSeconds * 100.0, tick);
        constexpr int APPENDED = 200;
        std::ofstream out(log, std::ios::app);
        for (int i = 1; i <= APPENDED; ++i) {
            out << logLine(readings + static_cast<std::size_t>(i)) << '\n' << std::flush;
            drain(view.master, 0.05);
        }
        const double appended = cpuSeconds(view.pid) - start - idle;
        std::printf("running view, %d lines appended twenty a second: %.3f ms of CPU a line, read, drawn and written to "
                    "the terminal (goal: 1 ms)\n",
                    APPENDED, appended * 1000.0 / APPENDED);
    }
    if (view.pid > 0) {
        kill(view.pid, SIGTERM);
        waitpid(view.pid, nullptr, 0);
        close(view.master);
    }
    std::filesystem::remove(log);
}

}  // namespace

int main(int argc, char** argv)
{
    const std::size_t readings = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1'000'000;
    const double idleSeconds = argc > 2 ? std::strtod(argv[2], nullptr) : 10.0;
    const std::string program = argc > 3 ? argv[3] : LPTFREQ_STATS_BINARY;
    measureUpdate(readings);
    measureSkip(readings);
    measureRunningView(program, readings, idleSeconds);
    return 0;
}
