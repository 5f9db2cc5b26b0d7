#include "platform/ports/lpt_discovery.h"

#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ports/physical_memory.h"

namespace {

constexpr const char* NO_PARALLEL_PORT = "no parallel port found (set LPTFREQ_BOARD=ports:ADDRESS)";
using Base = std::optional<std::uint16_t>;

// A file made for one test and removed after it.
class TempFile {
public:
    explicit TempFile(const std::vector<std::uint8_t>& bytes)
    {
        std::string pattern = ::testing::TempDir() + "lptfreq_ports_XXXXXX";
        const int fd = mkstemp(pattern.data());
        if (fd < 0) {
            ADD_FAILURE() << "mkstemp failed";
            return;
        }
        path_ = pattern;
        if (!bytes.empty() && write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
            ADD_FAILURE() << "short write to " << path_;
        close(fd);
    }
    explicit TempFile(const std::string& text) : TempFile(std::vector<std::uint8_t>(text.begin(), text.end())) {}
    ~TempFile()
    {
        if (!path_.empty()) unlink(path_.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Physical memory up to and including the BIOS data area, with `words`
// (address, value) stored little-endian.
std::vector<std::uint8_t> lowMemory(std::size_t size, std::vector<std::pair<std::uint32_t, std::uint16_t>> words)
{
    std::vector<std::uint8_t> bytes(size, 0xEE);
    for (auto [address, value] : words) {
        bytes.at(address) = static_cast<std::uint8_t>(value & 0xFF);
        bytes.at(address + 1) = static_cast<std::uint8_t>(value >> 8);
    }
    return bytes;
}

constexpr std::size_t LOW_MEMORY_SIZE = 0x500;
constexpr std::uint32_t LPT1_WORD = platform::ports::LPT1_BASE_ADDRESS;

// --- The parport driver's base-addr text -----------------------------------

struct ParportText {
    const char* name;
    const char* text;
    Base base;
};

class ParportBaseText : public ::testing::TestWithParam<ParportText> {};

TEST_P(ParportBaseText, GivesTheFirstDecimalNumber)
{
    const ParportText& c = GetParam();
    EXPECT_EQ(platform::ports::parseParportBase(c.text), c.base) << "text \"" << c.text << "\"";
}

// The kernel writes decimal; hexadecimal text is not what it writes, so it
// is refused rather than guessed at.
INSTANTIATE_TEST_SUITE_P(
    Table, ParportBaseText,
    ::testing::Values(ParportText{"KernelLayout", "888\t1912\n", 0x378}, ParportText{"OneNumber", "632\n", 0x278},
                      ParportText{"NoNewline", "956", 0x3BC}, ParportText{"LeadingBlanks", " \t888\t1912\n", 0x378},
                      ParportText{"SpaceSeparated", "888 1912", 0x378},
                      ParportText{"Highest", "65533\n", 0xFFFD}, ParportText{"Hex", "0x378\n", std::nullopt},
                      ParportText{"Garbage", "parport0\n", std::nullopt},
                      ParportText{"TrailingLetters", "888abc\t1912\n", std::nullopt},
                      ParportText{"Empty", "", std::nullopt}, ParportText{"NewlineOnly", "\n", std::nullopt},
                      ParportText{"Zero", "0\t0\n", std::nullopt}, ParportText{"Negative", "-888\n", std::nullopt},
                      ParportText{"NoRoomForControl", "65534\n", std::nullopt},
                      ParportText{"Huge", "99999999999999999999999\n", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Choosing among the sources --------------------------------------------

struct Choice {
    const char* name;
    Base override;
    Base biosWord;
    std::optional<const char*> parportText;
    Base base;
    const char* error;  // when no base
};

class LptBaseChoice : public ::testing::TestWithParam<Choice> {};

TEST_P(LptBaseChoice, TakesTheFirstSourceWithABase)
{
    const Choice& c = GetParam();
    std::string error;
    std::optional<std::string_view> text;
    if (c.parportText) text = *c.parportText;
    EXPECT_EQ(platform::ports::chooseLptBase(c.override, c.biosWord, text, error), c.base);
    EXPECT_EQ(error, c.base ? "" : c.error);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LptBaseChoice,
    ::testing::Values(Choice{"OverrideWins", 0x278, 0x3BC, "888\n", 0x278, ""},
                      Choice{"BiosWordWhenNonZero", std::nullopt, 0x3BC, "888\n", 0x3BC, ""},
                      Choice{"ParportWhenBiosWordZero", std::nullopt, 0, "888\n", 0x378, ""},
                      Choice{"ParportWhenNoBiosWord", std::nullopt, std::nullopt, "632\n", 0x278, ""},
                      Choice{"ParportWhenBiosWordUnusable", std::nullopt, 0xFFFF, "888\n", 0x378, ""},
                      Choice{"NothingAnywhere", std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                             NO_PARALLEL_PORT},
                      Choice{"ZeroAndGarbage", std::nullopt, 0, "garbage\n", std::nullopt, NO_PARALLEL_PORT},
                      Choice{"UnusableOverride", 0xFFFE, 0x3BC, "888\n", std::nullopt,
                             "0xFFFE is not a usable LPT base (use 1 to 0xFFFD)"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Reading the sources from files ----------------------------------------

enum class MemoryFile { Missing, TooShort, Present };

struct Discovery {
    const char* name;
    Base override;
    MemoryFile memory;
    std::uint16_t biosWord;  // at 0x408 when the memory file is present
    std::optional<const char*> parportText;  // nothing: the file is missing
    Base base;
};

class LptDiscovery : public ::testing::TestWithParam<Discovery> {};

TEST_P(LptDiscovery, ReadsTheMemoryAndParportFiles)
{
    const Discovery& c = GetParam();
    // Too short: the file ends in the middle of the word.
    TempFile memory(c.memory == MemoryFile::TooShort ? lowMemory(LPT1_WORD + 1, {})
                                                     : lowMemory(LOW_MEMORY_SIZE, {{LPT1_WORD, c.biosWord}}));
    TempFile parport(std::string(c.parportText.value_or("")));
    const std::string missing = ::testing::TempDir() + "lptfreq_no_such_file";
    const std::string memoryPath = c.memory == MemoryFile::Missing ? missing : memory.path();
    const std::string parportPath = c.parportText ? parport.path() : missing;

    std::string error;
    EXPECT_EQ(platform::ports::discoverLptBase(c.override, memoryPath, parportPath, error), c.base);
    EXPECT_EQ(error, c.base ? "" : NO_PARALLEL_PORT);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LptDiscovery,
    ::testing::Values(Discovery{"OverrideWins", 0x278, MemoryFile::Present, 0x3BC, "888\t1912\n", 0x278},
                      Discovery{"OverrideWithoutFiles", 0x2BC, MemoryFile::Missing, 0, std::nullopt, 0x2BC},
                      Discovery{"BiosWord", std::nullopt, MemoryFile::Present, 0x3BC, "888\t1912\n", 0x3BC},
                      Discovery{"BiosWordWithoutParport", std::nullopt, MemoryFile::Present, 0x378, std::nullopt,
                                0x378},
                      Discovery{"ParportWhenBiosWordZero", std::nullopt, MemoryFile::Present, 0, "632\t1656\n",
                                0x278},
                      Discovery{"ParportWhenMemoryMissing", std::nullopt, MemoryFile::Missing, 0, "888\t1912\n",
                                0x378},
                      Discovery{"ParportWhenMemoryTooShort", std::nullopt, MemoryFile::TooShort, 0, "956\n", 0x3BC},
                      Discovery{"NoneWhenBothMissing", std::nullopt, MemoryFile::Missing, 0, std::nullopt,
                                std::nullopt},
                      Discovery{"NoneWhenZeroAndEmpty", std::nullopt, MemoryFile::Present, 0, "", std::nullopt},
                      Discovery{"NoneWhenZeroAndGarbage", std::nullopt, MemoryFile::Present, 0, "0x378\n",
                                std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The BIOS data area copy -----------------------------------------------

TEST(BiosDataArea, IsCopiedWholeFromTheMemoryFile)
{
    constexpr std::uint32_t EQUIPMENT_WORD = 0x410;
    constexpr std::uint32_t LAST_WORD = 0x4FE;
    TempFile memory(lowMemory(LOW_MEMORY_SIZE, {{LPT1_WORD, 0x3BC}, {EQUIPMENT_WORD, 0xC027}, {LAST_WORD, 0x1234}}));
    const auto area = platform::ports::readBiosDataArea(memory.path());
    ASSERT_TRUE(area.has_value());
    EXPECT_EQ(platform::ports::biosWord(*area, LPT1_WORD), 0x3BC);
    EXPECT_EQ(platform::ports::biosWord(*area, EQUIPMENT_WORD), 0xC027);
    EXPECT_EQ(platform::ports::biosWord(*area, LAST_WORD), 0x1234);
    EXPECT_EQ(platform::ports::biosWord(*area, platform::pc::physicalAddress(0x40, 0x08)), 0x3BC);
}

TEST(BiosDataArea, IsNothingWhenTheFileIsMissingOrShort)
{
    TempFile shortMemory(lowMemory(0x480, {}));
    EXPECT_EQ(platform::ports::readBiosDataArea(shortMemory.path()), std::nullopt);
    EXPECT_EQ(platform::ports::readBiosDataArea(::testing::TempDir() + "lptfreq_no_such_file"), std::nullopt);
}

TEST(BiosDataArea, WordsNotWhollyInsideAreZero)
{
    platform::ports::BiosDataArea area;
    area.fill(0xAB);
    struct Case {
        std::uint32_t address;
        std::uint16_t word;
    };
    for (const Case& c : {Case{0x400, 0xABAB}, Case{0x4FE, 0xABAB}, Case{0x4FF, 0}, Case{0x3FF, 0}, Case{0x500, 0},
                          Case{0, 0}, Case{0x10FFEF, 0}}) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(platform::ports::biosWord(area, c.address), c.word);
    }
}

TEST(BiosDataArea, TheBusAnswersLpt1WithTheBaseInUse)
{
    platform::ports::BiosDataArea area;
    area.fill(0);
    area[0x08] = 0xBC;  // the firmware said 0x3BC; the base in use is 0x278
    area[0x09] = 0x03;
    area[0x10] = 0x27;  // equipment word 0xC027
    area[0x11] = 0xC0;
    using platform::pc::physicalAddress;
    struct Case {
        const char* name;
        std::uint32_t address;
        bool withArea;
        std::uint16_t word;
    };
    for (const Case& c : {Case{"Lpt1", physicalAddress(0x40, 0x08), true, 0x278},
                          Case{"Lpt1OtherSegment", physicalAddress(0x00, 0x408), true, 0x278},
                          Case{"Lpt1WithoutCopy", physicalAddress(0x40, 0x08), false, 0x278},
                          Case{"OtherWord", physicalAddress(0x40, 0x10), true, 0xC027},
                          Case{"OtherWordWithoutCopy", physicalAddress(0x40, 0x10), false, 0},
                          Case{"Lpt2", physicalAddress(0x40, 0x0A), true, 0}}) {
        SCOPED_TRACE(c.name);
        const auto copy = c.withArea ? std::optional(area) : std::nullopt;
        EXPECT_EQ(platform::ports::busBiosWord(c.address, 0x278, copy), c.word);
    }
}

}  // namespace
