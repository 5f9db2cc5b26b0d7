#include "app/stream_mode.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "state/counter_state.h"
#include "log/bounded_write.h"
#include "log/reading_log.h"
#include "app/startup.h"
#include "measure/calibration.h"
#include "platform/bus.h"
#include "platform/log_reopen_request.h"
#include "platform/noted_ending_signal.h"
#include "platform/stream_signals.h"
#include "ui/measurement_screen.h"

namespace app {

namespace {

using counter::state;
using readinglog::formatLogHeader;
using readinglog::formatPassLine;
using readinglog::logLine;
using readinglog::LOG_LINE_SIZE;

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

// The line to standard output and, with --log, to the file, between two
// measurements and never cut by a signal.
Written emit(const char* line, bool toLog)
{
    std::lock_guard lock(platform::streamLineLock());
    if (platform::takeLogReopenRequest()) readinglog::reopenReadingLog();
    const Written written = writeOutput(line);
    if (toLog && written != Written::Failed) logLine(line);
    return written;
}

// The line of the next pass: a calibration, then the range's input (in fit
// mode one gate of both).
void measurePass(std::uint32_t pass, char* line, std::size_t size)
{
    const bool calibrationProtected = ui::calibrateUnlessFitted();
    const ui::ShownReading shown = ui::measureShownReading();
    formatPassLine(pass, shown.hz, calibrationProtected, line, size);
}

// Writes the header and the passes; the status of the way it ended.
int streamPasses(std::optional<std::uint64_t> count)
{
    char line[LOG_LINE_SIZE];
    formatLogHeader(line, sizeof line);
    Written written = emit(line, false);
    state.gateSeconds = counter::gateTimes[state.gateIndex];
    for (std::uint64_t pass = 1; written == Written::Whole && (!count || pass <= *count); ++pass) {
        measurePass(static_cast<std::uint32_t>(pass), line, sizeof line);
        // A signal the measuring thread noted ends the stream here, its pass unwritten.
        if (const int noted = platform::notedEndingSignal()) platform::endStream(noted);
        written = emit(line, true);
    }
    if (written != Written::Failed) return EXIT_NORMAL;
    std::fprintf(stderr, "lptfreq: cannot write to standard output: %s\n", std::strerror(outputError));
    return EXIT_PLATFORM_ERROR;
}

}  // namespace

int runStream(int argc, const char* const* argv, const RunSettings& settings, std::optional<std::uint64_t> count)
{
    const int prepared = prepareRun(argc, argv, settings, stderr);
    if (prepared != STARTUP_CONTINUE) return prepared;
    std::string error;
    if (!platform::startStreamSignalWatch(error)) {
        std::fprintf(stderr, "lptfreq: %s\n", error.c_str());
        readinglog::closeReadingLog();
        return EXIT_PLATFORM_ERROR;
    }
    const int status = streamPasses(count);
    const int logEnd = readinglog::closeReadingLog();
    return status != EXIT_NORMAL ? status : (logEnd != 0 ? EXIT_PLATFORM_ERROR : EXIT_NORMAL);
}

}  // namespace app
