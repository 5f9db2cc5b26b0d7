#include "ui/line_editor.h"

#include <algorithm>

#include "app/counter_state.h"
#include "platform/console.h"
#include "ui/keys.h"
#include "ui/screen_helpers.h"

namespace ui {

namespace {

constexpr int FIRST_COLUMN = 3;
constexpr int LAST_COLUMN = 78;  // the field wraps to the next row after this column
constexpr int FIRST_ROW = 1;
constexpr int LAST_ROW = 25;

bool isAccepted(int key, int length)
{
    if (key == '.') return true;
    if ((key == '+' || key == '-') && length == 0) return true;
    return key >= '0' && key <= '9';
}

// Wrapping forward at the bottom or back at the top would leave the screen;
// the field stays on its last or first row instead.
int nextRow(int row) { return std::min(row + 1, LAST_ROW); }
int previousRow(int row) { return std::max(row - 1, FIRST_ROW); }

}  // namespace

void editNumber(int row, int column, int maxLength, char* buffer, std::size_t bufferSize)
{
    if (bufferSize < 2) {
        if (bufferSize == 1) buffer[0] = '\0';
        return;
    }
    maxLength = std::clamp(maxLength, 0, static_cast<int>(bufferSize) - 1);
    int length = 0;
    buffer[0] = '\0';
    row = std::clamp(row, FIRST_ROW, LAST_ROW);
    do {
        column = std::clamp(column, FIRST_COLUMN, LAST_COLUMN);
        platform::setTextPosition(row, column);
        readKey();
        const int key = app::state.keyCode;
        if (key == KEY_ESC) {
            buffer[0] = EDIT_CANCELLED;
            buffer[1] = '\0';
            return;
        }
        if (key == KEY_BACKSPACE) {
            if (length > 0) {
                --length;
                --column;
            }
            if (column < FIRST_COLUMN) {
                column = LAST_COLUMN;
                row = previousRow(row);
            }
            putText(row, column, " ");
        }
        if (isAccepted(key, length)) {
            if (length < maxLength) {
                buffer[length] = static_cast<char>(key);
                const char echo[] = {static_cast<char>(key), '\0'};
                putText(row, column, echo);
                ++length;
                ++column;
            }
            if (length == maxLength) putText(row, column, " ");
            if (column > LAST_COLUMN) {
                column = FIRST_COLUMN;
                row = nextRow(row);
            }
        }
    } while (app::state.keyCode != KEY_ENTER);
    buffer[length] = '\0';
}

}  // namespace ui
