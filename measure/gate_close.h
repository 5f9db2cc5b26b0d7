// How the joint gate closes, as one state machine. OPEN while the gate time
// goes on; TIME_OVER from the poll that sees it over, until a poll or the
// signal's rises decide on which of its falls the timer stops; LAST_FALLS
// while those falls are to come (no pauses then); CLOSED on the last of
// them, where the timer stops.
//
// A gate whose signal has fewer polls than FEW_SIGNAL_POLLS when the gate
// time is over closes as the calibrated pass does: the gate time counts
// only at a poll of the signal, and the period after that poll's is timed
// too. Its slope's variance falls as the cube of its periods, so the one or
// two more are worth much there (20 Hz at 0.1 s: four periods instead of
// three). A longer gate stops on the signal's first fall after any poll that
// sees the gate time over: a period more would add little but the time it
// takes.
#pragma once

#include <cstdint>

namespace measure {

inline constexpr std::uint32_t FEW_SIGNAL_POLLS = 16;

// Rises of the signal after the gate time after which the gate closes on
// the next fall: where each rise is left untimed for a reference edge close
// to it, a gate of few polls would wait for one.
inline constexpr std::uint32_t MAX_UNPOLLED_RISES_AFTER_GATE = 3;

enum class ClosePhase : std::uint8_t { OPEN, TIME_OVER, LAST_FALLS, CLOSED };

struct GateClose {
    ClosePhase phase = ClosePhase::OPEN;
    std::uint8_t fallsLeft = 0;           // in LAST_FALLS: the signal's falls to the one the timer stops on
    std::uint32_t risesAfterGate = 0;     // the signal's rises in TIME_OVER

    // A poll, with whether it saw the gate time over, the signal's rising-edge
    // polls so far, and whether it was one of them.
    void afterPoll(bool timeOver, std::uint32_t signalPolls, bool signalPoll);
    // A rise of the signal.
    void signalRose();
    // A fall of the signal; true when the timer is to stop on it.
    bool signalFell();

    bool timeOver() const { return phase != ClosePhase::OPEN; }
    // The last falls are to come: no pause after a poll.
    bool closing() const { return phase == ClosePhase::LAST_FALLS; }
};

// The signal's falls from a poll that sees the gate time over to the one
// the timer stops on; 0 while the gate goes on.
std::uint8_t fallsToCloseAt(std::uint32_t signalPolls, bool signalPoll);

}  // namespace measure
