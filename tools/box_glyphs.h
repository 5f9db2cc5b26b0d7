// Box-drawing glyphs as vector lines, so that frames join across cells in
// any font: each line reaches the cell edges its arms point at.
#pragma once

#include <string>

namespace tools {

// Whether `codePoint` is a single or double line glyph drawn as lines.
bool isBoxGlyph(char32_t codePoint);

// Appends SVG path data ("M..L..") for the glyph in the cell whose top-left
// corner is (left, top), `width` x `height` pixels. Nothing for other glyphs.
void appendBoxGlyphPath(std::string& pathData, char32_t codePoint, int left, int top, int width, int height);

}  // namespace tools
