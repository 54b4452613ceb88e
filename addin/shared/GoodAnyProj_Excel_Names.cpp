#include "addin/shared/GoodAnyProj_Excel_Names.h"

#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/GoodAnyProject_Files.h"
#include "platform/vb/Error.h"
#include "platform/vb/Strings.h"

namespace dayloom {

namespace {

constexpr long kSheetNameMax = 31;  // Excel's limit, in characters
constexpr int kNumberedTries = 121;

// The first characters of the text, at most count of them (VB's Left, which counts as Excel does).
std::string cut(const std::string& text, long count) { return vb::Left(text, count < 0 ? 0 : count); }

std::string quotedConstant(const std::string& text) {
  return "=\"" + vb::Replace(text, "\"", "\"\"") + "\"";
}

}  // namespace

bool addRangeNameLocal(const excel::Worksheet& sheet, const std::string& name, const std::optional<excel::Range>& range,
                       const std::string& text) {
  try {
    if (range) sheet.getNames().Add(name, *range);
    else sheet.getNames().Add(name, quotedConstant(text));
    return true;
  } catch (const std::exception&) {
    ReportError("addRangeNameLocal Failed: " + text + "| " + (range ? "False" : "True"), "addRangeNameLocal");
    return false;
  }
}

void setUniqueName(const excel::Worksheet& target, const std::string& name) {
  excel::Worksheet sheet = target;  // a handle to the same sheet
  for (int n = 1; n <= kNumberedTries; ++n) {
    const std::string number = " (" + std::to_string(n) + ")";
    const std::string candidate =
        n == 1 ? cut(name, kSheetNameMax) : cut(name, kSheetNameMax - vb::Len(number)) + number;
    try {
      sheet.setName(candidate);
      return;
    } catch (...) {
      // taken or refused: the next number
    }
  }
}

bool isRangeAddressValid(const std::string& address, const excel::Worksheet& sheet) {
  try {
    return !sheet.Range(address).Address().empty();
  } catch (...) {
    return false;
  }
}

bool isRangeAddressValid(const std::string& address, const excel::Workbook& book) {
  try {
    for (const auto& sheet : book.Worksheets().items())
      if (isRangeAddressValid(address, sheet)) return true;
  } catch (...) {
  }
  return false;
}

bool isOpenXmlWorkbook(const excel::Workbook& book) {
  try {
    const int format = book.FileFormat();
    return format == 51 || format == 52;
  } catch (...) {
    return false;
  }
}

bool isOpenXmlWorkbook(const excel::Worksheet& sheet) {
  try {
    return isOpenXmlWorkbook(sheet.Parent());
  } catch (...) {
    return false;
  }
}

bool isWorkbookOpen(excel::Application& app, const std::string& path) {
  try {
    app.Workbooks()(getFileNameFromPath(path));
    return true;
  } catch (...) {
    return false;
  }
}

bool StyleExists(const excel::Workbook& book, const std::string& name) {
  try {
    return !book.Styles()(name).Name().empty();
  } catch (...) {
    return false;
  }
}

}  // namespace dayloom
