// A console that plays a prepared list of keys: the keyboard of tests and of
// the fuzz target. Each step is either one key (one character, or 0 and a
// scan code) or a gap, a poll that finds no key waiting.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <stdexcept>
#include <vector>

#include "platform/console.h"

namespace platform {

// Thrown by the default end-of-script handler, so that a test whose script
// runs out ends instead of polling forever.
struct ScriptEnded : std::runtime_error {
    ScriptEnded() : std::runtime_error("the key script has ended") {}
};

class ScriptedConsole : public Console {
public:
    void pressCharacter(std::uint8_t character);
    void pressExtended(std::uint8_t scanCode);
    void gap(int polls = 1);

    // Called when a poll finds the script empty; it may add more steps.
    // The default throws ScriptEnded.
    std::function<void(ScriptedConsole&)> onEmpty = [](ScriptedConsole&) { throw ScriptEnded(); };

    int beginSession() override { return 0; }
    void endSession() override {}
    bool keyWaiting() override;
    std::uint8_t readCharacter() override;

    std::size_t pendingSteps() const { return steps_.size(); }

private:
    struct Step {
        bool isGap = false;
        std::vector<std::uint8_t> bytes;
    };
    std::deque<Step> steps_;
    std::deque<std::uint8_t> reading_;  // the rest of the key being read
};

}  // namespace platform
