#include "platform/excel/NumberFormatIds.h"

#include <map>
#include <mutex>

#include "platform/vb/Locale.h"

namespace excel {

namespace {

using Table = std::map<int, std::string>;

// A Windows short date pattern ("M/d/yyyy", "dd.MM.yyyy") as a format code.
std::string dateCode(std::string_view pattern) {
  std::string out;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    if (c == '\'') {
      std::size_t end = pattern.find('\'', i + 1);
      if (end == std::string_view::npos) end = pattern.size();
      out += "\"" + std::string(pattern.substr(i + 1, end - i - 1)) + "\"";
      i = end;
    } else if (c == 'M' || c == 'd' || c == 'y') {
      out += static_cast<char>(c == 'M' ? 'm' : c);
    } else {
      out += c;
    }
  }
  return out;
}

bool parenthesesForNegatives(const vb::Locale& l) {
  const int n = l.currencyNegativePattern;
  return n == 0 || n == 4 || n == 14 || n == 15;
}

// Ids 5-8: the locale's currency, placed as its Windows patterns place it ("$1", "1 €", "($1)", "-1 €").
std::string currencyCode(const vb::Locale& l, bool decimals, bool red) {
  static const char* const kPositive[] = {"SN", "NS", "S N", "N S"};
  static const char* const kNegative[] = {"\\(SN\\)", "-SN", "S-N", "SN-", "\\(NS\\)", "-NS", "N-S", "NS-",
                                          "-N S", "-S N", "N S-", "S N-", "S -N", "N- S", "\\(S N\\)", "\\(N S\\)"};
  const std::string symbol = "\"" + l.currencySymbol + "\"";
  const std::string number = decimals ? "#,##0.00" : "#,##0";
  auto fill = [&](std::string_view pattern) {
    std::string out;
    for (char c : pattern) {
      if (c == 'S') out += symbol;
      else if (c == 'N') out += number;
      else out += c;
    }
    return out;
  };
  const int p = l.currencyPositivePattern >= 0 && l.currencyPositivePattern < 4 ? l.currencyPositivePattern : 0;
  const int n = l.currencyNegativePattern >= 0 && l.currencyNegativePattern < 16 ? l.currencyNegativePattern : 0;
  std::string positive = fill(kPositive[p]);
  if (parenthesesForNegatives(l)) positive += "_)";  // room for the closing parenthesis of negatives
  return positive + ";" + (red ? "[Red]" : "") + fill(kNegative[n]);
}

// Ids 41-44: accounting, the symbol at the cell's edge, zero as a dash, in the locale's style of negatives.
std::string accountingCode(const vb::Locale& l, bool currency, bool decimals) {
  const std::string number = decimals ? "#,##0.00" : "#,##0";
  const std::string dash = decimals ? "\"-\"??" : "\"-\"";
  const std::string symbol = "\"" + l.currencySymbol + "\"";
  const bool before = l.currencyPositivePattern == 0 || l.currencyPositivePattern == 2;
  const std::string gap = l.currencyPositivePattern >= 2 ? " " : "";
  auto body = [&](const std::string& n) {
    if (!currency) return "* " + n;
    return before ? symbol + "* " + n : "* " + n + gap + symbol;
  };
  if (parenthesesForNegatives(l))
    return "_(" + body(number) + "_);_(" + body("\\(" + number + "\\)") + ";_(" + body(dash) + "_);_(@_)";
  return "_-" + body(number) + "_-;\\-" + body(number) + "_-;_-" + body(dash) + "_-;_-@_-";
}

Table tableFor(const vb::Locale& l) {
  Table t = {{0, "General"}, {1, "0"}, {2, "0.00"}, {3, "#,##0"}, {4, "#,##0.00"}, {9, "0%"}, {10, "0.00%"},
             {11, "0.00E+00"}, {12, "# ?/?"}, {13, "# ?\?/?\?"}, {15, "d-mmm-yy"}, {16, "d-mmm"}, {17, "mmm-yy"},
             {18, "h:mm AM/PM"}, {19, "h:mm:ss AM/PM"}, {20, "h:mm"}, {21, "h:mm:ss"},
             {37, "#,##0_);(#,##0)"}, {38, "#,##0_);[Red](#,##0)"}, {39, "#,##0.00_);(#,##0.00)"},
             {40, "#,##0.00_);[Red](#,##0.00)"}, {45, "mm:ss"}, {46, "[h]:mm:ss"}, {47, "mm:ss.0"},
             {48, "##0.0E+0"}, {49, "@"}};
  t[5] = currencyCode(l, false, false);
  t[6] = currencyCode(l, false, true);
  t[7] = currencyCode(l, true, false);
  t[8] = currencyCode(l, true, true);
  t[14] = dateCode(l.shortDatePattern);
  t[22] = t[14] + " h:mm";
  t[41] = accountingCode(l, false, false);
  t[42] = accountingCode(l, true, false);
  t[43] = accountingCode(l, false, true);
  t[44] = accountingCode(l, true, true);
  return t;
}

// Built once per locale a session meets.
const Table& currentTable() {
  static std::mutex mutex;
  static std::map<std::string, Table> tables;
  const vb::Locale& l = vb::currentLocale();
  std::lock_guard lock(mutex);
  auto it = tables.find(l.name);
  if (it == tables.end()) it = tables.emplace(l.name, tableFor(l)).first;
  return it->second;
}

}  // namespace

std::string builtInFormatCode(int id) {
  const Table& t = currentTable();
  auto it = t.find(id);
  return it == t.end() ? std::string() : it->second;
}

std::optional<int> builtInFormatId(std::string_view code) {
  for (const auto& [id, c] : currentTable())
    if (c == code) return id;
  return std::nullopt;
}

}  // namespace excel
