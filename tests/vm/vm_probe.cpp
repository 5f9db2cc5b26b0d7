// Run inside the emulated PC. Two checks that need the real port backend:
//   vm_probe system-control   prints port 0x61 as "system-control=0xNN"
//   vm_probe rt-time-limit SECONDS PROGRAM ARGUMENTS...
//                             runs PROGRAM with SIGXCPU due once one of its
//                             threads has run SECONDS at a real-time
//                             priority without blocking; prints
//                             "cpu-seconds=S", the CPU time PROGRAM took in
//                             all, and ends with its status
//   vm_probe gate-timer       runs the counter's gate timer on the real ports
//                             for each gate time and compares its tick count
//                             with CLOCK_MONOTONIC; "gate-timer=pass" or "=fail"
//   vm_probe as-service UID GID CAPABILITIES PROGRAM ARGS...
//                             runs PROGRAM as a systemd service with User=,
//                             AmbientCapabilities= and CapabilityBoundingSet=
//                             CAPABILITIES (names separated by commas) and
//                             NoNewPrivileges=yes would: that user and group,
//                             no supplementary groups, those capabilities alone
//   vm_probe own-group PROGRAM ARGS...
//                             runs PROGRAM in a process group of its own whose
//                             parent (this probe, which waits for it and ends
//                             with its status, 128 + n after signal n) is in
//                             another group of the session, as a shell with job
//                             control runs a job: the kernel then lets SIGTSTP
//                             stop it (it ignores the stop signals in an
//                             orphaned group, as the guest's shell makes one)
#include <cap-ng.h>
#include <sys/io.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "state/counter_state.h"
#include "measure/gate_timer.h"
#include "platform/bus.h"
#include "platform/pc_hardware.h"
#include "platform/ports/port_bus.h"
#include "tests/ports/service_user.h"

namespace {

namespace pc = platform::pc;

constexpr double TIMER_HZ = 105e6 / 88;    // the 8254's input clock
constexpr double TICKS_PER_WRAP = 65535;   // mode 2 with a count of 0xFFFF
constexpr double LONG_GATE_TOLERANCE = 0.005;
constexpr double SHORT_GATE_TOLERANCE = 0.05;
constexpr double LONG_GATE_SECONDS = 1.0;
// A poll that comes later than this after the one before may have missed a
// wrap (one every 54.9 ms): the machine took the CPU away, not the code.
constexpr double LONGEST_FAIR_POLL_GAP = 0.9 * TICKS_PER_WRAP / TIMER_HZ;
// The clock is read just before the gate opens and just after it closes,
// the timer at the gate's last poll: where the machine takes the CPU from
// the emulator between the two, the clock counts time the ticks do not. An
// edge longer than this (a fifth of the tightest tolerance, that of the
// 0.1 s and 1 s gates: 5 ms) was stretched by the machine, not the code.
constexpr double LONGEST_FAIR_EDGE = 0.001;
constexpr int ATTEMPTS = 3;
constexpr int EXIT_FAILED = 1;
constexpr int EXIT_USAGE = 64;

double monotonicSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

int printSystemControl()
{
    if (ioperm(pc::PORT_SYSTEM_CONTROL, 1, 1) != 0) {
        std::perror("ioperm");
        return EXIT_FAILED;
    }
    std::printf("system-control=0x%02X\n", static_cast<unsigned>(inb(pc::PORT_SYSTEM_CONTROL)));
    return 0;
}

struct GateRun {
    std::uint32_t ticks;
    unsigned wraps;
    double seconds;
    double longestGap;   // between two polls
    double longestEdge;  // from the first clock reading to the opening, or from the last poll to the last reading
};

bool fair(const GateRun& run)
{
    return run.longestGap <= LONGEST_FAIR_POLL_GAP && run.longestEdge <= LONGEST_FAIR_EDGE;
}

// One gate exactly as a measurement times it, without an input to count.
GateRun runGate(platform::Bus& bus, float gateSeconds)
{
    measure::GateTimer timer;
    timer.gateLimit = measure::gateLimitFor(gateSeconds);
    measure::armGateTimer(bus, timer);
    bus.disableInterrupts();
    const double start = monotonicSeconds();
    measure::gateTimerOn(bus);
    double lastPoll = monotonicSeconds();
    const double openingEdge = lastPoll - start;
    double longestGap = 0;
    while (timer.gateLimit != 0) {
        measure::pollGateTimer(bus, timer);
        const double now = monotonicSeconds();
        longestGap = std::max(longestGap, now - lastPoll);
        lastPoll = now;
    }
    measure::gateTimerOff(bus);
    const double end = monotonicSeconds();
    bus.enableInterrupts();
    return {measure::elapsedTicks(timer), static_cast<unsigned>(0xFFFF - timer.wrapCounter), end - start, longestGap,
            std::max(openingEdge, end - lastPoll)};
}

// A gate whose poller was kept off the CPU for most of a wrap, or at an
// edge, is run again.
GateRun runFairGate(platform::Bus& bus, float gateSeconds)
{
    GateRun run = runGate(bus, gateSeconds);
    for (int attempt = 1; attempt < ATTEMPTS && !fair(run); ++attempt) {
        std::printf("gate %4.1f: the poller lost the CPU for %.1f ms, at an edge %.2f ms; again\n",
                    static_cast<double>(gateSeconds), run.longestGap * 1e3, run.longestEdge * 1e3);
        run = runGate(bus, gateSeconds);
    }
    return run;
}

// Reports one gate; true when ticks and wraps agree with the elapsed time.
bool checkGate(platform::Bus& bus, float gateSeconds)
{
    const GateRun run = runFairGate(bus, gateSeconds);
    const double tickSeconds = run.ticks / TIMER_HZ;
    const double error = (tickSeconds - run.seconds) / run.seconds;
    const double expectedWraps = run.seconds * TIMER_HZ / TICKS_PER_WRAP;
    const double tolerance = gateSeconds >= LONG_GATE_SECONDS ? LONG_GATE_TOLERANCE : SHORT_GATE_TOLERANCE;
    // The counted wraps are whole: they may trail the elapsed time by the
    // partial cycle at the end, and never lead it by more than the tolerance.
    const bool wrapsAgree = std::fabs(run.wraps - expectedWraps) <= 1.0 + tolerance * expectedWraps;
    const bool ok = std::fabs(error) <= tolerance && wrapsAgree;
    // One line of at most 80 columns: the guest's console is that wide.
    std::printf("gate %4.1f: ticks %8u monotonic %8.5f s err %+6.3f%% wraps %3u/%5.1f %s\n",
                static_cast<double>(gateSeconds), static_cast<unsigned>(run.ticks), run.seconds, error * 100,
                run.wraps, expectedWraps, ok ? "ok" : "OUT");
    return ok;
}

int checkGateTimer()
{
    std::string error;
    std::unique_ptr<platform::ports::PortBus> bus = platform::ports::openPortBus(std::nullopt, error);
    if (!bus) {
        std::printf("vm_probe: %s\n", error.c_str());
        return EXIT_FAILED;
    }
    platform::setBus(bus.get());
    bool allOk = true;
    for (float gate : counter::gateTimes) allOk = checkGate(*bus, gate) && allOk;
    std::printf("gate-timer=%s\n", allOk ? "pass" : "fail");
    platform::setBus(nullptr);
    return allOk ? 0 : EXIT_FAILED;
}

// "CAP_SYS_RAWIO,CAP_SYS_NICE" as capability numbers; false on a name the
// library does not know.
bool capabilityNumbers(const char* names, std::vector<int>& numbers)
{
    std::string list = names;
    for (std::size_t start = 0; start <= list.size();) {
        std::size_t end = list.find(',', start);
        if (end == std::string::npos) end = list.size();
        std::string name = list.substr(start, end - start);
        if (name.starts_with("CAP_")) name.erase(0, 4);
        const int number = capng_name_to_capability(name.c_str());
        if (number < 0) return false;
        numbers.push_back(number);
        start = end + 1;
    }
    return true;
}

int runAsService(char** argv)
{
    const auto uid = static_cast<uid_t>(std::strtoul(argv[0], nullptr, 10));
    const auto gid = static_cast<gid_t>(std::strtoul(argv[1], nullptr, 10));
    std::vector<int> capabilities;
    if (!capabilityNumbers(argv[2], capabilities)) {
        std::fprintf(stderr, "as-service: unknown capability in %s\n", argv[2]);
        return EXIT_USAGE;
    }
    if (!testsupport::becomeServiceUser(uid, gid, capabilities)) {
        std::perror("as-service");
        return EXIT_FAILED;
    }
    execvp(argv[3], argv + 3);
    std::perror("as-service: exec");
    return EXIT_FAILED;
}

}  // namespace

// PROGRAM's status as a shell reports it: 128 + n after signal n.
int statusOf(int waitStatus) { return WIFSIGNALED(waitStatus) ? 128 + WTERMSIG(waitStatus) : WEXITSTATUS(waitStatus); }

// Runs PROGRAM under RLIMIT_RTTIME: the kernel's timer tick sends SIGXCPU to
// it once a thread of it has run SECONDS at a real-time priority without
// blocking (a limit an exec keeps). The measuring thread holds its CPU so
// from the start of a section to its end: the signal comes SECONDS into the
// gate, whenever the gate began. The CPU time the program took in all, its
// start-up included, bounds the time it took to end after the signal.
int runWithRealtimeLimit(char** argv)
{
    const double seconds = std::atof(argv[0]);
    const rlimit limit{static_cast<rlim_t>(seconds * 1e6), RLIM_INFINITY};
    const pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        return EXIT_FAILED;
    }
    if (child == 0) {
        if (setrlimit(RLIMIT_RTTIME, &limit) != 0) {
            std::perror("setrlimit");
            _exit(EXIT_FAILED);
        }
        execvp(argv[1], argv + 1);
        std::perror("execvp");
        _exit(EXIT_FAILED);
    }
    int status = 0;
    rusage usage{};
    while (wait4(child, &status, 0, &usage) < 0) {
        if (errno == EINTR) continue;
        std::perror("wait4");
        return EXIT_FAILED;
    }
    const auto secondsOf = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    std::printf("cpu-seconds=%.2f\n", secondsOf(usage.ru_utime) + secondsOf(usage.ru_stime));
    return statusOf(status);
}

int runInOwnGroup(char** argv)
{
    const pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        return EXIT_FAILED;
    }
    if (child == 0) {
        setpgid(0, 0);
        execvp(argv[0], argv);
        std::perror("execvp");
        _exit(EXIT_FAILED);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno == EINTR) continue;
        std::perror("waitpid");
        return EXIT_FAILED;
    }
    return statusOf(status);
}

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "own-group") == 0) return runInOwnGroup(argv + 2);
    if (argc >= 4 && std::strcmp(argv[1], "rt-time-limit") == 0) return runWithRealtimeLimit(argv + 2);
    if (argc >= 6 && std::strcmp(argv[1], "as-service") == 0) return runAsService(argv + 2);
    if (argc == 2 && std::strcmp(argv[1], "system-control") == 0) return printSystemControl();
    if (argc == 2 && std::strcmp(argv[1], "gate-timer") == 0) return checkGateTimer();
    std::fprintf(stderr,
                 "usage: vm_probe system-control | gate-timer | as-service UID GID CAPABILITIES PROGRAM ARGS... | "
                  "rt-time-limit SECONDS PROGRAM ARGS... | "
                  "own-group PROGRAM ARGS...\n");
    return EXIT_USAGE;
}
