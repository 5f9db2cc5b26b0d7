// The program-wide state of the counter: one record, set up once at start,
// read and written by every screen and by the measurement's entry points.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "state/input_count.h"
#include "state/measurement_record.h"
#include "state/reference_history.h"

namespace counter {

inline constexpr int TEXT_BUFFER_SIZE = 100;
inline constexpr int RANGE_NAME_SIZE = 20;
inline constexpr int GATE_TIME_COUNT = 8;

enum ReadingKind : std::uint8_t {
    READING_CLASSIC,  // count over the time of one interval: measureFrequency's result
    READING_FIT,      // the least-squares slope through the measurement's timer polls
};

struct CounterState {
    std::uint16_t lptBase = 0;            // LPT1 base address, from the BIOS data area
    std::uint16_t statusPort = 0;         // lptBase + 1: the divider board's inputs
    double expectedReferenceHz = 0.0;     // reference argument / 1024: expected at the reference input
    float correction = 0.0f;              // clock correction factor, recomputed before every reading
    double fitCorrection = 1.0;           // the same from the fitted reading of the reference, for fitted readings
    float offsetHz = 0.0f;                // added to every displayed reading
    std::int16_t rangeIndex = 2;          // selected frequency range 0..2 (with autoRange, the one in use)
    bool autoRange = false;               // the range follows the signal (--range=auto) until one is chosen
    std::int16_t gateIndex = 3;           // selected gate time 0..7
    float gateSeconds = 0.0f;             // gate time of the measurement now running
    std::int16_t textColor = 7;           // foreground colour 0..15
    std::int16_t screenColor = 1;         // background colour 0..15
    std::int16_t menuSelection = 0;       // main-menu selector value with its flag bits
    std::int16_t keyCode = 0;             // last key read; 0 when none was waiting
    char textBuffer[TEXT_BUFFER_SIZE] = {};  // every formatted line is built here
    char rangeNames[RANGE_COUNT][RANGE_NAME_SIZE] = {};  // working copies of platform::rangeCaptions
    std::uint8_t readingLength = 0;       // characters of the reading on the title line, so a shorter one blanks the rest
    ReadingKind reading = READING_CLASSIC;  // the reading the measurement screen shows (LPTFREQ_READING)
    std::array<MeasurementRecord, INPUT_COUNT> measurements{};  // the last measurement of each input, by InputKind
    ReferenceHistory referenceHistory{};  // fit mode: the reference of the run's last gates, combined for each reading
};

extern CounterState state;

// Back to the values a run starts with (start-up, and tests).
void resetCounterState();

// Gate times in seconds, index 0..7; shown with GATE_TIME_FORMAT.
inline constexpr std::array<float, GATE_TIME_COUNT> gateTimes = {0.1f, 0.2f, 0.5f, 1.0f, 2.0f, 5.0f, 10.0f, 20.0f};
// The gate time of index 0..7 (a gateIndex), in seconds.
constexpr float gateTime(int index) { return gateTimes[static_cast<std::size_t>(index)]; }
inline constexpr const char* GATE_TIME_FORMAT = "  %.1f sec. ";

}  // namespace counter
