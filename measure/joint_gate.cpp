#include "measure/joint_gate.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "measure/edge_foresight.h"
#include "measure/fastest_input.h"
#include "measure/gate_timer.h"
#include "measure/line_fit.h"
#include "platform/pc_hardware.h"

namespace measure {

namespace pc = platform::pc;
using counter::MeasurementEnd;
using counter::MeasurementRecord;

namespace {

constexpr long double NS_PER_TIMER_CYCLE = SECONDS_PER_TIMER_CYCLE * 1e9L;

// The pause after the read that follows a poll lasts a pseudo-random
// fraction of one port access: the reads after every poll fall at a new
// place against the inputs' edges and the timer's ticks, so the
// quantisation errors of successive polls are independent even where a
// period is close to a whole number of accesses or ticks (whole extra reads
// would move the reads by whole accesses and leave the errors alike). The
// access is the last reading's; 1 us, an ISA port's, before one; never
// taken as longer than MAX_PAUSE_SPAN_NS.
constexpr double DEFAULT_PAUSE_SPAN_NS = 1000.0;
constexpr double MAX_PAUSE_SPAN_NS = 5000.0;

// The wait before each poll while timing lasts a pseudo-random part of one
// timer tick, so that the tick a latch falls in no longer follows the
// edge's phase against the ticks (which drifts slowly where a period is
// close to a whole number of ticks); its length, measured on the bus's
// clock, is known and taken out of the poll's ticks. It lengthens the
// loop's longest gap between two reads, so it lasts no longer than half of
// what the fastest input followed leaves beyond MIN_ACCESSES_PER_CHOSEN_PERIOD
// accesses, and there is none without a last reading.
constexpr double NS_PER_TIMER_TICK = SECONDS_PER_TIMER_TICK * 1e9;

// What lay between the last status read and the next, besides the reads:
// the next read's edge is timed only after nothing, its lateness then being
// within one access. A pause right after the poll would lengthen the loop's
// longest gap between two reads, and with it the shortest period it follows;
// after the read that follows the poll it lengthens a gap of one access.
// START: the timer's start, its write and the read of the system control
// port, lay before the first read.
enum class Between : std::uint8_t { NOTHING, POLL, PAUSE, START };

// Status reads since the signal's last poll after which its falling edge is
// polled too: its phases are long enough that the poll can miss no edge,
// and its periods few enough that a second point in each counts.
constexpr std::uint32_t MIN_READS_BEFORE_FALL_POLL = 64;

// The ticks since the timer started at a poll, less the wait before it, in
// the fit's sub-ticks.
std::uint64_t elapsedSubTicks(const GateTimer& timer, std::uint64_t subTicksWaited)
{
    return fitSubTicks(elapsedTicks(timer), subTicksWaited);
}

// Periods between two polls over which the nominal rate, off by 1 % at
// most, foresees the later poll within a quarter of a period.
constexpr std::uint32_t MAX_NOMINAL_PERIODS = 25;

// One input as the loop follows it: its level at the last read, the falling
// edges since the timer started, and its polls.
struct Track {
    std::uint8_t mask = 0;  // 0: not followed
    bool high = false;
    std::uint32_t falls = 0;
    LineFit fit{};
    LineFit fallFit{};              // the signal's polls at falling edges, where its phases are long
    std::uint32_t readsSincePoll = 0;  // status reads since the last poll of the signal
    std::uint32_t firstFalls = 0;  // falls at the first poll and at the last
    std::uint32_t lastFalls = 0;
    std::uint64_t firstNs = 0;     // the clock at the first poll and at the last
    std::uint64_t lastNs = 0;
    std::uint64_t firstElapsed = 0;  // elapsedTicks at the first poll and at the last, less the
    std::uint64_t lastElapsed = 0;   // wait before the poll, in the fit's sub-ticks
    EdgeLine line{};                 // its rises' slope, to foresee the next
    bool riseUntimed = false;        // its next rise is not to be timed
    bool fallUntimed = false;        // the same for the signal's next fall
    bool risePaired = false;         // ... because an edge of the other input comes close to it
    bool fallPaired = false;
    bool lostToPair = false;         // its last edge seen was left untimed so
    std::uint32_t risesSincePoll = 0;  // its rises seen since its last poll
    long double nominalSubTicksPerPeriod = 0;  // from the last reading or the nominal rate; 0: not known
    bool lostEdges = false;          // a poll came a period or more later than its count says

    // A poll whose count is short by a period comes a period late against
    // the last one: far beyond the few accesses a followable input's polls
    // scatter by. The slope of its own polls where known, else the nominal
    // one, over few periods, since it is off by the timer crystal's error.
    bool lateByAPeriod(std::uint64_t elapsed) const
    {
        const std::uint32_t periods = falls - lastFalls;
        const long double own = line.line.subTicksPerPeriod;
        const long double slope = own > 0 ? own : nominalSubTicksPerPeriod;
        if (!(slope > 0) || (!(own > 0) && periods > MAX_NOMINAL_PERIODS)) return false;
        return static_cast<long double>(elapsed - lastElapsed) > (periods + 0.5L) * slope;
    }

    // Takes the level from a status byte; true on a rising edge.
    bool see(std::uint8_t status)
    {
        const bool now = (status & mask) != 0;
        const bool changed = now != high;
        high = now;
        if (changed && !now) ++falls;
        if (changed && now) ++risesSincePoll;
        return changed && now;
    }
    // The rise and the fall to come, as the fits number them.
    std::uint32_t nextRise() const { return falls + (high ? 1 : 0); }
    std::uint32_t nextFall() const { return falls + 1; }
    // Whether a rise or fall just seen (or not) may be timed; the next one is open again.
    bool timedEdge(bool seen, bool& untimed, bool& paired)
    {
        if (!seen) return false;
        const bool timed = !untimed;
        lostToPair = paired;
        untimed = paired = false;
        return timed;
    }
    void addPoll(const GateTimer& timer, std::uint64_t ns, std::uint64_t subTicksWaited)
    {
        if (fit.points != 0 && lateByAPeriod(elapsedSubTicks(timer, subTicksWaited))) lostEdges = true;
        if (fit.points == 0) {
            firstFalls = falls;
            firstNs = ns;
            firstElapsed = elapsedSubTicks(timer, subTicksWaited);
        }
        lastFalls = falls;
        lastNs = ns;
        lastElapsed = elapsedSubTicks(timer, subTicksWaited);
        risesSincePoll = 0;
        addFitPointLess(fit, falls, exactTicks(timer), subTicksWaited);
    }
};

// The timed input's falls at the first and the last edge of the check
// input seen in the gate, and the check input's edges between them. Both
// inputs come from one divider chain and the check input's edges come at the
// timed one's, so between two of them lie exactly half the ratio of the
// timed input's periods; the read that sees a check edge sees the timed
// input in the phase that edge began, unless that phase held no read.
struct ChainCheck {
    bool seen = false;
    std::uint32_t firstFalls = 0;
    std::uint32_t lastFalls = 0;
    std::uint32_t edges = 0;  // from the first to the last

    void note(std::uint32_t timedFalls)
    {
        if (seen) {
            ++edges;
        } else {
            firstFalls = timedFalls;
            seen = true;
        }
        lastFalls = timedFalls;
    }
};

struct JointRun {
    platform::Bus& bus;
    std::uint16_t port;
    bool (*stopRequested)();
    GateTimer timer{};
    MeasurementEnd end = counter::END_COMPLETE;
    std::uint32_t statusReads = 0;
    std::uint32_t timerPolls = 0;
    std::uint16_t wrapsAtMark = 0;
    std::uint64_t accessesAtMark = 0;
    std::uint64_t pollsAtMark = 0;
    std::uint64_t nsAtMark = 0;
    bool timing = false;
    Between between = Between::NOTHING;  // since the last read
    std::uint64_t pauseSpanNs = 0;       // a pause lasts a fraction of this
    std::uint64_t latchSpanNs = 0;       // the wait before a poll lasts a fraction of this
    std::uint64_t pauseDraw = 1;         // the pauses' xorshift generator, never 0
    std::uint64_t pausedNs = 0;          // the pauses while timing, on the bus's clock
    std::uint64_t lastPollNs = 0;        // the bus's clock at the last poll while timing (its start before one)
    double accessNs = 0;                 // one port access, as the last reading found it
    std::uint64_t pollReadNs = 0;        // the bus's clock after the read that led to the last poll
    long double pollSubTicks = 0;        // that poll's point, as the fits take it
    bool signalPolled = false;           // at the last poll
    std::uint32_t unpolledRisesAfterGate = 0;  // the signal's rises since the gate time was over
    bool referencePolled = false;
    double expectedReferenceHz = 0;
    double signalHzAtInput = 0;          // the last reading's, at the input timed; 0: not known
    std::uint64_t longestPollGapNs = 0;  // the longest stretch without a poll while timing
    std::uint64_t waitedNs = 0;          // the wait before the last poll
    std::uint64_t longestReadGapNs = 0;  // the longest stretch from a read to the next across a poll, less its wait
    Track signal{};
    Track reference{};
    bool referenceWaitHigh = false;  // the reference's level at the last read of the waits
    bool referenceMoved = false;     // it changed level between two reads of the waits
    std::uint32_t waitReads = 0;
    Track check{};  // the next more divided input than the one timed, counted beside it
    ChainCheck chain{};
};

std::uint64_t accesses(const JointRun& run)
{
    return run.statusReads + static_cast<std::uint64_t>(run.timerPolls) * ACCESSES_PER_POLL;
}

void mark(JointRun& run)
{
    run.wrapsAtMark = run.timer.wrapCounter;
    run.accessesAtMark = accesses(run);
    run.pollsAtMark = run.timerPolls;
    run.nsAtMark = run.bus.clockNs();
}

// Polls the timer; false when the setup asked to stop, or when it has not
// wrapped for MAX_ACCESSES_WITHOUT_WRAP accesses: dead, or (polls more than
// a cycle apart while timing) its wraps went unseen.
bool pollTimer(JointRun& run)
{
    if (run.stopRequested != nullptr && run.stopRequested()) {
        run.end = counter::END_ENDING;
        return false;
    }
    pollGateTimer(run.bus, run.timer);
    ++run.timerPolls;
    if (run.timer.wrapCounter != run.wrapsAtMark) {
        mark(run);
        return true;
    }
    if (accesses(run) - run.accessesAtMark < MAX_ACCESSES_WITHOUT_WRAP) return true;
    const std::uint64_t polls = run.timerPolls - run.pollsAtMark;
    const long double gapNs = static_cast<long double>(run.bus.clockNs() - run.nsAtMark) / static_cast<long double>(polls);
    run.end = run.timing && gapNs > NS_PER_TIMER_CYCLE ? counter::END_UNDER_RANGE : counter::END_TIMER_DEAD;
    return false;
}

std::uint8_t readStatus(JointRun& run)
{
    ++run.statusReads;
    return run.bus.readPort(run.port);
}

// A read of the waits for the signal: whether the reference changes level
// meanwhile, so that a gate without a signal can tell the reference is there.
std::uint8_t readWaiting(JointRun& run)
{
    const std::uint8_t status = readStatus(run);
    const bool high = (status & run.reference.mask) != 0;
    if (run.waitReads++ != 0 && high != run.referenceWaitHigh) run.referenceMoved = true;
    run.referenceWaitHigh = high;
    return status;
}

// The synchronisation's wait for a level of the signal, polling the timer
// before every read; gives up when the gate time is over.
bool waitPolling(JointRun& run, bool high)
{
    for (;;) {
        if (!pollTimer(run)) return false;
        if (run.timer.gateLimit == 0) {
            run.end = counter::END_NO_SIGNAL;
            return false;
        }
        if (((readWaiting(run) & run.signal.mask) != 0) == high) return true;
    }
}

// The longest stretch without a poll while timing, up to `ns`: a program
// that lost the CPU inside the gate missed periods and maybe wraps there.
void notePollGap(JointRun& run, std::uint64_t ns)
{
    run.longestPollGapNs = std::max(run.longestPollGapNs, ns - run.lastPollNs);
    run.lastPollNs = ns;
}

// Waits for a level of the signal; the status byte that showed it.
std::optional<std::uint8_t> waitFor(JointRun& run, bool high)
{
    for (std::uint32_t left = MAX_READS_PER_WAIT; left != 0; --left) {
        const std::uint8_t status = readWaiting(run);
        if (((status & run.signal.mask) != 0) == high) return status;
    }
    run.end = counter::END_STOPPED;
    return std::nullopt;
}

// A gate whose signal has fewer polls than this when the gate time is over
// closes as the calibrated pass does: the gate time counts only at a poll of
// the signal, and the period after that poll's is timed too. Its slope's
// variance falls as the cube of its periods, so the one or two more are
// worth much there (20 Hz at 0.1 s: four periods instead of three). A
// longer gate stops on the signal's first fall after any poll that sees the
// gate time over: a period more would add little but the time it takes.
constexpr std::uint32_t FEW_SIGNAL_POLLS = 16;

// Falling edges of the signal from a poll that sees the gate time over to
// the one the timer stops on; 0 while the gate goes on.
std::uint8_t fallsToCloseAt(std::uint32_t signalPolls, bool signalPoll)
{
    if (signalPolls >= FEW_SIGNAL_POLLS) return 1;
    return signalPoll ? 2 : 0;
}

// Rises of the signal after the gate time, none of them polled, after which
// the gate closes on the next fall: where each rise is left untimed for a
// reference edge close to it, a gate of few polls would wait for one.
constexpr std::uint32_t MAX_UNPOLLED_RISES_AFTER_GATE = 3;

// The next pause, in [0, spanNs).
std::uint64_t nextPauseNs(JointRun& run, std::uint64_t spanNs)
{
    std::uint64_t& x = run.pauseDraw;
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    return ((x >> 32) * spanNs) >> 32;
}

// A pause of a fraction of `spanNs` from the bus's clock at `startNs`; how
// long it took on that clock.
std::uint64_t pauseFrom(JointRun& run, std::uint64_t startNs, std::uint64_t spanNs)
{
    run.bus.pauseNs(nextPauseNs(run, spanNs));
    const std::uint64_t paused = run.bus.clockNs() - startNs;
    run.pausedNs += paused;
    return paused;
}

std::uint64_t pauseWithin(JointRun& run, std::uint64_t spanNs) { return pauseFrom(run, run.bus.clockNs(), spanNs); }

void pause(JointRun& run)
{
    pauseWithin(run, run.pauseSpanNs);
    run.between = Between::PAUSE;
}

// Ticks before the gate time is over from which the polls wait no more: a
// fall that came during a wait would stop the timer that much later, an
// error of the classic reading. The reference's polls come every 122 ticks,
// so the poll that sees the gate time over has no wait before it.
constexpr std::uint16_t NO_WAIT_BEFORE_CLOSE_TICKS = 1024;

bool closeAhead(const GateTimer& timer)
{
    return timer.gateLimit == 0 ||
           (timer.wrapCounter <= timer.gateLimit + 1 && timer.lastReading <= NO_WAIT_BEFORE_CLOSE_TICKS);
}

// The wait before a poll from the bus's clock at `nowNs`, in sub-ticks of
// the timer's nominal rate.
std::uint64_t waitBeforeLatch(JointRun& run, std::uint64_t nowNs)
{
    run.waitedNs = 0;
    if (run.latchSpanNs == 0 || closeAhead(run.timer)) return 0;
    run.waitedNs = pauseFrom(run, nowNs, run.latchSpanNs);
    const double waitedNs = static_cast<double>(run.waitedNs);
    return static_cast<std::uint64_t>(std::llround(waitedNs * FIT_SUB_TICKS_PER_TICK / NS_PER_TIMER_TICK));
}

constexpr long double SUB_TICKS_PER_NS = FIT_SUB_TICKS_PER_TICK / NS_PER_TIMER_TICK;

// Rises of an input seen since its last poll after which, with nothing to
// foresee it from, it makes room for itself (foreseeAfterPoll).
constexpr std::uint32_t STARVED_RISES = 4;

// The line of an input's polls, or before it is of use what is known of
// its period: the reference's nominal one (off by the timer's crystal, far
// less than an access over a few periods), and the signal's from the last
// reading on the reference's slope in this gate.
std::optional<ForeseenPoll> foreseeReference(const JointRun& run, long double accessSubTicks)
{
    const Track& track = run.reference;
    if (auto own = foreseePoll(track.fit, track.line.line, track.nextRise(), accessSubTicks)) return own;
    if (!(run.expectedReferenceHz > 0)) return std::nullopt;
    const PollLine nominal{FIT_SUB_TICKS_PER_TICK / (run.expectedReferenceHz * SECONDS_PER_TIMER_TICK),
                           std::numeric_limits<long double>::infinity()};
    return foreseePoll(track.fit, nominal, track.nextRise(), accessSubTicks);
}

std::optional<ForeseenPoll> foreseeSignal(const JointRun& run, const LineFit& polls, std::uint32_t periods,
                                          long double accessSubTicks)
{
    if (auto own = foreseePoll(polls, run.signal.line.line, periods, accessSubTicks)) return own;
    const long double reference = run.reference.line.line.subTicksPerPeriod;
    if (!(reference > 0) || !(run.signalHzAtInput > 0) || !(run.expectedReferenceHz > 0)) return std::nullopt;
    const PollLine fromLastReading{reference * run.expectedReferenceHz / run.signalHzAtInput,
                                   std::numeric_limits<long double>::infinity()};
    return foreseePoll(polls, fromLastReading, periods, accessSubTicks);
}

// Keeps an edge untimed unless its poll is sure to come from `firstSubTicks` on.
void timeOnlyFrom(bool& untimed, const std::optional<ForeseenPoll>& poll, long double firstSubTicks)
{
    if (poll && !(poll->subTicks - poll->spread >= firstSubTicks)) untimed = true;
}

// An edge to come: where its poll is foreseen, and what decides its timing.
struct EdgeToCome {
    std::optional<ForeseenPoll> poll;
    bool& untimed;
    bool& paired;
    const bool& lostToPair;
};

// Two edges of the two inputs so close that the later one would come while
// the loop reads nothing after the earlier one's poll, or one read sees both:
// which of them is timed would follow where the reads fall. So one is left
// untimed beforehand: the faster input's (it has the more to spare), unless
// its last edge went so and the slower input's did not, so that neither
// loses all its edges where the two keep their places against each other.
void keepApart(const EdgeToCome& one, const EdgeToCome& other, long double closeSubTicks)
{
    if (!one.poll || !other.poll) return;
    const long double unsure = one.poll->spread + other.poll->spread;
    if (!(std::fabs(one.poll->subTicks - other.poll->subTicks) < closeSubTicks + unsure)) return;
    const bool oneFaster = one.poll->subTicksPerPeriod < other.poll->subTicksPerPeriod;
    const EdgeToCome& faster = oneFaster ? one : other;
    const EdgeToCome& slower = oneFaster ? other : one;
    const EdgeToCome& left = faster.lostToPair && !slower.lostToPair ? slower : faster;
    left.untimed = left.paired = true;
}

// At the read that follows a poll: the stretch from the read before it, the
// wait left out (the next gate's choice sets its own).
void noteReadGap(JointRun& run)
{
    const std::uint64_t gapNs = run.bus.clockNs() - run.pollReadNs - run.waitedNs;
    run.longestReadGapNs = std::max(run.longestReadGapNs, gapNs);
}

// After the read that follows a poll, before the pause: the next edge of an
// input not polled there is timed only if it is sure to come after the read
// that follows the pause, and of two edges close together only one.
// The pause's length is drawn after this, so the edges timed are late by a
// uniform part of an access wherever they fall against the other input's.
// Where nothing can be foreseen, the reads alone decide.
void foreseeAfterPoll(JointRun& run, bool pausing)
{
    const long double access = run.accessNs * SUB_TICKS_PER_NS;
    Track& reference = run.reference;
    Track& signal = run.signal;
    refreshLine(reference.line, reference.fit);
    refreshLine(signal.line, signal.fit);
    const auto referenceRise = foreseeReference(run, access);
    const auto signalRise = foreseeSignal(run, signal.fit, signal.nextRise(), access);
    const auto signalFall = foreseeSignal(run, signal.fallFit, signal.nextFall(), access);
    const std::uint64_t readEndNs =
        run.bus.clockNs() + (pausing ? run.pauseSpanNs : 0) + static_cast<std::uint64_t>(run.accessNs);
    const long double firstTimed =
        run.pollSubTicks + static_cast<long double>(readEndNs - run.pollReadNs) * SUB_TICKS_PER_NS + access / 2;
    if (!run.referencePolled) timeOnlyFrom(reference.riseUntimed, referenceRise, firstTimed);
    if (!run.signalPolled) {
        timeOnlyFrom(signal.riseUntimed, signalRise, firstTimed);
        timeOnlyFrom(signal.fallUntimed, signalFall, firstTimed);
    }
    // From an edge to the last read that times nothing after its poll: the
    // read that saw it, the wait, the poll's accesses, the read after it, the
    // pause and the read after that.
    const long double close = static_cast<long double>(run.latchSpanNs + run.pauseSpanNs) * SUB_TICKS_PER_NS +
                              (ACCESSES_PER_POLL + 3) * access;
    // An input with nothing to foresee from whose last rises all came while
    // the loop read nothing after the other input's polls: the other's next
    // edge is left untimed, so that its own comes where the loop reads.
    if (run.signalPolled && !referenceRise && reference.risesSincePoll >= STARVED_RISES)
        signal.riseUntimed = signal.fallUntimed = true;
    if (run.referencePolled && !signalRise && signal.risesSincePoll >= STARVED_RISES) reference.riseUntimed = true;
    const EdgeToCome referenceEdge{referenceRise, reference.riseUntimed, reference.risePaired, reference.lostToPair};
    keepApart({signalRise, signal.riseUntimed, signal.risePaired, signal.lostToPair}, referenceEdge, close);
    keepApart({signalFall, signal.fallUntimed, signal.fallPaired, signal.lostToPair}, referenceEdge, close);
}

// The check input's level from a status read that the timed input's has been
// taken from: an edge of it notes the timed input's falls.
void seeCheck(JointRun& run, std::uint8_t status)
{
    const bool wasHigh = run.check.high;
    run.check.see(status);
    if (run.check.mask != 0 && run.check.high != wasHigh) run.chain.note(run.signal.falls);
}

// One status read of the timed stretch: the levels of all three inputs, a
// poll on a rising edge of the signal or the reference (one for both when
// they rise together), on a falling edge of the signal where its phases
// are long (MIN_READS_BEFORE_FALL_POLL), and a pause after the read that
// follows a poll until the gate closes. True when the signal fell for the
// last time `fallsToClose` asks for (0: the gate not closing yet), with the
// timer stopped on that edge.
// An edge seen by the read right after a poll, or after a pause, may have
// come at any time of it: such an edge is counted but not timed, since its
// lateness would follow the beat of the two inputs and not average away;
// nor is one that foreseeAfterPoll left untimed beforehand.
bool followOneRead(JointRun& run, std::uint8_t gateOffValue, std::uint8_t& fallsToClose, std::uint32_t& quietReads)
{
    const Between between = run.between;
    run.between = Between::NOTHING;
    const std::uint8_t status = readStatus(run);
    const std::uint32_t fallsBefore = run.signal.falls;
    const bool signalRose = run.signal.see(status);
    const bool signalFell = run.signal.falls != fallsBefore;
    if (signalFell && fallsToClose != 0 && --fallsToClose == 0) {
        run.bus.writePort(pc::PORT_SYSTEM_CONTROL, gateOffValue);
        return true;
    }
    quietReads = signalRose || signalFell ? 0 : quietReads + 1;
    const bool referenceRose = run.reference.see(status);
    seeCheck(run, status);
    const bool signalTimed = run.signal.timedEdge(signalRose, run.signal.riseUntimed, run.signal.risePaired);
    const bool referenceTimed =
        run.reference.timedEdge(referenceRose, run.reference.riseUntimed, run.reference.risePaired);
    const bool fallTimed = run.signal.timedEdge(signalFell, run.signal.fallUntimed, run.signal.fallPaired) &&
                           run.signal.readsSincePoll >= MIN_READS_BEFORE_FALL_POLL;
    ++run.signal.readsSincePoll;
    if (signalRose && fallsToClose == 0 && run.timer.gateLimit == 0 &&
        ++run.unpolledRisesAfterGate > MAX_UNPOLLED_RISES_AFTER_GATE)
        fallsToClose = 1;
    if (between == Between::POLL) {
        noteReadGap(run);
        foreseeAfterPoll(run, fallsToClose == 0);
        if (fallsToClose == 0) pause(run);
    }
    if (between != Between::NOTHING || (!signalTimed && !referenceTimed && !fallTimed)) return false;
    run.between = Between::POLL;
    const std::uint64_t ns = run.bus.clockNs();
    const std::uint64_t waited = waitBeforeLatch(run, ns);
    if (!pollTimer(run)) return false;
    notePollGap(run, ns);
    run.pollReadNs = ns;
    run.pollSubTicks = static_cast<long double>(fitSubTicks(exactTicks(run.timer), waited));
    run.signalPolled = signalTimed || fallTimed;
    run.referencePolled = referenceTimed;
    if (signalTimed) run.signal.addPoll(run.timer, ns, waited);
    if (fallTimed) addFitPointLess(run.signal.fallFit, run.signal.falls, exactTicks(run.timer), waited);
    if (run.signalPolled) run.signal.readsSincePoll = run.signal.risesSincePoll = 0;
    if (referenceTimed) run.reference.addPoll(run.timer, ns, waited);
    if (fallsToClose == 0 && run.timer.gateLimit == 0) fallsToClose = fallsToCloseAt(run.signal.fit.points, signalTimed);
    return false;
}

bool followUntilGateCloses(JointRun& run, std::uint8_t gateOffValue)
{
    std::uint8_t fallsToClose = 0;
    for (std::uint32_t quietReads = 0;;) {
        if (followOneRead(run, gateOffValue, fallsToClose, quietReads)) return true;
        if (run.end != counter::END_COMPLETE) return false;
        if (quietReads >= MAX_READS_PER_WAIT) {
            run.end = counter::END_STOPPED;
            return false;
        }
    }
}

struct Stretch {
    std::uint64_t startNs = 0, stopNs = 0;
    std::uint32_t statusReads = 0, timerPolls = 0;
    std::uint64_t pausedNs = 0;
};

// Synchronises on the signal, starts the timer on a falling edge and
// follows the inputs until the gate closes (fallsToCloseAt). False when no
// signal came, or the signal or the timer stopped.
bool countJointly(JointRun& run, Stretch& stretch)
{
    platform::Bus& bus = run.bus;
    armGateTimer(bus, run.timer);
    mark(run);
    gateTimerOn(bus);
    if (!waitPolling(run, true) || !waitPolling(run, false)) {
        gateTimerOff(bus);
        return false;
    }
    armGateTimer(bus, run.timer);
    mark(run);
    const std::uint8_t gateOnValue = bus.readPort(pc::PORT_SYSTEM_CONTROL) | pc::SYSTEM_TIMER2_GATE;
    if (!waitFor(run, true)) return false;
    const std::optional<std::uint8_t> edge = waitFor(run, false);
    if (!edge) return false;
    bus.writePort(pc::PORT_SYSTEM_CONTROL, gateOnValue);
    stretch = {bus.clockNs(), 0, run.statusReads, run.timerPolls};
    run.timing = true;
    run.lastPollNs = stretch.startNs;
    for (Track* track : {&run.signal, &run.reference, &run.check}) track->high = (*edge & track->mask) != 0;
    const std::uint8_t gateOffValue = bus.readPort(pc::PORT_SYSTEM_CONTROL) & pc::SYSTEM_GATE_AND_SPEAKER_OFF;
    // A reference edge the first read sees may be two accesses old: not timed.
    run.between = Between::START;
    const bool whole = followUntilGateCloses(run, gateOffValue);
    if (!whole) bus.writePort(pc::PORT_SYSTEM_CONTROL, gateOffValue);
    stretch.stopNs = bus.clockNs();
    notePollGap(run, stretch.stopNs);
    stretch.statusReads = run.statusReads - stretch.statusReads;
    stretch.timerPolls = run.timerPolls - stretch.timerPolls;
    stretch.pausedNs = run.pausedNs;
    if (whole) pollGateTimer(bus, run.timer);  // takes the stopped count
    return whole;
}

// The ticks of one port access: the stretch's, less the share of its time
// the pauses took, over its accesses.
long double ticksPerAccess(const Stretch& stretch, std::uint32_t ticks)
{
    const std::uint64_t count = stretch.statusReads + static_cast<std::uint64_t>(stretch.timerPolls) * ACCESSES_PER_POLL;
    const std::uint64_t spanNs = stretch.stopNs - stretch.startNs;
    if (count == 0 || spanNs == 0) return 0.0L;
    const long double accessShare = 1.0L - static_cast<long double>(stretch.pausedNs) / static_cast<long double>(spanNs);
    return static_cast<long double>(ticks) * accessShare / count;
}

long double hertzOf(const FittedSlope& slope)
{
    return 1.0L / (slope.ticksPerPeriod * static_cast<long double>(SECONDS_PER_TIMER_TICK));
}

// The reference's record: its whole periods and ticks from its first poll to
// its last (a fall after the last poll belongs to no timed period), and its
// fitted reading, the clock taken as exact.
MeasurementRecord referenceRecord(const JointRun& run, const Stretch& stretch, long double perAccess)
{
    MeasurementRecord record;
    record.inputDivider = 1;
    const Track& track = run.reference;
    if (track.fit.points < 2) {
        const bool signalFailed = run.end == counter::END_NO_SIGNAL || run.end == counter::END_STOPPED;
        const bool moved = run.referenceMoved || track.falls != 0 || track.fit.points != 0;
        if (signalFailed && moved) record.end = counter::END_UNTIMED;
        return record;
    }
    record.end = counter::END_COMPLETE;
    record.periods = track.lastFalls - track.firstFalls;
    const std::uint64_t halfTick = FIT_SUB_TICKS_PER_TICK / 2;
    record.ticks = static_cast<std::uint32_t>((track.lastElapsed - track.firstElapsed + halfTick) >> FIT_SUB_TICK_BITS);
    record.statusReads = stretch.statusReads;
    record.timerPolls = stretch.timerPolls;
    record.pausedNs = stretch.pausedNs;
    record.startNs = track.firstNs;
    record.stopNs = track.lastNs;
    record.longestPollGapNs = run.longestPollGapNs;
    const MeasurementSetup exact{0, INPUT_REFERENCE, 0.0f, 1.0f, 1.0};
    record.classicHz = record.periods != 0 ? frequencyFromCount(record.periods, record.ticks, exact) : 0.0f;
    record.fittedHz = record.classicHz;
    if (const auto slope = fitPollSlope(track.fit, perAccess)) {
        record.fittedHz = static_cast<double>(hertzOf(*slope));
        record.fittedUncertainty = static_cast<double>(slope->standardError / slope->ticksPerPeriod);
        record.fitted = true;
    }
    return record;
}

// The scatter the polls' quantisation alone gives: the read's lateness
// (uniform over an access) and the tick's, each of variance its length
// squared over 12, in sub-ticks squared. Unjittered gates' scatter stays
// within 4 % of it (the lateness is uniform only on average over the beat of
// the reads and the ticks), and a scatter from n polls is itself uncertain
// by 1 / sqrt(2 (n - 2)) of it: a scatter within 5 % and two of those of the
// model is the quantisation's alone, and what lies beyond is jitter.
constexpr double QUANTISATION_EXCESS = 1.05;
constexpr double POLL_LINE_PARAMETERS = 2.0;  // the residuals about a line lose its slope and intercept
constexpr double SCATTER_DEVIATIONS = 2.0;

long double quantisationVariance(long double ticksPerAccess)
{
    const long double access = ticksPerAccess * FIT_SUB_TICKS_PER_TICK;
    return (access * access + FIT_SUB_TICKS_PER_TICK * FIT_SUB_TICKS_PER_TICK) / 12.0L;
}

// The variance the polls' scatter holds beyond their quantisation's, in
// sub-ticks squared: 0 where it is within what the quantisation explains.
long double varianceBeyondQuantisation(const LineFit& polls, long double ticksPerAccess)
{
    const auto scatter = pollScatter(polls);
    if (!scatter) return 0.0L;
    const long double excess =
        QUANTISATION_EXCESS + SCATTER_DEVIATIONS / std::sqrt(2.0L * (polls.points - MIN_FIT_POINTS + 1));
    const long double quantisation = quantisationVariance(ticksPerAccess) * excess * excess;
    return std::max(*scatter * *scatter - quantisation, 0.0L);
}

// The signal's own edge jitter, rms ns, from what its rising-edge polls
// scatter by beyond their quantisation. An access that varies adds to the
// lateness, and so counts here too.
double edgeJitterNs(const LineFit& polls, long double ticksPerAccess)
{
    return static_cast<double>(std::sqrt(varianceBeyondQuantisation(polls, ticksPerAccess)) / SUB_TICKS_PER_NS);
}

// Degrees of freedom the pooled poll noise keeps at most: older gates'
// weigh less once it has them, so that it follows a port or signal that
// changes, and from 64 its own scatter is within a fifth.
constexpr double MAX_POOLED_DOF = 64.0;

// The signal's poll variance pooled with the last gates': this gate's
// residuals of its rising-edge polls added to theirs, ns^2.
void poolPollNoise(MeasurementRecord& record, const LineFit& polls, const JointSetup& setup)
{
    double squares = setup.pollNoiseNs2 * setup.pollNoiseDof;
    double dof = setup.pollNoiseDof;
    if (const auto scatter = pollScatter(polls)) {
        const double ns = static_cast<double>(*scatter / SUB_TICKS_PER_NS);
        const double own = polls.points - POLL_LINE_PARAMETERS;
        squares += ns * ns * own;
        dof += own;
    }
    if (dof > MAX_POOLED_DOF) squares *= MAX_POOLED_DOF / dof, dof = MAX_POOLED_DOF;
    record.pollNoiseDof = static_cast<std::uint32_t>(dof);
    record.pollNoiseNs2 = record.pollNoiseDof != 0 ? squares / record.pollNoiseDof : 0.0;
}

// The variance beyond the quantisation's that a pooled poll variance of
// `dof` degrees of freedom shows, sub-ticks^2 (as varianceBeyondQuantisation).
long double pooledBeyondQuantisation(double noiseNs2, std::uint32_t dof, long double ticksPerAccess)
{
    if (dof == 0) return 0.0L;
    const long double excess = QUANTISATION_EXCESS + SCATTER_DEVIATIONS / std::sqrt(2.0L * dof);
    const long double noise = noiseNs2 * SUB_TICKS_PER_NS * SUB_TICKS_PER_NS;
    return std::max(noise - quantisationVariance(ticksPerAccess) * excess * excess, 0.0L);
}

// The access, in ticks, whose quantisation gives the noise the signal's
// points are expected to have: the stretch's mean one, or where its polls
// over the last gates, or the reference's many in this one, scatter beyond
// their quantisation (the port's accesses vary, or the edges jitter), one
// that gives the larger scatter. It weighs where a gate's polls are too few
// to show their own noise, and sets that of the start and stop edges, which
// are timed by the same reads.
long double noiseTicksPerAccess(const JointRun& run, const MeasurementRecord& record, long double perAccess)
{
    const long double beyond =
        std::max(varianceBeyondQuantisation(run.reference.fit, perAccess),
                 pooledBeyondQuantisation(record.pollNoiseNs2, record.pollNoiseDof, perAccess));
    if (!(beyond > 0)) return perAccess;
    const long double access = perAccess * FIT_SUB_TICKS_PER_TICK;
    return std::sqrt(access * access + 12.0L * beyond) / FIT_SUB_TICKS_PER_TICK;
}

MeasurementRecord signalRecord(const JointRun& run, const Stretch& stretch, const JointSetup& setup,
                               const Calibration& calibration, long double perAccess)
{
    MeasurementRecord record;
    record.end = run.end;
    record.inputDivider = inputTable[setup.input].prescale;
    if (run.end != counter::END_COMPLETE) return record;
    record.longestPollGapNs = run.longestPollGapNs;
    record.longestReadGapNs = run.longestReadGapNs;
    record.edgeJitterNs = edgeJitterNs(run.signal.fit, perAccess);
    poolPollNoise(record, run.signal.fit, setup);
    record.periods = run.signal.falls;
    record.ticks = elapsedTicks(run.timer);
    record.statusReads = stretch.statusReads;
    record.timerPolls = stretch.timerPolls;
    record.pausedNs = stretch.pausedNs;
    record.startNs = stretch.startNs;
    record.stopNs = stretch.stopNs;
    const MeasurementSetup corrected{0, setup.input, 0.0f, calibration.correction, calibration.fitCorrection};
    record.classicHz = record.periods != 0 ? frequencyFromCount(record.periods, record.ticks, corrected) : 0.0f;
    record.fittedHz = record.classicHz;
    const auto slope = fitSlopeWithFalls(run.signal.fit, run.signal.fallFit, record.periods, exactTicks(run.timer),
                                         noiseTicksPerAccess(run, record, perAccess));
    if (!slope) return record;
    record.fittedHz = static_cast<double>(hertzOf(*slope) * calibration.fitCorrection * record.inputDivider);
    record.fittedUncertainty = static_cast<double>(slope->standardError / slope->ticksPerPeriod);
    record.fitted = true;
    return record;
}

// Between the check input's first and last edges in the gate the timed
// input counted exactly half their ratio of periods for each edge: a timed
// input that lost even one period disagrees. With fewer than two edges of
// the check input there is nothing to compare.
bool inputsAgree(const JointRun& run, const JointSetup& setup)
{
    if (run.check.mask == 0 || run.chain.edges == 0) return true;
    const std::uint64_t halfRatio = inputTable[setup.input + 1].prescale / inputTable[setup.input].prescale / 2;
    return run.chain.lastFalls - run.chain.firstFalls == run.chain.edges * halfRatio;
}

// The span of the wait before a poll: one tick, or less where the period of
// the faster input followed leaves less than that beyond what the phases
// keep for the port's and the edges' variation.
std::uint64_t latchSpanNsFor(const JointSetup& setup)
{
    if (!(setup.lastHz > 0) || !(setup.accessNs > 0) || !(setup.expectedReferenceHz > 0)) return 0;
    const double signalNs = inputTable[setup.input].prescale / setup.lastHz * 1e9;
    const double referenceNs = 1e9 / setup.expectedReferenceHz;
    const double slackNs =
        (std::min(signalNs, referenceNs) - MIN_ACCESSES_PER_CHOSEN_PERIOD * setup.accessNs) / 2 - setup.variationNs;
    return static_cast<std::uint64_t>(std::clamp(slackNs, 0.0, NS_PER_TIMER_TICK));
}

long double nominalSubTicksPerPeriod(double hz)
{
    return hz > 0 ? FIT_SUB_TICKS_PER_TICK / (hz * SECONDS_PER_TIMER_TICK) : 0.0L;
}

}  // namespace

JointGate measureJointGate(platform::Bus& bus, const JointSetup& setup)
{
    JointRun run{bus, setup.statusPort, setup.stopRequested};
    run.timer.gateLimit = gateLimitFor(setup.gateSeconds);
    run.signal.mask = inputTable[setup.input].statusMask;
    run.reference.mask = inputTable[INPUT_REFERENCE].statusMask;
    if (setup.input < INPUT_RANGE_HIGH) run.check.mask = inputTable[setup.input + 1].statusMask;
    run.accessNs = setup.accessNs > 0 ? setup.accessNs : DEFAULT_PAUSE_SPAN_NS;
    run.pauseSpanNs = static_cast<std::uint64_t>(std::min(run.accessNs, MAX_PAUSE_SPAN_NS));
    run.latchSpanNs = latchSpanNsFor(setup);
    run.expectedReferenceHz = setup.expectedReferenceHz;
    if (setup.lastHz > 0) run.signalHzAtInput = setup.lastHz / inputTable[setup.input].prescale;
    run.signal.nominalSubTicksPerPeriod = nominalSubTicksPerPeriod(run.signalHzAtInput);
    run.reference.nominalSubTicksPerPeriod = nominalSubTicksPerPeriod(setup.expectedReferenceHz);
    run.pauseDraw = bus.clockNs() * 0x9E3779B97F4A7C15ull | 1;  // a gate's own pauses, the same for the same start
    Stretch stretch;
    bus.disableInterrupts();
    countJointly(run, stretch);
    bus.enableInterrupts();

    const long double perAccess = ticksPerAccess(stretch, exactTicks(run.timer));
    JointGate gate;
    gate.reference = referenceRecord(run, stretch, perAccess);
    gate.calibration = calibrationFrom(gate.reference, setup.expectedReferenceHz);
    gate.signal = signalRecord(run, stretch, setup, gate.calibration, perAccess);
    gate.inputsAgree = run.end != counter::END_COMPLETE ||
                       (inputsAgree(run, setup) && !run.signal.lostEdges && !run.reference.lostEdges);
    gate.signalRisePolls = run.signal.fit.points;
    gate.signalFallPolls = run.signal.fallFit.points;
    gate.referencePolls = run.reference.fit.points;
    return gate;
}

}  // namespace measure
