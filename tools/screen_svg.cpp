#include "tools/screen_svg.h"

#include <array>

#include "platform/screen/cp437.h"
#include "tools/box_glyphs.h"
#include "svg/svg_text.h"

namespace tools {

namespace {

using svg::escapeXml;

constexpr std::array<const char*, 16> PC_PALETTE = {
    "#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA", "#AA5500", "#AAAAAA",
    "#555555", "#5555FF", "#55FF55", "#55FFFF", "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF",
};

constexpr const char* FONT_FAMILY = "DejaVu Sans Mono, Consolas, monospace";
constexpr int FONT_SIZE = 15;           // a DejaVu Sans Mono glyph is then 9 px wide
constexpr int BASELINE = 13;            // from the cell's top
constexpr int CURSOR_HEIGHT = 2;        // the underline cursor, at the cell's bottom
constexpr char32_t NO_BREAK_SPACE = 0x00A0;

char32_t glyphAt(const platform::ScreenSnapshot& snapshot, int row, int column)
{
    return platform::cp437ToUnicode(snapshot.at(row, column).character);
}

int foregroundAt(const platform::ScreenSnapshot& snapshot, int row, int column)
{
    return platform::attributeForeground(snapshot.at(row, column).attribute);
}

bool isBlank(char32_t glyph) { return glyph == U' ' || glyph == NO_BREAK_SPACE; }

int cellLeft(int column) { return (column - 1) * CELL_WIDTH; }
int cellTop(int row) { return (row - 1) * CELL_HEIGHT; }

void appendRect(std::string& svg, int x, int y, int width, int height, const char* fill)
{
    svg += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" + std::to_string(width) +
           "\" height=\"" + std::to_string(height) + "\" fill=\"" + fill + "\"/>\n";
}

// One rectangle per run of cells with the same background.
void appendBackgrounds(std::string& svg, const platform::ScreenSnapshot& snapshot, int row)
{
    int start = 1;
    for (int column = 2; column <= platform::SCREEN_COLUMNS + 1; ++column) {
        const int background = platform::attributeBackground(snapshot.at(row, start).attribute);
        if (column <= platform::SCREEN_COLUMNS &&
            platform::attributeBackground(snapshot.at(row, column).attribute) == background)
            continue;
        appendRect(svg, cellLeft(start), cellTop(row), (column - start) * CELL_WIDTH, CELL_HEIGHT, pcColour(background));
        start = column;
    }
}

// Cells first..last of a row as one text element, each glyph placed at its
// own cell's left edge: a glyph of the font is one cell wide, and placing
// each one keeps the columns even where a font's advance differs a little.
// (Centring with text-anchor is left out: renderers disagree on whether it
// applies to each placed glyph or to the whole element.)
void appendText(std::string& svg, const platform::ScreenSnapshot& snapshot, int row, int first, int last)
{
    std::string xs;
    std::string glyphs;
    for (int column = first; column <= last; ++column) {
        if (!xs.empty()) xs += ' ';
        xs += std::to_string(cellLeft(column));
        std::string utf8;
        platform::appendUtf8(utf8, glyphAt(snapshot, row, column));
        glyphs += escapeXml(utf8);
    }
    svg += "<text x=\"" + xs + "\" y=\"" + std::to_string(cellTop(row) + BASELINE) + "\" fill=\"" +
           pcColour(foregroundAt(snapshot, row, first)) + "\" xml:space=\"preserve\">" + glyphs + "</text>\n";
}

void appendFrameLines(std::string& svg, const platform::ScreenSnapshot& snapshot, int row, int first, int last)
{
    std::string pathData;
    for (int column = first; column <= last; ++column)
        appendBoxGlyphPath(pathData, glyphAt(snapshot, row, column), cellLeft(column), cellTop(row), CELL_WIDTH,
                           CELL_HEIGHT);
    svg += "<path d=\"" + pathData + "\" stroke=\"" + pcColour(foregroundAt(snapshot, row, first)) + "\"/>\n";
}

// Runs of one foreground colour, either all frame glyphs or all other cells;
// a text run is trimmed of its blank ends and left out when it is all blank.
void appendGlyphs(std::string& svg, const platform::ScreenSnapshot& snapshot, int row)
{
    int column = 1;
    while (column <= platform::SCREEN_COLUMNS) {
        const bool box = isBoxGlyph(glyphAt(snapshot, row, column));
        const int foreground = foregroundAt(snapshot, row, column);
        int last = column;
        while (last < platform::SCREEN_COLUMNS && isBoxGlyph(glyphAt(snapshot, row, last + 1)) == box &&
               foregroundAt(snapshot, row, last + 1) == foreground)
            ++last;
        if (box) {
            appendFrameLines(svg, snapshot, row, column, last);
        } else {
            int first = column;
            int end = last;
            while (first <= end && isBlank(glyphAt(snapshot, row, first))) ++first;
            while (end >= first && isBlank(glyphAt(snapshot, row, end))) --end;
            if (first <= end) appendText(svg, snapshot, row, first, end);
        }
        column = last + 1;
    }
}

void appendCursor(std::string& svg, const platform::ScreenSnapshot& snapshot)
{
    const int row = snapshot.cursorRow;
    const int column = snapshot.cursorColumn;
    if (!snapshot.cursorVisible || row < 1 || row > platform::SCREEN_ROWS || column < 1 ||
        column > platform::SCREEN_COLUMNS)
        return;
    appendRect(svg, cellLeft(column), cellTop(row) + CELL_HEIGHT - CURSOR_HEIGHT, CELL_WIDTH, CURSOR_HEIGHT,
               pcColour(foregroundAt(snapshot, row, column)));
}

}  // namespace

const char* pcColour(int colour) { return PC_PALETTE[static_cast<std::size_t>(colour) & 0x0F]; }

std::string renderScreenSvg(const platform::ScreenSnapshot& snapshot)
{
    const std::string width = std::to_string(SCREEN_WIDTH_PX);
    const std::string height = std::to_string(SCREEN_HEIGHT_PX);
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + width + "\" height=\"" + height +
                      "\" viewBox=\"0 0 " + width + ' ' + height + "\">\n";
    svg += "<g shape-rendering=\"crispEdges\">\n";
    for (int row = 1; row <= platform::SCREEN_ROWS; ++row) appendBackgrounds(svg, snapshot, row);
    svg += "</g>\n";
    svg += std::string("<g font-family=\"") + FONT_FAMILY + "\" font-size=\"" + std::to_string(FONT_SIZE) +
           "\" fill=\"none\" stroke-width=\"1\">\n";
    for (int row = 1; row <= platform::SCREEN_ROWS; ++row) appendGlyphs(svg, snapshot, row);
    svg += "</g>\n";
    appendCursor(svg, snapshot);
    svg += "</svg>\n";
    return svg;
}

}  // namespace tools
