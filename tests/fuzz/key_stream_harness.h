// Plays a byte stream as keys through the whole program on the simulated PC
// and checks what must hold afterwards. Used by the libFuzzer target and by
// the unit test that replays its corpus.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzing {

struct KeyStreamOutcome {
    bool ok = true;
    std::string problem;  // what did not hold, when !ok
    int exitStatus = -1;
};

KeyStreamOutcome playKeyStream(const std::uint8_t* data, std::size_t size);

}  // namespace fuzzing
