#include "app/stream_mode.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "state/counter_state.h"
#include "log/bounded_write.h"
#include "log/pass_metrics.h"
#include "log/reading_log.h"
#include "log/run_label.h"
#include "app/startup.h"
#include "app/stream_notices.h"
#include "measure/calibration.h"
#include "platform/bus.h"
#include "platform/signals/log_reopen_request.h"
#include "platform/io/message.h"
#include "platform/signals/noted_ending_signal.h"
#include "platform/signals/stream_signals.h"
#include "ui/auto_range.h"
#include "ui/measurement_screen.h"
#include "ui/pass_reading.h"

namespace app {

namespace {

using counter::state;
using readinglog::formatLogHeader;
using readinglog::formatLogLine;
using readinglog::logLine;
using readinglog::LOG_LINE_SIZE;
using readinglog::PassReading;

enum class Written { Whole, ReaderGone, Failed };

int outputError = 0;  // errno of the write that failed


// One line with its line end in as few writes as the output takes; a pipe
// takes a line of this size in one.
Written writeOutput(const char* line)
{
    const std::string whole = std::string(line) + '\n';
    const off_t sizeBefore = readinglog::regularFileSize(STDOUT_FILENO);
    for (std::size_t done = 0; done < whole.size();) {
        const ssize_t n = write(STDOUT_FILENO, whole.data() + done, whole.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            outputError = errno;
            readinglog::cutPartialLine(STDOUT_FILENO, sizeBefore, done);
            return outputError == EPIPE ? Written::ReaderGone : Written::Failed;
        }
        done += static_cast<std::size_t>(n);
    }
    return Written::Whole;
}

// The line to standard output and, for a pass, to the log (--log) and the
// metrics file (--metrics), between two measurements and never cut by a
// signal.
Written emit(const char* line, const PassReading* pass)
{
    std::lock_guard lock(platform::streamLineLock());
    if (platform::takeLogReopenRequest()) readinglog::reopenReadingLog();
    const Written written = writeOutput(line);
    if (pass != nullptr && written != Written::Failed) {
        logLine(line);
        readinglog::updatePassMetrics(*pass);
    }
    return written;
}

// In the journal: what the pass shows of the board, when that changed.
void tellJournal(BoardWatch& watch, unsigned flags, bool toJournal)
{
    if (!toJournal) return;
    for (const Notice& notice : boardNotices(watch, flags)) platform::say(notice.priority, notice.text);
}

// Writes the header and the passes; the status of the way it ended.
int streamPasses(std::optional<std::uint64_t> count, bool toJournal)
{
    char line[LOG_LINE_SIZE];
    formatLogHeader(line, sizeof line);
    Written written = emit(line, nullptr);
    BoardWatch watch;
    unsigned flags = 0;
    for (std::uint64_t pass = 1; written == Written::Whole && (!count || pass <= *count); ++pass) {
        const PassReading reading = measureStreamPass(static_cast<std::uint32_t>(pass), flags);
        // A signal the measuring thread noted ends the stream here, its pass unwritten.
        if (const int noted = platform::notedEndingSignal()) platform::endStream(noted);
        flags = reading.flags;
        formatLogLine(reading, line, sizeof line);
        written = emit(line, &reading);
        tellJournal(watch, reading.flags, toJournal);
    }
    if (written != Written::Failed) return EXIT_NORMAL;
    platform::say(platform::Priority::Error, std::string("cannot write to standard output: ") + std::strerror(outputError));
    return EXIT_PLATFORM_ERROR;
}

// The settings in force once start-up has applied the presets.
StreamStart streamStart(const RunSettings& settings)
{
    return {readinglog::runLabel.board, readinglog::runLabel.referenceHz, state.rangeIndex, state.gateSeconds,
            state.reading,              settings.logPath,                 settings.metricsPath,
            state.autoRange,
            state.lptBase};
}

}  // namespace

PassReading measureStreamPass(std::uint32_t pass, unsigned lastFlags)
{
    if (state.autoRange) ui::followSignal(pass == 1, lastFlags);
    state.gateSeconds = counter::gateTime(state.gateIndex);
    const bool calibrationProtected = ui::calibrateUnlessFitted();
    const ui::ShownReading shown = ui::measureShownReading();
    return ui::passReading(pass, shown.hz, calibrationProtected);
}

int runStream(int argc, const char* const* argv, const RunSettings& settings, std::optional<std::uint64_t> count)
{
    const int prepared = prepareRun(argc, argv, settings, stderr);
    if (prepared != STARTUP_CONTINUE) return prepared;
    std::string error;
    if (!platform::startStreamSignalWatch(error)) {
        platform::say(platform::Priority::Error, error);
        readinglog::closePassMetrics();
        readinglog::closeReadingLog();
        return EXIT_PLATFORM_ERROR;
    }
    state.gateSeconds = counter::gateTime(state.gateIndex);
    const bool toJournal = platform::standardErrorIsJournal();
    if (toJournal) platform::say(platform::Priority::Info, startLine(streamStart(settings)));
    const int status = streamPasses(count, toJournal);
    readinglog::closePassMetrics();
    const int logEnd = readinglog::closeReadingLog();
    return status != EXIT_NORMAL ? status : (logEnd != 0 ? EXIT_PLATFORM_ERROR : EXIT_NORMAL);
}

}  // namespace app
