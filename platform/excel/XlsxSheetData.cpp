#include "platform/excel/XlsxSheetData.h"

#include <algorithm>
#include <charconv>

#include "platform/excel/FormulaWriter.h"
#include "platform/excel/WorkbookModel.h"
#include "platform/excel/XlsxPackage.h"
#include "platform/excel/XlsxParts.h"
#include "platform/excel/XlsxStyles.h"
#include "platform/excel/XlsxXml.h"

namespace excel::xlsx {

namespace {

void appendUnsigned(std::string& out, std::uint64_t n) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, n);
  out.append(buf, r.ptr);
}

void appendColumn(std::string& out, int column) {
  char letters[4];
  int n = 0;
  for (int c = column; c > 0; c = (c - 1) / 26) letters[n++] = static_cast<char>('A' + (c - 1) % 26);
  while (n > 0) out += letters[--n];
}

// A cell's <f>: as another program wrote it while it is unchanged here, an array formula with its range.
void appendFormula(std::string& s, const FormulaCell& f) {
  if (f.isFileArray()) {
    s += "<f t=\"array\" ref=\"";
    appendEscaped(s, f.arrayRef);
    s += "\">";
  } else {
    s += "<f>";
  }
  const std::string text = f.text();
  appendEscaped(s, std::string_view(text).substr(text.starts_with('=') ? 1 : 0));
  s += "</f>";
}

}  // namespace

std::size_t SharedStrings::plain(std::string_view text) {
  ++count_;
  if (auto it = index_.find(text); it != index_.end()) return it->second;
  items_.push_back({text, {}});
  index_.emplace(text, items_.size() - 1);
  return items_.size() - 1;
}

std::size_t SharedStrings::rich(std::string_view text, const std::vector<FontRun>& runs) {
  std::string si;
  std::vector<std::size_t> starts;  // byte offsets of the runs
  std::size_t chars = 0;
  std::size_t run = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    bool boundary = i == text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    if (!boundary) continue;
    while (run < runs.size() && static_cast<std::size_t>(runs[run].start) <= chars) starts.push_back(i), ++run;
    ++chars;
  }
  if (starts.empty() || starts.front() > 0) {
    std::size_t end = starts.empty() ? text.size() : starts.front();
    si += "<r>";
    appendTextElement(si, "t", text.substr(0, end));
    si += "</r>";
  }
  for (std::size_t r = 0; r < starts.size(); ++r) {
    std::size_t end = r + 1 < starts.size() ? starts[r + 1] : text.size();
    if (end <= starts[r]) continue;
    si += "<r>" + fontXml(runs[r].font, true);
    appendTextElement(si, "t", text.substr(starts[r], end - starts[r]));
    si += "</r>";
  }
  items_.push_back({text, std::move(si)});
  ++count_;
  return items_.size() - 1;
}

void SharedStrings::write(PackageWriter& out) const {
  std::string& s = out.text();
  s += kXmlHead;
  s += "<sst xmlns=\"";
  s += kMainNs;
  s += "\" count=\"";
  appendUnsigned(s, count_);
  s += "\" uniqueCount=\"";
  appendUnsigned(s, items_.size());
  s += "\">";
  for (const auto& i : items_) {
    s += "<si>";
    if (i.runs.empty()) appendTextElement(s, "t", i.text);
    else s += i.runs;
    s += "</si>";
    out.spill();
  }
  s += "</sst>";
}

bool usesSharedStrings(const detail::SheetData& sheet) {
  for (const auto& [r, cells] : sheet.cells.rows())
    for (const auto& [c, cell] : cells)
      if (cell.value.isText() && !cell.formula) return true;
  return false;
}

void writeSheetData(const detail::SheetData& sheet, const std::map<int, std::uint32_t>& rowStyles, StylesWriter& styles,
                    SharedStrings& strings, PackageWriter& out) {
  std::string& s = out.text();
  // Rows with a height, a format or hidden are written even without cells.
  std::vector<int> bandRows;
  for (const auto& [r, h] : sheet.rowHeights) bandRows.push_back(r);
  bandRows.insert(bandRows.end(), sheet.hiddenRows.begin(), sheet.hiddenRows.end());
  for (const auto& [r, xf] : rowStyles) bandRows.push_back(r);
  std::sort(bandRows.begin(), bandRows.end());
  bandRows.erase(std::unique(bandRows.begin(), bandRows.end()), bandRows.end());

  const auto& rows = sheet.cells.rows();
  auto cellRow = rows.begin();
  auto band = bandRows.begin();
  char rowDigits[16];
  s += "<sheetData>";
  while (cellRow != rows.end() || band != bandRows.end()) {
    const bool hasCells = cellRow != rows.end() && (band == bandRows.end() || cellRow->first <= *band);
    const int r = hasCells ? cellRow->first : *band;
    const bool isBand = band != bandRows.end() && *band == r;
    const auto digitsEnd = std::to_chars(rowDigits, rowDigits + sizeof rowDigits, r).ptr;
    const std::string_view digits(rowDigits, static_cast<std::size_t>(digitsEnd - rowDigits));
    s += "<row r=\"";
    s += digits;
    s += '"';
    if (isBand) {
      if (auto xf = rowStyles.find(r); xf != rowStyles.end()) {
        s += " s=\"";
        appendUnsigned(s, xf->second);
        s += "\" customFormat=\"1\"";
      }
      if (auto h = sheet.rowHeights.find(r); h != sheet.rowHeights.end()) s += " ht=\"" + numberText(h->second) + "\" customHeight=\"1\"";
      if (sheet.hiddenRows.count(r)) s += " hidden=\"1\"";
      ++band;
    }
    if (!hasCells) {
      s += "/>";
      out.spill();
      continue;
    }
    s += '>';
    for (const auto& [column, c] : cellRow->second) {
      s += "<c r=\"";
      appendColumn(s, column);
      s += digits;
      s += '"';
      if (std::uint32_t xf = styles.xfIndex(c.styleId, c.format.get())) {
        s += " s=\"";
        appendUnsigned(s, xf);
        s += '"';
      }
      const CellValue& v = c.value;
      if (c.formula) {
        if (v.isText()) s += " t=\"str\"";
        else if (v.isBool()) s += " t=\"b\"";
        else if (v.isError()) s += " t=\"e\"";
        s += '>';
        appendFormula(s, *c.formula);
        if (v.isNumber()) {
          s += "<v>";
          appendNumber(s, v.number());
          s += "</v>";
        } else if (v.isText()) {
          appendTextElement(s, "v", v.text());
        } else if (v.isBool()) {
          s += v.boolean() ? "<v>1</v>" : "<v>0</v>";
        } else if (v.isError()) {
          s += "<v>";
          s += errorText(v.error());
          s += "</v>";
        }
        s += "</c>";
      } else if (v.isEmpty()) {
        s += "/>";
      } else if (v.isNumber()) {
        s += "><v>";
        appendNumber(s, v.number());
        s += "</v></c>";
      } else if (v.isText()) {
        auto rich = sheet.richText.empty() ? sheet.richText.end() : sheet.richText.find({r, column});
        std::size_t index = rich != sheet.richText.end() && !rich->second.empty() ? strings.rich(v.text(), rich->second) : strings.plain(v.text());
        s += " t=\"s\"><v>";
        appendUnsigned(s, index);
        s += "</v></c>";
      } else if (v.isBool()) {
        s += v.boolean() ? " t=\"b\"><v>1</v></c>" : " t=\"b\"><v>0</v></c>";
      } else {
        s += " t=\"e\"><v>";
        s += errorText(v.error());
        s += "</v></c>";
      }
    }
    s += "</row>";
    out.spill();
    ++cellRow;
  }
  s += "</sheetData>";
}

}  // namespace excel::xlsx
