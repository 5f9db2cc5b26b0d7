/*
 * Words the journal's messages for a stream run: a line naming the run's settings, and notices
 * about the board's signal and reference. The caller keeps one BoardWatch from pass to pass, and
 * boardNotices compares each pass's flags with it. A notice arises where the two differ, so a
 * condition that lasts is told once.
 */
#include "app/stream_notices.h"

#include <cstdio>
#include <string_view>

#include "measure/pass_verdict.h"
#include "platform/text/quoted_value.h"
#include "platform/text/range_captions.h"

namespace app {

namespace {

using platform::Priority;

// A range's caption without the blanks that pad it on the screen.
std::string rangeName(int rangeIndex)
{
    const std::string_view caption = platform::trimmedRangeCaption(rangeIndex);
    return caption.empty() ? "?" : std::string(caption);
}

// "2 (100 kHz - 80 MHz)", or "auto" for the automatic range.
std::string rangeText(const StreamStart& start)
{
    if (start.automaticRange) return "auto";
    return std::to_string(start.rangeIndex) + " (" + rangeName(start.rangeIndex) + ")";
}

std::string fileOrNone(const std::string& path) { return path.empty() ? "none" : platform::quotedValue(path); }

// The notice when a condition begins or ends, if it does.
void noteChange(bool& shown, bool now, const char* begins, const char* ends, std::vector<Notice>& notices)
{
    // Both fields of a new BoardWatch are false: a first pass with a good board says nothing,
    // while one without a signal warns at once.
    if (now == shown) return;
    shown = now;
    notices.push_back(now ? Notice{Priority::Warning, begins} : Notice{Priority::Info, ends});
}

}  // namespace

std::string startLine(const StreamStart& start)
{
    char numbers[96];
    // Ten significant digits keep 10000000 Hz written out, where a plain %g would print 1e+07.
    std::snprintf(numbers, sizeof numbers, "reference %.10g Hz, range %s, gate %g s", start.referenceHz,
                  rangeText(start).c_str(), static_cast<double>(start.gateSeconds));
    char base[24] = "";
    // With no base given the text stays empty, and the line goes from the board straight to the
    // reference.
    if (start.lptBase != 0) std::snprintf(base, sizeof base, ", base 0x%x", static_cast<unsigned>(start.lptBase));
    return "started: board " + start.board + base + ", " + numbers + ", reading " +
           (start.reading == counter::READING_FIT ? "fit" : "classic") + ", log " + fileOrNone(start.logPath) +
           ", metrics " + fileOrNone(start.metricsPath);
}

std::vector<Notice> boardNotices(BoardWatch& watch, unsigned flags)
{
    std::vector<Notice> notices;
    // Leaves before `watch` is touched, so the next whole pass is compared with the last whole
    // one.
    if ((flags & measure::FLAG_INTERRUPTED) != 0) return notices;
    noteChange(watch.noSignal, (flags & measure::FLAG_NO_SIGNAL) != 0,
               "no signal: the board shows no edge at the range's input, the readings are the offset alone",
               "a signal again: the board shows edges at the range's input", notices);
    noteChange(watch.noReference, (flags & measure::FLAG_NO_REFERENCE) != 0,
               "no reference: the board shows no reference, the readings are not corrected",
               "the reference again: the readings are corrected", notices);
    return notices;
}

}  // namespace app
