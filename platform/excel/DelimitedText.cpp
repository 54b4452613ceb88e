#include "platform/excel/DelimitedText.h"

#include <cctype>

namespace excel {

TextRows splitDelimitedText(std::string_view text, char delimiter) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  TextRows rows;
  std::vector<std::string> row;
  std::string field;
  bool quoted = false;      // inside an enclosed field
  bool enclosed = false;    // the field began with a quote
  bool atFieldStart = true;
  auto endField = [&] {
    row.push_back(std::move(field));
    field.clear();
    enclosed = false;
    atFieldStart = true;
  };
  auto endRow = [&] {
    endField();
    rows.push_back(std::move(row));
    row.clear();
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c != '"') {
        field += c;
      } else if (i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else {
        quoted = false;
      }
      continue;
    }
    if (c == '"' && atFieldStart) {
      quoted = enclosed = true;
      atFieldStart = false;
    } else if (c == delimiter) {
      endField();
    } else if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      endRow();
    } else {
      field += c;
      atFieldStart = false;
    }
  }
  if (!field.empty() || !row.empty() || enclosed) endRow();
  return rows;
}

char delimiterForFile(std::string_view fileName) {
  const std::size_t dot = fileName.rfind('.');
  if (dot == std::string_view::npos) return 0;
  std::string ext;
  for (const char c : fileName.substr(dot)) ext += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == ".csv") return ',';
  if (ext == ".txt") return '\t';
  return 0;
}

}  // namespace excel
