/*
 * Runs the live view of a log, from opening the input and the terminal to the exit status. Each
 * turn of the loop polls the follower, hands the step to the session, draws if something changed,
 * then waits for input, keys, a resize or a signal. The session holds the run and the view;
 * takeStep and takeKey report whether the screen has to be drawn again.
 */
#include "stats/follow_command.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>

#include "platform/screen/cell_grid.h"
#include "platform/terminal/fatal_restore.h"
#include "platform/terminal/grid_terminal.h"
#include "stats/follow_session.h"
#include "stats/stats_command.h"

namespace stats {

namespace {

using Clock = std::chrono::steady_clock;

// How often a file is looked at again when nothing else wakes the view:
// a few times a second, so that a new line shows at once and an idle view
// costs next to nothing.
constexpr int LOOK_AGAIN_MS = 200;
// While lines pour in, the screen is drawn at most this often.
constexpr auto DRAW_INTERVAL = std::chrono::milliseconds(50);

const char* const NOTICE = "lptfreq-stats --follow needs a terminal of at least 80x24";

bool fromStandardInput(const StatsOptions& options) { return options.logPaths.empty() || options.logPaths.front() == "-"; }

// Returns nothing on success, else the message to print. Only the first path is followed.
std::optional<std::string> openLog(const StatsOptions& options, LogFollower& follower)
{
    if (fromStandardInput(options)) {
        follower = LogFollower::ofDescriptor(STDIN_FILENO);
        return std::nullopt;
    }
    const std::string& path = options.logPaths.front();
    if (auto error = LogFollower::openPath(path, follower)) return path + ": " + *error;
    return std::nullopt;
}

void draw(const FollowSession& session, platform::terminal::GridTerminal& terminal, platform::CellGrid& grid)
{
    grid.resize(terminal.rows(), terminal.columns());
    // A terminal that is too small gets the notice, not an exit: the loop goes on, and a resize
    // brings the view back.
    if (grid.rows() < FOLLOW_MIN_ROWS || grid.columns() < FOLLOW_MIN_COLUMNS) grid.put(0, 0, NOTICE);
    else drawFollowView(session.run, session.view, grid);
    terminal.draw(grid);
}

// The view until q, Ctrl-C or another ending signal; returns the exit status.
int followLoop(FollowSession& session, LogFollower& follower, platform::terminal::GridTerminal& terminal)
{
    platform::CellGrid grid;
    bool dirty = true;
    Clock::time_point lastDraw{};
    for (;;) {
        FollowStep step = follower.poll();
        // takeStep stands left of the || so that it runs even when a draw is already due; the
        // other way round, the step would be skipped and its data lost.
        dirty = takeStep(session, step) || dirty;
        const Clock::time_point now = Clock::now();
        // Draws once the follower has caught up, or every 50 ms while more is waiting; until then
        // dirty stays set, so no change is forgotten.
        if (dirty && (!step.more || now - lastDraw >= DRAW_INTERVAL)) {
            draw(session, terminal, grid);
            lastDraw = now;
            dirty = false;
        }
        const int watched = session.view.ended ? -1 : follower.waitDescriptor();
        // With more to read the wait is zero, so signals and keys are still looked at between
        // steps without slowing the reading.
        const platform::terminal::GridEvents events = terminal.wait(step.more ? 0 : LOOK_AGAIN_MS, watched);
        // Ctrl-C is a normal way to leave the view; other ending signals are reported in the exit
        // status.
        if (events.endingSignal == SIGINT) return STATS_OK;
        if (events.endingSignal != 0) return platform::terminal::SIGNAL_EXIT_BASE + events.endingSignal;
        dirty = dirty || events.resized;
        for (char32_t key : events.keys) {
            const KeyAction action = takeKey(session, key);
            if (action == KeyAction::Leave) return STATS_OK;
            // Gathers over all the keys of this wait, so a later key that changes nothing does not
            // cancel an earlier redraw.
            dirty = dirty || action == KeyAction::Redraw;
        }
    }
}

}  // namespace

int runFollow(const StatsOptions& options, std::ostream& errors)
{
    LogFollower follower;
    if (auto error = openLog(options, follower)) {
        errors << "lptfreq-stats: " << *error << '\n';
        return STATS_BAD_INPUT;
    }
    if (isatty(STDOUT_FILENO) == 0) {
        errors << "lptfreq-stats: --follow needs a terminal on standard output\n";
        return STATS_BAD_INPUT;
    }
    platform::terminal::GridTerminal terminal;
    // Standard input cannot supply the keys when it carries the log or is not a terminal.
    const bool keysFromTerminalDevice = fromStandardInput(options) || isatty(STDIN_FILENO) == 0;
    if (auto error = terminal.open(keysFromTerminalDevice)) {
        errors << "lptfreq-stats: " << *error << '\n';
        return STATS_BAD_INPUT;
    }
    FollowSession session;
    session.view.source = fromStandardInput(options) ? "standard input" : options.logPaths.front();
    session.view.nominalHz = options.nominalHz;
    session.view.utf8 = terminal.utf8();
    const int status = followLoop(session, follower, terminal);
    terminal.close();
    return status;
}

}  // namespace stats
