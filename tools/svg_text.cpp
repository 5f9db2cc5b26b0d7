/*
 * Builds text fragments for SVG output: one function escapes markup characters, the other shortens
 * numbers.
 */
#include "tools/svg_text.h"

#include <cstdio>

namespace tools {

std::string escapeXml(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c; break;
        }
    }
    return out;
}

std::string svgNumber(double value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    std::string text = buffer;
    while (text.back() == '0') text.pop_back();
    // The point stops the zero stripping: 10.00 becomes "10." and then "10", while -0.001 passes
    // through "-0.00" to "0".
    if (text.back() == '.') text.pop_back();
    if (text == "-0") text = "0";
    return text;
}

}  // namespace tools
