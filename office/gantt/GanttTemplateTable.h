#pragma once
// Everything the Gantt template holds, in one place: its rows, the data columns with their names and
// headings, the day columns of the timeline, the sheet's own names, the settings the insertion leaves
// as they are, and the two cell styles. The generator builds the template from it and its test reads
// the template back against it.
#include <array>
#include <string_view>

namespace gantt_template {

inline constexpr std::string_view kSheetName = "Gantt";
inline constexpr std::string_view kTitle = "Dayloom Gantt";

// Rows. The headings stand two rows above the first task row, with the filter row between them, so the
// filter row can be deleted without losing a heading.
struct Rows {
  static constexpr long kCaption = 1;  // the title over the data columns, month captions over the days
  static constexpr long kDate = 2;     // "Dayloom.DateLine"
  static constexpr long kHeading = 3;  // data headings; weekdays over the days
  static constexpr long kFilter = 4;   // "Dayloom.GanttAutoFilter"
  static constexpr long kFirstTask = 5;
  static constexpr long kTasks = 3;
  static constexpr long kLastTask = kFirstTask + kTasks - 1;
};

struct Column {
  std::string_view name;     // the sheet's name of the column's task cells
  std::string_view heading;  // English; the insertion writes the user's language
  std::string_view format;   // number format of the task cells; empty: General
  double width;
  bool outlook;  // inside "Dayloom.OutlookExtra", which the insertion deletes when no calendar shows it
};

inline constexpr long kFirstDataColumn = 2;  // column A is a margin
inline constexpr std::array<Column, 16> kColumns{{
    {"ItemNo", "Item No", "0", 5, false},
    {"Task", "Task", "@", 28, false},
    {"Start", "Start Date", "m/d/yyyy", 10, false},
    {"Duration", "Duration", "General", 8, false},
    {"Finish", "Finish Date", "m/d/yyyy", 10, false},
    {"PctComplete", "% Done", "0%", 6, false},
    {"Category", "Color Category", "@", 12, false},
    {"Location", "Location", "@", 16, false},
    {"DataSource", "Data Source", "@", 14, false},
    {"Categories", "Categories", "@", 10, true},
    {"BillingInfo", "Billing\nInformation", "@", 10, true},
    {"Sensitivity", "Sensitivity", "@", 10, true},
    {"Resources", "Resources", "@", 10, true},
    {"Organizer", "Organizer", "@", 10, true},
    {"RequiredAttendees", "Required\nAttendees", "@", 10, true},
    {"OptionalAttendees", "Optional\nAttendees", "@", 10, true},
}};
inline constexpr long kLastDataColumn = kFirstDataColumn + static_cast<long>(kColumns.size()) - 1;

// The day columns. The prototype week is an inner week, so copies of it inserted there land inside
// every name that spans the days (and inside "Print_Area"); the link cell stands right of the last
// day, so deleting days from the end never deletes it.
struct Timeline {
  static constexpr long kFirstColumn = kLastDataColumn + 1;
  static constexpr long kWeeks = 5;
  static constexpr long kDays = kWeeks * 7;
  static constexpr long kLastColumn = kFirstColumn + kDays - 1;
  static constexpr long kPrototypeWeek = 2;  // 1-based week of the template's timeline
  static constexpr long kLinkColumn = kLastColumn + 1;
  static constexpr double kDayWidth = 2.71;
  // The Sunday the template opens on; the insertion writes its own.
  static constexpr double kFirstSunday = 45928;  // 2025-09-28
};

// Names of the sheet's blocks and the cells they cover, as rows and columns of the layout above.
struct Block {
  std::string_view name;
  long top, left, bottom, right;
  bool entireColumns;  // whole sheet columns
};
using R = Rows;
using T = Timeline;
inline constexpr long kOutlookLeft = kFirstDataColumn + 9;
inline constexpr std::array<Block, 15> kBlocks{{
    {"Dayloom.Gantt", R::kHeading, kFirstDataColumn, R::kLastTask, T::kLastColumn, false},
    {"Dayloom.GanttChart", R::kCaption, T::kFirstColumn, R::kLastTask, T::kLastColumn, false},
    {"Dayloom.GanttChartFuture", R::kFirstTask, T::kFirstColumn, R::kLastTask, T::kLastColumn, false},
    {"Dayloom.GanttData", R::kFirstTask, kFirstDataColumn, R::kLastTask, kLastDataColumn, false},
    {"Dayloom.GanttBody", R::kFirstTask, kFirstDataColumn, R::kLastTask, T::kLastColumn, false},
    {"Dayloom.GanttChartBody", R::kFirstTask, T::kFirstColumn, R::kLastTask, T::kLastColumn, false},
    {"Dayloom.GanttChartBodyWeekday", R::kHeading, T::kFirstColumn, R::kLastTask, T::kLastColumn, false},
    {"Dayloom.DateLine", R::kDate, T::kFirstColumn, R::kDate, T::kLastColumn, false},
    {"Dayloom.DayOfTheWeek", R::kHeading, T::kFirstColumn, R::kHeading, T::kLastColumn, false},
    {"Dayloom.DataHeadings", R::kHeading, kFirstDataColumn, R::kHeading, kLastDataColumn, false},
    {"Dayloom.GanttAutoFilter", R::kFilter, kFirstDataColumn, R::kFilter, T::kLastColumn, false},
    {"Dayloom.OutlookExtra", R::kHeading, kOutlookLeft, R::kLastTask, kLastDataColumn, false},
    {"Dayloom.TimeLineFirstSunday", R::kDate, kFirstDataColumn, R::kDate, kFirstDataColumn, false},
    {"Dayloom.PrototypeWeek", 0, T::kFirstColumn + (T::kPrototypeWeek - 1) * 7, 0,
     T::kFirstColumn + T::kPrototypeWeek * 7 - 1, true},
    {"Dayloom.GanttLink", R::kCaption, T::kLinkColumn, R::kCaption, T::kLinkColumn, false},
}};

// Settings the insertion does not write; every other one it writes itself.
struct Setting {
  std::string_view name;
  std::string_view text;
};
inline constexpr std::array<Setting, 8> kSettings{{
    {"Dayloom_PlotItem", "Task"},
    {"Dayloom_Gantt_Today", "0"},
    {"Dayloom_Gantt_Gray_Past", "1"},
    {"Dayloom_PlotInBar", "0"},
    {"Dayloom_PlotDistributed", "0"},
    {"Dayloom_PlotPctBar", "0"},
    {"Dayloom_Gantt_PlotStyle", "1"},
    {"Dayloom_Gantt_Adjust_Duration", "0"},
}};

// Fill-only styles: applied over a bar they replace its fill and keep the cell's font and borders.
struct CellStyle {
  std::string_view name;
  long fill;  // Excel colour, 0xBBGGRR
};
inline constexpr std::array<CellStyle, 2> kStyles{{
    {"Dayloom_Gantt_Past", 0xD9D9D9},     // RGB(217, 217, 217)
    {"Dayloom_Gantt_Weekend", 0xF7EBDD},  // RGB(221, 235, 247)
}};

inline constexpr long kHeadingFill = 0x794E1F;  // RGB(31, 78, 121)
inline constexpr long kFilterFill = 0xF2F2F2;
inline constexpr long kDateFont = 0xD58D53;     // RGB(83, 141, 213), as a header reset leaves it
inline constexpr long kGridLine = 0xD9D9D9;

}  // namespace gantt_template
