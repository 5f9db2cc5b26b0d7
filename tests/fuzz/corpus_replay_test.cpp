// Replays the kept fuzz corpus: every stream must leave the program sound.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <gtest/gtest.h>

#include "key_stream_harness.h"

namespace {

TEST(FuzzCorpus, EveryKeptKeyStreamLeavesTheProgramSound)
{
    const std::filesystem::path corpus = std::filesystem::path(LPTFREQ_FUZZ_CORPUS);
    // Fatal, because directory_iterator throws on a folder that does not exist.
    ASSERT_TRUE(std::filesystem::is_directory(corpus)) << corpus;
    int played = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        std::ifstream in(entry.path(), std::ios::binary);
        // The extra parentheses keep this from being parsed as a function declaration.
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(entry.path().filename().string());
        const fuzzing::KeyStreamOutcome outcome = fuzzing::playKeyStream(bytes.data(), bytes.size());
        EXPECT_TRUE(outcome.ok) << outcome.problem;
        ++played;
    }
    // Without this count an empty folder would pass with nothing checked.
    EXPECT_GT(played, 0) << "the corpus is empty";
}

TEST(FuzzCorpus, AnEmptyStreamLeavesThroughEnd)
{
    // The null pointer is never read at size 0; the harness's onEmpty handler supplies the keys
    // that leave the program.
    const fuzzing::KeyStreamOutcome outcome = fuzzing::playKeyStream(nullptr, 0);
    EXPECT_TRUE(outcome.ok) << outcome.problem;
    EXPECT_EQ(outcome.exitStatus, 0);
}

}  // namespace
