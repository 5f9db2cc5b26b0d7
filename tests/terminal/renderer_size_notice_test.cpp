// The renderer on a real curses screen over a pseudo-terminal of 80x24:
// the text screen shows while its last row is empty, and the size notice
// takes its place as soon as something shows on that row.
#include "platform/terminal/renderer.h"

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "platform/terminal/curses.h"

namespace {

constexpr const char* NOTICE_FOR_25_ROWS = "lptfreq needs a terminal of at least 80x25; this one is 80x24";

class RendererOn24Rows : public ::testing::Test {
protected:
    void SetUp() override
    {
        winsize size{};
        size.ws_row = 24;
        size.ws_col = 80;
        ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &size), 0);
        fcntl(master_, F_SETFL, O_NONBLOCK);
        output_ = fdopen(dup(slave_), "w");
        input_ = fdopen(dup(slave_), "r");
        ASSERT_NE(output_, nullptr);
        ASSERT_NE(input_, nullptr);
        screen_ = newterm("xterm", output_, input_);
        ASSERT_NE(screen_, nullptr) << "no terminfo entry for xterm";
        set_term(screen_);
    }

    void TearDown() override
    {
        if (screen_ != nullptr) {
            endwin();
            delscreen(screen_);
        }
        if (output_ != nullptr) std::fclose(output_);
        if (input_ != nullptr) std::fclose(input_);
        close(slave_);
        close(master_);
    }

    // What the renderer has sent to the terminal since the last call.
    std::string sent()
    {
        std::string text;
        char chunk[4096];
        for (ssize_t got = read(master_, chunk, sizeof chunk); got > 0; got = read(master_, chunk, sizeof chunk))
            text.append(chunk, static_cast<std::size_t>(got));
        return text;
    }

    static platform::ScreenSnapshot withText(int row, const char* text)
    {
        platform::ScreenSnapshot shot;
        for (int column = 0; text[column] != '\0'; ++column)
            shot.cells[(row - 1) * 80 + column].character = static_cast<std::uint8_t>(text[column]);
        shot.cursorVisible = false;
        return shot;
    }

    int master_ = -1;
    int slave_ = -1;
    std::FILE* output_ = nullptr;
    std::FILE* input_ = nullptr;
    SCREEN* screen_ = nullptr;
};

TEST_F(RendererOn24Rows, ShowsTheScreenWhileRow25IsEmpty)
{
    platform::terminal::Renderer renderer(false, true);
    renderer.draw(withText(24, "ROW-24-TEXT"));
    const std::string drawn = sent();
    EXPECT_NE(drawn.find("ROW-24-TEXT"), std::string::npos);
    EXPECT_EQ(drawn.find("needs a terminal"), std::string::npos);
}

TEST_F(RendererOn24Rows, ShowsTheNoticeOnceSomethingIsOnRow25)
{
    platform::terminal::Renderer renderer(false, true);
    renderer.draw(withText(24, "ROW-24-TEXT"));
    sent();
    renderer.draw(withText(25, "ROW-25-TEXT"));
    const std::string drawn = sent();
    EXPECT_NE(drawn.find(NOTICE_FOR_25_ROWS), std::string::npos) << drawn;
    EXPECT_EQ(drawn.find("ROW-25-TEXT"), std::string::npos);
    // Row 25 empty again: the screen comes back.
    renderer.draw(withText(24, "BACK-AGAIN"));
    EXPECT_NE(sent().find("BACK-AGAIN"), std::string::npos);
}

}  // namespace
