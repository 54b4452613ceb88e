// The schedule's finish: colours and boxes, time labels, the list of entries without room, the
// title, and the tidy-up or the picture that takes the grid's place.
#include <string>

#include "addin/builder/BuilderSteps.h"
#include "addin/builder/XLCalendarCreator.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/ExcelAppAdapter.h"
#include "addin/shared/Globals_Colors.h"
#include "addin/shared/Globals_OptionLists.h"
#include "addin/shared/Globals_Progress.h"
#include "addin/shared/Settings.h"
#include "addin/shared/Translation.h"
#include "platform/excel/Application.h"
#include "platform/excel/CellFormat.h"
#include "platform/excel/Shapes.h"
#include "platform/excel/Workbook.h"
#include "platform/vb/Convert.h"

namespace dayloom {
namespace {

// Gives the filled schedule its final look and then either removes the helper columns or swaps the
// cells for a picture. Text colours are chosen by how light the fill behind them is, so the fills
// have to be in place before the title is written. The steps find their cells through named ranges
// such as WeekSchedule and ScheduleTitle. Small steps are wrapped one by one, reported or ignored,
// so that one failure does not stop the ones after it.
constexpr long kNavy = 0x800000;
constexpr long kWhite = 0xFFFFFF;
constexpr long kGreyBox = 0x808080;
// Counted from the schedule's last row: below a schedule of 40 rows the list's heading lands in
// row 45, with four rows between.
constexpr long kConflictGap = 5;
// Left and top offset, in points, of the pasted picture on the sheet.
constexpr double kPictureInset = 20;  // rows between the grid and the list of entries without room

}  // namespace

void XLCalendarCreator::SetPrimarySchedColor(const excel::Worksheet& sheet) {
  bool reportedOnce = false;
  // Runs one formatting step on its own. Only the first failure is reported, so a sheet that
  // refuses formatting does not raise a message for each step.
  auto act = [&](auto&& f) {
    builder::reported(f, [&](const std::string& d) {
      if (!reportedOnce) ReportError(d, "SetPrimarySchedColor", nullptr);
      reportedOnce = true;
    });
  };
  // Used as a palette index for borders and fills. Zero or less means no primary colour, and the
  // sheet keeps the look it has.
  const int c = colorMode_;
  if (c <= 0) return;
  act([&] {
    excel::Range whole = sheet.Range("WeekSchedule");
    for (int edge : {excel::xlEdgeLeft, excel::xlEdgeTop, excel::xlEdgeRight, excel::xlEdgeBottom}) whole.Borders(edge).setColorIndex(c);
  });
  act([&] {
    excel::Range title = sheet.Range("ScheduleTitle");
    for (int edge : {excel::xlEdgeBottom, excel::xlEdgeLeft, excel::xlEdgeRight}) title.Borders(edge).setColorIndex(c);
  });
  act([&] { sheet.Range("WeekSchedule").Rows(1).Interior().setColorIndex(c); });
  act([&] { sheet.Range("ScheduleTitle").Interior().setColorIndex(c); });
  act([&] {
    // The contrast test needs a real colour value, not an index, so it is taken from the UseColor
    // cell of the add-in's own workbook.
    const long use = vb::CLng(addinWorkbook_->Worksheets()("Monthly_Schedule").Range("UseColor").Value());
    sheet.Range("WeekSchedule").Rows(1).Font().setColor(ColorIsLight(static_cast<ColorLong>(use)) ? kNavy : kWhite);
  });
  act([&] {
    excel::Range whole = sheet.Range("WeekSchedule");
    // Row 1 is the header, already coloured. Below it, a line is drawn above each row with a time
    // label, while rows without one stay joined to the hour above.
    for (long r = 2; r <= whole.RowsCount(); ++r) {
      const vb::Variant label = whole.Cells(r, 1).Value();
      if (!label.isEmpty() && vb::CStr(label) != "") whole.Rows(r).Borders(excel::xlEdgeTop).setColorIndex(c);
    }
  });
}

// Draws the box round one entry in a shade derived from the entry's own fill, so it belongs after
// the fill has been set.
void XLCalendarCreator::AptBordersAround_Sched(excel::Range block) {
  long fill = 0;
  try {
    fill = vb::CLng(block.Cells(1, 1).Interior().Color());
  } catch (...) {
    // With no readable fill there is no shade to derive, and the entry is left without a box.
    return;
  }
  // A version of 0 is treated like 12 and later: the fill darkened by a quarter. Older versions
  // get plain grey.
  const long box = excelVersion_ >= 12 || excelVersion_ == 0 ? DarkenColor(static_cast<ColorLong>(fill), 0.25f) : kGreyBox;
  // Widens the block to the whole merged entry, so that the box surrounds all of it. If that
  // fails, the block passed in is used.
  builder::ignored([&] { block = block.Cells(1, 1).MergeArea(); });
  builder::reported(
      [&] {
        for (int edge : {excel::xlEdgeTop, excel::xlEdgeBottom, excel::xlEdgeLeft, excel::xlEdgeRight}) {
          excel::Border b = block.Borders(edge);
          b.setColor(box);
          b.setLineStyle(excel::xlContinuous);
          b.setWeight(getOuterBorderWeight());
        }
      },
      [](const std::string& d) { ReportError("AptBordersAround_Sched Error: " + d, "", nullptr); });
}

// Rewrites the visible labels, two columns right of the lookup times, in the user's time format.
// Usually a number format is enough; "HC" needs the label texts themselves changed.
void XLCalendarCreator::formatScheduleTimeLabels(const excel::Worksheet& sheet) {
  std::string format = GetExcelTimeFormat(ReadSetting(kSettingsApp, "FormCommon", "ComboTimeFormatE", "1p"));
  excel::Range labels = sheet.Range("TimeLookUp").Offset(0, 2);
  // Only the first section is kept, because the spacing added at the end would otherwise land in
  // the last section: "h:mm;@" would pad text instead of times.
  if (const auto cut = format.find(';'); cut != std::string::npos) format = format.substr(0, cut);
  else if (format == "HC") {
    for (long r = 1; r <= labels.RowsCount(); ++r) {
      excel::Range cell = labels.Cells(r, 1);
      if (cell.Value().isEmpty()) continue;
      // Starts from the displayed text, so the number format already on the cell matters. "08 AM"
      // is cut at the blank to "08 " and then loses its zero, leaving "8 ".
      const std::string shown = cell.Text();
      std::string s = shown.substr(0, shown.find(' ')) + " ";
      if (!s.empty() && s[0] == '0') s.erase(0, 1);
      cell.setText(s);
    }
    return;
  }
  // In a number format, an underscore and a blank add the width of a blank, which keeps the times
  // off the right edge.
  labels.setNumberFormat(format + "_ ");
}

void XLCalendarCreator::listScheduleConflicts(const excel::Worksheet& sheet, bool excel12, MacroHost* host) {
  if (!conflictingApts_) return;
  // The list is taken out of the member and the member reset before anything is written, so a
  // second call returns at once.
  const std::vector<std::string> lines = std::move(*conflictingApts_);
  conflictingApts_.reset();
  const excel::Range whole = sheet.Range("WeekSchedule");
  excel::Range header = whole.Cells(whole.RowsCount() + kConflictGap, 1);
  builder::ignored([&] {
    header.setText("Conflicting items which are not reflected above:");
    header.setHorizontalAlignment(excel::xlLeft);
  });
  // Each line has its own guard, so one that cannot be written leaves its row blank and the rest
  // keep their places.
  for (std::size_t i = 0; i < lines.size(); ++i)
    builder::ignored([&] {
      excel::Range cell = header.Offset(static_cast<long>(i) + 1, 0);
      cell.setNumberFormat("General");
      cell.setLiteral(lines[i]);
      cell.setHorizontalAlignment(excel::xlLeft);
      cell.setWrapText(false);
    });
  // The status form is closed before the message box opens, but only when the caller passes
  // excel12 as false.
  if (!excel12) CloseStatusForm(host);
  MsgBoxLang(vb::Variant(TranslateText(
                 "Dayloom supports the display of up to 2 entries that occur at overlapping times.  "
                 "Additional entries were found that overlap the same time.  These entries could not fit in the schedule & "
                 "instead are listed beneath it.",
                 "Dayloom es capaz de mostrar hasta 2 entradas que ocurren en tiempos que coinciden. "
                 "Entradas adicionales que coinciden al mismo tiempo fueron encontradas. Estas entradas no caben en el "
                 "horario, y por ende están listadas debajo del mismo.")),
             64, vb::Variant("Dayloom"));
}

void XLCalendarCreator::writeScheduleTitle(const excel::Worksheet& sheet, const std::string& title) {
  excel::Range cell = sheet.Range("ScheduleTitle").Cells(1, 1);
  // The text format goes on before the title, so that a title looking like a number or a date
  // stays as typed.
  cell.setNumberFormat("@");
  // Reads the fill the cell has now; if SetPrimarySchedColor runs later, the text colour is
  // matched to the old fill. Errors here go to the caller.
  const long fill = vb::CLng(cell.Interior().Color());
  cell.Font().setColor(ColorIsLight(static_cast<ColorLong>(fill)) ? kNavy : kWhite);
  cell.setLiteral(title);
}

// Deletes the columns just left and just right of the schedule. WeekSchedule is looked up again
// after each deletion because the first one moves it a column to the left. Nothing is guarded, so
// a failure goes to the caller with the earlier deletions done.
void XLCalendarCreator::removeScheduleHelpers(const excel::Worksheet& sheet) {
  sheet.Columns(1).ClearContents();
  sheet.Range("WeekSchedule").Columns(1).Offset(0, -1).EntireColumn().Delete();
  const excel::Range whole = sheet.Range("WeekSchedule");
  whole.Columns(whole.ColumnsCount()).Offset(0, 1).EntireColumn().Delete();
  const excel::Range after = sheet.Range("WeekSchedule");
  after.Rows(1).Offset(-1, 0).EntireRow().AutoFitRows();
  after.Rows(after.RowsCount()).Offset(1, 0).EntireRow().AutoFitRows();
}

// Copies the range as a picture, pastes it, and only then clears the cells. The order matters,
// since the picture is taken from those cells, and the last column is worked out while the
// schedule still stands.
void XLCalendarCreator::schedulePicture(const excel::Worksheet& sheet, excel::Application& app) {
  builder::ignored([&] { app.setScreenUpdating(true); });
  const excel::Range picture = sheet.Range("WeekScheduleAsPict");
  // Every column the schedule used goes, not only the template's first ones: a long range reaches
  // far past them.
  const long lastColumn = std::max<long>(picture.Column() + picture.ColumnsCount(),
                                         sheet.Range("WeekSchedule").Column() + sheet.Range("WeekSchedule").ColumnsCount());
  builder::ignored([&] { picture.CopyPicture(1, 2); });
  builder::ignored([&] {
    sheet.Parent().Activate();
    sheet.Activate();
  });
  builder::ignored([&] { excel::Worksheet(sheet).Paste(); });
  builder::ignored([&] { app.setCutCopyMode(false); });
  builder::ignored([&] { app.setScreenUpdating(false); });
  builder::ignored([&] {
    // At least 26 columns are cleared. A schedule starting in column 2 and 61 columns wide gives
    // 63, one past its last column.
    excel::Range used = sheet.Range(sheet.Columns(1), sheet.Columns(std::max<long>(lastColumn, 26)));
    used.ClearContents();
    used.Clear();
  });
  builder::ignored([&] { sheet.Range(sheet.Rows(1), sheet.Rows(100)).AutoFitRows(); });
  builder::ignored([&] { sheet.Range("WeekScheduleAsPict").EntireColumn().setColumnWidth(sheet.Range("AD:AD").ColumnWidth()); });
  builder::ignored([&] {
    // Addresses the sheet's first shape, so the position is right only while the picture is that
    // shape.
    excel::Shape shape = sheet.Shapes()(1);
    shape.setLeft(kPictureInset);
    shape.setTop(kPictureInset);
  });
}

}  // namespace dayloom
