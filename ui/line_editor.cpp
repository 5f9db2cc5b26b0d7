#include "ui/line_editor.h"

#include <algorithm>

#include "state/counter_state.h"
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

// The field being typed into: its text and where the next character goes.
struct Field {
    int row;
    int column;
    int length;     // characters in the buffer
    int maxLength;  // never more than the buffer holds
    char* buffer;
};

// Backspace: takes the last character back and blanks its place; from the
// first column the field goes on at the end of the row above.
void erase(Field& field)
{
    if (field.length > 0) {
        --field.length;
        --field.column;
    }
    if (field.column < FIRST_COLUMN) {
        field.column = LAST_COLUMN;
        field.row = previousRow(field.row);
    }
    putText(field.row, field.column, " ");
}

// An accepted character: stored and shown while there is room; a full field
// blanks the place after it. Past the last column the field goes on at the
// start of the next row.
void echo(Field& field, char character)
{
    if (field.length < field.maxLength) {
        field.buffer[field.length] = character;
        const char text[] = {character, '\0'};
        putText(field.row, field.column, text);
        ++field.length;
        ++field.column;
    }
    if (field.length == field.maxLength) putText(field.row, field.column, " ");
    if (field.column > LAST_COLUMN) {
        field.column = FIRST_COLUMN;
        field.row = nextRow(field.row);
    }
}

void cancel(char* buffer)
{
    buffer[0] = EDIT_CANCELLED;
    buffer[1] = '\0';
}

}  // namespace

void editNumber(int row, int column, int maxLength, char* buffer, std::size_t bufferSize)
{
    if (bufferSize < 2) {
        if (bufferSize == 1) buffer[0] = '\0';
        return;
    }
    Field field{std::clamp(row, FIRST_ROW, LAST_ROW), column, 0,
                std::clamp(maxLength, 0, static_cast<int>(bufferSize) - 1), buffer};
    buffer[0] = '\0';
    do {
        field.column = std::clamp(field.column, FIRST_COLUMN, LAST_COLUMN);
        platform::setTextPosition(field.row, field.column);
        readKey();
        const int key = counter::state.keyCode;
        if (key == KEY_ESC) {
            cancel(buffer);
            return;
        }
        if (key == KEY_BACKSPACE) erase(field);
        if (isAccepted(key, field.length)) echo(field, static_cast<char>(key));
    } while (counter::state.keyCode != KEY_ENTER);
    buffer[field.length] = '\0';
}

}  // namespace ui
