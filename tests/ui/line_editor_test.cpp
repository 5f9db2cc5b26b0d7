/*
 * Checks the number editor by playing typed keys into it and comparing both the buffer it fills
 * and the characters it echoes. The screen is first covered with 'Z', so a cell the editor never
 * wrote is told apart from one it blanked. The last test gives it a buffer smaller than the number
 * of digits allowed.
 */
#include "ui/line_editor.h"

#include <cstring>
#include <vector>

#include "counter_fixture.h"

namespace {

using testing_support::CounterTest;
using testing_support::screenText;

struct ScreenExpectation {
    int row;
    int column;
    const char* text;
};

// Keys as text: '\b' Backspace, '\r' Enter, '\x1b' Escape, '\x01' cursor up,
// '\x02' cursor left, '\x03' cursor down; every other character as itself.
struct EditCase {
    // The buffer column is what the caller gets back, and the screen column lists pieces of rows
    // to compare; a 'Z' in them means the cell was left alone.
    const char* name;
    int row;
    int column;
    const char* keys;
    const char* buffer;
    std::vector<ScreenExpectation> screen;
};

class EditNumber : public CounterTest, public ::testing::WithParamInterface<EditCase> {
protected:
    void play(const char* text)
    {
        for (const char* p = text; *p != '\0'; ++p) {
            switch (*p) {
            case '\x01': press(ui::KEY_UP); break;
            case '\x02': press(ui::KEY_LEFT); break;
            case '\x03': press(ui::KEY_DOWN); break;
            // The cast keeps characters above 127 from turning into negative key codes where char
            // is signed.
            default: press(static_cast<std::uint8_t>(*p)); break;
            }
            keys.gap();
        }
    }
};

TEST_P(EditNumber, BuildsBufferAndEchoes)
{
    const EditCase& c = GetParam();
    // Marks where blanks must be written.
    for (int row = 1; row <= 25; ++row) {
        platform::setTextPosition(row, 1);
        platform::outputText(std::string(80, 'Z').c_str());
    }
    play(c.keys);
    char buffer[100];
    // Filled with '#' so that a missing terminator shows up as extra characters behind the number.
    std::memset(buffer, '#', sizeof buffer);
    runToEnd([&] { ui::editNumber(c.row, c.column, 10, buffer); });
    EXPECT_STREQ(buffer, c.buffer);
    for (const ScreenExpectation& e : c.screen)
        EXPECT_EQ(screenText(e.row, e.column, static_cast<int>(std::strlen(e.text))), e.text)
            << "at row " << e.row << ", column " << e.column;
}

// In the wrap case 1, 2 and 3 land in columns 76 to 78 of row 5, and 4 and 5 in columns 3 and 4 of
// row 6. Three Backspaces take away 5, 4 and 3 across the line break, and 9 goes to column 78:
// "129" with two blanks left on row 6. On row 25 there is no next row, so the third digit goes to
// column 3 of the same row. Escape replaces what was typed with the single character 0x1b.
INSTANTIATE_TEST_SUITE_P(
    Table, EditNumber,
    ::testing::Values(
        EditCase{"enter_at_once", 10, 60, "\r", "", {{10, 60, "Z"}}},
        EditCase{"negative_decimal", 10, 60, "-12.5\r", "-12.5", {{10, 60, "-12.5Z"}}},
        EditCase{"sign_after_a_digit_ignored", 10, 60, "1-2+\r", "12", {{10, 60, "12Z"}}},
        EditCase{"sign_again_after_backspacing_to_empty", 10, 60, "1\b+3\r", "+3", {{10, 60, "+3Z"}}},
        EditCase{"eleventh_digit_not_stored", 10, 60, "12345678901\r", "1234567890", {{10, 60, "1234567890 Z"}}},
        EditCase{"backspace_on_empty_writes_a_blank", 10, 60, "\b\r", "", {{10, 59, "Z Z"}}},
        EditCase{"letters_and_cursor_keys_ignored", 10, 60, "a\x01\x02" "5x\x03\r", "5", {{10, 60, "5Z"}}},
        EditCase{"decimal_points_anywhere", 10, 60, "1.2.3\r", "1.2.3", {{10, 60, "1.2.3Z"}}},
        EditCase{"escape_after_typing", 10, 60, "12\x1b", "\x1b", {{10, 60, "12Z"}}},
        EditCase{"wraps_past_column_78_and_back", 5, 76, "12345\b\b\b9\r", "129",
                 {{5, 76, "129Z"}, {6, 3, "  Z"}, {6, 1, "ZZ"}}},
        EditCase{"column_clamped_to_the_field", 10, 1, "7\r", "7", {{10, 1, "ZZ7Z"}}},
        EditCase{"bottom_row_wrap_stays_on_screen", 25, 77, "123\r", "123", {{25, 77, "12Z"}, {25, 3, "3Z"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs without a table row, so it must not call GetParam().
TEST_F(EditNumber, NeverWritesPastTheEndOfASmallBuffer)
{
    play("123456789\r");
    // Two char arrays in one struct lie side by side, so the first byte written too far lands in
    // the guard.
    struct {
        char buffer[6];
        char guard[4];
    } memory;
    std::memset(memory.buffer, '#', sizeof memory.buffer);
    std::memcpy(memory.guard, "GGG", 4);
    // Ten digits are allowed, but six bytes hold five and the terminator, so the array's size has
    // to win over the digit limit.
    runToEnd([&] { ui::editNumber(10, 60, 10, memory.buffer); });
    EXPECT_STREQ(memory.buffer, "12345");
    EXPECT_STREQ(memory.guard, "GGG");
}

}  // namespace
