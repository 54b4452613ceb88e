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

#include <unordered_map>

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
  for (std::size_t k = 0; k < kImportColumnCount; ++k) {
    if (isRangePlaceholder(texts[k])) continue;
    const std::optional<excel::Range> range = resolveImportRange(app, vb::Trim(texts[k]));
    if (!range) continue;
    // Only the first column is handed over, so only it is read.
    const excel::Range first = range->Columns(1);
    vb::Variant values = first.Value();
    if (!values.isArray()) {
      vb::Array one(1, 1, 1, 1);
      one(1, 1) = std::move(values);
      values = vb::Variant(std::move(one));
    }
    vb::Array& cells = values.array();
    // An error value has no text to hand over.
    for (long r = 1; r <= cells.UBound(1); ++r)
      if (cells(r, 1).isError()) cells(r, 1) = vb::Variant();
    if (k == kBackColorColumn || k == kTextColorColumn) {
      const long last = std::min(cells.UBound(1), rows);
      for (long r = 1; r <= last; ++r)
        if (isMatchWord(cells(r, 1))) {
          vb::resumeNext([&] { cells(r, 1) = cellColor(first.Cells(r, 1), k == kBackColorColumn); });
        }
    }
    table.columns[k] = std::move(values);
  }
  return table;
}

std::string handOverText(const HandOverTable& table) {
  const std::string comma = ",";
  // Dates repeat down a column (many entries a day, the same few times), and each is written in
  // the user's locale form: convert each value once.
  std::unordered_map<double, std::string> dates;
  const auto field = [&](const vb::Variant& value) -> std::string {
    if (!value.isDate()) return delimitedField(value, comma);
    auto [at, added] = dates.try_emplace(value.dateValue());
    if (added) at->second = delimitedField(value, comma);
    return at->second;
  };
  std::string text;
  for (std::size_t k = 0; k < kImportColumnCount; ++k) {
    text += kImportColumns[k].header;
    text += k + 1 < kImportColumnCount ? "," : "\r\n";
  }
  text.reserve(text.size() + static_cast<std::size_t>(table.rows) * (kImportColumnCount + 2));
  for (long r = 1; r <= table.rows; ++r) {
    for (std::size_t k = 0; k < kImportColumnCount; ++k) {
      const vb::Variant& column = table.columns[k];
      if (column.isArray() && r <= column.array().UBound(1)) text += field(column.array()(r, 1));
      text += k + 1 < kImportColumnCount ? "," : "\r\n";
    }
  }
  return text;
}

bool writeHandOverFile(const HandOverTable& table, std::string& errorText) {
  const std::string path = TempImportCsvPath();
  std::string why;
  try {
    // UTF-8 with its mark, as the reader takes it; the user's own file, readable by that user only,
    // written beside its name and renamed over it.
    win::writeFileAtomically(win::windowsToHost(path), "\xEF\xBB\xBF" + handOverText(table), win::FileKind::PrivateState);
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
