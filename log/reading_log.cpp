#include "log/reading_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <chrono>
#include <cstring>
#include <string_view>
#include <utility>

#include "state/counter_state.h"
#include "log/reading_log_columns.h"
#include "measure/gate_timer.h"
#include "measure/measurement.h"
#include "platform/bus.h"
#include "platform/console.h"
#include "platform/quoted_value.h"
#include "platform/utc_time.h"

namespace readinglog {

ReadingLog readingLog;

namespace {

using measure::MeasurementRecord;

constexpr std::size_t LINE_SIZE = 512;
constexpr std::size_t FLAGS_SIZE = 96;
constexpr std::int64_t NS_PER_MS = 1'000'000;
constexpr double NS_PER_TIMER_TICK = measure::SECONDS_PER_TIMER_TICK * 1e9;

// The timer's ticks may fall short of the machine's clock by whole timer
// cycles when polls were more than a cycle apart; anything short of half a
// cycle is the clock's own inaccuracy and the few accesses around the start
// and the stop.
constexpr double LOST_WRAP_TOLERANCE_NS = measure::SECONDS_PER_TIMER_CYCLE * 1e9 / 2;

// A whole period can pass unseen when a half period is shorter than the
// longest gap between two status reads of the counting loop: the timer poll
// in the high phase (three accesses) and the read after it.
constexpr std::uint64_t ACCESSES_PER_POLL = 3;
constexpr std::uint64_t MIN_ACCESSES_PER_PERIOD = 2 * (ACCESSES_PER_POLL + 1);

bool completed(const MeasurementRecord& record) { return record.end == measure::END_COMPLETE; }

// The length of a timer tick on the machine's clock: from the reference's
// measurement of the same pass, a fast input that loses no wraps, so that a
// timer crystal far off its nominal rate is not taken for lost wraps; the
// nominal tick when the reference gave nothing.
double timerTickNs(const MeasurementRecord& reference)
{
    if (reference.end != measure::END_COMPLETE || reference.ticks == 0 || reference.stopNs <= reference.startNs)
        return NS_PER_TIMER_TICK;
    return static_cast<double>(reference.stopNs - reference.startNs) / reference.ticks;
}

bool wrapsLost(const MeasurementRecord& signal, const MeasurementRecord& reference)
{
    const double clockNs = static_cast<double>(signal.stopNs) - static_cast<double>(signal.startNs);
    const double timedNs = signal.ticks * timerTickNs(reference);
    return clockNs - timedNs > LOST_WRAP_TOLERANCE_NS;
}

bool edgesOutran(const MeasurementRecord& signal)
{
    const std::uint64_t accesses = signal.statusReads + ACCESSES_PER_POLL * signal.timerPolls;
    return accesses < MIN_ACCESSES_PER_PERIOD * signal.periods;
}

// The UTC of a moment of the machine's clock.
std::int64_t utcMs(std::uint64_t clockNs)
{
    const std::int64_t sinceOpen = static_cast<std::int64_t>(clockNs - readingLog.clockStartNs);
    return readingLog.wallStartMs + sinceOpen / NS_PER_MS;
}

std::int64_t wallNowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void stopLogging(int error)
{
    readingLog.stopReason = error != 0 ? std::strerror(error) : "write error";
    std::fclose(readingLog.file);
    readingLog.file = nullptr;
}

// The size of the log's file, or -1 for a stream without one.
off_t fileSize(std::FILE* file)
{
    struct stat status {};
    const int fd = fileno(file);
    return fd >= 0 && fstat(fd, &status) == 0 ? status.st_size : -1;
}

// Takes back the first part of a line the disk took before it filled, so the
// file ends with the last whole line. Only when the file has grown by exactly
// that part: anything else appended meanwhile is not ours to cut.
void cutPartialLine(std::FILE* file, off_t sizeBefore, std::size_t partWritten)
{
    if (partWritten == 0 || sizeBefore < 0) return;
    if (fileSize(file) != sizeBefore + static_cast<off_t>(partWritten)) return;
    if (ftruncate(fileno(file), sizeBefore) != 0) {
        // The part stays; the log stops here all the same.
    }
}

// One line with its line end in one write (the stream is unbuffered), so a
// reader following the file sees it at once, a kill between passes loses
// nothing, and a failed write leaves nothing behind to be flushed later.
bool writeLine(const char* line)
{
    const std::string whole = std::string(line) + '\n';
    const off_t sizeBefore = fileSize(readingLog.file);
    errno = 0;
    const std::size_t written = std::fwrite(whole.data(), 1, whole.size(), readingLog.file);
    if (written == whole.size() && std::fflush(readingLog.file) == 0) return true;
    const int failure = errno;
    cutPartialLine(readingLog.file, sizeBefore, written);
    stopLogging(failure);
    return false;
}

// Appends `word` after `separator` (none before the first word), whole or
// not at all. False when it does not fit.
bool appendWord(char* out, std::size_t size, std::size_t& used, const char* separator, std::string_view word)
{
    const int n = std::snprintf(out + used, size - used, "%s%.*s", used == 0 ? "" : separator,
                                static_cast<int>(word.size()), word.data());
    if (n < 0 || static_cast<std::size_t>(n) >= size - used) {
        out[used] = '\0';
        return false;
    }
    used += static_cast<std::size_t>(n);
    return true;
}

void formatHeader(char* out, std::size_t size)
{
    std::size_t used = 0;
    out[0] = '\0';
    for (std::string_view column : READING_LOG_COLUMNS)
        if (!appendWord(out, size, used, ",", column)) return;
}

// A measurement that failed before the timer started has no timed stretch:
// its gate is dated to the moment the pass ended.
void dateGate(PassReading& reading, const MeasurementRecord& signal)
{
    const bool timed = signal.stopNs > signal.startNs && signal.startNs >= readingLog.clockStartNs;
    const std::uint64_t now = platform::bus().clockNs();
    reading.gateStartMs = utcMs(timed ? signal.startNs : now);
    reading.gateEndMs = utcMs(timed ? signal.stopNs : now);
}

// A log that something other than this program cut in the middle of a line
// (a crash of the machine, an editor) gets its line ended before the first
// new one, which would otherwise be glued to the broken one and lost with it.
// Only a regular file that can also be read is looked at.
bool endsLastLine(std::FILE* file, const char* path)
{
    struct stat status {};
    if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size == 0) return true;
    const int reader = open(path, O_RDONLY | O_CLOEXEC);
    if (reader < 0) return true;
    char last = '\n';
    const bool read = pread(reader, &last, 1, status.st_size - 1) == 1;
    close(reader);
    return !read || last == '\n' || writeLine("");
}

}  // namespace

unsigned passFlags(const MeasurementRecord& signal, const MeasurementRecord& reference, bool sectionsProtected)
{
    unsigned flags = 0;
    if (signal.end == measure::END_NO_SIGNAL) flags |= FLAG_NO_SIGNAL;
    if (signal.end == measure::END_STOPPED) flags |= FLAG_STOPPED;
    if (signal.end == measure::END_TIMER_DEAD || reference.end == measure::END_TIMER_DEAD) flags |= FLAG_NO_TIMER;
    if (signal.end == measure::END_UNDER_RANGE || (completed(signal) && wrapsLost(signal, reference)))
        flags |= FLAG_UNDER_RANGE;
    if (completed(signal) && edgesOutran(signal)) flags |= FLAG_OVER_RANGE;
    if (!completed(reference)) flags |= FLAG_NO_REFERENCE;
    if (!sectionsProtected) flags |= FLAG_NOT_REALTIME;
    return flags;
}

void formatFlags(unsigned flags, char* out, std::size_t size)
{
    std::size_t used = 0;
    out[0] = '\0';
    for (const FlagName& name : FLAG_NAMES)
        if ((flags & name.flag) != 0 && !appendWord(out, size, used, " ", name.word)) return;
}

void formatLogLine(const PassReading& r, char* out, std::size_t size)
{
    char start[platform::UTC_TEXT_SIZE];
    char end[platform::UTC_TEXT_SIZE];
    char flags[FLAGS_SIZE];
    platform::formatUtcMilliseconds(r.gateStartMs, start, sizeof start);
    platform::formatUtcMilliseconds(r.gateEndMs, end, sizeof end);
    formatFlags(r.flags, flags, sizeof flags);
    std::snprintf(out, size, "%u,%s,%s,%d,%g,%u,%u,%.9g,%u,%u,%.9g,%.15g,%.9g,%.9g,%s", r.pass, start, end, r.rangeIndex,
                  static_cast<double>(r.gateSeconds), r.reference.periods, r.reference.ticks,
                  static_cast<double>(r.correction), r.signal.periods, r.signal.ticks, r.signal.classicHz,
                  r.signal.fittedHz,
                  static_cast<double>(r.offsetHz), static_cast<double>(r.shownHz), flags);
}

bool beginReadingLog(std::FILE* file, const char* path, std::int64_t wallStartMs)
{
    readingLog = ReadingLog{};
    readingLog.file = file;
    readingLog.path = path;
    readingLog.wallStartMs = wallStartMs;
    readingLog.clockStartNs = platform::bus().clockNs();
    std::setvbuf(file, nullptr, _IONBF, 0);
    if (std::fseek(file, 0, SEEK_END) == 0 && std::ftell(file) > 0) return endsLastLine(file, path);
    char header[LINE_SIZE];
    formatHeader(header, sizeof header);
    return writeLine(header);
}

int openReadingLog(const char* path)
{
    readingLog = ReadingLog{};
    if (path == nullptr || *path == '\0') return 0;
    // Appending, and closed for any program started later ("e": O_CLOEXEC).
    std::FILE* file = std::fopen(path, "ae");
    if (file == nullptr) {
        std::fprintf(stderr, "lptfreq: LPTFREQ_LOG: cannot open %s: %s\n", platform::quotedValue(path).c_str(),
                     std::strerror(errno));
        return platform::EXIT_PLATFORM_ERROR;
    }
    if (beginReadingLog(file, path, wallNowMs())) return 0;
    std::fprintf(stderr, "lptfreq: LPTFREQ_LOG: cannot write %s: %s\n", platform::quotedValue(path).c_str(),
                 readingLog.stopReason.c_str());
    return platform::EXIT_PLATFORM_ERROR;
}

void logPass(std::uint32_t pass, float shownHz, bool calibrationProtected)
{
    if (readingLog.file == nullptr) return;
    PassReading reading;
    reading.pass = pass;
    reading.rangeIndex = counter::state.rangeIndex;
    reading.gateSeconds = counter::state.gateSeconds;
    reading.reference = measure::lastMeasurements[measure::INPUT_REFERENCE];
    reading.signal = measure::lastMeasurements[static_cast<std::size_t>(counter::state.rangeIndex)];
    reading.correction = counter::state.correction;
    reading.offsetHz = counter::state.offsetHz;
    reading.shownHz = shownHz;
    reading.flags = passFlags(reading.signal, reading.reference,
                              calibrationProtected && platform::bus().lastSectionProtected());
    if (!std::isfinite(shownHz)) reading.flags |= FLAG_OVERFLOW;
    dateGate(reading, reading.signal);
    char line[LINE_SIZE];
    formatLogLine(reading, line, sizeof line);
    if (writeLine(line)) ++readingLog.linesWritten;
}

int closeReadingLog()
{
    // A file system that writes late (NFS, a quota) reports its error here.
    if (readingLog.file != nullptr && std::fclose(readingLog.file) != 0 && readingLog.stopReason.empty())
        readingLog.stopReason = std::string("closing it failed: ") + std::strerror(errno);
    readingLog.file = nullptr;
    const ReadingLog ended = std::move(readingLog);
    readingLog = ReadingLog{};
    if (ended.stopReason.empty()) return 0;
    std::fprintf(stderr, "lptfreq: the reading log %s stopped after %llu lines: %s\n",
                 platform::quotedValue(ended.path).c_str(), static_cast<unsigned long long>(ended.linesWritten),
                 ended.stopReason.c_str());
    return platform::EXIT_PLATFORM_ERROR;
}

}  // namespace readinglog
