#include "platform/excel/Address.h"

#include <algorithm>
#include <cctype>

namespace excel {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Reads digits without a leading zero; 0 when there are none, or the number leaves the grid.
int readRow(std::string_view text, std::size_t& pos) {
  std::size_t start = pos;
  long value = 0;
  while (pos < text.size() && isDigit(text[pos])) {
    value = value * 10 + (text[pos] - '0');
    if (value > kMaxRows) return 0;
    ++pos;
  }
  if (pos == start || text[start] == '0') return 0;
  return static_cast<int>(value);
}

int readColumn(std::string_view text, std::size_t& pos) {
  std::size_t start = pos;
  while (pos < text.size() && isLetter(text[pos]) && pos - start < 3) ++pos;
  return columnNumber(text.substr(start, pos - start));
}

void skipDollar(std::string_view text, std::size_t& pos) {
  if (pos < text.size() && text[pos] == '$') ++pos;
}

}  // namespace

std::string columnLetters(int column) {
  if (column < 1 || column > kMaxColumns) return {};
  std::string out;
  while (column > 0) {
    int digit = (column - 1) % 26;
    out.push_back(static_cast<char>('A' + digit));
    column = (column - 1) / 26;
  }
  std::reverse(out.begin(), out.end());
  return out;
}

std::string columnSpan(int first, int last) {
  return first == last ? columnLetters(first) : columnLetters(first) + ":" + columnLetters(last);
}

int columnNumber(std::string_view letters) {
  if (letters.empty() || letters.size() > 3) return 0;
  int value = 0;
  for (char c : letters) {
    if (!isLetter(c)) return 0;
    value = value * 26 + (std::toupper(static_cast<unsigned char>(c)) - 'A' + 1);
  }
  return value <= kMaxColumns ? value : 0;
}

bool isValid(const CellAddress& a) {
  return a.row >= 1 && a.row <= kMaxRows && a.column >= 1 && a.column <= kMaxColumns;
}

std::string toA1(const CellAddress& a, bool rowAbsolute, bool columnAbsolute) {
  std::string out;
  if (columnAbsolute) out += '$';
  out += columnLetters(a.column);
  if (rowAbsolute) out += '$';
  out += std::to_string(a.row);
  return out;
}

RangeRef RangeRef::of(CellAddress a, CellAddress b) {
  return {{std::min(a.row, b.row), std::min(a.column, b.column)},
          {std::max(a.row, b.row), std::max(a.column, b.column)}};
}

RangeRef RangeRef::columns(int first, int last) {
  return {{1, std::min(first, last)}, {kMaxRows, std::max(first, last)}};
}

RangeRef RangeRef::rows(int first, int last) {
  return {{std::min(first, last), 1}, {std::max(first, last), kMaxColumns}};
}

bool RangeRef::contains(const CellAddress& a) const {
  return a.row >= first.row && a.row <= last.row && a.column >= first.column && a.column <= last.column;
}

bool RangeRef::intersects(const RangeRef& o) const { return intersection(o).has_value(); }

std::optional<RangeRef> RangeRef::intersection(const RangeRef& o) const {
  RangeRef r{{std::max(first.row, o.first.row), std::max(first.column, o.first.column)},
             {std::min(last.row, o.last.row), std::min(last.column, o.last.column)}};
  if (r.first.row > r.last.row || r.first.column > r.last.column) return std::nullopt;
  return r;
}

std::string RangeRef::address(bool rowAbsolute, bool columnAbsolute) const {
  const char* rd = rowAbsolute ? "$" : "";
  const char* cd = columnAbsolute ? "$" : "";
  // The whole sheet is written as rows, as Excel does ("$1:$1048576").
  if (isWholeRows()) return rd + std::to_string(first.row) + ":" + rd + std::to_string(last.row);
  if (isWholeColumns()) return cd + columnLetters(first.column) + ":" + cd + columnLetters(last.column);
  std::string out = toA1(first, rowAbsolute, columnAbsolute);
  if (!isSingleCell()) out += ":" + toA1(last, rowAbsolute, columnAbsolute);
  return out;
}

std::optional<CellAddress> parseCellAddress(std::string_view text) {
  std::size_t pos = 0;
  skipDollar(text, pos);
  int column = readColumn(text, pos);
  if (column == 0) return std::nullopt;
  skipDollar(text, pos);
  int row = readRow(text, pos);
  if (row == 0 || pos != text.size()) return std::nullopt;
  return CellAddress{row, column};
}

std::optional<RangeRef> parseRangeAddress(std::string_view text) {
  std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) {
    auto a = parseCellAddress(text);
    if (!a) return std::nullopt;
    return RangeRef::cell(*a);
  }
  std::string_view left = text.substr(0, colon);
  std::string_view right = text.substr(colon + 1);
  auto a = parseCellAddress(left);
  auto b = parseCellAddress(right);
  if (a && b) return RangeRef::of(*a, *b);
  if (a || b) return std::nullopt;
  // Whole columns or whole rows: both sides of the same kind.
  auto part = [](std::string_view s, bool letters) -> int {
    std::size_t pos = 0;
    skipDollar(s, pos);
    int v = letters ? readColumn(s, pos) : readRow(s, pos);
    return pos == s.size() ? v : 0;
  };
  if (int c1 = part(left, true), c2 = part(right, true); c1 && c2) return RangeRef::columns(c1, c2);
  if (int r1 = part(left, false), r2 = part(right, false); r1 && r2) return RangeRef::rows(r1, r2);
  return std::nullopt;
}

}  // namespace excel
