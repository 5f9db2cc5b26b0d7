// Chooses the machine and the console the counter runs on, from the
// environment (LPTFREQ_BOARD, LPTFREQ_SIM).
#pragma once

#include <optional>
#include <string>

namespace platform {

// The options that override LPTFREQ_BOARD and LPTFREQ_SIM, when given.
struct PlatformOptions {
    std::optional<std::string> board;  // --board
    std::optional<std::string> sim;    // --sim
};

// Installs the bus and the terminal console. Returns 0, or 2 after a message
// on standard error naming the bad setting or the missing hardware.
int setUpPlatform(const PlatformOptions& options = {});

// Whether the bus set up is direct port access (else the simulated PC).
bool onRealPorts();

// Gives the terminal back and releases the bus.
void tearDownPlatform();

}  // namespace platform
