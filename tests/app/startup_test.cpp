/*
 * Tests start-up on two levels. The StartUp tests call app::startUp and app::runCounter inside the
 * test process, on the machine CounterTest provides, and look at the status, the captured streams,
 * counter::state, the ports and the screen. The ProgramWithoutTerminal tests run the built program
 * through the shell and see just its exit status and its joined output. A table of cases feeds
 * each level, so a new input is usually a new row.
 */
#include "app/startup.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "counter_fixture.h"
#include "platform/pc_hardware.h"
#include "platform/ports/port_access.h"

namespace {

using testing_support::CounterTest;

// Compared whole against standard output in the StartUp cases, but searched for as a fragment in
// the process cases.
constexpr const char* USAGE = "syntax: lptfreq reference frequency(Hz)\n\n";

// A refused row whose notUnderstood stays null also expects an empty standard error: the usage
// text on standard output is then all that is said.
struct StartCase {
    const char* name;
    std::vector<const char*> arguments;  // after the program name
    bool accepted;
    // The argument divided by 1024: 1000000 gives 976.5625.
    double expectedReferenceHz;  // when accepted
    const char* notUnderstood = nullptr;  // the text the message on standard error quotes, when refused for it
};

// Serves the table below through TEST_P and also the single tests through TEST_F, which must not
// call GetParam.
class StartUp : public CounterTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartUp, ChecksTheReferenceArgument)
{
    const StartCase& c = GetParam();
    // No null pointer closes this argv, so startUp has the count alone to tell it where the
    // arguments end.
    std::vector<const char*> argv = {"lptfreq"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int status = app::startUp(static_cast<int>(argv.size()), argv.data());
    // Both captures end before the first check, so that a failure message is printed and not
    // swallowed.
    const std::string said = ::testing::internal::GetCapturedStderr();
    const std::string printed = ::testing::internal::GetCapturedStdout();
    if (c.notUnderstood != nullptr)
        EXPECT_NE(said.find(std::string("\"") + c.notUnderstood + "\" not understood"), std::string::npos) << said;
    else
        EXPECT_EQ(said, "");

    // Whatever the argument, LPT1 was found and its data lines set high.
    EXPECT_EQ(counter::state.lptBase, 0x378);
    // The status port is the one after the data port: 0x378 + 1.
    EXPECT_EQ(counter::state.statusPort, 0x379);
    EXPECT_EQ(pc->readPort(0x378), 0xFF);
    if (c.accepted) {
        EXPECT_EQ(status, app::STARTUP_CONTINUE);
        // Dividing by 1024 changes only the binary exponent of these values, so an exact
        // comparison of doubles is sound.
        EXPECT_EQ(counter::state.expectedReferenceHz, c.expectedReferenceHz);
        EXPECT_EQ(printed, "");
        // The text is 17 characters long and is compared as the screen shows it, spelling
        // included.
        EXPECT_EQ(testing_support::screenText(10, 10, 17), "LPT1 adress: 378H");
    } else {
        EXPECT_EQ(status, app::EXIT_USAGE);
        EXPECT_EQ(printed, USAGE);
        // The screen is left cleared in the start-up colours, the cursor at home.
        testing_support::expectClearedScreen(7, 1);
    }
}

// Number and unit are tried apart: "123xyz" quotes what follows the number, "0x10" is quoted from
// the x on, and a blank before the unit is refused. "4.433619MHz" must equal 4433619 / 1024 to the
// last bit, which a second rounding could spoil. The upper limit applies after the division:
// 3.4e41 / 1024 is about 3.32e38 and fits a float, while 1e42 / 1024, about 9.8e38, does not. At
// the lower end 1e-28 is refused and 2e-28 accepted, so the limit lies between them.
INSTANTIATE_TEST_SUITE_P(
    Table, StartUp,
    ::testing::Values(StartCase{"one_megahertz", {"1000000"}, true, 976.5625},
                      StartCase{"ten_megahertz", {"10000000"}, true, 9765.625},
                      StartCase{"exponent_form", {"2.5e6"}, true, 2441.40625},
                      StartCase{"trailing_letters", {"123xyz"}, false, 0, "xyz"},
                      StartCase{"thousands_separators", {"10,000,000"}, false, 0, ",000,000"},
                      StartCase{"megahertz", {"10MHz"}, true, 9765.625},
                      StartCase{"megahertz_in_lower_case", {"10mhz"}, true, 9765.625},
                      StartCase{"megahertz_in_upper_case", {"10MHZ"}, true, 9765.625},
                      StartCase{"hertz", {"10000000Hz"}, true, 9765.625},
                      StartCase{"kilohertz", {"10240kHz"}, true, 10240.0 * 1000 / 1024},
                      StartCase{"gigahertz_with_exponent", {"0.1e-1GHz"}, true, 1e7 / 1024},
                      StartCase{"megahertz_rounded_once", {"4.433619MHz"}, true, 4433619.0 / 1024},
                      StartCase{"space_before_the_unit", {"10 MHz"}, false, 0, " MHz"},
                      StartCase{"unknown_unit", {"10THz"}, false, 0, "THz"},
                      StartCase{"unit_and_more", {"10MHzz"}, false, 0, "MHzz"},
                      StartCase{"exponent_without_digits", {"1e"}, false, 0, "e"},
                      StartCase{"unit_without_number", {"MHz"}, false, 0, "MHz"},
                      StartCase{"negative_passes", {"-1000000"}, true, -976.5625},
                      StartCase{"largest_float_times_1024", {"3.4e41"}, true, 3.4e41 / 1024.0},
                      StartCase{"zero", {"0"}, false, 0}, StartCase{"letters", {"abc"}, false, 0, "abc"},
                      StartCase{"none", {}, false, 0}, StartCase{"two", {"10000000", "5"}, false, 0},
                      StartCase{"hexadecimal", {"0x10"}, false, 0, "x10"},
                      StartCase{"infinity", {"inf"}, false, 0, "inf"},
                      StartCase{"overflows_a_float", {"1e42"}, false, 0},
                      StartCase{"overflows_a_double", {"1e400"}, false, 0},
                      StartCase{"underflows_a_float", {"1e-320"}, false, 0},
                      StartCase{"negative_underflows_a_float", {"-1e-50"}, false, 0},
                      StartCase{"correction_would_be_zero", {"2e-42"}, false, 0},
                      StartCase{"correction_no_normal_float", {"1e-28"}, false, 0},
                      StartCase{"smallest_usable_passes", {"2e-28"}, true, 2e-28 / 1024.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartUp, NoParallelPortEndsBeforeAnyPortIsWritten)
{
    // The setting has to be in place before bootPc brings up the machine.
    simSettings.lptBase = 0;
    bootPc();
    const char* argv[] = {"lptfreq", "10000000"};
    ::testing::internal::CaptureStderr();
    // Counted after the boot, so that accesses made while booting do not matter.
    const auto accessesBefore = pc->portAccesses();
    EXPECT_EQ(app::startUp(2, argv), app::EXIT_PLATFORM_ERROR);
    EXPECT_EQ(pc->portAccesses(), accessesBefore);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("LPT1"), std::string::npos);
}

TEST_F(StartUp, EndLeavesTheScreenClearedLightGreyOnBlack)
{
    // This key path, nine down and one right, must lead to the program's end; a change in what the
    // keys pass over changes the count.
    for (int i = 0; i < 9; ++i) pressAll({ui::KEY_DOWN});
    pressAll({ui::KEY_RIGHT});
    const char* argv[] = {"lptfreq", "10000000"};
    // Holds a value other than EXIT_NORMAL, so a run that never assigns the status fails.
    int status = -1;
    runToEnd([&] { status = app::runCounter(2, argv); });
    EXPECT_EQ(status, app::EXIT_NORMAL);
    EXPECT_EQ(counter::state.textColor, 7);
    EXPECT_EQ(counter::state.screenColor, 0);
    // A normal end leaves background 0, where a refused start leaves 1.
    testing_support::expectClearedScreen(7, 0);
}

// The real program, as a process with no terminal.
struct ProcessResult {
    int status;
    std::string output;
};

// The shell reads the environment text as assignments in front of the command, and
// "LPTFREQ_SIM=lpt=0" sets LPTFREQ_SIM to "lpt=0". Neither string is quoted, so blanks split
// words. Input comes from /dev/null and both outputs go into the pipe, which leaves the program no
// terminal on its standard streams.
ProcessResult runProgram(const std::string& arguments, const std::string& environment = "")
{
    const std::string command = environment + " " + LPTFREQ_BINARY + " " + arguments + " </dev/null 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    // No row expects -1, so a pipe that could not be opened fails the test.
    if (pipe == nullptr) return {-1, ""};
    std::string output;
    std::array<char, 256> chunk{};
    while (std::fgets(chunk.data(), chunk.size(), pipe) != nullptr) output += chunk.data();
    // pclose waits for the end and returns a wait status, not the exit code: exit code 2 arrives
    // as 512 on Linux. WEXITSTATUS has a meaning only after a normal exit, so other endings become
    // -1.
    const int raw = pclose(pipe);
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, output};
}

struct ProcessCase {
    const char* name;
    const char* environment;
    const char* arguments;
    int status;
    const char* outputFragment;
};

// Needs no counter fixture, since the program under test runs in a process of its own.
class ProgramWithoutTerminal : public ::testing::TestWithParam<ProcessCase> {};

TEST_P(ProgramWithoutTerminal, EndsWithItsStatusAndMessage)
{
    const ProcessCase& c = GetParam();
    // The environment is looked at first, so that rows for other boards never ask for port access.
    // A false result from requestPortAccess is taken as access granted; it is then given back and
    // the row skipped.
    if (std::string(c.environment).find("LPTFREQ_BOARD=ports") != std::string::npos &&
        !platform::ports::requestPortAccess(platform::ports::TIMER_PORTS)) {
        platform::ports::releasePortAccess(platform::ports::TIMER_PORTS);
        GTEST_SKIP() << "this process may use I/O ports, so the program would reach the real hardware";
    }
    const ProcessResult result = runProgram(c.arguments, c.environment);
    EXPECT_EQ(result.status, c.status) << result.output;
    // A fragment is enough here, as the output may hold more than the message.
    EXPECT_NE(result.output.find(c.outputFragment), std::string::npos) << result.output;
}

// Status 1 stands for a wrong command line and 2 for a platform that cannot be used. The rows
// expecting 2 pass a valid reference, so the refusal comes from the terminal or the environment
// and not from the argument.
INSTANTIATE_TEST_SUITE_P(
    Table, ProgramWithoutTerminal,
    ::testing::Values(ProcessCase{"usage_line", "", "", 1, USAGE},
                      ProcessCase{"usage_line_for_zero", "", "0", 1, USAGE},
                      ProcessCase{"needs_a_terminal", "", "10000000", 2, "terminal"},
                      ProcessCase{"no_lpt1", "LPTFREQ_SIM=lpt=0", "10000000", 2, "LPT1"},
                      ProcessCase{"bad_sim_setting", "LPTFREQ_SIM=io-ns=-5", "10000000", 2, "io-ns"},
                      ProcessCase{"bad_board_setting", "LPTFREQ_BOARD=floppy", "10000000", 2, "LPTFREQ_BOARD"},
                      ProcessCase{"no_port_access_here", "LPTFREQ_BOARD=ports", "10000000", 2, "port access"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
