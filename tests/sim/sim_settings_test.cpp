// LPTFREQ_SIM text: good settings with the fields they set, bad ones with
// the message that names the key and the value.
#include "platform/sim/sim_settings.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace {

using platform::sim::parseSimSettings;
using platform::sim::SimSettings;

// Compares two settings field by field with EXPECT rather than ASSERT, so one run reports each
// field that differs, by name. The floating-point fields are compared exactly: for
// clock-drift-ppm-per-s=0.002, which has no exact binary form, the parser must round to the same
// double as the compiler does for the literal 0.002. A field added to SimSettings needs a line
// here too, or the good cases would not notice a wrong value in it.
void expectSameSettings(const SimSettings& actual, const SimSettings& expected)
{
    EXPECT_EQ(actual.signalHz, expected.signalHz);
    EXPECT_EQ(actual.referenceHz, expected.referenceHz);
    EXPECT_EQ(actual.clockPpm, expected.clockPpm);
    EXPECT_EQ(actual.clockDriftPpmPerSecond, expected.clockDriftPpmPerSecond);
    EXPECT_EQ(actual.ioNs, expected.ioNs);
    EXPECT_EQ(actual.ioJitterNs, expected.ioJitterNs);
    EXPECT_EQ(actual.jitterNs, expected.jitterNs);
    EXPECT_EQ(actual.seed, expected.seed);
    EXPECT_EQ(actual.signalStopSeconds, expected.signalStopSeconds);
    // The lists are compared whole, so a missing or extra change, or two changes in the wrong
    // order, fails as well as a wrong time or frequency.
    EXPECT_EQ(actual.signalChanges, expected.signalChanges);
    EXPECT_EQ(actual.speed, expected.speed);
    EXPECT_EQ(actual.lptBase, expected.lptBase);
    EXPECT_EQ(actual.stallSeconds, expected.stallSeconds);
    // Compared even when the text has only stall-s, which must leave this flag at its default.
    EXPECT_EQ(actual.stallInSignal, expected.stallInSignal);
}

// One accepted text and the result it must give, written as a change to the defaults, so a case
// mentions only the fields its text is meant to touch.
struct GoodCase {
    // Becomes the last part of the test's name, so it must be unique in its table and made of
    // letters, digits and underscores.
    const char* name;
    const char* text;
    // Each lambda in the table has its own type; std::function lets them share one field.
    std::function<void(SimSettings&)> expectedChange;  // applied to the defaults
};

class GoodSimSettings : public ::testing::TestWithParam<GoodCase> {};

// Parses the text into one default-constructed object, applies the case's change to another, and
// compares the two. Fields the text does not name are therefore checked as well: they must still
// hold their defaults.
TEST_P(GoodSimSettings, SetTheirFields)
{
    const GoodCase& c = GetParam();
    SimSettings parsed;
    const auto error = parseSimSettings(c.text, parsed);
    // Stops here on an error, since comparing the fields after a failed parse would only bury the
    // message. The streamed *error is evaluated only when the assertion fails, which is exactly
    // when there is an error to dereference.
    ASSERT_FALSE(error) << *error;
    SimSettings expected;
    c.expectedChange(expected);
    expectSameSettings(parsed, expected);
}

// The cases near a limit pair with refused ones in the table further down: io-ns takes 100 and
// 5000 there against 99 and 5001, and lpt takes 0x100 and 0xFFFD against 0xFF and 0xFFFE. When a
// limit moves, both tables have to move with it.
INSTANTIATE_TEST_SUITE_P(
    Table, GoodSimSettings,
    ::testing::Values(
        GoodCase{"empty", "", [](SimSettings&) {}},
        GoodCase{"only_separators", " ,, \t", [](SimSettings&) {}},
        GoodCase{"signal", "signal=1000", [](SimSettings& s) { s.signalHz = 1000; }},
        GoodCase{"fraction_and_exponent", "signal=19531.25,reference=1e7",
                 [](SimSettings& s) {
                     // 19531.25 is a whole number plus a quarter, so it is exact in binary and
                     // shows that the fraction is not lost.
                     s.signalHz = 19531.25;
                     s.referenceHz = 1e7;
                 }},
        GoodCase{"mixed_separators", "  io-ns=500 ,, jitter-ns=2.5\tspeed=0 ",
                 [](SimSettings& s) {
                     // Leading and trailing blanks, a run of commas and spaces, and a tab must all
                     // separate pairs without producing an empty pair, which would be refused for
                     // having no equals sign.
                     s.ioNs = 500;
                     s.jitterNs = 2.5;
                     s.speed = 0;
                 }},
        GoodCase{"negative_ppm", "clock-ppm=-12.5", [](SimSettings& s) { s.clockPpm = -12.5; }},
        GoodCase{"plus_sign", "clock-ppm=+40", [](SimSettings& s) { s.clockPpm = 40; }},
        GoodCase{"signal_stop", "signal-stop=2.5", [](SimSettings& s) { s.signalStopSeconds = 2.5; }},
        GoodCase{"signal_changes", "signal=1000 signal-change=2:4e6,signal-change=4.5:1000",
                 [](SimSettings& s) {
                     s.signalHz = 1000;
                     // A repeated signal-change adds an entry, in the order given, while a
                     // repeated signal replaces the earlier value. Each entry is the time in
                     // seconds, then the frequency in Hz: 2:4e6 becomes {2, 4e6}.
                     s.signalChanges = {{2, 4e6}, {4.5, 1000}};
                 }},
        GoodCase{"signal_change_to_none", "signal-change=0:0", [](SimSettings& s) { s.signalChanges = {{0, 0}}; }},
        GoodCase{"stall_in_the_reference", "stall-s=2", [](SimSettings& s) { s.stallSeconds = 2.0; }},
        GoodCase{"stall_in_the_signal", "stall-s=0.5 stall-in=signal",
                 [](SimSettings& s) {
                     s.stallSeconds = 0.5;
                     s.stallInSignal = true;
                 }},
        GoodCase{"no_signal_no_reference", "signal=0,reference=0",
                 [](SimSettings& s) {
                     // Zero is a valid frequency meaning no source, so the lower end of the range
                     // is included; -1 is refused.
                     s.signalHz = 0;
                     s.referenceHz = 0;
                 }},
        GoodCase{"lpt_hex", "lpt=0x278", [](SimSettings& s) { s.lptBase = 0x278; }},
        GoodCase{"lpt_upper_hex", "lpt=0X3BC", [](SimSettings& s) { s.lptBase = 0x3BC; }},
        GoodCase{"lpt_decimal", "lpt=888", [](SimSettings& s) { s.lptBase = 0x378; }},
        GoodCase{"no_lpt", "lpt=0", [](SimSettings& s) { s.lptBase = 0; }},
        GoodCase{"big_seed", "seed=12345678901234567890", [](SimSettings& s) { s.seed = 12345678901234567890ULL; }},
        GoodCase{"hex_seed", "seed=0x10", [](SimSettings& s) { s.seed = 16; }},
        GoodCase{"last_one_wins", "signal=1 signal=2", [](SimSettings& s) { s.signalHz = 2; }},
        GoodCase{"fastest_io", "io-ns=100", [](SimSettings& s) { s.ioNs = 100; }},
        GoodCase{"io_jitter", "io-jitter-ns=200 seed=7",
                 [](SimSettings& s) {
                     s.ioJitterNs = 200;
                     s.seed = 7;
                 }},
        GoodCase{"io_jitter_limit", "io-jitter-ns=1e6", [](SimSettings& s) { s.ioJitterNs = 1e6; }},
        GoodCase{"slowest_io", "io-ns=5000", [](SimSettings& s) { s.ioNs = 5000; }},
        GoodCase{"limits", "signal=1e9 speed=1e6 clock-ppm=10000",
                 [](SimSettings& s) {
                     // Values at the top of each range are accepted: 1e9 Hz passes where 1e10 does
                     // not, and 10000 ppm passes where 10000.5 does not.
                     s.signalHz = 1e9;
                     s.speed = 1e6;
                     s.clockPpm = 10000;
                 }},
        GoodCase{"slowest_crystal", "clock-ppm=-10000", [](SimSettings& s) { s.clockPpm = -10000; }},
        GoodCase{"clock_drift", "clock-drift-ppm-per-s=0.002", [](SimSettings& s) { s.clockDriftPpmPerSecond = 0.002; }},
        GoodCase{"clock_drift_slowing", "clock-drift-ppm-per-s=-1", [](SimSettings& s) { s.clockDriftPpmPerSecond = -1; }},
        GoodCase{"clock_drift_limit", "clock-drift-ppm-per-s=1", [](SimSettings& s) { s.clockDriftPpmPerSecond = 1; }},
        GoodCase{"lowest_lpt", "lpt=0x100", [](SimSettings& s) { s.lptBase = 0x100; }},
        GoodCase{"highest_lpt", "lpt=0xFFFD", [](SimSettings& s) { s.lptBase = 0xFFFD; }}),
    [](const auto& info) { return std::string(info.param.name); });

// One refused text and the part of the error that matters for it. Some messages stop before the
// parenthesised range and others include it, so rewording a range breaks only the cases that quote
// it.
struct BadCase {
    const char* name;
    const char* text;
    const char* message;  // a fragment the error must contain
};

class BadSimSettings : public ::testing::TestWithParam<BadCase> {};

// Checks three things in turn: that the text is refused, that the error quotes the offending key
// or value, and that it starts with the name of the variable the user has to correct.
TEST_P(BadSimSettings, AreRejectedByName)
{
    const BadCase& c = GetParam();
    // Only there to receive output. What it holds after a failed parse is not checked, even where
    // good pairs come before the bad one, so these cases promise callers nothing about it.
    SimSettings parsed;
    const auto error = parseSimSettings(c.text, parsed);
    // Must be an ASSERT, because the next two checks dereference the error.
    ASSERT_TRUE(error) << "accepted \"" << c.text << "\"";
    EXPECT_NE(error->find(c.message), std::string::npos) << *error;
    // Searching backwards from position 0 can match only at the very start, so the result is 0
    // when the message begins with the prefix and npos otherwise.
    EXPECT_EQ(error->rfind("LPTFREQ_SIM: ", 0), 0u) << *error;
}

// Several cases sit one step past a limit. The seed 18446744073709551616 is 2^64, one more than 64
// bits hold. A parallel port has registers at base, base + 1 and base + 2, so 0xFFFD ends at
// 0xFFFF, while 0xFFFE would need 0x10000. Quoted input is made fit to print: control bytes appear
// as \x1B and \x07, and long text is cut to its first 40 bytes with the full length after it, so a
// 41-byte key is already cut.
INSTANTIATE_TEST_SUITE_P(
    Table, BadSimSettings,
    ::testing::Values(BadCase{"unknown_key", "foo=1", "unknown setting \"foo\""},
                      BadCase{"keys_are_lower_case", "Signal=1", "unknown setting \"Signal\""},
                      BadCase{"no_equals", "signal", "expected key=value, got \"signal\""},
                      BadCase{"no_key", "=5", "expected key=value, got \"=5\""},
                      BadCase{"negative_io", "io-ns=-5", "bad value for io-ns: \"-5\""},
                      BadCase{"zero_io", "io-ns=0", "bad value for io-ns: \"0\""},
                      BadCase{"io_too_fast_for_the_edge_waits", "io-ns=99", "bad value for io-ns: \"99\""},
                      BadCase{"io_too_slow_for_the_fastest_inputs", "io-ns=5001", "bad value for io-ns: \"5001\" (ns from 100 to 5000)"},
                      BadCase{"empty_value", "io-ns=", "bad value for io-ns: \"\""},
                      BadCase{"frequency_too_high", "signal=1e10", "bad value for signal: \"1e10\""},
                      BadCase{"negative_frequency", "reference=-1", "bad value for reference: \"-1\""},
                      BadCase{"trailing_junk", "signal=12abc", "bad value for signal: \"12abc\""},
                      BadCase{"infinity", "signal=inf", "bad value for signal: \"inf\""},
                      BadCase{"not_a_number", "reference=nan", "bad value for reference: \"nan\""},
                      BadCase{"hex_frequency", "signal=0x10", "bad value for signal: \"0x10\""},
                      BadCase{"two_signs", "signal=+-5", "bad value for signal: \"+-5\""},
                      BadCase{"ppm_too_fast", "clock-ppm=1e6", "bad value for clock-ppm: \"1e6\""},
                      BadCase{"ppm_stopped", "clock-ppm=-1e6", "bad value for clock-ppm: \"-1e6\""},
                      BadCase{"ppm_rounds_to_stopped", "clock-ppm=-999999.9999999",
                              "bad value for clock-ppm: \"-999999.9999999\""},
                      BadCase{"ppm_beyond_any_crystal", "clock-ppm=10000.5", "bad value for clock-ppm: \"10000.5\""},
                      BadCase{"ppm_timer_nearly_stopped", "clock-ppm=-999999",
                              "bad value for clock-ppm: \"-999999\" (ppm from -10000 to 10000)"},
                      BadCase{"drift_too_steep", "clock-drift-ppm-per-s=1.5",
                              "bad value for clock-drift-ppm-per-s: \"1.5\" (ppm per second from -1 to 1)"},
                      BadCase{"drift_too_steep_slowing", "clock-drift-ppm-per-s=-2", "bad value for clock-drift-ppm-per-s: \"-2\""},
                      BadCase{"drift_not_a_number", "clock-drift-ppm-per-s=fast", "bad value for clock-drift-ppm-per-s"},
                      BadCase{"negative_jitter", "jitter-ns=-1", "bad value for jitter-ns: \"-1\""},
                      BadCase{"negative_io_jitter", "io-jitter-ns=-1", "bad value for io-jitter-ns: \"-1\""},
                      BadCase{"io_jitter_too_big", "io-jitter-ns=2e6", "bad value for io-jitter-ns: \"2e6\""},
                      BadCase{"negative_speed", "speed=-1", "bad value for speed: \"-1\""},
                      BadCase{"speed_too_slow", "speed=1e-9", "bad value for speed: \"1e-9\""},
                      BadCase{"negative_stop", "signal-stop=-1", "bad value for signal-stop: \"-1\""},
                      BadCase{"negative_stall", "stall-s=-1", "bad value for stall-s: \"-1\""},
                      BadCase{"signal_change_without_time", "signal-change=4e6",
                              "bad value for signal-change: \"4e6\" (SECONDS:HZ"},
                      BadCase{"signal_change_back_in_time", "signal-change=2:4e6 signal-change=1:1000",
                              "bad value for signal-change: \"1:1000\""},
                      BadCase{"signal_change_same_time", "signal-change=2:4e6 signal-change=2:1000",
                              "bad value for signal-change: \"2:1000\""},
                      BadCase{"signal_change_too_fast", "signal-change=2:2e9", "bad value for signal-change: \"2:2e9\""},
                      BadCase{"signal_change_negative", "signal-change=-1:1000",
                              "bad value for signal-change: \"-1:1000\""},
                      BadCase{"stall_too_long", "stall-s=1e4", "bad value for stall-s: \"1e4\""},
                      BadCase{"stall_in_no_gate", "stall-in=calibration",
                              "bad value for stall-in: \"calibration\" (reference or signal)"},
                      BadCase{"lpt_too_big", "lpt=0x10000", "bad value for lpt: \"0x10000\""},
                      BadCase{"lpt_registers_past_the_end", "lpt=0xFFFE", "bad value for lpt: \"0xFFFE\""},
                      BadCase{"lpt_status_on_timer_data", "lpt=0x41",
                              "bad value for lpt: \"0x41\" (a port from 0x100 to 0xFFFD; 0 = no LPT1)"},
                      BadCase{"lpt_on_system_control", "lpt=0x60", "bad value for lpt: \"0x60\""},
                      BadCase{"lpt_just_below_plausible", "lpt=0xFF", "bad value for lpt: \"0xFF\""},
                      BadCase{"lpt_negative", "lpt=-1", "bad value for lpt: \"-1\""},
                      BadCase{"lpt_bare_prefix", "lpt=0x", "bad value for lpt: \"0x\""},
                      BadCase{"lpt_fraction", "lpt=3.5", "bad value for lpt: \"3.5\""},
                      BadCase{"seed_negative", "seed=-1", "bad value for seed: \"-1\""},
                      BadCase{"seed_too_big", "seed=18446744073709551616", "bad value for seed"},
                      BadCase{"control_characters_escaped", "signal=\x1b]0;x\x07",
                              "bad value for signal: \"\\x1B]0;x\\x07\" ("},
                      BadCase{"long_value_cut", "signal=12345678901234567890123456789012345678901234567890",
                              "bad value for signal: \"1234567890123456789012345678901234567890\"... (50 bytes) ("},
                      BadCase{"long_key_cut", "12345678901234567890123456789012345678901=1",
                              "unknown setting \"1234567890123456789012345678901234567890\"... (41 bytes)"},
                      BadCase{"error_after_good_pairs", "signal=1000, speed=fast", "bad value for speed: \"fast\""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
