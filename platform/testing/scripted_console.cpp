/*
 * Plays queued steps as key presses. keyWaiting() loads a key's bytes into reading_ and
 * readCharacter() takes them out, so a poll must come before each key.
 */
#include "platform/testing/scripted_console.h"

namespace platform {

void ScriptedConsole::pressCharacter(std::uint8_t character) { steps_.push_back(Step{false, {character}}); }

void ScriptedConsole::pressExtended(std::uint8_t scanCode) { steps_.push_back(Step{false, {0, scanCode}}); }

void ScriptedConsole::gap(int polls)
{
    for (int i = 0; i < polls; ++i) steps_.push_back(Step{true, {}});
}

bool ScriptedConsole::keyWaiting()
{
    // Between the two bytes of an extended key a poll answers yes without using up a step.
    if (!reading_.empty()) return true;
    if (steps_.empty()) onEmpty(*this);
    // onEmpty may have added steps.
    if (steps_.empty()) return false;
    Step step = std::move(steps_.front());
    steps_.pop_front();
    if (step.isGap) return false;
    reading_.assign(step.bytes.begin(), step.bytes.end());
    return true;
}

std::uint8_t ScriptedConsole::readCharacter()
{
    if (reading_.empty()) return 0;
    const std::uint8_t byte = reading_.front();
    reading_.pop_front();
    return byte;
}

}  // namespace platform
