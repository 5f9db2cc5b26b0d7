#include "log/reading_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

#include "log/bounded_write.h"
#include "log/pass_metrics.h"
#include "log/reading_log_columns.h"
#include "log/run_label.h"
#include "measure/fitted_uncertainty.h"
#include "measure/pass_verdict.h"
#include "platform/console.h"
#include "platform/io/message.h"
#include "platform/text/quoted_value.h"
#include "platform/text/utc_time.h"

namespace readinglog {

ReadingLog readingLog;

namespace {

using counter::MeasurementRecord;

constexpr std::size_t LINE_SIZE = LOG_LINE_SIZE;
constexpr std::size_t FLAGS_SIZE = 96;
constexpr std::int64_t NS_PER_MS = 1'000'000;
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
    if (error == ETIMEDOUT)
        readingLog.stopReason = "a line could not be written within a second (nothing reads the log)";
    else
        readingLog.stopReason = error != 0 ? std::strerror(error) : "write error";
    std::fclose(readingLog.file);
    readingLog.file = nullptr;
}

// A file through its descriptor, bounded in time; a stream without one
// (a memory stream) through the stream itself.
BoundedWrite writeWhole(std::FILE* file, const std::string& whole)
{
    const int fd = fileno(file);
    if (fd >= 0) return writeBounded(fd, whole.data(), whole.size(), LOG_WRITE_PATIENCE_MS);
    errno = 0;
    BoundedWrite done;
    done.written = std::fwrite(whole.data(), 1, whole.size(), file);
    if (done.written != whole.size() || std::fflush(file) != 0) done.error = errno != 0 ? errno : EIO;
    return done;
}

bool continueLog(std::FILE* file, const char* path);
bool writeHeader();

// A log file that something cut shorter since this program's last line
// (logrotate's copytruncate empties it): the header first, so that the file
// names its columns again; where it was cut to a part, the part's last line
// is ended too.
bool headAfterCut()
{
    const off_t size = regularFileSize(fileno(readingLog.file));
    if (readingLog.endAfterLastLine < 0 || size < 0 || size >= readingLog.endAfterLastLine) return true;
    readingLog.endAfterLastLine = -1;
    return size == 0 ? writeHeader() : continueLog(readingLog.file, readingLog.path.c_str());
}

// One line with its line end in one write, past the stream, so a
// reader following the file sees it at once, a kill between passes loses
// nothing, and a failed write leaves nothing behind to be flushed later.
bool writeLine(const char* line)
{
    if (!headAfterCut()) return false;
    const std::string whole = std::string(line) + '\n';
    const int fd = fileno(readingLog.file);
    const off_t sizeBefore = regularFileSize(fd);
    const BoundedWrite done = writeWhole(readingLog.file, whole);
    if (done.error == 0) {
        readingLog.endAfterLastLine = regularFileSize(fd);
        return true;
    }
    cutPartialLine(fd, sizeBefore, done.written);
    stopLogging(done.error);
    return false;
}

bool writeHeader()
{
    char header[LINE_SIZE];
    formatLogHeader(header, sizeof header);
    return writeLine(header);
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

// A measurement that failed before the timer started has no timed stretch:
// its gate is dated to the moment the pass ended.
void dateGate(PassReading& reading, const MeasurementRecord& signal, std::uint64_t passEndNs)
{
    const bool timed = signal.stopNs > signal.startNs && signal.startNs >= readingLog.clockStartNs;
    reading.gateStartMs = utcMs(timed ? signal.startNs : passEndNs);
    reading.gateEndMs = utcMs(timed ? signal.stopNs : passEndNs);
}

// The shortest text without an exponent that reads back as the same double
// (10000000, not 1e+07).
std::string shortestNumber(double value)
{
    char text[400];  // room for the longest double without an exponent
    const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    return error == std::errc{} ? std::string(text, end) : std::string("nan");
}

// The run's columns, then the fitted reading's uncertainty, the input timed,
// the dead time before the gate and the shared reference's part.
void appendRunAndUncertainty(const PassReading& r, char* out, std::size_t size)
{
    const double uncertaintyHz = statedUncertaintyHz(r);
    char input[16] = "";
    if (r.signal.inputDivider != 0) std::snprintf(input, sizeof input, "div%u", static_cast<unsigned>(r.signal.inputDivider));
    std::snprintf(out, size, ",%s,%s,%s,%.3g,%s,%s,%.3g", r.run.c_str(), shortestNumber(r.referenceHz).c_str(),
                  r.board.c_str(), uncertaintyHz, input, r.jointGate ? "none" : "calibration",
                  sharedReferenceUncertaintyHz(r));
}

// The fields of a line: a line of this log's columns has one more than its
// commas, since no field holds a comma.
std::size_t fieldCount(std::string_view line)
{
    std::size_t commas = 0;
    for (char c : line) commas += c == ',' ? 1 : 0;
    return commas + 1;
}

// The last line of a regular file that can also be read (up to the room of a
// log line before its end), and whether that line was ended. Nothing for
// any other file, which is then taken as it is.
struct LastLine {
    std::string text;
    bool ended = true;
};

// A regular file that cannot be read: its last line is taken as cut, so the
// first new line starts on a line of its own (an empty line, if it was not).
std::optional<LastLine> lastLine(std::FILE* file, const char* path)
{
    struct stat status {};
    if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size == 0) return std::nullopt;
    const int reader = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (reader < 0) return LastLine{"", false};
    const off_t length = std::min<off_t>(status.st_size, static_cast<off_t>(LINE_SIZE) + 1);
    std::string tail(static_cast<std::size_t>(length), '\n');
    const bool read = pread(reader, tail.data(), tail.size(), status.st_size - length) == length;
    close(reader);
    if (!read) return std::nullopt;
    LastLine last;
    last.ended = tail.back() == '\n';
    if (last.ended) tail.pop_back();
    const std::size_t lineEnd = tail.rfind('\n');
    last.text = lineEnd == std::string::npos ? tail : tail.substr(lineEnd + 1);
    return last;
}

// Before the first new line of a log that is already there: a line that
// something other than this program cut in the middle (a crash of the
// machine, an editor) is ended, since the new one would otherwise be glued
// to it and lost with it; and where the last line has other columns than
// these (a log of an older version, or a cut line) the header is written
// again, so that a reader names the new lines' columns right.
bool continueLog(std::FILE* file, const char* path)
{
    const std::optional<LastLine> last = lastLine(file, path);
    if (!last) return true;
    if (!last->ended && !writeLine("")) return false;
    if (last->ended && fieldCount(last->text) == READING_LOG_COLUMNS.size()) return true;
    return writeHeader();
}

// A new or empty file gets the header; one with lines is continued.
bool headLog(std::FILE* file, const char* path)
{
    std::setvbuf(file, nullptr, _IONBF, 0);
    if (std::fseek(file, 0, SEEK_END) == 0 && std::ftell(file) > 0) return continueLog(file, path);
    return writeHeader();
}

// Appending, closed for any program started later, and without waiting: a
// FIFO that no process reads is refused (ENXIO) instead of holding up the
// start, and its writes wait only as long as writeBounded lets them.
std::FILE* openForAppending(const char* path)
{
    constexpr mode_t NEW_FILE_MODE = 0666;  // less the umask, as fopen makes it
    const int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, NEW_FILE_MODE);
    if (fd < 0) return nullptr;
    std::FILE* file = fdopen(fd, "a");
    if (file == nullptr) close(fd);
    return file;
}

}  // namespace

double statedUncertaintyHz(const PassReading& reading)
{
    return measure::fittedRelativeUncertainty(reading.signal, reading.reference) * std::fabs(reading.signal.fittedHz);
}

double sharedReferenceUncertaintyHz(const PassReading& reading)
{
    if (!reading.jointGate || !reading.signal.fitted || !reading.reference.fitted) return 0.0;
    return reading.reference.fittedUncertainty * std::fabs(reading.signal.fittedHz);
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
    // A float's value takes nine digits; the fitted reading in double fifteen.
    const int shownDigits = r.shownFitted ? 15 : 9;
    const int used = std::snprintf(out, size, "%u,%s,%s,%d,%g,%u,%u,%.9g,%u,%u,%.9g,%.15g,%.9g,%.*g,%s", r.pass, start, end, r.rangeIndex,
                  static_cast<double>(r.gateSeconds), r.reference.periods, r.reference.ticks,
                  static_cast<double>(r.correction), r.signal.periods, r.signal.ticks, r.signal.classicHz,
                  r.signal.fittedHz,
                  static_cast<double>(r.offsetHz), shownDigits, r.shownHz, flags);
    if (used < 0 || static_cast<std::size_t>(used) >= size) return;
    appendRunAndUncertainty(r, out + used, size - static_cast<std::size_t>(used));
}

void formatLogHeader(char* out, std::size_t size)
{
    std::size_t used = 0;
    out[0] = '\0';
    for (std::string_view column : READING_LOG_COLUMNS)
        if (!appendWord(out, size, used, ",", column)) return;
}

bool beginReadingLog(std::FILE* file, const char* path, std::int64_t wallStartMs, std::uint64_t clockStartNs)
{
    readingLog = ReadingLog{};
    readingLog.file = file;
    readingLog.path = path;
    readingLog.wallStartMs = wallStartMs;
    readingLog.clockStartNs = clockStartNs;
    return headLog(file, path);
}

void reopenReadingLog()
{
    if (readingLog.file == nullptr || readingLog.path.empty()) return;
    std::FILE* file = openForAppending(readingLog.path.c_str());
    if (file == nullptr) {
        platform::say(platform::Priority::Warning, "cannot reopen the reading log " +
                                                       platform::quotedValue(readingLog.path) + ": " +
                                                       std::strerror(errno) + "; the lines go on to the file open");
        return;
    }
    if (std::fclose(readingLog.file) != 0)
        platform::say(platform::Priority::Warning, "closing the reading log " + platform::quotedValue(readingLog.path) +
                                                       " before reopening it failed: " + std::strerror(errno));
    readingLog.file = file;
    readingLog.endAfterLastLine = -1;
    headLog(file, readingLog.path.c_str());  // a failure stops logging with its reason, said at the end
}

int openReadingLog(const char* path, std::uint64_t clockNowNs, const char* setting)
{
    readingLog = ReadingLog{};
    readingLog.wallStartMs = wallNowMs();
    readingLog.clockStartNs = clockNowNs;
    if (path == nullptr || *path == '\0') return 0;
    std::FILE* file = openForAppending(path);
    if (file == nullptr) {
        const char* reason = errno == ENXIO ? "a FIFO that no process reads" : std::strerror(errno);
        platform::say(platform::Priority::Error,
                      std::string(setting) + ": cannot open " + platform::quotedValue(path) + ": " + reason);
        return platform::EXIT_PLATFORM_ERROR;
    }
    if (beginReadingLog(file, path, readingLog.wallStartMs, readingLog.clockStartNs)) return 0;
    platform::say(platform::Priority::Error, std::string(setting) + ": cannot write " + platform::quotedValue(path) +
                                                 ": " + readingLog.stopReason);
    return platform::EXIT_PLATFORM_ERROR;
}

void labelPassReading(PassReading& reading, std::uint64_t passEndNs)
{
    reading.run = runLabel.run;
    reading.referenceHz = runLabel.referenceHz;
    reading.board = runLabel.board;
    dateGate(reading, reading.signal, passEndNs);
}

bool passesRecorded() { return readingLog.file != nullptr || passMetricsOn(); }

void logLine(const char* line)
{
    if (readingLog.file != nullptr && writeLine(line)) ++readingLog.linesWritten;
}

void recordPass(const PassReading& reading)
{
    if (readingLog.file != nullptr) {
        char line[LINE_SIZE];
        formatLogLine(reading, line, sizeof line);
        logLine(line);
    }
    updatePassMetrics(reading);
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
    platform::say(platform::Priority::Error, "the reading log " + platform::quotedValue(ended.path) + " stopped after " +
                                                 std::to_string(ended.linesWritten) + " lines: " + ended.stopReason);
    return platform::EXIT_PLATFORM_ERROR;
}

}  // namespace readinglog
