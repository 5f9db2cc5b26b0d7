/*
 * Turns a verdict into one word and writes it into a formatted reading line directly after the
 * unit. passWord gives null when no listed flag is set, and markReading then leaves the line as it
 * is, so one result can go straight into the other.
 */
#include "ui/pass_words.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "measure/pass_verdict.h"

namespace ui {

namespace {

struct FlagWord {
    unsigned flag;
    const char* word;
};

// In the order passWord looks at them.
constexpr FlagWord FLAG_WORDS[] = {
    {measure::FLAG_NO_TIMER, "no timer"},       {measure::FLAG_NO_SIGNAL, "no signal"},
    {measure::FLAG_STOPPED, "stopped"},         {measure::FLAG_UNDER_RANGE, "under range"},
    {measure::FLAG_OVER_RANGE, "over range"},   {measure::FLAG_NO_REFERENCE, "no reference"},
    {measure::FLAG_NOT_REALTIME, "not real-time"},
};

constexpr const char* UNIT = "Hz";  // the end of "Hz" and of "MHz"
constexpr const char* WORD_SEPARATOR = "  ";

}  // namespace

const char* passWord(unsigned flags)
{
    for (const FlagWord& entry : FLAG_WORDS)
        if ((flags & entry.flag) != 0) return entry.word;
    return nullptr;
}

void markReading(char* line, std::size_t size, const char* word)
{
    if (word == nullptr || size == 0) return;
    const char* unit = std::strstr(line, UNIT);
    if (unit == nullptr) return;
    const std::size_t length = std::strlen(line);
    const std::size_t unitEnd = static_cast<std::size_t>(unit - line) + std::strlen(UNIT);
    const int written = std::snprintf(line + unitEnd, size - unitEnd, "%s%s", WORD_SEPARATOR, word);
    // snprintf returns the uncut length, hence the limit of size - 1. Blanks then cover the rest
    // of the old text: with the unit ending at 19, "stopped" and its separator end at 28, and a
    // line of 33 characters gets blanks at 28 to 32.
    std::size_t end = std::min(unitEnd + static_cast<std::size_t>(std::max(written, 0)), size - 1);
    while (end < length && end < size - 1) line[end++] = ' ';
    line[end] = '\0';
}

}  // namespace ui
