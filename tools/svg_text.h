// The small pieces of SVG text every picture is written with.
#pragma once

#include <string>
#include <string_view>

namespace tools {

// `text` with &, <, > and " replaced by their entities, fit for element text
// and attribute values alike.
std::string escapeXml(std::string_view text);

// A coordinate or length with at most two decimals and no trailing zeros,
// the same on every machine: "4.5", "12", "-0.25".
std::string svgNumber(double value);

}  // namespace tools
