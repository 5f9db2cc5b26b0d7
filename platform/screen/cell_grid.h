// A grid of character cells of any size, each a Unicode character and a
// style: what a full-screen view fills from its state and a terminal
// surface draws. Plain data, so a view's layout is tested without a
// terminal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// What a cell is, for the surface to give it an appearance (colour, bold)
// where the terminal has them; without, every style looks the same.
enum class CellStyle : std::uint8_t { Plain, Heading, Value, Dim, Mean, Flagged, Status, Warning };
inline constexpr int CELL_STYLE_COUNT = 8;

struct GridCell {
    char32_t glyph = U' ';
    CellStyle style = CellStyle::Plain;
    bool operator==(const GridCell&) const = default;
};

class CellGrid {
public:
    CellGrid() = default;
    CellGrid(int rows, int columns) { resize(rows, columns); }

    // Blank cells, `rows` x `columns` (0 for a negative size).
    void resize(int rows, int columns);
    int rows() const { return rows_; }
    int columns() const { return columns_; }

    // Row and column from 0; cells outside the grid are not drawn and read as blank.
    const GridCell& at(int row, int column) const;
    void set(int row, int column, char32_t glyph, CellStyle style = CellStyle::Plain);
    // UTF-8 text from (row, column) on, one cell per character, cut at the
    // grid's edge. Returns the column after it.
    int put(int row, int column, std::string_view utf8, CellStyle style = CellStyle::Plain);

    // The grid as lines of UTF-8, each ending in '\n' (trailing blanks kept).
    std::string text() const;

    bool operator==(const CellGrid&) const = default;

private:
    int rows_ = 0;
    int columns_ = 0;
    std::vector<GridCell> cells_;
};

// The characters of UTF-8 text, one by one; a byte that begins no character
// is U+FFFD.
std::u32string decodeUtf8(std::string_view text);

}  // namespace platform
