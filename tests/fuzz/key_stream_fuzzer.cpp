// libFuzzer entry: random key streams through every screen.
#include <cstdio>
#include <cstdlib>

#include "key_stream_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fuzzing::KeyStreamOutcome outcome = fuzzing::playKeyStream(data, size);
    if (!outcome.ok) {
        std::fprintf(stderr, "key stream broke the program: %s\n", outcome.problem.c_str());
        // libFuzzer keeps an input as a finding when the process crashes, so a broken check has to
        // abort rather than return.
        std::abort();
    }
    return 0;
}
