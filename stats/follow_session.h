// The live view's state between the log and the screen: the lines the
// follower gives are read, passes go into the run, a line that is not a
// log line is named on the status line and skipped, and the keys change
// the view. No terminal here, so that tests drive it line by line.
#pragma once

#include <string>

#include "stats/follow_run.h"
#include "stats/follow_view.h"
#include "stats/log_follower.h"
#include "stats/log_reader.h"

namespace stats {

struct FollowSession {
    LogLineReader reader;
    FollowRun run;
    FollowViewState view;
};

// Takes one step of the follower. Returns whether anything the view shows changed.
bool takeStep(FollowSession& session, FollowStep& step);

enum class KeyAction { Nothing, Redraw, Leave };

// A key typed in the view.
KeyAction takeKey(FollowSession& session, char32_t key);

}  // namespace stats
