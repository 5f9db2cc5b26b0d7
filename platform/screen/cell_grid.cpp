/*
 * Stores a grid of styled characters row by row and converts between UTF-8 and its cells. put()
 * decodes text with decodeUtf8() and passes each character to set(), which ignores positions
 * outside the grid; text() reads back through at() and encodes again. at() and set() find a cell
 * by row * columns_ + column, so resize() fixes both sizes before it fills the cells.
 */
#include "platform/screen/cell_grid.h"

#include <algorithm>

#include "platform/screen/cp437.h"

namespace platform {

namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;

// The length of the character a leading byte begins, or 0 for a byte that
// begins none; and the bits the leading byte gives.
int sequenceLength(unsigned char lead)
{
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 0;
}

}  // namespace

void CellGrid::resize(int rows, int columns)
{
    rows_ = std::max(0, rows);
    columns_ = std::max(0, columns);
    // Old contents are discarded, not moved to their place in the new shape.
    cells_.assign(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(columns_), GridCell{});
}

const GridCell& CellGrid::at(int row, int column) const
{
    // at() returns a reference, so the blank for outside positions must outlive the call.
    static const GridCell blank{};
    if (row < 0 || row >= rows_ || column < 0 || column >= columns_) return blank;
    return cells_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(column)];
}

void CellGrid::set(int row, int column, char32_t glyph, CellStyle style)
{
    if (row < 0 || row >= rows_ || column < 0 || column >= columns_) return;
    cells_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(column)] =
        GridCell{glyph, style};
}

int CellGrid::put(int row, int column, std::string_view utf8, CellStyle style)
{
    // The column keeps counting past the edge: "abc" at column 8 of a 10-column row draws a and b
    // and returns 11.
    for (char32_t glyph : decodeUtf8(utf8)) set(row, column++, glyph, style);
    return column;
}

std::string CellGrid::text() const
{
    std::string out;
    for (int row = 0; row < rows_; ++row) {
        for (int column = 0; column < columns_; ++column) appendUtf8(out, at(row, column).glyph);
        out += '\n';
    }
    return out;
}

std::u32string decodeUtf8(std::string_view text)
{
    std::u32string out;
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const int length = sequenceLength(lead);
        if (length == 0 || at + static_cast<std::size_t>(length) > text.size()) {
            out += REPLACEMENT;
            ++at;
            continue;
        }
        // Keeps the payload bits of the lead byte: 0x1F for length 2, 0x0F for 3, 0x07 for 4. E2
        // 82 AC starts with 2, then 0x82, then 0x20AC. ASCII is taken whole, since the shifted
        // mask would lose bit 6.
        char32_t code = length == 1 ? lead : lead & (0x7Fu >> length);
        bool valid = true;
        for (int i = 1; i < length; ++i) {
            const auto next = static_cast<unsigned char>(text[at + static_cast<std::size_t>(i)]);
            valid = valid && (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        out += valid ? code : REPLACEMENT;
        // After a bad sequence only the lead byte is skipped, so E2 41 42 gives U+FFFD, A, B and
        // no good character is swallowed.
        at += valid ? static_cast<std::size_t>(length) : 1;
    }
    return out;
}

}  // namespace platform
