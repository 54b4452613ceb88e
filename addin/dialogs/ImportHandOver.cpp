#include "addin/dialogs/ImportHandOver.h"

#include "addin/shared/GoodAnyProject_Files.h"
#include "addin/shared/GoodAnyProject_Paths.h"
#include "addin/shared/Translation.h"
#include "platform/excel/Application.h"
#include "platform/excel/CellFormat.h"
#include "platform/excel/Formatting.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/vb/Strings.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/Paths.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace dayloom {

const std::array<ImportColumn, kImportColumnCount> kImportColumns = {{
    {"Subject", "TextRange_Subject", true},
    {"Start Date", "TextRange_Date", true},
    {"Start Time", "TextRange_Start", false},
    {"End Date", "TextRange_DateEnd", false},
    {"End Time", "TextRange_End", false},
    {"Description", "TextRange_Description", false},
    {"Location", "TextRange_Location", false},
    {"Back Color", "TextRange_BackColor", false},
    {"Text Color", "TextRange_TextColor", false},
}};

namespace {

constexpr std::size_t kBackColorColumn = 7;  // 0-based
constexpr std::size_t kTextColorColumn = 8;

const char* const kRequiredWords[] = {kRequiredText, "Requerido", "Necess\xc3\xa1rio"};
const char* const kOptionalWords[] = {kOptionalText, "Opcional"};

bool isMatchWord(const vb::Variant& value) {
  if (!value.isString()) return false;
  return vb::LCase(vb::Trim(value.stringValue())) == "match";
}

// The colour the cell itself shows, for a "match" in a colour column.
vb::Variant cellColor(const excel::Range& cell, bool fill) {
  if (!fill) return cell.Font().Color();
  if (vb::CLng(cell.Interior().Pattern()) == excel::xlNone) return vb::Variant(kImportNoFill);
  return cell.Interior().Color();
}

// The colours that stand for the "match" cells of the colour columns among their first rows, by
// row. The words are found first and the colours read after, never while the cells are walked.
using MatchColors = std::vector<std::pair<long, vb::Variant>>;
void findMatchColors(const std::vector<excel::Range>& columns, const std::vector<bool>& fill, long rows,
                     std::vector<MatchColors>& colors) {
  std::vector<std::vector<long>> matches(columns.size());
  excel::Range::forEachValue(columns, [&](std::size_t which, long r, long, vb::Variant& value) {
    if (r <= rows && isMatchWord(value)) matches[which].push_back(r);
  });
  for (std::size_t i = 0; i < columns.size(); ++i)
    for (long r : matches[i])
      vb::resumeNext([&] { colors[i].emplace_back(r, cellColor(columns[i].Cells(r, 1), fill[i])); });
}

// Values in the file's form. Dates repeat down a column (many entries a day, the same few times),
// and each is written in the user's locale form: each date is converted once.
class FieldWriter {
 public:
  void append(std::string& out, const vb::Variant& value) {
    if (!value.isDate()) return appendDelimitedField(out, value, comma_);
    auto [at, added] = dates_.try_emplace(value.dateValue());
    if (added) at->second = delimitedField(value, comma_);
    out += at->second;
  }

 private:
  const std::string comma_ = ",";
  std::unordered_map<double, std::string> dates_;
};

void appendHandOverText(std::string& text, const HandOverTable& table) {
  for (std::size_t k = 0; k < kImportColumnCount; ++k) {
    text += kImportColumns[k].header;
    text += k + 1 < kImportColumnCount ? "," : "\r\n";
  }
  std::size_t fields = 0;
  for (const HandOverColumn& column : table.columns) fields += column.text.size();
  // Each line: its fields, eight commas, CR LF.
  text.reserve(text.size() + fields + static_cast<std::size_t>(std::max(table.rows, 0L)) * (kImportColumnCount + 1));
  std::array<std::size_t, kImportColumnCount> next{};   // each column's next field
  std::array<std::size_t, kImportColumnCount> start{};  // and where it starts
  for (long r = 1; r <= table.rows; ++r) {
    for (std::size_t k = 0; k < kImportColumnCount; ++k) {
      const HandOverColumn& column = table.columns[k];
      if (next[k] < column.fields.size() && column.fields[next[k]].row == r) {
        const std::size_t end = column.fields[next[k]++].end;
        text.append(column.text, start[k], end - start[k]);
        start[k] = end;
      }
      if (k + 1 < kImportColumnCount) text += ',';
    }
    text += "\r\n";
  }
}

}  // namespace

bool isRangePlaceholder(const std::string& text) {
  for (const char* w : kRequiredWords)
    if (text == w) return true;
  for (const char* w : kOptionalWords)
    if (text == w) return true;
  return false;
}

std::string placeholderFor(bool required, int uiLanguage) {
  const std::size_t i = uiLanguage == UILanguage_Spanish ? 1 : uiLanguage == UILanguage_Portuguese ? 2 : 0;
  if (required) return kRequiredWords[i];
  return kOptionalWords[i == 0 ? 0 : 1];
}

std::string storedRangeText(const std::string& text, bool required) {
  if (!isRangePlaceholder(text)) return text;
  return required ? kRequiredText : kOptionalText;
}

std::optional<excel::Range> resolveImportRange(excel::Application& app, const std::string& text) {
  if (app.Workbooks().Count() == 0) return std::nullopt;
  try {
    excel::Range range = app.EvaluateRange(text);
    if (range.areas().size() != 1 || range.RowsCount() == 0) return std::nullopt;
    return range;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

HandOverTable buildHandOverTable(excel::Application& app, const std::array<std::string, kImportColumnCount>& texts,
                                 long rows) {
  HandOverTable table;
  table.rows = rows;
  // Only the first column of a range is handed over, so only it is read.
  std::vector<excel::Range> columns;
  std::vector<std::size_t> boxOf;  // the box each of them comes from
  for (std::size_t k = 0; k < kImportColumnCount; ++k) {
    if (isRangePlaceholder(texts[k])) continue;
    const std::optional<excel::Range> range = resolveImportRange(app, vb::Trim(texts[k]));
    if (!range) continue;
    columns.push_back(range->Columns(1));
    boxOf.push_back(k);
  }
  std::vector<excel::Range> colorColumns;
  std::vector<bool> fill;
  std::vector<std::size_t> colorIndex(columns.size(), SIZE_MAX);
  for (std::size_t i = 0; i < columns.size(); ++i)
    if (boxOf[i] == kBackColorColumn || boxOf[i] == kTextColorColumn) {
      colorIndex[i] = colorColumns.size();
      colorColumns.push_back(columns[i]);
      fill.push_back(boxOf[i] == kBackColorColumn);
    }
  std::vector<MatchColors> colors(colorColumns.size());
  findMatchColors(colorColumns, fill, rows, colors);
  std::vector<std::size_t> nextColor(colorColumns.size(), 0);

  FieldWriter writer;
  excel::Range::forEachValue(columns, [&](std::size_t which, long r, long, vb::Variant& value) {
    // An error value has no text to hand over.
    if (r > rows || value.isError()) return;
    if (const std::size_t c = colorIndex[which]; c != SIZE_MAX && nextColor[c] < colors[c].size() && colors[c][nextColor[c]].first == r)
      value = std::move(colors[c][nextColor[c]++].second);
    HandOverColumn& column = table.columns[boxOf[which]];
    const std::size_t before = column.text.size();
    writer.append(column.text, value);
    if (column.text.size() > before) column.fields.push_back({r, column.text.size()});
  });
  return table;
}

std::string handOverText(const HandOverTable& table) {
  std::string text;
  appendHandOverText(text, table);
  return text;
}

bool writeHandOverFile(const HandOverTable& table, std::string& errorText) {
  const std::string path = TempImportCsvPath();
  std::string why;
  try {
    // UTF-8 with its mark, as the reader takes it; the user's own file, readable by that user only,
    // written beside its name and renamed over it.
    std::string text = "\xEF\xBB\xBF";
    appendHandOverText(text, table);
    win::writeFileAtomically(win::windowsToHost(path), text, win::FileKind::PrivateState);
    return true;
  } catch (const std::exception& e) {
    const auto* vbError = dynamic_cast<const vb::Error*>(&e);
    why = vbError ? vbError->description() : e.what();
  }
  errorText = "Error in Save_As_Text_File: " + why;
  // An older hand-over must not pass for this one.
  KORVEL_Delete_File(path);
  return false;
}

}  // namespace dayloom
