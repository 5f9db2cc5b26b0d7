/*
 * Holds the cells, cursor and current colours behind one mutex and counts visible changes in
 * generation_. Drawing calls change the state under the lock and bump the counter through touch();
 * the colour setters do not, as they only affect what output() and clear() write later. A viewer
 * can poll the counter without the lock and copy the screen with snapshot() when it has moved. The
 * render functions format such copies, so the lock is not held while they build their strings.
 */
#include "platform/screen/text_screen.h"

#include <algorithm>

#include "platform/screen/cp437.h"

namespace platform {

namespace {
constexpr unsigned char CARRIAGE_RETURN = '\r';
constexpr unsigned char LINE_FEED = '\n';
}  // namespace

// The member initialisers have run by now, so the blanks get grey on black, attribute 0x07.
TextScreen::TextScreen() { cells_.fill(Cell{' ', makeAttribute(textColor_, backgroundColor_)}); }

// Callers hold mutex_, which keeps the count in step with the cells that snapshot() copies under
// the same lock.
void TextScreen::touch() { generation_.fetch_add(1, std::memory_order_release); }

void TextScreen::setRows(int /*rows*/) {}

void TextScreen::setCursorVisible(bool visible)
{
    std::lock_guard lock(mutex_);
    if (cursorVisible_ == visible) return;
    cursorVisible_ = visible;
    touch();
}

void TextScreen::setCursorShape(std::uint16_t shape)
{
    std::lock_guard lock(mutex_);
    if (cursorShape_ == shape) return;
    cursorShape_ = shape;
    touch();
}

void TextScreen::setTextColor(int color)
{
    std::lock_guard lock(mutex_);
    // Only the low four bits count: 17 becomes 1. Cells already drawn keep their attribute.
    textColor_ = color & 0x0F;
}

void TextScreen::setBackgroundColor(std::uint32_t color)
{
    std::lock_guard lock(mutex_);
    backgroundColor_ = static_cast<int>(color & 0x07);
}

void TextScreen::clear()
{
    std::lock_guard lock(mutex_);
    cells_.fill(Cell{' ', makeAttribute(textColor_, backgroundColor_)});
    row_ = 1;
    column_ = 1;
    touch();
}

void TextScreen::setPosition(int row, int column)
{
    std::lock_guard lock(mutex_);
    row = std::clamp(row, 1, SCREEN_ROWS);
    column = std::clamp(column, 1, SCREEN_COLUMNS);
    // After a full row column_ is 81, so a move to column 80 is not a repeat: it lets the next
    // byte overwrite the last cell instead of being dropped.
    if (row == row_ && column == column_) return;
    row_ = row;
    column_ = column;
    if (cursorVisible_) touch();
}

// Each byte is drawn at the position, which then moves one column right.
// Carriage return goes to column 1 and line feed one row down (no scrolling:
// it stays on the last row); every other byte is a glyph. Output past
// column 80 is dropped, as the screen neither wraps nor scrolls.
void TextScreen::output(const char* text)
{
    std::lock_guard lock(mutex_);
    const std::uint8_t attribute = makeAttribute(textColor_, backgroundColor_);
    bool changed = false;
    for (const char* p = text; *p != '\0'; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        if (byte == CARRIAGE_RETURN) {
            column_ = 1;
        } else if (byte == LINE_FEED) {
            // The column stays as it is, so text meant for the left edge needs a carriage return
            // too.
            row_ = std::min(row_ + 1, SCREEN_ROWS);
        } else if (column_ <= SCREEN_COLUMNS) {
            Cell& target = at(row_, column_);
            const Cell drawn{byte, attribute};
            // Redrawing the same content leaves the generation alone when the cursor is hidden,
            // which spares viewers a needless repaint.
            if (!(target == drawn)) {
                target = drawn;
                changed = true;
            }
            // Reaches 81 after the last cell; further glyphs are then dropped until a carriage
            // return, setPosition() or clear() moves the column back.
            ++column_;
        }
    }
    // A moving cursor is a visible change too; a hidden one is not.
    if (changed || (cursorVisible_ && *text != '\0')) touch();
}

void TextScreen::reset()
{
    {
        std::lock_guard lock(mutex_);
        textColor_ = 7;
        backgroundColor_ = 0;
        cursorVisible_ = true;
        cursorShape_ = UNDERLINE_CURSOR;
    }
    // clear() locks mutex_ itself and std::mutex is not recursive, so the block above must have
    // released it. It also needs the colours set there for its blanks.
    clear();
}

ScreenSnapshot TextScreen::snapshot() const
{
    std::lock_guard lock(mutex_);
    ScreenSnapshot copy;
    copy.cells = cells_;
    copy.cursorRow = row_;
    // The internal 81 of a full row is reported as 80, so a viewer never gets a cursor outside the
    // screen.
    copy.cursorColumn = std::min(column_, SCREEN_COLUMNS);
    copy.cursorVisible = cursorVisible_;
    copy.cursorShape = cursorShape_;
    copy.generation = generation_.load(std::memory_order_acquire);
    return copy;
}

Cell TextScreen::cell(int row, int column) const
{
    std::lock_guard lock(mutex_);
    // cellIndex() does not check its arguments; clamping keeps the index inside the array, so
    // cell(0, 100) reads row 1, column 80.
    return cells_[cellIndex(std::clamp(row, 1, SCREEN_ROWS), std::clamp(column, 1, SCREEN_COLUMNS))];
}

int TextScreen::row() const
{
    std::lock_guard lock(mutex_);
    return row_;
}

int TextScreen::column() const
{
    std::lock_guard lock(mutex_);
    return std::min(column_, SCREEN_COLUMNS);
}

bool TextScreen::cursorVisible() const
{
    std::lock_guard lock(mutex_);
    return cursorVisible_;
}

std::uint16_t TextScreen::cursorShape() const
{
    std::lock_guard lock(mutex_);
    return cursorShape_;
}

std::string TextScreen::renderText() const
{
    const ScreenSnapshot shot = snapshot();
    std::string out;
    for (int row = 1; row <= SCREEN_ROWS; ++row) {
        for (int column = 1; column <= SCREEN_COLUMNS; ++column) appendUtf8(out, cp437ToUnicode(shot.at(row, column).character));
        out += '\n';
    }
    return out;
}

std::string TextScreen::renderWithAttributes() const
{
    static constexpr char HEX[] = "0123456789abcdef";
    const ScreenSnapshot shot = snapshot();
    std::string out = renderText();
    out += "-- foreground\n";
    for (int row = 1; row <= SCREEN_ROWS; ++row) {
        // The nibble is 0 to 15 and indexes HEX directly: attribute 0x17 prints 7 in this layer
        // and 1 in the background layer.
        for (int column = 1; column <= SCREEN_COLUMNS; ++column) out += HEX[attributeForeground(shot.at(row, column).attribute)];
        out += '\n';
    }
    out += "-- background\n";
    for (int row = 1; row <= SCREEN_ROWS; ++row) {
        for (int column = 1; column <= SCREEN_COLUMNS; ++column) out += HEX[attributeBackground(shot.at(row, column).attribute)];
        out += '\n';
    }
    return out;
}

TextScreen& screen()
{
    // Built on the first call, which C++ makes safe when several threads arrive at once.
    static TextScreen theScreen;
    return theScreen;
}

}  // namespace platform
