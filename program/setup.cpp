#include "program/setup.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/settings/board_setting.h"
#include "platform/bus.h"
#include "platform/console.h"
#include "platform/io/message.h"
#include "platform/ports/port_bus.h"
#include "platform/ports/privileges.h"
#include "platform/settings/setting_source.h"
#include "platform/sim/simulated_pc.h"
#include "platform/terminal/terminal_console.h"

namespace platform {

namespace {

std::unique_ptr<Bus> theBus;
std::unique_ptr<terminal::TerminalConsole> theConsole;
bool realPorts = false;

int fail(const std::string& message)
{
    say(Priority::Error, message);
    return EXIT_PLATFORM_ERROR;
}

}  // namespace

int setUpPlatform(const PlatformOptions& options)
{
    // Before anything else: a setuid copy would run the whole session, the
    // terminal and every setting, with its owner's privileges.
    if (auto refused = ports::refuseSetId(ports::currentProcessIds())) return fail(*refused);
    const SettingSource boardSource{"LPTFREQ_BOARD", "--board", options.board};
    const SettingSource simSource{"LPTFREQ_SIM", "--sim", options.sim};
    BoardSetting board;
    if (auto error = parseBoardSetting(boardSource.text().c_str(), board)) return fail(boardSource.renamed(*error));
    realPorts = board.kind == BoardSetting::Kind::Ports;

    if (board.kind == BoardSetting::Kind::Ports) {
        std::string error;
        theBus = ports::openPortBus(board.base, error);
        if (!theBus) return fail(error);
    } else {
        sim::SimSettings settings;
        if (auto error = sim::parseSimSettings(simSource.text(), settings)) return fail(simSource.renamed(*error));
        theBus = std::make_unique<sim::SimulatedPc>(settings);
        // The simulation needs none of its caller's powers: under sudo it
        // becomes the calling user (the log it opens is theirs), and whoever
        // it runs as, no capability is left in any set.
        std::string error;
        if (!ports::dropPrivileges(ports::KeptCapabilities::None, error)) return fail(error);
    }
    setBus(theBus.get());
    theConsole = std::make_unique<terminal::TerminalConsole>();
    setConsole(theConsole.get());
    return 0;
}

bool onRealPorts() { return realPorts; }

void tearDownPlatform()
{
    if (theConsole) theConsole->endSession();
    setConsole(nullptr);
    setBus(nullptr);
    theConsole.reset();
    theBus.reset();
}

}  // namespace platform
