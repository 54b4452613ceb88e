#include "addin/shared/GoodAnyProj_Excel_Cells.h"

#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/ExcelAppAdapter.h"
#include "addin/shared/Settings.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/vb/Strings.h"

namespace dayloom {

namespace {

void addUnique(vb::Collection& set, const vb::Variant& value) {
  try {
    if (value.isArray() || value.isObject()) return;  // no text to key it by
    const std::string key = vb::CStr(value);
    if (key.empty() || set.Exists(key)) return;
    set.Add(value, key);
  } catch (...) {
  }
}

std::string errorText(const std::exception& e) {
  if (const auto* v = dynamic_cast<const vb::Error*>(&e)) return v->description();
  return e.what();
}

bool blankText(const vb::Variant& value) {
  // Empty cells and texts are what a line search meets: seen blank without a copy of the text.
  if (value.isEmpty()) return true;
  if (value.isString()) return value.stringValue().find_first_not_of(' ') == std::string::npos;
  return vb::Trim(vb::CStr(value)).empty();
}

}  // namespace

vb::Collection uniqueValuesToCollection(const vb::Variant& source) {
  vb::Collection set;
  try {
    if (!source.isArray()) {
      addUnique(set, source);
      return set;
    }
    const vb::Array& a = source.array();
    if (a.dimensions() == 2) {
      for (long i = a.LBound(1); i <= a.UBound(1); ++i) addUnique(set, a(i, a.LBound(2)));
    } else if (a.dimensions() == 1) {
      for (long i = a.LBound(1); i <= a.UBound(1); ++i) addUnique(set, a(i));
    }
  } catch (...) {
  }
  return set;
}

vb::Collection uniqueValuesToCollection(const excel::Range& source) {
  try {
    if (source.RowsCount() == 1) {
      // A row of several cells reads as a table, which has no text to key it by.
      vb::Array one(1, 1, 1, 1);
      one(1, 1) = source.Value();
      return uniqueValuesToCollection(vb::Variant(std::move(one)));
    }
    return uniqueValuesToCollection(source.Columns(1).Value());
  } catch (...) {
    return {};
  }
}

void populateArray_1_at_a_Time(const excel::Range& target, const vb::Variant& list, bool asText) {
  excel::Range range = target;  // a handle: writing through a copy writes the cells
  try {
    range.setLiteralValue(range.Parent().getApplication().WorksheetFunction().Transpose(list));
    return;
  } catch (...) {
    // written row by row below
  }
  try {
    const vb::Array& a = list.array();
    for (long i = a.LBound(1); i <= a.UBound(1); ++i) {
      try {
        excel::Range row = range.Rows(i - a.LBound(1) + 1);
        // Literal writes keep a text as text, which is what a "'" in front would ask of typing.
        if (asText) row.setText(vb::CStr(a(i)));
        else row.setLiteralValue(a(i));
      } catch (const std::exception& e) {
        ReportError(errorText(e), "populateArray_1_at_a_Time");
      }
    }
  } catch (const std::exception& e) {
    ReportError(errorText(e), "populateArray_1_at_a_Time");
  }
}

bool isblankRow(const excel::Range& range) {
  try {
    // From the merge area of the first cell to that of the last (counted over all areas).
    const excel::Range span = range.areas().size() == 1
                                  ? range.MergeBounds()
                                  : range.Parent().Range(range.Cells(1).MergeArea(), range.Cells(range.Count()).MergeArea());
    // Only the first row of the span counts. Its stored cells are read in place: a cell never
    // written reads Empty, which is blank, and the first one that is not ends the look.
    bool blank = true;
    const auto visit = [&](long, long, vb::Variant& value) {
      if (blank && !blankText(value)) blank = false;
    };
    if (span.RowsCount() == 1) span.forEachValue(visit);  // a line: no second range for its one row
    else span.Rows(1).forEachValue(visit);
    return blank;
  } catch (const std::exception& e) {
    ReportError("isblankRow: " + errorText(e), "");
    return false;
  }
}

bool IsBlankRange(const excel::Range& range) {
  try {
    const std::vector<excel::RangeRef>& areas = range.areas();
    if (areas.size() == 1) return isblankRow(range);
    for (const auto& area : areas)
      if (!isblankRow(excel::Range(range.sheetData(), {area}))) return false;
    return true;
  } catch (...) {
    return false;
  }
}

void UseCalibriFont(const excel::Worksheet& sheet) {
  try {
    ExcelAppAdapter app(sheet.getApplication());
    if (GetExcelVersion(&app) >= 12) sheet.Cells().Font().setName("Calibri");
  } catch (...) {
  }
}

}  // namespace dayloom
