// Chooses the machine and the console the counter runs on, from the
// environment (LPTFREQ_BOARD, LPTFREQ_SIM).
#pragma once

namespace platform {

// Installs the bus and the terminal console. Returns 0, or 2 after a message
// on standard error naming the bad setting or the missing hardware.
int setUpPlatform();

// Gives the terminal back and releases the bus.
void tearDownPlatform();

}  // namespace platform
