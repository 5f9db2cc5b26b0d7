// Draws snapshots of the text screen on the curses screen: only the cells
// that changed since the last one drawn, then the cursor. Used only from
// the presenter thread while the terminal is open.
#pragma once

#include <array>
#include <cstdint>

#include "platform/terminal/cursor_style.h"
#include "platform/screen/text_screen.h"

namespace platform::terminal {

class Renderer {
public:
    // Sets up colours where `colour` asks for them and the terminal has
    // them; call once the terminal is open. Without, every cell is drawn
    // in the terminal's own colours, with no colour codes and no bold.
    Renderer(bool utf8, bool colour);

    // The terminal's contents are unknown (first frame, resize, resume):
    // the next draw() redraws everything.
    void invalidate() { shown_ = Shown::Nothing; }
    bool stale() const { return shown_ == Shown::Nothing; }

    // Brings the terminal up to date with `shot`, or shows the size notice
    // while the terminal cannot show all of it (see screen_fit.h).
    void draw(const ScreenSnapshot& shot);

    // Puts the terminal's own cursor style back (before leaving curses).
    void resetCursorStyle();

private:
    enum class Shown { Nothing, Screen, Notice };

    void showSizeNotice(int rowsNeeded);
    void drawCell(int row, int column, const Cell& cell);
    short pairFor(int foreground, int background);
    void placeCursor(const ScreenSnapshot& shot);
    void setCursorStyle(CursorStyle style);

    bool utf8_;
    bool colors_;
    int terminalColors_;
    int maxPairs_;
    std::array<short, 16 * 8> pairs_{};  // by curses foreground * 8 + background; 0 = none yet
    short nextPair_ = 1;

    Shown shown_ = Shown::Nothing;
    int noticeRows_ = 0;  // the height the notice on the terminal asks for
    ScreenSnapshot last_{};
    const char* styleCapability_;  // terminfo Ss, or nullptr
    bool styleChanged_ = false;
    CursorStyle style_ = CursorStyle::Hidden;
};

}  // namespace platform::terminal
