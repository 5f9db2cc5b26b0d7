#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ports/privileges.h"
#include "tests/ports/service_user.h"

namespace {

// A user given capabilities the way a service is, after the ports are open:
// only CAP_SYS_NICE and CAP_IPC_LOCK may stay, as after sudo. Each case runs
// in a child process, since the drop cannot be undone; making a service
// user takes root, so elsewhere the cases are skipped.
struct ServiceCase {
    const char* name;
    std::vector<int> given;
    const char* bounding;  // CapBnd after the drop; null: as given
};

constexpr uid_t SERVICE_UID = 65534;
constexpr gid_t SERVICE_GID = 65534;
constexpr const char* MEASUREMENT_ONLY = "0000000000804000";  // CAP_IPC_LOCK (14), CAP_SYS_NICE (23)

// The capability sets and no-new-privileges of the calling thread.
std::string threadSets()
{
    std::string sets;
    if (std::FILE* status = std::fopen("/proc/thread-self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status) != nullptr)
            if (std::string(line).starts_with("Cap") || std::string(line).starts_with("NoNewPrivs")) sets += line;
        std::fclose(status);
    }
    return sets;
}

// "CapEff:\t0000..." lines by name.
std::map<std::string, std::string> parsedSets(const std::string& text)
{
    std::map<std::string, std::string> sets;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = text.substr(start, end - start);
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        sets[line.substr(0, colon)] = line.substr(line.find_first_not_of(" \t", colon + 1));
    }
    return sets;
}

// In the child: the service user (or root as it is, where `asRoot`), the
// drop, then what is left (or why not).
[[noreturn]] void dropInChild(const std::vector<int>& given, bool asRoot, platform::ports::KeptCapabilities kept, int out)
{
    std::string report;
    std::string error;
    unsetenv("SUDO_UID");
    unsetenv("SUDO_GID");
    if (!asRoot && !testsupport::becomeServiceUser(SERVICE_UID, SERVICE_GID, given)) report = "error=becoming the user\n";
    else if (!platform::ports::dropPrivileges(kept, error)) report = "error=" + error + "\n";
    else report = threadSets();
    if (write(out, report.data(), report.size()) < 0) _exit(EXIT_FAILURE);
    _exit(EXIT_SUCCESS);
}

std::string runInChild(const std::vector<int>& given, bool asRoot, platform::ports::KeptCapabilities kept)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return "error=pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        dropInChild(given, asRoot, kept, pipeEnds[1]);
    }
    close(pipeEnds[1]);
    std::string report;
    char buffer[512];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, static_cast<std::size_t>(n));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return report;
}

class ServiceCapabilities : public ::testing::TestWithParam<ServiceCase> {};

TEST_P(ServiceCapabilities, KeepOnlyTheMeasurementsTwoOnceThePortsAreOpen)
{
    if (geteuid() != 0) GTEST_SKIP() << "making a service user takes root";
    const ServiceCase& c = GetParam();
    const std::string report = runInChild(c.given, false, platform::ports::KeptCapabilities::Measurement);
    SCOPED_TRACE(report);
    auto sets = parsedSets(report);
    ASSERT_EQ(sets.count("error"), 0u);
    EXPECT_EQ(sets["CapEff"], MEASUREMENT_ONLY);
    EXPECT_EQ(sets["CapPrm"], MEASUREMENT_ONLY);
    EXPECT_EQ(sets["CapInh"], "0000000000000000");
    EXPECT_EQ(sets["CapAmb"], "0000000000000000");
    EXPECT_EQ(sets["NoNewPrivs"], "1");
    if (c.bounding != nullptr) {
        EXPECT_EQ(sets["CapBnd"], c.bounding);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ServiceCapabilities,
    ::testing::Values(
        // CAP_SETPCAP lets it empty the bounding set, as after sudo.
        ServiceCase{"WithSetpcap", {CAP_SYS_RAWIO, CAP_SYS_NICE, CAP_IPC_LOCK, CAP_SETPCAP}, "0000000000000000"},
        // Without it the bounding set stays; no-new-privileges holds it shut.
        ServiceCase{"WithoutSetpcap", {CAP_SYS_RAWIO, CAP_SYS_NICE, CAP_IPC_LOCK}, "0000000000824000"}),
    [](const auto& info) { return std::string(info.param.name); });

// The simulated board, whatever its caller granted: no capability is left
// in any set, and the bounding set is emptied where CAP_SETPCAP allowed it.
struct SimulationCase {
    const char* name;
    bool asRoot;            // root as it is (every capability); else the service user given `given`
    std::vector<int> given;
    const char* bounding;   // CapBnd after the drop
};

constexpr const char* NONE = "0000000000000000";

class SimulationCapabilities : public ::testing::TestWithParam<SimulationCase> {};

TEST_P(SimulationCapabilities, LeaveNoCapabilityInAnySet)
{
    if (geteuid() != 0) GTEST_SKIP() << "granting capabilities takes root";
    const SimulationCase& c = GetParam();
    const std::string report = runInChild(c.given, c.asRoot, platform::ports::KeptCapabilities::None);
    SCOPED_TRACE(report);
    auto sets = parsedSets(report);
    ASSERT_EQ(sets.count("error"), 0u);
    for (const char* set : {"CapEff", "CapPrm", "CapInh", "CapAmb"}) EXPECT_EQ(sets[set], NONE) << set;
    EXPECT_EQ(sets["CapBnd"], c.bounding);
    EXPECT_EQ(sets["NoNewPrivs"], "1");
}

INSTANTIATE_TEST_SUITE_P(
    Table, SimulationCapabilities,
    ::testing::Values(
        SimulationCase{"ServiceWithSetpcap", false, {CAP_SYS_RAWIO, CAP_SYS_NICE, CAP_IPC_LOCK, CAP_SETPCAP}, NONE},
        // Without CAP_SETPCAP the bounding set stays as granted; no-new-privileges holds it shut.
        SimulationCase{"ServiceWithoutSetpcap", false, {CAP_SYS_RAWIO, CAP_SYS_NICE, CAP_IPC_LOCK}, "0000000000824000"},
        SimulationCase{"RootItself", true, {}, NONE}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
