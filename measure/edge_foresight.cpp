#include "measure/edge_foresight.h"

#include <cmath>

namespace measure {

namespace {

// Up to this many polls the line is taken at every one; beyond, again
// after this many more.
constexpr std::uint32_t LINE_REFRESH_POLLS = 64;

// A foreseen poll may be off by this many standard deviations of its line
// (each poll's read scatters by a twelfth of an access squared, and its
// latch by a twelfth of a tick squared), and by this part of an access
// that takes longer than the mean.
constexpr long double LINE_DEVIATIONS = 3;
constexpr long double ACCESS_SPREAD = 0.25L;
// Beyond this many accesses a foreseen poll is no use.
constexpr long double MAX_SPREAD_ACCESSES = 2;

constexpr long double SUB_TICKS = FIT_SUB_TICKS_PER_TICK;

}  // namespace

void refreshLine(EdgeLine& line, const LineFit& polls)
{
    if (polls.points == line.linePoints) return;
    if (polls.points > LINE_REFRESH_POLLS && polls.points - line.linePoints < LINE_REFRESH_POLLS) return;
    if (const auto fitted = pollLine(polls)) {
        line.line = *fitted;
        line.linePoints = polls.points;
    }
}

std::optional<ForeseenPoll> foreseePoll(const LineFit& polls, const PollLine& line, std::uint32_t periods,
                                        long double accessSubTicks)
{
    if (polls.points == 0 || !(line.subTicksPerPeriod > 0)) return std::nullopt;
    const long double points = polls.points;
    const long double ahead = periods - static_cast<long double>(polls.sumPeriods) / points;
    const long double pointDeviation = std::sqrt((accessSubTicks * accessSubTicks + SUB_TICKS * SUB_TICKS) / 12);
    const long double lineDeviation = pointDeviation * std::sqrt(1 / points + ahead * ahead / line.centredPeriodsSquared);
    ForeseenPoll foreseen;
    foreseen.subTicks = static_cast<long double>(polls.sumTicks) / points + line.subTicksPerPeriod * ahead;
    foreseen.spread = LINE_DEVIATIONS * lineDeviation + ACCESS_SPREAD * accessSubTicks;
    foreseen.subTicksPerPeriod = line.subTicksPerPeriod;
    if (!(foreseen.spread <= MAX_SPREAD_ACCESSES * accessSubTicks)) return std::nullopt;
    return foreseen;
}

}  // namespace measure
