/*
 * Checks how the text of the LPTFREQ_BOARD setting is read into a kind of board and an optional
 * port address. parseBoardSetting returns nothing on success and fills in the result; on failure
 * it returns the whole message and leaves the result as it was. Two tables cover the two outcomes.
 * Both tests begin with a result that holds Ports and 0x1234, so that a field wrongly kept or
 * wrongly changed shows up.
 */
#include "platform/settings/board_setting.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace {

using platform::BoardSetting;
using Kind = BoardSetting::Kind;

struct GoodBoard {
    const char* name;
    // Null is a variable that is not set; it reads as the simulated board, just as "" does.
    const char* text;
    Kind kind;
    // Empty where the text gives no address, as for "sim" or plain "ports".
    std::optional<std::uint16_t> base;
};

class GoodBoardSetting : public ::testing::TestWithParam<GoodBoard> {};

TEST_P(GoodBoardSetting, IsRead)
{
    const GoodBoard& c = GetParam();
    // A row such as "sim" must replace the kind and also clear the address, which a blank starting
    // value would not show.
    BoardSetting setting{Kind::Ports, 0x1234};
    EXPECT_EQ(platform::parseBoardSetting(c.text, setting), std::nullopt);
    EXPECT_EQ(setting.kind, c.kind);
    EXPECT_EQ(setting.base, c.base);
}

// Without 0x the digits are decimal even after a leading zero: 0632 is 632, where octal would make
// it 410. The bounds 1 and 0xFFFD (65533) are both accepted, the upper one in either notation.
INSTANTIATE_TEST_SUITE_P(
    Table, GoodBoardSetting,
    ::testing::Values(GoodBoard{"Unset", nullptr, Kind::Simulated, std::nullopt},
                      GoodBoard{"Empty", "", Kind::Simulated, std::nullopt},
                      GoodBoard{"Sim", "sim", Kind::Simulated, std::nullopt},
                      GoodBoard{"PortsDiscovered", "ports", Kind::Ports, std::nullopt},
                      GoodBoard{"Hex", "ports:0x378", Kind::Ports, 0x378},
                      GoodBoard{"HexUpperPrefixMixedDigits", "ports:0X3bC", Kind::Ports, 0x3BC},
                      GoodBoard{"Decimal", "ports:888", Kind::Ports, 888},
                      GoodBoard{"DecimalLeadingZeroIsNotOctal", "ports:0632", Kind::Ports, 632},
                      GoodBoard{"Lowest", "ports:1", Kind::Ports, 1},
                      GoodBoard{"HighestHex", "ports:0xFFFD", Kind::Ports, 0xFFFD},
                      GoodBoard{"HighestDecimal", "ports:65533", Kind::Ports, 0xFFFD}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadBoard {
    const char* name;
    const char* text;
    // Compared in full, so a change of wording in the parser has to be made here too.
    const char* message;
};

class BadBoardSetting : public ::testing::TestWithParam<BadBoard> {};

TEST_P(BadBoardSetting, IsRefusedWithItsValueNamed)
{
    const BadBoard& c = GetParam();
    BoardSetting setting{Kind::Ports, 0x1234};
    // Wrapped as an optional string, so a call that reports no error fails the comparison instead
    // of matching.
    EXPECT_EQ(platform::parseBoardSetting(c.text, setting), std::optional<std::string>(c.message));
    EXPECT_EQ(setting.kind, Kind::Ports) << "a refused setting leaves the result alone";
    EXPECT_EQ(setting.base, std::optional<std::uint16_t>(0x1234));
}

// The whole message, literally: the setting, the value in quotes, the advice.
#define BAD_NAME(text) "LPTFREQ_BOARD: bad value \"" text "\" (use sim, ports or ports:ADDRESS)"
// For text that begins with "ports:" but has an unusable address; BAD_NAME is for text that is
// none of the known forms. Both join adjacent literals, so the argument must be a string literal.
#define BAD_BASE(text) "LPTFREQ_BOARD: bad value \"" text "\" (the address must be 1 to 0xFFFD, in hex with 0x or in decimal)"

// Matching is exact: case, blanks and signs are not forgiven. 0xFFFE is one past the highest
// address, as a base needs two more ports above it within 16 bits: 0xFFFD + 2 is 0xFFFF. The value
// in a message is escaped and cut like other quoted values, so of the 51 bytes in LongValueIsCut
// the first 40 are shown.
INSTANTIATE_TEST_SUITE_P(
    Table, BadBoardSetting,
    ::testing::Values(BadBoard{"Word", "xyz", BAD_NAME("xyz")}, BadBoard{"UpperCase", "SIM", BAD_NAME("SIM")},
                      BadBoard{"Truncated", "port", BAD_NAME("port")},
                      BadBoard{"LeadingBlank", " ports", BAD_NAME(" ports")},
                      BadBoard{"EqualsNotColon", "ports=0x378", BAD_NAME("ports=0x378")},
                      BadBoard{"SimWithAddress", "sim:0x378", BAD_NAME("sim:0x378")},
                      BadBoard{"EscapeSequenceIsEscaped", "\x1b[2Jsim", BAD_NAME("\\x1B[2Jsim")},
                      BadBoard{"LongValueIsCut", "ports:0x3780000000000000000000000000000000000000000",
                               "LPTFREQ_BOARD: bad value \"ports:0x37800000000000000000000000000000\"... (51 bytes) (the address must be 1 to 0xFFFD, in hex "
                               "with 0x or in decimal)"},
                      BadBoard{"NoAddress", "ports:", BAD_BASE("ports:")},
                      BadBoard{"Zero", "ports:0", BAD_BASE("ports:0")},
                      BadBoard{"HexZero", "ports:0x0", BAD_BASE("ports:0x0")},
                      BadBoard{"PrefixOnly", "ports:0x", BAD_BASE("ports:0x")},
                      BadBoard{"NoRoomForControlHex", "ports:0xFFFE", BAD_BASE("ports:0xFFFE")},
                      BadBoard{"NoRoomForControlDecimal", "ports:65534", BAD_BASE("ports:65534")},
                      BadBoard{"BeyondPortSpace", "ports:0x10000", BAD_BASE("ports:0x10000")},
                      BadBoard{"Huge", "ports:99999999999999999999999", BAD_BASE("ports:99999999999999999999999")},
                      BadBoard{"Negative", "ports:-1", BAD_BASE("ports:-1")},
                      BadBoard{"Plus", "ports:+888", BAD_BASE("ports:+888")},
                      BadBoard{"TrailingBlank", "ports:0x378 ", BAD_BASE("ports:0x378 ")},
                      BadBoard{"HexWithoutPrefix", "ports:378h", BAD_BASE("ports:378h")},
                      BadBoard{"HexDigitsInDecimal", "ports:3bc", BAD_BASE("ports:3bc")}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
