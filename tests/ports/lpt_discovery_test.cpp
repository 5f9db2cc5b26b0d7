/*
 * Checks how the base address of a parallel port is settled: a given address comes first, then the
 * BIOS word for LPT1, then the parport driver's text. The parsing and choosing functions are
 * driven directly from tables. The later tests write temporary files in place of physical memory
 * and the driver's files, and pass their paths to the discovery functions; a path that does not
 * exist plays a missing source. A base outside the three standard ones counts only if the machine
 * is found to have a port there, and the refusal texts are compared whole.
 */
#include "platform/ports/lpt_discovery.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ports/physical_memory.h"

namespace {

// Compared as a whole string, so a change of wording in the discovery code has to be repeated
// here.
constexpr const char* NO_PARALLEL_PORT = "no parallel port found (set LPTFREQ_BOARD=ports:ADDRESS)";
using Base = std::optional<std::uint16_t>;

// A file made for one test and removed after it.
class TempFile {
public:
    // Failures are reported with ADD_FAILURE because ASSERT macros return a value-less return,
    // which a constructor does not allow them to use.
    explicit TempFile(const std::vector<std::uint8_t>& bytes)
    {
        // mkstemp overwrites the six X's in place with a unique suffix, so the pattern must be a
        // modifiable string.
        std::string pattern = ::testing::TempDir() + "lptfreq_ports_XXXXXX";
        const int fd = mkstemp(pattern.data());
        if (fd < 0) {
            ADD_FAILURE() << "mkstemp failed";
            return;
        }
        // Set only once the file exists: the destructor takes an empty path to mean that there is
        // nothing to remove.
        path_ = pattern;
        // No bytes leaves an empty file, which differs from a missing one; a short write is
        // reported, but the path is already kept, so the file is still removed.
        if (!bytes.empty() && write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
            ADD_FAILURE() << "short write to " << path_;
        close(fd);
    }
    explicit TempFile(const std::string& text) : TempFile(std::vector<std::uint8_t>(text.begin(), text.end())) {}
    ~TempFile()
    {
        if (!path_.empty()) unlink(path_.c_str());
    }
    // A copy would hold the same path, and whichever object went first would remove the file under
    // the other.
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
    // Filled with 0xEE rather than zero, so a word read from the wrong place shows up as 0xEEEE
    // and not as "no port".
    std::vector<std::uint8_t> bytes(size, 0xEE);
    for (auto [address, value] : words) {
        // Low byte first: 0x378 at 0x408 puts 0x78 at 0x408 and 0x03 at 0x409. at() throws if a
        // word does not fit within size.
        bytes.at(address) = static_cast<std::uint8_t>(value & 0xFF);
        bytes.at(address + 1) = static_cast<std::uint8_t>(value >> 8);
    }
    return bytes;
}

// The BIOS data area runs from 0x400 to 0x4FF, so a file of this size ends exactly with its last
// byte.
constexpr std::size_t LOW_MEMORY_SIZE = 0x500;
// The words for LPT2 and LPT3 follow at +2 and +4, which the tests below use.
constexpr std::uint32_t LPT1_WORD = platform::ports::LPT1_BASE_ADDRESS;

// --- The parport driver's base-addr text -----------------------------------

struct ParportText {
    const char* name;
    const char* text;
    // Nothing when the text is refused. The accepted bases run from 0x100 to 0xFFFD: the control
    // register is at base + 2, so 65534 would put it at 0x10000, beyond the last I/O port.
    Base base;
};

class ParportBaseText : public ::testing::TestWithParam<ParportText> {};

TEST_P(ParportBaseText, GivesTheFirstDecimalNumber)
{
    const ParportText& c = GetParam();
    // The number must end at a blank, a newline or the end of the text: "888 1912" gives 0x378,
    // but "888abc" is refused whole instead of being read as 888.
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
                      ParportText{"TimerChannel0", "64\t66\n", std::nullopt},
                      ParportText{"JustBelowThePlausibleBases", "255\n", std::nullopt},
                      ParportText{"LowestPlausible", "256\n", 0x100},
                      ParportText{"Huge", "99999999999999999999999\n", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Choosing among the sources --------------------------------------------

struct Choice {
    const char* name;
    // Nothing means that no BIOS word could be read, zero that the firmware names no port. Both
    // pass on to the driver's text without a notice.
    Base biosWord;
    // Nothing means that the driver gave no text, as opposed to text that does not parse.
    std::optional<const char*> parportText;
    Base base;
    bool wordIgnored = false;  // a notice says the BIOS word was ignored
};

class LptBaseChoice : public ::testing::TestWithParam<Choice> {};

TEST_P(LptBaseChoice, TakesTheFirstSourceWithABase)
{
    const Choice& c = GetParam();
    std::string error;
    std::optional<std::string_view> text;
    // Copied only when present, so that a missing text stays distinct from an empty one.
    if (c.parportText) text = *c.parportText;
    std::string notice;
    // 0xD000 is the one port found on the machine in every row. That is why it is accepted as a
    // BIOS word although it is not a standard base, while 0x3F8, neither standard nor found, is
    // passed over.
    EXPECT_EQ(platform::ports::chooseLptBase(c.biosWord, text, {0xD000}, error, notice), c.base);
    // An ignored BIOS word goes into the notice, not the error: without a fallback the error is
    // still the plain "no parallel port found".
    EXPECT_EQ(error, c.base ? "" : NO_PARALLEL_PORT);
    EXPECT_EQ(!notice.empty(), c.wordIgnored) << notice;
}

// ParportWhenBiosWordIsASerialPort, traced: 0x3F8 is not zero, not standard and not 0xD000, so a
// notice is given and "888" is tried, which is 0x378. In ZeroAndGarbage the zero word is passed
// over silently, the text does not parse, and no base is left.
INSTANTIATE_TEST_SUITE_P(
    Table, LptBaseChoice,
    ::testing::Values(Choice{"BiosWordWhenNonZero", 0x3BC, "888\n", 0x3BC},
                      Choice{"ParportWhenBiosWordZero", 0, "888\n", 0x378},
                      Choice{"ParportWhenNoBiosWord", std::nullopt, "632\n", 0x278},
                      Choice{"ParportWhenBiosWordUnusable", 0xFFFF, "888\n", 0x378, true},
                      Choice{"BiosWordAPortIsFoundAt", 0xD000, "888\n", 0xD000},
                      // The serial port COM1, the reset register, the timer: no parallel port.
                      Choice{"ParportWhenBiosWordIsASerialPort", 0x3F8, "888\n", 0x378, true},
                      Choice{"NothingWhenBiosWordIsTheResetRegister", 0xCF9, std::nullopt, std::nullopt, true},
                      Choice{"NothingWhenBiosWordIsTheTimer", 0x40, std::nullopt, std::nullopt, true},
                      Choice{"NothingAnywhere", std::nullopt, std::nullopt, std::nullopt},
                      Choice{"ZeroAndGarbage", 0, "garbage\n", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// --- A given base must be a parallel port ----------------------------------

struct GivenBase {
    const char* name;
    std::uint16_t base;
    // The ports found on the machine; they are listed in the refusal in this order, or as "none"
    // when there are none.
    std::vector<std::uint16_t> found;
    // Nothing means that the base is accepted.
    std::optional<std::string> refusal;
};

class GivenLptBase : public ::testing::TestWithParam<GivenBase> {};

TEST_P(GivenLptBase, IsAcceptedOnlyWhereAParallelPortIs)
{
    const GivenBase& c = GetParam();
    // The three standard bases pass even when nothing was found. Another base must equal a found
    // one exactly: 0x379 is refused although it lies inside the port at 0x378.
    EXPECT_EQ(platform::ports::refuseImplausibleBase(c.base, c.found), c.refusal);
}

// The pieces are joined as adjacent string literals, so both arguments must be literals, written
// as the message prints them: upper-case hexadecimal without leading zeros.
#define REFUSED(base, found) \
    base " is not a parallel port (found on this machine: " found "; the standard bases are 0x3BC, 0x378, 0x278)"

INSTANTIATE_TEST_SUITE_P(
    Table, GivenLptBase,
    ::testing::Values(GivenBase{"StandardLpt1", 0x378, {}, std::nullopt},
                      GivenBase{"StandardLpt2", 0x278, {0x378}, std::nullopt},
                      GivenBase{"StandardMonochromeCard", 0x3BC, {}, std::nullopt},
                      GivenBase{"FoundOnAPciCard", 0xE800, {0x378, 0xE800}, std::nullopt},
                      GivenBase{"InterruptController", 0x20, {0x378}, REFUSED("0x20", "0x378")},
                      GivenBase{"TimerChannel0", 0x40, {0x378}, REFUSED("0x40", "0x378")},
                      GivenBase{"KeyboardController", 0x60, {}, REFUSED("0x60", "none")},
                      GivenBase{"Cmos", 0x70, {0x378, 0x278}, REFUSED("0x70", "0x378, 0x278")},
                      GivenBase{"ResetControl", 0xCF8, {0x378}, REFUSED("0xCF8", "0x378")},
                      GivenBase{"NextToAPort", 0x379, {0x378}, REFUSED("0x379", "0x378")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PciParallelController, GivesTheStartOfEachIoRange)
{
    // Each line holds start, end and flags. The first two are I/O ranges (flag 0x100), the third
    // is a memory range (flag 0x200) and the last is an unused slot, so two bases are expected, in
    // the order of the lines.
    const char* resources = "0x000000000000e800 0x000000000000e807 0x0000000000040101\n"
                            "0x000000000000e400 0x000000000000e407 0x0000000000040101\n"
                            "0x00000000fe000000 0x00000000fe000fff 0x0000000000040200\n"
                            "0x0000000000000000 0x0000000000000000 0x0000000000000000\n";
    // Class 07 with subclass 01 is a parallel controller; the last two digits are the programming
    // interface, which the next check varies.
    EXPECT_EQ(platform::ports::parsePciParallelBases("0x070100\n", resources), (std::vector<std::uint16_t>{0xE800, 0xE400}));
    EXPECT_EQ(platform::ports::parsePciParallelBases("0x070102\n", resources), (std::vector<std::uint16_t>{0xE800, 0xE400}))
        << "any programming interface of a parallel controller";
    EXPECT_TRUE(platform::ports::parsePciParallelBases("0x070002\n", resources).empty()) << "a serial controller";
    EXPECT_TRUE(platform::ports::parsePciParallelBases("0x020000\n", resources).empty()) << "a network card";
    // A class text that cannot be read gives an empty list even though the resource lines are
    // good.
    EXPECT_TRUE(platform::ports::parsePciParallelBases("garbage", resources).empty());
}

// --- Reading the sources from files ----------------------------------------

enum class MemoryFile { Missing, TooShort, Present };

struct Discovery {
    const char* name;
    // The address given by the user; nothing leaves the choice to the BIOS word and the driver.
    Base override;
    MemoryFile memory;
    std::uint16_t biosWord;  // at 0x408 when the memory file is present
    std::optional<const char*> parportText;  // nothing: the file is missing
    Base base;
};

class LptDiscovery : public ::testing::TestWithParam<Discovery> {};

TEST_P(LptDiscovery, ReadsMemoryAndParportFiles)
{
    // With TooShort the file is 0x409 bytes long, so it holds the low byte of the word at 0x408
    // but not the high one, and the BIOS word must count as absent.
    const Discovery& c = GetParam();
    // Too short: the file ends in the middle of the word.
    TempFile memory(c.memory == MemoryFile::TooShort ? lowMemory(LPT1_WORD + 1, {})
                                                     : lowMemory(LOW_MEMORY_SIZE, {{LPT1_WORD, c.biosWord}}));
    // Made even for a case without text, where value_or avoids a null pointer; such a case is then
    // given the missing path instead.
    TempFile parport(std::string(c.parportText.value_or("")));
    const std::string missing = ::testing::TempDir() + "lptfreq_no_such_file";
    const std::string memoryPath = c.memory == MemoryFile::Missing ? missing : memory.path();
    const std::string parportPath = c.parportText ? parport.path() : missing;

    // In order: the memory file, the one driver file read for a base, and the directory of parport
    // entries. With the last two missing no port is found, so a base must be a standard one to
    // pass.
    const platform::ports::PortSources sources{memoryPath, parportPath, missing, missing};

    std::string error;
    std::string notice;
    EXPECT_EQ(platform::ports::discoverLptBase(c.override, sources, error, notice), c.base);
    // The given bases in the table are standard, so the refusal of a given address cannot arise
    // here and this is the one error to expect.
    EXPECT_EQ(error, c.base ? "" : NO_PARALLEL_PORT);
}

// A base off the standard three is taken where the parport driver or a PCI
// card names it, and refused otherwise, with what was found. A BIOS word
// naming it (LPT2 at 0x40A here) does not make it a parallel port.
TEST(LptDiscovery, TakesAGivenBaseOnlyWhereTheMachineNamesAPort)
{
    TempFile memory(lowMemory(LOW_MEMORY_SIZE, {{LPT1_WORD, 0x378}, {LPT1_WORD + 2, 0x2BC}}));
    const std::string missing = ::testing::TempDir() + "lptfreq_no_such_file";
    const std::string parportDir = ::testing::TempDir() + "lptfreq_parport_dir";
    // The driver's directory has one subdirectory per port, each with its own base-addr file.
    std::filesystem::create_directories(parportDir + "/parport1");
    // The temporary stream is closed at the end of the statement, so the text is on file before
    // discovery reads it.
    std::ofstream(parportDir + "/parport1/base-addr") << "53248\t53252\n";  // 0xD000

    std::string error;
    std::string notice;
    // The directory alone names the port here: the memory file and the single driver file are both
    // missing.
    EXPECT_EQ(platform::ports::discoverLptBase(0xD000, {missing, missing, parportDir, missing}, error, notice),
              Base(0xD000));
    EXPECT_EQ(error, "");
    // The memory file does name 0x2BC, yet the refusal says "none", because BIOS words do not
    // enter the list of found ports.
    EXPECT_EQ(platform::ports::discoverLptBase(0x2BC, {memory.path(), missing, missing, missing}, error, notice),
              std::nullopt);
    EXPECT_EQ(error, REFUSED("0x2BC", "none"));
    // A refused address is not replaced by the port that was found: 0xD000 appears in the message,
    // but no base is returned.
    EXPECT_EQ(platform::ports::discoverLptBase(0x2BC, {missing, missing, parportDir, missing}, error, notice),
              std::nullopt);
    EXPECT_EQ(error, REFUSED("0x2BC", "0xD000"));
    std::filesystem::remove_all(parportDir);
}

// A parport driver naming a base among the PC's own devices below 0x100
// (here 0x5F, whose control register would be port B) does not make it one:
// the start-up write of 0xFF would land on them.
TEST(LptDiscovery, NoBaseAmongThePcsOwnDevicesCountsAsFound)
{
    // LPT3 is set to zero explicitly, as the 0xEE filling would otherwise read as a base of
    // 0xEEEE.
    TempFile memory(lowMemory(LOW_MEMORY_SIZE, {{LPT1_WORD, 0x378}, {LPT1_WORD + 2, 0x40}, {LPT1_WORD + 4, 0}}));
    const std::string missing = ::testing::TempDir() + "lptfreq_no_such_file";
    const std::string parportDir = ::testing::TempDir() + "lptfreq_low_parport_dir";
    std::filesystem::create_directories(parportDir + "/parport0");
    std::filesystem::create_directories(parportDir + "/parport1");
    std::ofstream(parportDir + "/parport0/base-addr") << "888\t1912\n";
    // 95 is 0x5F, and adding 2 for the control register gives 0x61.
    std::ofstream(parportDir + "/parport1/base-addr") << "95\t95\n";

    const platform::ports::PortSources sources{memory.path(), missing, parportDir, missing};
    // Both entries are readable, but 0x5F lies below 0x100 and is dropped, which leaves the 888 of
    // parport0.
    EXPECT_EQ(platform::ports::findParallelPorts(sources), std::vector<std::uint16_t>{0x378});
    std::string error;
    std::string notice;
    // The two refused bases come from different sources, 0x40 from a BIOS word and 0x5F from the
    // driver's directory, and both get the same answer.
    EXPECT_EQ(platform::ports::discoverLptBase(0x40, sources, error, notice), std::nullopt);
    EXPECT_EQ(error, REFUSED("0x40", "0x378"));
    EXPECT_EQ(platform::ports::discoverLptBase(0x5F, sources, error, notice), std::nullopt);
    EXPECT_EQ(error, REFUSED("0x5F", "0x378"));
    std::filesystem::remove_all(parportDir);
}

// A BIOS word that no parallel port is at (COM1 here) is ignored with a
// notice that says how to give the address, and the driver's port is used.
TEST(LptDiscovery, IgnoresABiosWordThatIsNoParallelPort)
{
    TempFile memory(lowMemory(LOW_MEMORY_SIZE, {{LPT1_WORD, 0x3F8}}));
    TempFile parport("632\t1656\n");
    const std::string missing = ::testing::TempDir() + "lptfreq_no_such_file";
    std::string error;
    std::string notice;
    // Falling back is a success, so the ignored word is reported through the notice and a base is
    // still returned.
    EXPECT_EQ(platform::ports::discoverLptBase(std::nullopt, {memory.path(), parport.path(), missing, missing}, error,
                                               notice),
              Base(0x278));
    // The list says "none" although 0x278 came from the single driver file: that file supplies a
    // base to use but does not add to the found ports.
    EXPECT_EQ(notice, "the BIOS data area names 0x3F8 as LPT1, which is not a parallel port (found on this machine: "
                      "none; the standard bases are 0x3BC, 0x378, 0x278): ignored; give the port's address as "
                      "LPTFREQ_BOARD=ports:ADDRESS");
}

// In OverrideWins three sources disagree, 0x278 given, 0x3BC in memory and 888 (0x378) from the
// driver, and the given one is returned. The plain TESTs above can share the name LptDiscovery
// because these cases run under the suite Table/LptDiscovery.
INSTANTIATE_TEST_SUITE_P(
    Table, LptDiscovery,
    ::testing::Values(Discovery{"OverrideWins", 0x278, MemoryFile::Present, 0x3BC, "888\t1912\n", 0x278},
                      Discovery{"StandardOverrideWithoutFiles", 0x3BC, MemoryFile::Missing, 0, std::nullopt, 0x3BC},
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
                                std::nullopt},
                      // Words in the PC's own devices are not a BIOS data area's.
                      Discovery{"ParportWhenBiosWordIsTheTimer", std::nullopt, MemoryFile::Present, 0x40,
                                "888\t1912\n", 0x378},
                      Discovery{"NoneWhenBiosWordIsKeyboard", std::nullopt, MemoryFile::Present,
                                0x60, std::nullopt, std::nullopt},
                      Discovery{"NoneWhenBiosWordReachesPortB", std::nullopt, MemoryFile::Present, 0x5F,
                                std::nullopt, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The BIOS data area copy -----------------------------------------------

TEST(BiosDataArea, IsCopiedWholeFromTheMemoryFile)
{
    constexpr std::uint32_t EQUIPMENT_WORD = 0x410;
    // The last word that fits: its bytes are at 0x4FE and 0x4FF, so a copy one byte short would
    // lose it.
    constexpr std::uint32_t LAST_WORD = 0x4FE;
    TempFile memory(lowMemory(LOW_MEMORY_SIZE, {{LPT1_WORD, 0x3BC}, {EQUIPMENT_WORD, 0xC027}, {LAST_WORD, 0x1234}}));
    const auto area = platform::ports::readBiosDataArea(memory.path());
    ASSERT_TRUE(area.has_value());
    EXPECT_EQ(platform::ports::biosWord(*area, LPT1_WORD), 0x3BC);
    EXPECT_EQ(platform::ports::biosWord(*area, EQUIPMENT_WORD), 0xC027);
    EXPECT_EQ(platform::ports::biosWord(*area, LAST_WORD), 0x1234);
    // Segment 0x40 times 16 plus offset 8 is 0x408, so biosWord takes physical addresses, not
    // offsets into the area.
    EXPECT_EQ(platform::ports::biosWord(*area, platform::pc::physicalAddress(0x40, 0x08)), 0x3BC);
}

TEST(BiosDataArea, IsNothingWhenTheFileIsMissingOrShort)
{
    // The file reaches past the LPT1 word at 0x408 but ends before 0x500; a partial copy is
    // refused as a whole.
    TempFile shortMemory(lowMemory(0x480, {}));
    EXPECT_EQ(platform::ports::readBiosDataArea(shortMemory.path()), std::nullopt);
    EXPECT_EQ(platform::ports::readBiosDataArea(::testing::TempDir() + "lptfreq_no_such_file"), std::nullopt);
}

TEST(BiosDataArea, WordsNotWhollyInsideAreZero)
{
    platform::ports::BiosDataArea area;
    // A fill that is not zero, so a zero result can come only from the bounds rule and not from
    // the contents.
    area.fill(0xAB);
    struct Case {
        std::uint32_t address;
        std::uint16_t word;
    };
    // Both bytes must lie inside: 0x4FF would need the byte at 0x500, and 0x3FF starts one byte
    // early. 0x10FFEF is FFFF:FFFF, the highest address that a real-mode segment and offset can
    // form.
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
    // The array starts at address 0x400, so index 0x08 is the low byte of the LPT1 word.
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
    // Lpt1 and Lpt1OtherSegment both come to 0x408, so the answer depends on the physical address
    // and not on how it is split. LPT2 keeps the zero from the copy: the base in use replaces the
    // LPT1 word alone.
    for (const Case& c : {Case{"Lpt1", physicalAddress(0x40, 0x08), true, 0x278},
                          Case{"Lpt1OtherSegment", physicalAddress(0x00, 0x408), true, 0x278},
                          Case{"Lpt1WithoutCopy", physicalAddress(0x40, 0x08), false, 0x278},
                          Case{"OtherWord", physicalAddress(0x40, 0x10), true, 0xC027},
                          Case{"OtherWordWithoutCopy", physicalAddress(0x40, 0x10), false, 0},
                          Case{"Lpt2", physicalAddress(0x40, 0x0A), true, 0}}) {
        SCOPED_TRACE(c.name);
        const auto copy = c.withArea ? std::optional(area) : std::nullopt;
        // LPT1 is answered from the base even without a copy, whereas other words then read as
        // zero.
        EXPECT_EQ(platform::ports::busBiosWord(c.address, 0x278, copy), c.word);
    }
}

}  // namespace
