#pragma once
// How a label lays its caption out: lines break at line feeds (CR LF, LF or CR) and, when the label
// wraps, between words so that each line fits the width. A word wider than the width keeps a line of
// its own; it is not cut.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/TextMetrics.h"

namespace forms {

std::vector<std::string> layoutLines(TextMetrics& metrics, const FontSpec& font, std::string_view text,
                                     std::optional<double> wrapWidthPoints);

// The widest of the lines, in points.
double widestLine(TextMetrics& metrics, const FontSpec& font, const std::vector<std::string>& lines);

// A caption as shown when "&" marks the access key: single ampersands go, "&&" shows one.
std::string withoutAccessMarks(std::string_view caption);

}  // namespace forms
