// The monthly fill: the day map, holidays in the caption cells, notes and appointments through the
// day-cell writer, the out-of-month days and the "Notes:" box.
#include <cmath>
#include <string>
#include <vector>

#include "addin/builder/BlockMarkers.h"
#include "addin/builder/BuilderSteps.h"
#include "addin/builder/XLCalendarCreator.h"
#include "addin/builder/XLCalendar_OncePerCal.h"
#include "addin/holidays/Holiday.h"
#include "addin/shared/DateFunctions.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/ExcelAppAdapter.h"
#include "addin/shared/Globals_AptTable.h"
#include "addin/shared/Globals_ModuleState.h"
#include "addin/shared/Globals_Progress.h"
#include "addin/shared/GoodAnyProj_Excel_Comments.h"
#include "addin/shared/Settings.h"
#include "addin/shared/Translation.h"
#include "addin/shared/Translation_HolidaySets.h"
#include "platform/excel/Application.h"
#include "platform/excel/CellFormat.h"
#include "platform/excel/Workbook.h"
#include "platform/excel/Worksheet.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Format.h"
#include "platform/vb/Strings.h"

namespace dayloom {
namespace {

constexpr long kBankRed = 0x000080;      // RGB(128, 0, 0)
constexpr long kHolidayBlue = 0x993333;  // RGB(51, 51, 153)
constexpr long kCompactBankRed = 0x0000FF;
constexpr std::size_t kLineBatch = 50;   // separator lines are drawn once more than this many wait

bool setting(const char* section, const char* key, bool fallback) {
  return SettingBool(ReadSetting(kSettingsApp, section, key, fallback)).value_or(fallback);
}

excel::Range spanOf(const std::optional<excel::Range>& a, const excel::Range& b) {
  if (!a) return b;
  const excel::Worksheet sheet = b.Parent();
  const long top = std::min(a->Row(), b.Row()), left = std::min(a->Column(), b.Column());
  const long bottom = std::max(a->Row() + a->RowsCount(), b.Row() + b.RowsCount()) - 1;
  const long right = std::max(a->Column() + a->ColumnsCount(), b.Column() + b.ColumnsCount()) - 1;
  return sheet.Range(sheet.Cells(top, left), sheet.Cells(bottom, right));
}

void setAptHorzLines_ToRange(const excel::Range& range) {
  if (SettingLong(ReadSetting(kSettingsApp, "FormCommon", "CheckBorderInbetweenE", "1")).value_or(0) != 1) return;
  try {
    const long fill = vb::CLng(range.Cells(1, 1).Interior().Color());
    const bool lightFill = fill == 0xFFFFFF || fill == 0xE1F9F9 || fill == 0xE5FBFB;
    const bool html = IsHtmlSamplesMode();
    auto line = [](excel::Border b, long colour) {
      b.setLineStyle(excel::xlContinuous);
      b.setWeight(excel::xlThin);
      b.setColor(colour);
    };
    if (html && lightFill) {
      if (vb::CLng(range.Cells(1, 1).Offset(-1, 0).Font().Color()) == 0xBD885D) line(range.Borders(excel::xlEdgeTop), 0xD8D1CE);
    } else {
      line(range.Borders(excel::xlEdgeTop), 0xC0C0C0);
    }
    if (!(html && lightFill) && !(range.Borders(excel::xlEdgeBottom).LineStyle() == vb::Variant(excel::xlContinuous)))
      line(range.Borders(excel::xlEdgeBottom), 0xC0C0C0);
  } catch (const vb::Error& e) {
    ReportError(builder::describe(e), "setAptHorzLines_ToRange ");
  }
}

void setAptHorzLines(const excel::Worksheet& sheet, std::vector<std::string>& addresses) {
  for (const std::string& address : addresses)
    builder::reported([&] { setAptHorzLines_ToRange(sheet.Range(address)); },
                      [](const std::string& d) { ReportError("setAptHorzLines: " + d, ""); });
  addresses.clear();
}

std::string cellText(const vb::Array& t, long r, int c) {
  const vb::Variant& v = t(r, c);
  return v.isEmpty() || v.isNull() ? std::string() : vb::CStr(v);
}

}  // namespace

void XLCalendarCreator::Add_Apts_Hols_Ovul_M(const vb::Variant& aptArray, bool showHolidays, excel::Range& block,
                                             bool startMonday, vb::Date monthDate, std::int32_t size, bool asPicture,
                                             bool isOvulation) {
  auto report = [](const std::string& d) { ReportError(d + "   |AddholM2", "Add_Apts_Hols_Ovul_M"); };
  const bool developer = IsDeveloperRun();
  auto later = [&](auto&& step) {
    if (developer) builder::reported(step, report);
    else builder::ignored(step);
  };
  excel::Application* app = addinWorkbook_ ? &addinWorkbook_->getApplication() : nullptr;
  std::optional<ExcelAppAdapter> host;
  if (app) host.emplace(*app);
  MacroHost* macroHost = host ? &*host : nullptr;
  const std::string month = vb::Format(vb::Variant::date(monthDate), "MMMM YYYY");
  UpdateStatusForm(macroHost, TranslateText("Generating Monthly calendar for ", "Generando Calendario Mensual para ",
                                            "Gerando um calendário mensal para ", "") + month + " . . .");
  const vb::Date lastDay = LastDayOfMonth(monthDate);

  DayCellMap dayCells;
  std::optional<excel::Range> blanksBefore, blanksAfter;
  bool compact = false;
  long linesPerDay = Shared().AptRowsPerDay;
  builder::reported([&] {
    const std::vector<int> rowMarks = builder::rowMarkers(block);
    const std::vector<int> columnMarks = builder::columnMarkers(block);
    compact = block.ColumnsCount() <= 7;
    const bool large = size == 3 || size == 4;
    const long height = large ? linesPerDay + 1 : 1, width = large ? 2 : 1;
    const vb::Variant values = block.Value2();
    long afterColumn = 0;
    bool afterDone = false;
    for (long i = 1; i <= static_cast<long>(rowMarks.size()); ++i) {
      if (rowMarks[static_cast<std::size_t>(i - 1)] != builder::kDayMarker) continue;
      for (long j = 1; j <= static_cast<long>(columnMarks.size()); ++j) {
        if (columnMarks[static_cast<std::size_t>(j - 1)] != builder::kDayMarker) continue;
        const vb::Variant& v = values.array()(i, j);
        if (!v.isNumber() && !v.isDate()) continue;  // a day of another month left empty
        const vb::Date d = vb::CDate(v);
        if (d <= 1) continue;
        const excel::Range cell = block.Cells(i, j);
        if (large) dayCells.emplace(IntText(vb::Variant(d)), cell.Offset(1, 0).Resize(linesPerDay, 2));
        else dayCells.emplace(IntText(vb::Variant(d)), cell);
        if (size < 2 || vb::Month(d) == vb::Month(monthDate)) continue;
        const excel::Range dayBlock = cell.Resize(height, width);
        if (d < monthDate) {
          blanksBefore = spanOf(blanksBefore, dayBlock);
        } else if (d > lastDay && !afterDone) {
          if (!blanksAfter || j > afterColumn) {
            blanksAfter = spanOf(blanksAfter, dayBlock);
            afterColumn = j;
          } else {
            afterDone = true;  // the next week band has begun
          }
        }
      }
    }
  }, report);

  if (showHolidays || setting("FormInsertCalendar", "CheckShowHolidaysR", false)) {
    later([&] {
      const bool wrapCaptions = setting("FormCommon", "CheckWrapTextE", true);
      HolidayArray list;
      if (setting("FormInsertCalendar", "CheckShowHolidays", true))
        list = holidayProvider().holidays(HolidayCallerKey() + ReadSetting(kSettingsApp, "FormCalOptions", "ComboHolidayDat", "DAYLODAT.DAT"));
      if (setting("FormInsertCalendar", "CheckShowHolidaysR", false)) {
        const HolidayArray religion = holidayProvider().holidays(HolidayCallerKey() + ReadSetting(kSettingsApp, "FormInsertCalendar", "ComboHolidayR", false));
        list = list.empty() ? religion : Holiday::mergeHolidays(list, religion);
      }
      for (const HolidayRow& row : list.rows()) {
        if (row.dateEmpty || row.date < monthDate || row.date > lastDay) continue;
        later([&] {
          const auto day = dayCells.find(IntText(vb::Variant(row.date)));
          if (day == dayCells.end()) return;
          const bool bank = row.bankHoliday == 1;
          if (compact) {
            day->second.Font().setColor(bank ? kCompactBankRed : kHolidayBlue);
            if (!asPicture) formatNoteShape(row.name, day->second);
            return;
          }
          excel::Range caption = day->second.Cells(1, 1).Offset(-1, 1);
          const std::string before = vb::CStr(caption.Value2());
          if (vb::Trim(before).empty()) {
            caption.setText(row.name);
            if (!bank) caption.Font().setColor(kHolidayBlue);
          } else {
            const long n = static_cast<long>(before.size());
            bool bankBefore = false;
            builder::ignored([&] {
              const vb::Variant first = caption.Characters(1, 1).Font().Color();
              bankBefore = first == vb::Variant(kBankRed) || caption.Font().Color() == vb::Variant(kBankRed);
            });
            const std::string joined = before + " / " + row.name;
            caption.setText(joined);
            if (bank) {
              caption.Characters(n + 3).Font().setColor(kBankRed);
            } else {
              caption.Font().setColor(kHolidayBlue);
              if (bankBefore) caption.Characters(1, static_cast<long>(joined.find('/'))).Font().setColor(kBankRed);
            }
          }
          if (wrapCaptions) {
            caption.setWrapText(true);
            caption.EntireRow().AutoFitRows();
          }
        });
      }
    });
  }

  if (!compact) {
    later([&] {
      XLCalendar_OncePerCal writer;
      writer.printFriendly = IsPrintFriendlySamplesMode();
      std::vector<std::string> written;
      if (IsFilledArray(aptArray)) {
        UpdateStatusForm(macroHost, TranslateText("Adding calendar data for ", "Agregando data de calendario para ",
                                                  "Adicionando dados do calendário para ", "") + month + " . . .");
        if (app && GetExcelVersion() == 15) app->setScreenUpdating(false);
        const vb::Array& t = aptArray.array();
        std::string sourceKey;
        for (long r = t.LBound(1); r <= t.UBound(1); ++r) {
          later([&] {
            AptEntry e;
            e.start = vb::CDate(t(r, 1));
            e.subject = cellText(t, r, 2);
            e.location = cellText(t, r, 3);
            const std::string key = cellText(t, r, 4);
            if (!key.empty()) sourceKey = key;
            e.sourceKey = sourceKey;
            e.duration = t(r, 5).isEmpty() ? 0 : vb::CDbl(t(r, 5));
            e.showEndTime = !t(r, 8).isEmpty() && vb::CBool(t(r, 8));
            e.boldTime = !t(r, 11).isEmpty() && vb::CBool(t(r, 11));
            e.fillColour = cellText(t, r, 12);
            e.textColour = cellText(t, r, 13);
            const std::string address = writer.AddApointmentOrUserHoliday(block, e, dayCells, monthDate, lastDay, startMonday);
            if (address.empty()) return;
            written.push_back(address);
            if (written.size() > kLineBatch) setAptHorzLines(block.Parent(), written);
          });
        }
      }
      setAptHorzLines(block.Parent(), written);
    });
  }

  later([&] {
    const std::string style = "Dayloom_BlankCells_" + StyleIndexText();
    if (blanksBefore) {
      blanksBefore->ClearContents();
      blanksBefore->setStyle(style);
    }
    if (blanksAfter) {
      blanksAfter->ClearContents();
      blanksAfter->setStyle(style);
      blanksAfter->Borders(excel::xlInsideVertical).setLineStyle(excel::xlNone);
      if (GetExcelVersion() >= 14)
        for (long r = 1; r <= blanksAfter->RowsCount(); ++r) blanksAfter->Rows(r).Borders(excel::xlInsideVertical).setLineStyle(excel::xlNone);
      if (size == 3 || size == 4) {
        blanksAfter->Columns(1).setValue(vb::Variant(std::string(" ")));
        blanksAfter->Cells(1, 1).setValue(vb::Variant(std::string("Notes:")));
        blanksAfter->Cells(1, 1).setWrapText(false);
      }
    }
  });
  if (isOvulation && Ovualtion)
    later([&] { Ovualtion->addOvulationShading(dayCells, size == 3 || size == 4, FirstDayOfMonth(monthDate), lastDay, "Excel"); });
}

}  // namespace dayloom
