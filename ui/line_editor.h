// The numeric line editor: digits, decimal points and a leading sign typed
// into a buffer at a screen position, echoed as they come.
#pragma once

#include <cstddef>

namespace ui {

inline constexpr char EDIT_CANCELLED = 27;  // the buffer's only character after Escape

// Edits `buffer` (size `bufferSize`) at (row, column); at most maxLength
// characters are accepted, and never more than the buffer holds. Enter ends,
// Escape cancels (the buffer then holds EDIT_CANCELLED alone).
void editNumber(int row, int column, int maxLength, char* buffer, std::size_t bufferSize);

template <std::size_t N>
void editNumber(int row, int column, int maxLength, char (&buffer)[N])
{
    editNumber(row, column, maxLength, buffer, N);
}

}  // namespace ui
