#include "tools/box_glyphs.h"

#include <cmath>

#include "svg/svg_text.h"

namespace tools {

namespace {

using svg::svgNumber;

// The two lines of a double-line glyph lie this far either side of the centre.
constexpr double DOUBLE_LINE_GAP = 2.0;

struct BoxGlyph {
    char32_t codePoint;
    // Polylines separated by '|'; each point is two digits, across then down:
    // 0 the cell's left/top edge, 1 the centre less the gap, 2 the centre,
    // 3 the centre plus the gap, 4 the right/bottom edge.
    const char* lines;
};

constexpr BoxGlyph BOX_GLYPHS[] = {
    {U'─', "02 42"},          {U'│', "20 24"},          {U'┌', "42 22 24"},       {U'┐', "02 22 24"},
    {U'└', "20 22 42"},       {U'┘', "20 22 02"},       {U'├', "20 24|22 42"},    {U'┤', "20 24|02 22"},
    {U'┬', "02 42|22 24"},    {U'┴', "02 42|20 22"},    {U'┼', "02 42|20 24"},    {U'═', "01 41|03 43"},
    {U'║', "10 14|30 34"},    {U'╔', "41 11 14|43 33 34"}, {U'╗', "01 31 34|03 13 14"},
    {U'╚', "10 13 43|30 31 41"}, {U'╝', "30 33 03|10 11 01"}, {U'╠', "10 14|30 31 41|34 33 43"},
    {U'╣', "30 34|10 11 01|14 13 03"}, {U'╦', "01 41|03 13 14|43 33 34"},
    {U'╩', "03 43|01 11 10|41 31 30"}, {U'╬', "01 11 10|41 31 30|03 13 14|43 33 34"},
};

const BoxGlyph* findGlyph(char32_t codePoint)
{
    for (const BoxGlyph& glyph : BOX_GLYPHS)
        if (glyph.codePoint == codePoint) return &glyph;
    return nullptr;
}

// A position 0..4 along a cell side of `length` pixels. The centre sits on a
// half pixel so that one-pixel lines fall on whole pixels.
double position(char digit, int length)
{
    const double centre = std::floor((length - 1) / 2.0) + 0.5;
    switch (digit) {
    case '0': return 0.0;
    case '1': return centre - DOUBLE_LINE_GAP;
    case '2': return centre;
    case '3': return centre + DOUBLE_LINE_GAP;
    default: return length;
    }
}

}  // namespace

bool isBoxGlyph(char32_t codePoint) { return findGlyph(codePoint) != nullptr; }

void appendBoxGlyphPath(std::string& pathData, char32_t codePoint, int left, int top, int width, int height)
{
    const BoxGlyph* glyph = findGlyph(codePoint);
    if (glyph == nullptr) return;
    char command = 'M';
    for (const char* p = glyph->lines; p[0] != '\0' && p[1] != '\0';) {
        pathData += command;
        pathData += svgNumber(left + position(p[0], width)) + ' ' + svgNumber(top + position(p[1], height));
        p += 2;
        command = 'L';
        if (*p == '|') command = 'M';
        if (*p != '\0') ++p;
    }
}

}  // namespace tools
