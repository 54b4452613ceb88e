#include "platform/forms/TextLayout.h"

#include <algorithm>

namespace forms {
namespace {

std::vector<std::string_view> paragraphs(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  while (true) {
    const std::size_t br = text.find_first_of("\r\n", start);
    if (br == std::string_view::npos) {
      out.push_back(text.substr(start));
      return out;
    }
    out.push_back(text.substr(start, br - start));
    start = br + ((text[br] == '\r' && br + 1 < text.size() && text[br + 1] == '\n') ? 2 : 1);
  }
}

}  // namespace

std::vector<std::string> layoutLines(TextMetrics& metrics, const FontSpec& font, std::string_view text,
                                     std::optional<double> wrapWidthPoints) {
  std::vector<std::string> lines;
  for (std::string_view para : paragraphs(text)) {
    if (!wrapWidthPoints) {
      lines.emplace_back(para);
      continue;
    }
    std::string line;
    bool lineHasWord = false;
    std::size_t start = 0;
    while (start <= para.size()) {
      const std::size_t space = para.find(' ', start);
      const std::string_view word = para.substr(start, space == std::string_view::npos ? std::string_view::npos : space - start);
      std::string candidate = lineHasWord ? line + " " + std::string(word) : std::string(word);
      if (lineHasWord && metrics.width(font, candidate) > *wrapWidthPoints) {
        lines.push_back(line);
        candidate = std::string(word);
      }
      line = std::move(candidate);
      lineHasWord = true;
      if (space == std::string_view::npos) break;
      start = space + 1;
    }
    lines.push_back(line);
  }
  return lines;
}

double widestLine(TextMetrics& metrics, const FontSpec& font, const std::vector<std::string>& lines) {
  double widest = 0;
  for (const auto& l : lines) widest = std::max(widest, metrics.width(font, l));
  return widest;
}

std::string withoutAccessMarks(std::string_view caption) {
  std::string out;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;
    out.push_back(caption[i]);
  }
  return out;
}

}  // namespace forms
