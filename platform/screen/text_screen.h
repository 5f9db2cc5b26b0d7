// The 25x80 colour text screen, held in memory like text-mode video memory:
// a character byte (code page 437) and an attribute byte per cell. All drawing
// goes here; the terminal presenter shows it and tests read it directly.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

namespace platform {

inline constexpr int SCREEN_ROWS = 25;
inline constexpr int SCREEN_COLUMNS = 80;
inline constexpr std::uint16_t UNDERLINE_CURSOR = 0x0607;  // start scan line 6 << 8 | end scan line 7

// Attribute byte: foreground 0..15 in the low nibble, background 0..7 in
// bits 4..6. Bit 7 (blink) is never set: the screen never blinks.
inline constexpr std::uint8_t makeAttribute(int foreground, int background)
{
    return static_cast<std::uint8_t>((foreground & 0x0F) | ((background & 0x07) << 4));
}
inline constexpr int attributeForeground(std::uint8_t attribute) { return attribute & 0x0F; }
inline constexpr int attributeBackground(std::uint8_t attribute) { return (attribute >> 4) & 0x07; }

struct Cell {
    std::uint8_t character = ' ';
    std::uint8_t attribute = makeAttribute(7, 0);
    bool operator==(const Cell&) const = default;
};

// The place of cell (row, column), both 1-based and inside the screen, in
// the cells of the screen, row by row.
constexpr std::size_t cellIndex(int row, int column)
{
    return static_cast<std::size_t>((row - 1) * SCREEN_COLUMNS + (column - 1));
}

// A consistent copy of everything a viewer needs, taken under the lock.
struct ScreenSnapshot {
    std::array<Cell, SCREEN_ROWS * SCREEN_COLUMNS> cells{};
    int cursorRow = 1;      // 1-based
    int cursorColumn = 1;   // 1-based
    bool cursorVisible = true;
    std::uint16_t cursorShape = UNDERLINE_CURSOR;  // start scan line << 8 | end scan line
    std::uint64_t generation = 0;

    const Cell& at(int row, int column) const { return cells[cellIndex(row, column)]; }
};

class TextScreen {
public:
    TextScreen();

    // Console services, in the terms of a PC text screen.
    void setRows(int rows);  // 25 is the only value; changes nothing
    void setCursorVisible(bool visible);
    void setCursorShape(std::uint16_t shape);
    void setTextColor(int color);              // 0..15
    void setBackgroundColor(std::uint32_t color);  // shown modulo 8
    void clear();                               // blank cells in the current colours, position (1,1)
    void setPosition(int row, int column);     // clamped into the screen
    void output(const char* text);             // see text_screen.cpp for the control bytes
    void reset();                               // as at power-on: grey on black, cleared, cursor on

    // Reading back (tests, presenter).
    ScreenSnapshot snapshot() const;
    Cell cell(int row, int column) const;
    int row() const;
    int column() const;
    bool cursorVisible() const;
    std::uint16_t cursorShape() const;
    // Bumped whenever something visible changes; cheap to poll.
    std::uint64_t generation() const { return generation_.load(std::memory_order_acquire); }

    // The screen as 25 lines of text, glyphs as UTF-8, each line ending in '\n'.
    std::string renderText() const;
    // The text followed by two layers, foreground (hex digit per cell) and
    // background (digit per cell): the form of the golden screen files.
    std::string renderWithAttributes() const;

private:
    void touch();
    Cell& at(int row, int column) { return cells_[cellIndex(row, column)]; }

    mutable std::mutex mutex_;
    std::array<Cell, SCREEN_ROWS * SCREEN_COLUMNS> cells_{};
    int row_ = 1;
    int column_ = 1;  // 81 once a row has been written to its end
    bool cursorVisible_ = true;
    std::uint16_t cursorShape_ = UNDERLINE_CURSOR;
    int textColor_ = 7;
    int backgroundColor_ = 0;
    std::atomic<std::uint64_t> generation_{1};
};

// The one screen of the program.
TextScreen& screen();

}  // namespace platform
