#pragma once
// Questions and small changes on workbooks and sheets: sheet-level names, a sheet name Excel
// accepts, valid addresses, the file format, open workbooks and styles. A closed workbook, a deleted
// sheet or a quit application gives the false answer, never a failure.
#include <optional>
#include <string>

#include "platform/excel/Application.h"

namespace dayloom {

// A name in the sheet's own names, referring to the range, or without one to the text as a constant
// (embedded quotes doubled, so the text reads back unchanged). A name Excel refuses is reported and
// gives false.
bool addRangeNameLocal(const excel::Worksheet& sheet, const std::string& name, const std::optional<excel::Range>& range,
                       const std::string& text);

// Renames the sheet to the name, else to the first of "name (2)" … "name (121)" Excel accepts. The
// name is first cut to Excel's 31 characters, and so is it in front of each " (n)". When nothing is
// accepted the sheet keeps its name. Never fails.
void setUniqueName(const excel::Worksheet& sheet, const std::string& name);

// Whether the address gives cells on the sheet, or on one of the workbook's sheets.
bool isRangeAddressValid(const std::string& address, const excel::Worksheet& sheet);
bool isRangeAddressValid(const std::string& address, const excel::Workbook& book);

// The (parent) workbook's file format is 51 or 52.
bool isOpenXmlWorkbook(const excel::Worksheet& sheet);
bool isOpenXmlWorkbook(const excel::Workbook& book);

// A workbook named as the path's file name is open in the application.
bool isWorkbookOpen(excel::Application& app, const std::string& path);

// The workbook has a style of that name (without regard to case).
bool StyleExists(const excel::Workbook& book, const std::string& name);

}  // namespace dayloom
