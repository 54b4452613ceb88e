/*
 * Writes holidays into day cells, turns appointment table rows into AptEntry records and draws
 * thin lines around written entries. calendarHolidays picks the list by the settings, and
 * writeHoliday writes one row of such a list; several holidays on one day build up in the same
 * caption, so each call reads what earlier ones left there. aptEntryOf likewise carries the source
 * key from row to row in the caller's string. Entry addresses wait in the caller's list until
 * setAptHorzLines draws and clears them.
 */
#include "addin/builder/DayFill.h"

#include <algorithm>

#include "addin/builder/BuilderSteps.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/GoodAnyProj_Excel_Comments.h"
#include "addin/shared/Settings.h"
#include "addin/shared/Translation_HolidaySets.h"
#include "platform/excel/CellFormat.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Strings.h"

namespace dayloom::builder {
namespace {

constexpr long kBankRed = 0x000080;      // RGB(128, 0, 0)
constexpr long kHolidayBlue = 0x993333;  // RGB(51, 51, 153)
constexpr long kCompactBankRed = 0x0000FF;

bool linesBetweenEntries() {
  return SettingLong(ReadSetting(kSettingsApp, "FormCommon", "CheckBorderInbetweenE", "1")).value_or(0) == 1;
}

// A vb::Error ends here and leaves the entry's remaining edges undrawn; other exceptions pass on
// to the reported step in setAptHorzLines.
void setAptHorzLines_ToRange(const excel::Range& range, bool html) {
  try {
    // Only the HTML samples look at the fill.
    bool lightFill = false;
    if (html) {
      const long fill = vb::CLng(range.Cells(1, 1).Interior().Color());
      lightFill = fill == 0xFFFFFF || fill == 0xE1F9F9 || fill == 0xE5FBFB;
    }
    // One view of the entry's cells serves every edge.
    const excel::Borders borders = range.Borders();
    auto line = [](excel::Border b, long colour) { b.setLine(excel::xlContinuous, excel::xlThin, colour); };
    // On a light fill in HTML mode the top line depends on the font colour of the cell above, and
    // no bottom line is drawn.
    if (html && lightFill) {
      if (vb::CLng(range.Cells(1, 1).Offset(-1, 0).Font().Color()) == 0xBD885D) line(borders(excel::xlEdgeTop), 0xD8D1CE);
    } else {
      line(borders(excel::xlEdgeTop), 0xC0C0C0);
    }
    // A bottom edge that is already continuous keeps its own colour and weight instead of turning
    // grey.
    if (!(html && lightFill) && !(borders(excel::xlEdgeBottom).LineStyle() == vb::Variant(excel::xlContinuous)))
      line(borders(excel::xlEdgeBottom), 0xC0C0C0);
  } catch (const vb::Error& e) {
    ReportError(describe(e), "setAptHorzLines_ToRange ");
  }
}

std::string cellText(const vb::Array& t, long r, int c) {
  const vb::Variant& v = t(r, c);
  return v.isEmpty() || v.isNull() ? std::string() : vb::CStr(v);
}


}  // namespace

bool settingOn(const char* section, const char* key, bool fallback) {
  // The fallback serves twice: as the default of the read, and again when SettingBool gets no
  // value from the stored text.
  return SettingBool(ReadSetting(kSettingsApp, section, key, fallback)).value_or(fallback);
}

excel::Range spanOf(const std::optional<excel::Range>& a, const excel::Range& b) {
  if (!a) return b;
  const excel::Worksheet sheet = b.Parent();
  const long top = std::min(a->Row(), b.Row()), left = std::min(a->Column(), b.Column());
  // Row plus count is one past the end, hence the - 1. B3:C4 and E10 give max(5, 11) - 1 = row 10
  // and max(4, 6) - 1 = column 5, so the span is B3:E10. Both ranges must lie on b's sheet.
  const long bottom = std::max(a->Row() + a->RowsCount(), b.Row() + b.RowsCount()) - 1;
  const long right = std::max(a->Column() + a->ColumnsCount(), b.Column() + b.ColumnsCount()) - 1;
  return sheet.Range(sheet.Cells(top, left), sheet.Cells(bottom, right));
}

void setAptHorzLines(const excel::Worksheet& sheet, std::vector<std::string>& addresses) {
  // The settings are read once for the batch, not once for each entry.
  if (addresses.empty() || !linesBetweenEntries()) {
    addresses.clear();
    return;
  }
  const bool html = IsHtmlSamplesMode();
  for (const std::string& address : addresses)
    reported([&] { setAptHorzLines_ToRange(sheet.Range(address), html); },
                      [](const std::string& d) { ReportError("setAptHorzLines: " + d, ""); });
  addresses.clear();
}


std::shared_ptr<const HolidayArray> calendarHolidays(Holiday& provider) {
  // An empty list rather than a null pointer, so the result can be read even with both settings
  // off.
  auto list = std::make_shared<const HolidayArray>();
  if (settingOn("FormInsertCalendar", "CheckShowHolidays", true))
    list = provider.sharedHolidays(HolidayCallerKey() +
                                   ReadSetting(kSettingsApp, "FormCalOptions", "ComboHolidayDat", "DAYLODAT.DAT"));
  if (settingOn("FormInsertCalendar", "CheckShowHolidaysR", false)) {
    auto religion =
        provider.sharedHolidays(HolidayCallerKey() + ReadSetting(kSettingsApp, "FormInsertCalendar", "ComboHolidayR", false));
    // With no country rows the provider's shared list is passed on without a copy; otherwise the
    // merge goes into a new list and leaves both shared ones unchanged.
    list = list->empty() ? std::move(religion) : std::make_shared<const HolidayArray>(Holiday::mergeHolidays(*list, *religion));
  }
  return list;
}

void writeHoliday(const excel::Range& day, bool compact, const HolidayRow& row, bool asPicture, bool wrapCaptions) {
  const bool bank = row.bankHoliday == 1;
  if (compact) {
    excel::Range cell = day;
    cell.Font().setColor(bank ? kCompactBankRed : kHolidayBlue);
    if (!asPicture) formatNoteShape(row.name, cell);
    return;
  }
  excel::Range caption = day.Cells(1, 1).Offset(-1, 1);
  const std::string before = vb::CStr(caption.Value2());
  if (vb::Trim(before).empty()) {
    caption.setText(row.name);
    // A bank holiday on its own keeps the caption's present colour. A later holiday recognises it
    // as one only if that colour is kBankRed.
    if (!bank) caption.Font().setColor(kHolidayBlue);
  } else {
    // Positions count as VB's do (UTF-16 units), never bytes: accented names would shift them.
    const long n = vb::Len(before);
    bool bankBefore = false;
    // This must be read before the text is replaced, which loses the colours of single letters. A
    // caption in mixed colours has no single font colour, so the first letter is tested too; a
    // failed read counts as not bank.
    ignored([&] {
      const vb::Variant first = caption.Characters(1, 1).Font().Color();
      bankBefore = first == vb::Variant(kBankRed) || caption.Font().Color() == vb::Variant(kBankRed);
    });
    const std::string joined = before + " / " + row.name;
    caption.setText(joined);
    // The colours cover the names exactly: the new one from its first letter, the first one up to
    // the separator.
    if (bank) {
      // With "May Day" before, n is 7, the separator fills positions 8 to 10 and the new name
      // starts at 11, which is n + 4.
      caption.Characters(n + 4).Font().setColor(kBankRed);
    } else {
      // The whole caption turns blue first and the red goes over its start, so the order matters.
      // InStr finds the first separator, so with three names only the first can turn red again.
      caption.Font().setColor(kHolidayBlue);
      if (bankBefore) caption.Characters(1, vb::InStr(joined, " / ") - 1).Font().setColor(kBankRed);
    }
  }
  if (wrapCaptions) {
    // Wrapping comes before the fit, because the row height has to count the wrapped lines.
    caption.setWrapText(true);
    caption.EntireRow().AutoFitRows();
  }
}

AptEntry aptEntryOf(const vb::Array& t, long r, std::string& sourceKey) {
  AptEntry e;
  e.start = vb::CDate(t(r, 1));
  e.subject = cellText(t, r, 2);
  e.location = cellText(t, r, 3);
  const std::string key = cellText(t, r, 4);
  // The caller passes the same string for row after row in table order; a key found here also
  // serves the rows below until the next one.
  if (!key.empty()) sourceKey = key;
  e.sourceKey = sourceKey;
  e.duration = t(r, 5).isEmpty() ? 0 : vb::CDbl(t(r, 5));
  e.showEndTime = !t(r, 8).isEmpty() && vb::CBool(t(r, 8));
  e.boldTime = !t(r, 11).isEmpty() && vb::CBool(t(r, 11));
  e.fillColour = cellText(t, r, 12);
  e.textColour = cellText(t, r, 13);
  return e;
}

}  // namespace dayloom::builder
