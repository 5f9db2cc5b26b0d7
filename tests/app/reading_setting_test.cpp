/*
 * Tests how the text of LPTFREQ_READING becomes a reading kind, and that the chosen kind reaches
 * the counter's state at start-up. A table of cases covers accepted and refused values, a separate
 * test checks how a refused value is quoted, and the last one goes through startUp() with the
 * global choice set beforehand.
 */
#include "app/reading_setting.h"

#include <gtest/gtest.h>

#include "app/startup.h"
#include "counter_fixture.h"

namespace {

struct ReadingCase {
    const char* name;
    const char* text;
    bool accepted;
    counter::ReadingKind kind;  // when accepted
};

// The chosen reading is a global that outlives a test, so it is put back here even when the test
// has failed; otherwise later tests in the same process would start with it.
class CounterTestWithReading : public testing_support::CounterTest {
protected:
    void TearDown() override
    {
        app::chosenReading = counter::READING_CLASSIC;
        CounterTest::TearDown();
    }
};

class ReadingSetting : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(ReadingSetting, IsParsedOrRefusedNamingTheValue)
{
    const ReadingCase& c = GetParam();
    // Starts with the opposite of the expected kind, so that an accepted case passes only if the
    // parser really writes its result. The unset case, for one, starts as fit and has to become
    // classic.
    counter::ReadingKind kind = counter::READING_FIT == c.kind ? counter::READING_CLASSIC : counter::READING_FIT;
    const auto error = app::parseReadingSetting(c.text, kind);
    if (c.accepted) {
        // The message after << is evaluated only when the check fails, and then there is an error
        // to read.
        EXPECT_FALSE(error.has_value()) << *error;
        EXPECT_EQ(kind, c.kind);
    } else {
        // ASSERT ends the test here when there is no error, so the next line does not read an
        // empty optional.
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(*error, "LPTFREQ_READING: bad value \"" + std::string(c.text) + "\" (classic or fit)");
    }
}

// The names become part of the test names, where only letters, digits and underscores may stand;
// hence "trailing_blank" for the value "fit ".
INSTANTIATE_TEST_SUITE_P(Table, ReadingSetting,
                         ::testing::Values(ReadingCase{"unset", nullptr, true, counter::READING_CLASSIC},
                                           ReadingCase{"empty", "", true, counter::READING_CLASSIC},
                                           ReadingCase{"classic", "classic", true, counter::READING_CLASSIC},
                                           ReadingCase{"fit", "fit", true, counter::READING_FIT},
                                           ReadingCase{"upper_case", "FIT", false, counter::READING_CLASSIC},
                                           ReadingCase{"trailing_blank", "fit ", false, counter::READING_CLASSIC},
                                           ReadingCase{"other_word", "fitted", false, counter::READING_CLASSIC}),
                         [](const auto& info) { return std::string(info.param.name); });

// A bad value reaches the terminal only quoted: control bytes escaped, a
// long value cut.
TEST(ReadingSettingMessage, EscapesControlBytesAndCutsALongValue)
{
    counter::ReadingKind kind = counter::READING_CLASSIC;
    // The hex escape in the literal ends at the bracket, which is no hex digit, so the value
    // begins with the single byte 0x1B. The expected text has its backslash doubled and so holds
    // the four visible characters \x1B.
    const auto escaped = app::parseReadingSetting("\x1b[2Jfit", kind);
    ASSERT_TRUE(escaped.has_value());
    EXPECT_EQ(*escaped, "LPTFREQ_READING: bad value \"\\x1B[2Jfit\" (classic or fit)");
    const std::string huge(100000, 'f');
    const auto cut = app::parseReadingSetting(huge.c_str(), kind);
    ASSERT_TRUE(cut.has_value());
    // The limit is for the whole message, its fixed words included, against a value of 100000
    // characters.
    EXPECT_LT(cut->size(), 120u);
}

// The choice made before start-up survives the state's reset.
TEST_F(CounterTestWithReading, StartUpKeepsTheChosenReading)
{
    app::chosenReading = counter::READING_FIT;
    const char* argv[] = {"lptfreq", "10000000"};
    EXPECT_EQ(app::startUp(2, argv), app::STARTUP_CONTINUE);
    EXPECT_EQ(counter::state.reading, counter::READING_FIT);
    // A fresh reset goes back to classic, which shows that the fit seen above came from the choice
    // and is not the state's default.
    counter::resetCounterState();
    EXPECT_EQ(counter::state.reading, counter::READING_CLASSIC) << "a new state shows the classic reading";
}

}  // namespace
