// The counter's measurement screen on the simulated PC with the reading log
// in a file of the test's own, read back line by line.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "log/reading_log.h"
#include "counter_fixture.h"
#include "platform/bus.h"
#include "ui/measurement_screen.h"
#include "ui/pass_reading.h"

namespace testing_support {

// 2026-01-01T00:00:00.000Z, the log's start in every test.
inline constexpr std::int64_t LOG_START_MS = 1'767'225'600'000;

// A path in the test's temporary folder, named after the running test and
// removed first.
inline std::filesystem::path scratchPath(const std::string& suffix)
{
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "." + test->name() + suffix;
    for (char& c : name)
        if (c == '/') c = '_';
    const std::filesystem::path path = std::filesystem::path(::testing::TempDir()) / name;
    std::filesystem::remove(path);
    return path;
}

inline std::vector<std::string> fileLines(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The fields of a log line.
inline std::vector<std::string> fields(const std::string& line)
{
    std::vector<std::string> out(1);
    for (char c : line) {
        if (c == ',') out.emplace_back();
        else out.back() += c;
    }
    return out;
}

class LoggedCounterTest : public CounterTest {
protected:
    void SetUp() override
    {
        CounterTest::SetUp();
        prepareMenuState();
        logPath = scratchPath(".csv");
    }

    void TearDown() override
    {
        readinglog::closeReadingLog();
        std::filesystem::remove(logPath);
        CounterTest::TearDown();
    }

    void startLog()
    {
        std::FILE* file = std::fopen(logPath.c_str(), "a");
        ASSERT_NE(file, nullptr);
        ASSERT_TRUE(readinglog::beginReadingLog(file, logPath.c_str(), LOG_START_MS, platform::bus().clockNs()));
    }

    // The measurement screen for `passes` whole passes, then cursor left;
    // `afterReading` sees the screen after each reading.
    template <typename F>
    void measurePasses(int passes, F afterReading)
    {
        int polls = 0;
        keys.onEmpty = [&, passes](platform::ScriptedConsole& console) {
            ++polls;
            if (polls % 2 == 0) afterReading();
            if (polls == 2 * passes) console.pressExtended(static_cast<std::uint8_t>(ui::KEY_LEFT - ui::KEY_EXTENDED));
            else console.gap();
        };
        runToEnd(ui::runMeasurement);
    }

    void measurePasses(int passes)
    {
        measurePasses(passes, [] {});
    }

    // The log's data lines, split into fields.
    std::vector<std::vector<std::string>> logRows()
    {
        readinglog::closeReadingLog();
        std::vector<std::vector<std::string>> rows;
        const std::vector<std::string> lines = fileLines(logPath);
        for (std::size_t i = 1; i < lines.size(); ++i) rows.push_back(fields(lines[i]));
        return rows;
    }

    std::filesystem::path logPath;
};

}  // namespace testing_support
