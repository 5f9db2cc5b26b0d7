/*
 * Builds fragments of SVG as strings that the caller joins in drawing order. Coordinates go
 * through svgNumber() and label texts through escapeXml(), so that neither has to be formatted by
 * the caller.
 */
#include "svg/svg_text.h"

#include <cstdio>
#include <string>

namespace svg {

std::string escapeXml(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    // Each character is looked at once, so the & of an entity just written is not escaped again.
    // The apostrophe stays as it is, so attribute values must stand in double quotes.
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
    // Two decimals leave a point in every finite number, which stops the stripping of zeros before
    // the whole part: 100 goes from "100.00" to "100." to "100".
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    std::string text = buffer;
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    // A small negative value such as -0.001 is rounded to "-0.00" and stripped to "-0".
    if (text == "-0") text = "0";
    return text;
}

std::string svgStart(int width, int height)
{
    const std::string w = std::to_string(width);
    const std::string h = std::to_string(height);
    // The viewBox has the same size as the picture, so one unit is one pixel. The white rectangle
    // comes first and thus lies under everything appended later.
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + ' ' +
           h + "\" font-family=\"DejaVu Sans, Arial, sans-serif\" font-size=\"13\">\n<rect width=\"" + w + "\" height=\"" +
           h + "\" fill=\"#FFFFFF\"/>\n";
}

std::string svgLine(double x1, double y1, double x2, double y2, std::string_view colour)
{
    return "<line x1=\"" + svgNumber(x1) + "\" y1=\"" + svgNumber(y1) + "\" x2=\"" + svgNumber(x2) + "\" y2=\"" +
           svgNumber(y2) + "\" stroke=\"" + std::string(colour) + "\"/>\n";
}

std::string svgLabel(double x, double y, std::string_view anchor, std::string_view text)
{
    return "<text x=\"" + svgNumber(x) + "\" y=\"" + svgNumber(y) + "\" text-anchor=\"" + std::string(anchor) + "\">" +
           escapeXml(text) + "</text>\n";
}

}  // namespace svg
