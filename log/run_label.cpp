/*
 * Builds the label that ties a log line to its run and keeps it in one shared object. labelRun
 * takes the start time from readingLog, so calling it before that is set would date the run to
 * 1970.
 */
#include "log/run_label.h"

#include <unistd.h>

#include <cstdio>

#include "log/reading_log.h"
#include "platform/text/utc_time.h"

namespace readinglog {

RunLabel runLabel;

std::string runIdentifier(std::int64_t wallStartMs, long processId)
{
    char utc[platform::UTC_TEXT_SIZE];
    platform::formatUtcMilliseconds(wallStartMs, utc, sizeof utc);
    // "2026-01-01T00:00:00.000Z" without its separators and milliseconds.
    std::string compact;
    // Stopping at the dot drops the final Z along with the milliseconds, so the format below adds
    // it again.
    for (const char* c = utc; *c != '\0' && *c != '.'; ++c)
        if (*c != '-' && *c != ':') compact += *c;
    char text[64];
    std::snprintf(text, sizeof text, "%sZ-%ld", compact.c_str(), processId);
    return text;
}

void labelRun(const std::string& board, double referenceHz, std::uint16_t lptBase)
{
    runLabel.run = runIdentifier(readingLog.wallStartMs, static_cast<long>(getpid()));
    runLabel.referenceHz = referenceHz;
    if (board == "ports") {
        char text[32];
        std::snprintf(text, sizeof text, "ports:0x%x", static_cast<unsigned>(lptBase));
        runLabel.board = text;
    } else {
        runLabel.board = board;
    }
}

}  // namespace readinglog
