#include "addin/appointments/ClassRead_file_to_Array.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>

#include "addin/appointments/AppointmentLimits.h"
#include "addin/shared/GoodAnyProject_Files.h"
#include "addin/shared/Translation.h"
#include "platform/excel/Application.h"
#include "platform/excel/Formatting.h"
#include "platform/forms/Constants.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/vb/Strings.h"
#include "platform/win/Paths.h"

namespace dayloom {

namespace {

constexpr long xlNone = -4142;
constexpr char kQuotePlaceholder = '\x1e';

std::string describe(const std::exception& e) {
  if (const auto* vbError = dynamic_cast<const vb::Error*>(&e)) return vbError->description();
  return e.what();
}

char delimiterOf(std::int32_t kind) {
  switch (kind) {
    case kDelimComma: return ',';
    case kDelimSpace: return ' ';
    case kDelimTab: return '\t';
    case kDelimBar: return '|';
    case kDelimSemicolon: return ';';
    default: return 0;
  }
}

void show(bool quiet, const std::string& text, int icon) {
  if (!quiet) MsgBoxLang(vb::Variant(text), icon, vb::Variant("Dayloom"));
}

// Well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool isUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t n;
    std::uint32_t cp;
    if ((c & 0xE0) == 0xC0) n = 1, cp = c & 0x1F;
    else if ((c & 0xF0) == 0xE0) n = 2, cp = c & 0x0F;
    else if ((c & 0xF8) == 0xF0) n = 3, cp = c & 0x07;
    else return false;
    if (i + n >= s.size()) return false;
    for (std::size_t k = 1; k <= n; ++k) {
      const auto d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    static constexpr std::uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kSmallest[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n + 1;
  }
  return true;
}

// The file as UTF-8 text without its byte-order mark; a file that is not UTF-8 goes through the
// shared reader, which falls back on the ANSI reading.
std::string readText(const std::string& path) {
  std::ifstream in(win::toHost(win::parseWindowsPath(path)), std::ios::binary);
  if (!in) return readUTF8File(path);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.erase(0, 3);
  return isUtf8(bytes) ? bytes : readUTF8File(path);
}

}  // namespace

std::vector<std::string> ClassRead_file_to_Array::splitRecords(const std::string& text, char qualifier) {
  if (text.empty()) return {"", ""};
  const bool crlf = text.find("\r\n") != std::string::npos;
  std::vector<std::string> lines;
  std::string line;
  bool inside = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (qualifier && c == qualifier) inside = !inside;  // a doubled qualifier flips twice: still inside
    const bool lineEnd = !inside && (crlf ? c == '\r' && i + 1 < text.size() && text[i + 1] == '\n' : c == '\n');
    if (lineEnd) {
      lines.push_back(std::move(line));
      line.clear();
      if (crlf) ++i;
      continue;
    }
    line += c;
  }
  lines.push_back(std::move(line));
  if (vb::Trim(lines.back()).empty()) lines.pop_back();
  return lines;
}

std::vector<std::string> ClassRead_file_to_Array::Split_But_Not_Within_TextQualifier(const std::string& line, char delimiter,
                                                                                      char qualifier) {
  std::vector<std::string> fields;
  std::string field;
  bool quoted = false, atStart = true;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c != qualifier) {
        field += c;
      } else if (i + 1 < line.size() && line[i + 1] == qualifier) {
        field += c;
        ++i;
      } else {
        quoted = false;
      }
      continue;
    }
    if (delimiter && c == delimiter) {
      fields.push_back(std::move(field));
      field.clear();
      atStart = true;
      continue;
    }
    if (qualifier && c == qualifier && atStart) {
      quoted = true;
      atStart = false;
      continue;
    }
    field += c;
    atStart = false;
  }
  fields.push_back(std::move(field));
  for (std::string& f : fields) std::replace(f.begin(), f.end(), kQuotePlaceholder, '"');
  return fields;
}

vb::Variant ClassRead_file_to_Array::Read_File_as_2D_Array(const std::string& filePath, std::int32_t columnCount,
                                                           std::int32_t delimiterKind, std::int32_t firstRow,
                                                           std::int32_t firstColumn, const std::string& textQualifier,
                                                           bool quiet, std::string& errorMessage,
                                                           excel::Application* excelApp, bool resolveColors) {
  if (!fileExistsNotFolder(filePath)) {
    errorMessage = "Error: File '" + filePath + "' NOT found.";
    show(quiet, errorMessage, forms::vbExclamation);
    return vb::Variant(false);
  }
  try {
    if (delimiterKind == kDelimWorkbook) {
      if (!excelApp) vb::raise(vb::err::ObjectVariableNotSet);
      return readWorkbook(filePath, columnCount, firstRow, firstColumn, *excelApp, resolveColors);
    }
    vb::Variant table = readText(filePath, columnCount, delimiterKind, firstRow, firstColumn, textQualifier);
    if (table.isString()) {  // the empty-file warning
      errorMessage = table.stringValue();
      show(quiet, errorMessage, forms::vbInformation);
      return vb::Variant();
    }
    return table;
  } catch (const std::exception& e) {
    errorMessage = "Read_File_as_2D_Array error:\n" + describe(e);
    show(quiet, errorMessage, forms::vbExclamation);
    return vb::Variant();
  }
}

vb::Variant ClassRead_file_to_Array::readText(const std::string& filePath, std::int32_t columnCount,
                                              std::int32_t delimiterKind, std::int32_t firstRow, std::int32_t firstColumn,
                                              const std::string& textQualifier) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(win::toHost(win::parseWindowsPath(filePath)), ec);
  if (!ec && size > kMaxImportFileBytes) vb::raise(vb::err::ApplicationDefined, "The file is too large to read.");
  const char qualifier = textQualifier.empty() ? 0 : textQualifier.front();
  const std::vector<std::string> lines = splitRecords(dayloom::readText(filePath), qualifier);
  const long rowCount = static_cast<long>(lines.size()) - firstRow + 1;
  if (firstRow < 1) firstRow = 1;
  if (rowCount < 0) vb::raise(vb::err::SubscriptOutOfRange);
  if (rowCount == 0) return vb::Variant("Warning: File '" + filePath + "' is empty or does not contain any data.");
  const bool automatic = columnCount == 0;
  const long width = automatic ? kImportDefaultColumns : columnCount;
  const char delimiter = delimiterOf(delimiterKind);
  if (firstColumn < 1) firstColumn = 1;
  std::vector<std::vector<std::string>> rows;
  rows.reserve(static_cast<std::size_t>(rowCount));
  std::size_t widest = 0;
  if (delimiter) {
    for (std::size_t i = static_cast<std::size_t>(firstRow - 1); i < lines.size(); ++i) {
      std::vector<std::string> fields = Split_But_Not_Within_TextQualifier(lines[i], delimiter, qualifier);
      std::vector<std::string> stored;
      for (std::size_t f = static_cast<std::size_t>(firstColumn - 1); f < fields.size() && static_cast<long>(stored.size()) < width; ++f)
        stored.push_back(std::move(fields[f]));
      widest = std::max(widest, stored.size());
      rows.push_back(std::move(stored));
    }
  }
  const long columns = automatic ? static_cast<long>(widest) : width;
  if (columns == 0) return vb::Variant();  // narrowing to no columns leaves nothing
  vb::Array table(1, rowCount, 1, columns);
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < rows[r].size(); ++c)
      table(static_cast<long>(r + 1), static_cast<long>(c + 1)) = vb::Variant(std::move(rows[r][c]));
  return vb::Variant(std::move(table));
}

vb::Variant ClassRead_file_to_Array::readWorkbook(const std::string& filePath, std::int32_t columnCount,
                                                  std::int32_t firstRow, std::int32_t firstColumn,
                                                  excel::Application& excelApp, bool resolveColors) {
  if (firstRow < 1) firstRow = 1;
  if (firstColumn < 1) firstColumn = 1;
  const std::string name = getFileNameFromPath(filePath);
  excel::Workbook* wasOpen = nullptr;
  for (excel::Workbook* w : excelApp.Workbooks().items())
    if (vb::StrComp(w->Name(), name, vb::Compare::Text) == 0) wasOpen = w;
  excel::Workbook* previous = nullptr;
  if (wasOpen) {
    if (excelApp.Workbooks().Count() > 0) previous = &excelApp.ActiveWorkbook();
    wasOpen->Activate();
  } else {
    excelApp.Workbooks().Open(filePath, true);
  }
  excel::Workbook& book = excelApp.ActiveWorkbook();
  // Whatever happens below, Excel is left as it was found.
  struct Restore {
    excel::Workbook* previous;
    excel::Workbook* opened;
    ~Restore() {
      try {
        if (opened)
          opened->Close(false);
        else if (previous)
          previous->Activate();
      } catch (...) {
      }
    }
  } restore{previous, wasOpen ? nullptr : &book};

  const excel::Worksheet sheet = book.ActiveSheet();
  const excel::Range used = sheet.UsedRange();
  const long lastRow = used.Row() + used.RowsCount() - 1;
  const long lastColumn = used.Column() + used.ColumnsCount() - 1;
  const long columns = columnCount == 0 ? lastColumn : columnCount;
  const long rows = lastRow - firstRow + 1;
  if (rows < 1 || columns < 1) vb::raise(vb::err::SubscriptOutOfRange);
  const excel::Range block = sheet.Range(sheet.Cells(firstRow, firstColumn), sheet.Cells(firstRow + rows - 1, firstColumn + columns - 1));
  vb::Variant values = block.Value();
  if (!values.isArray()) {
    vb::Array one(1, 1, 1, 1);
    one(1, 1) = values;
    values = vb::Variant(std::move(one));
  }
  if (resolveColors) {
    vb::Array& t = values.array();
    for (const bool fill : {true, false}) {
      const std::string header = fill ? "Back Color" : "Text Color";
      long column = 0;
      for (long c = 1; c <= t.UBound(2) && !column; ++c)
        if (t(1, c).isString() && vb::StrComp(t(1, c).stringValue(), header, vb::Compare::Text) == 0) column = c;
      if (!column) continue;
      for (long r = 1; r <= t.UBound(1); ++r) {
        if (!t(r, column).isString() || vb::LCase(vb::Trim(t(r, column).stringValue())) != "match") continue;
        const excel::Range cell = block.Cells(r, column);
        if (fill)
          t(r, column) = vb::CLng(cell.Interior().Pattern()) == xlNone ? vb::Variant(xlNone) : cell.Interior().Color();
        else
          t(r, column) = cell.Font().Color();
      }
    }
  }
  return values;
}

}  // namespace dayloom
