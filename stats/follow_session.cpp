#include "stats/follow_session.h"

#include <utility>

namespace stats {

namespace {

// Ctrl-C as a character, where the terminal does not make it a signal.
constexpr char32_t CTRL_C = 0x03;

std::string skipped(std::size_t lineNumber, const std::string& why)
{
    return "line " + std::to_string(lineNumber) + ": " + why + ": skipped";
}

void takeLine(FollowSession& session, const FollowedLine& line)
{
    if (line.tooLong) {
        session.view.status = skipped(line.number, "longer than " + std::to_string(LOG_LINE_LIMIT) + " bytes, not a log line");
        return;
    }
    LogEntry entry;
    LogLine kind = LogLine::Blank;
    if (auto error = session.reader.read(line.text, line.number, entry, kind)) {
        session.view.status = skipped(line.number, *error);
        return;
    }
    if (kind != LogLine::Entry) return;
    FollowRun& run = session.run;
    if (beginsNewRun(run, entry)) {
        run = FollowRun{};
    } else if (entry.gateStartMs < run.latest->gateStartMs) {
        session.view.status = skipped(line.number, "pass " + std::to_string(entry.pass) + " starts before the pass before it");
        return;
    }
    addPass(run, entry);
}

}  // namespace

bool takeStep(FollowSession& session, FollowStep& step)
{
    bool changed = !step.lines.empty() || step.restarted || step.problem.has_value();
    // A log replaced by another file begins under its own header. One cut
    // short (copied and truncated by log rotation) may be written on by the
    // same counter without a new header: its lines keep the columns and
    // the run they had, and a first pass or a header begins anew as ever.
    if (step.replaced) {
        session.reader.reset();
        session.run = FollowRun{};
    }
    if (step.restarted)
        session.view.status = step.replaced ? "the log was replaced: read from the new file's start"
                                            : "the log was truncated: read again from its start";
    if (step.problem) session.view.status = *step.problem;
    for (const FollowedLine& line : step.lines) takeLine(session, line);
    if (step.ended && !session.view.ended) {
        session.view.ended = true;
        changed = true;
    }
    return changed;
}

KeyAction takeKey(FollowSession& session, char32_t key)
{
    FollowViewState& view = session.view;
    switch (key) {
    case U'q': case U'Q': case CTRL_C: return KeyAction::Leave;
    case U'c': case U'C': startStatisticsAnew(session.run); break;
    case U't': case U'T': view.span = view.span == ChartSpan::Recent ? ChartSpan::WholeRun : ChartSpan::Recent; break;
    case U'a': case U'A': view.kind = view.kind == ChartKind::Readings ? ChartKind::Allan : ChartKind::Readings; break;
    case U'?': case U'h': view.showKeys = !view.showKeys; break;
    default: return KeyAction::Nothing;
    }
    return KeyAction::Redraw;
}

}  // namespace stats
