#pragma once
// What a worksheet part keeps beside its cells: the sheet view (zoom, gridlines, frozen panes,
// scrolling, selection), the AutoFilter, data validations, hyperlinks and the page setup. Each
// writer returns its element ("" when the sheet has nothing to say) for the place the schema gives it.
#include <pugixml.hpp>

#include <memory>
#include <optional>
#include <string>

#include "platform/excel/Range.h"
#include "platform/excel/XlsxParts.h"

namespace excel::detail {
struct SheetData;
}

namespace excel::xlsx {

std::string sheetPropertiesXml(const detail::SheetData& sheet);
// The selection written is the application's when it lies on this sheet.
std::string sheetViewXml(const detail::SheetData& sheet, bool tabSelected);
std::string autoFilterXml(const detail::SheetData& sheet);
std::string validationsXml(const detail::SheetData& sheet);
std::string hyperlinksXml(const detail::SheetData& sheet, RelationsOut& rels);
std::string pageSetupXml(const detail::SheetData& sheet);

struct ReadSelection {
  std::optional<Range> selection, activeCell;
};

// Reads those elements of a worksheet into the sheet; returns the selection its view names.
ReadSelection readSheetExtras(const pugi::xml_node& worksheet, const std::shared_ptr<detail::SheetData>& sheet, const Relations& rels);

}  // namespace excel::xlsx
