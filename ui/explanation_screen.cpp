/*
 * Shows a fixed two-box help page and holds it until cursor left is pressed. The page texts are
 * tables of row and string, which one template prints at a common column.
 */
#include "ui/explanation_screen.h"

#include "state/counter_state.h"
#include "platform/console.h"
#include "ui/keys.h"
#include "ui/screen_helpers.h"

namespace ui {

namespace {

struct PageLine {
    int row;
    const char* text;
};

// Both boxes have their right edge in column 80, so a line starting here has room for 77
// characters.
constexpr int TEXT_COLUMN = 3;

constexpr PageLine OPERATING[] = {
    {2, "EXPLANATION FOR THE USER"},
    {3, "========================"},
    {5, "CONTROL AND SELECTION IS WITH THE CURSOR KEYS (EXCEPT OFFSET)."},
    {6, "SELECT / CHANGE WITH CURSOR UP / DOWN."},
    {7, "ACTIVATE CHOICE WITH THE RIGHT CURSOR KEY."},
    {8, "RETURN BY PRESSING THE LEFT CURSOR KEY."},
};

constexpr PageLine TECHNICAL[] = {
    {12, "TECHNICAL INFORMATION."},
    {13, "======================"},
    {15, "CONNECT THE COUNTER TO LPT1 VIA A PRINTERCABLE."},
    {16, "DEPENDENT ON THE FREQUENCY RANGE, THE FREQUENCY IS MEASURED"},
    {17, "VIA ONE OF THE CONNECTIONS OF THE DIVIDER."},
    {18, "THE REFERENCE FREQUENCY IS MEASURED TO DETERMINE THE DEVIATION OF THE "},
    {19, "INTERNAL CLOCKOSCILLATOR OF THE PC."},
    {20, "THEN THE FREQUENCY OF THE SIGNAL IS MEASURED AND CORRECTED FOR THE."},
    {21, "INACCURACU OF THE INTERNAL CLOCKOSCILLATOR."},
};

// Taking the array by reference lets N follow the table, so lines can be added without keeping a
// count.
template <std::size_t N>
void putLines(const PageLine (&lines)[N])
{
    for (const PageLine& line : lines) putText(line.row, TEXT_COLUMN, line.text);
}

}  // namespace

void showExplanation()
{
    resetScreen(25);
    platform::hideCursor();
    drawBox(1, 1, 10, 80);
    putLines(OPERATING);
    drawBox(11, 1, 24, 80);
    putLines(TECHNICAL);
    // readKey leaves its result in the shared keyCode; other keys, Escape included, just wait
    // again.
    do {
        readKey();
    } while (counter::state.keyCode != KEY_LEFT);
    resetScreen(25);
}

}  // namespace ui
