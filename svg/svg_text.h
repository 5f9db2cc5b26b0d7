// The small pieces of SVG text every picture is written with.
#pragma once

#include <string>
#include <string_view>

namespace svg {

// `text` with &, <, > and " replaced by their entities, fit for element text
// and attribute values alike.
std::string escapeXml(std::string_view text);

// A coordinate or length with at most two decimals and no trailing zeros,
// the same on every machine: "4.5", "12", "-0.25".
std::string svgNumber(double value);

// The opening tag of a picture `width` by `height` on a white ground, in the
// font every chart uses; a chart ends with "</svg>\n".
std::string svgStart(int width, int height);

// A line in `colour`, and a text anchored "start", "middle" or "end" at
// (x, y); each ends in a line end.
std::string svgLine(double x1, double y1, double x2, double y2, std::string_view colour);
std::string svgLabel(double x, double y, std::string_view anchor, std::string_view text);

}  // namespace svg
