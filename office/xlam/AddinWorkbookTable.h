/*
 * Holds compile-time data only: a flat list of entries, each pairing a kind of object with the
 * sheet it sits on and its name there. A reader walks the list from the front and meets a sheet's
 * own entry before the names and shapes on it. The sheet constants feed both the list and the code
 * that creates the sheets, as addBackSheet does with kBackSheet. The other names are repeated as
 * literals in the template builders, so a rename has to be made in both places.
 */
#pragma once
// Every sheet, name and shape of the add-in workbook that the main library reads, in one table: the
// generator makes them and the workbook's test checks each one.
#include <array>
#include <cstdint>
#include <string_view>

namespace addin_workbook {

// The kind tells where an entry's name is looked up: among the workbook's sheets, among the names
// of one sheet, or among that sheet's shapes.
enum class Item { Sheet, SheetName, Shape };

// Sheet and name together identify an entry. The name alone does not: "CalStart" and
// "TrickAutoFit" stand on both the monthly and the weekly sheet, and "Print_Area" on three sheets.
struct Entry {
  Item kind;
  // For an entry of kind Sheet this is the sheet itself; for the other kinds it is the sheet that
  // holds the name or shape.
  std::string_view sheet;
  std::string_view name;  // empty for a sheet
};

// These are the literal tab names. A sheet renamed to anything else is no longer found under its
// entries, so code that names or looks up a sheet should use the constant.
inline constexpr std::string_view kMonthlySheet = "Monthly_Schedule";
inline constexpr std::string_view kWeeklySheet = "Weekly_Schedule";
inline constexpr std::string_view kAgendaSheet = "Agenda";
inline constexpr std::string_view kTableSheet = "Table";
inline constexpr std::string_view kScheduleSheet = "Schedule";
inline constexpr std::string_view kBackSheet = "Back";
// Rounds of the verifier of the workbook's template password.
inline constexpr std::uint32_t kTemplateVerifierRounds = 1000;

// The array's length is deduced from the list, so an added entry needs no count changed. Keep each
// new entry behind the Sheet entry of its own sheet. "Print_Area" is listed like other names,
// though a builder makes it by setting the page's print area: Excel keeps that setting as a name
// of the sheet.
inline constexpr std::array kEntries{
    Entry{Item::Sheet, kMonthlySheet, ""},
    Entry{Item::SheetName, kMonthlySheet, "UseColor"},
    Entry{Item::SheetName, kMonthlySheet, "CalStart"},
    Entry{Item::SheetName, kMonthlySheet, "TrickAutoFit"},
    Entry{Item::SheetName, kMonthlySheet, "Monthly"},
    Entry{Item::SheetName, kMonthlySheet, "MonthlyStartMonday"},
    Entry{Item::SheetName, kMonthlySheet, "Compact"},
    Entry{Item::SheetName, kMonthlySheet, "CompactStartMonday"},
    Entry{Item::SheetName, kMonthlySheet, "DayOfWeek"},
    Entry{Item::SheetName, kMonthlySheet, "DayOfWeekM"},
    Entry{Item::SheetName, kMonthlySheet, "Week5_M"},
    Entry{Item::SheetName, kMonthlySheet, "Week6_M"},
    Entry{Item::SheetName, kMonthlySheet, "Week5_MM"},
    Entry{Item::SheetName, kMonthlySheet, "Week6_MM"},
    Entry{Item::SheetName, kMonthlySheet, "Week5_C"},
    Entry{Item::SheetName, kMonthlySheet, "Week6_C"},
    Entry{Item::SheetName, kMonthlySheet, "Week5_CM"},
    Entry{Item::SheetName, kMonthlySheet, "Week6_CM"},
    Entry{Item::Shape, kMonthlySheet, "deleteme1"},
    Entry{Item::Shape, kMonthlySheet, "deleteme2"},
    Entry{Item::Sheet, kWeeklySheet, ""},
    Entry{Item::SheetName, kWeeklySheet, "CalStart"},
    Entry{Item::SheetName, kWeeklySheet, "PrototypeCalendarRow"},
    Entry{Item::SheetName, kWeeklySheet, "WeeklyCalendar"},
    Entry{Item::SheetName, kWeeklySheet, "WeekEnd"},
    Entry{Item::SheetName, kWeeklySheet, "TrickAutoFit"},
    Entry{Item::Sheet, kAgendaSheet, ""},
    Entry{Item::SheetName, kAgendaSheet, "AgendaTitle"},
    Entry{Item::SheetName, kAgendaSheet, "HeadingLeft"},
    Entry{Item::SheetName, kAgendaSheet, "AgendaDay"},
    Entry{Item::SheetName, kAgendaSheet, "AgendaStartTime"},
    Entry{Item::SheetName, kAgendaSheet, "AgendaEndTime"},
    Entry{Item::SheetName, kAgendaSheet, "AgendaBullet"},
    Entry{Item::SheetName, kAgendaSheet, "AgendaEvent"},
    Entry{Item::SheetName, kAgendaSheet, "Print_Area"},
    Entry{Item::Sheet, kTableSheet, ""},
    Entry{Item::SheetName, kTableSheet, "TableDateRangeHeading"},
    Entry{Item::SheetName, kTableSheet, "TableProtRow"},
    Entry{Item::SheetName, kTableSheet, "TableDate"},
    Entry{Item::SheetName, kTableSheet, "TableStart"},
    Entry{Item::SheetName, kTableSheet, "TableDuration"},
    Entry{Item::SheetName, kTableSheet, "TableSummary"},
    Entry{Item::SheetName, kTableSheet, "TableLocation"},
    Entry{Item::SheetName, kTableSheet, "TableSource"},
    Entry{Item::SheetName, kTableSheet, "TableDetail"},
    Entry{Item::SheetName, kTableSheet, "TableData"},
    Entry{Item::SheetName, kTableSheet, "AutoFilterRow"},
    Entry{Item::SheetName, kTableSheet, "Print_Area"},
    Entry{Item::SheetName, kTableSheet, "Categories"},
    Entry{Item::SheetName, kTableSheet, "Billing"},
    Entry{Item::SheetName, kTableSheet, "Sensitivity"},
    Entry{Item::SheetName, kTableSheet, "Resources"},
    Entry{Item::SheetName, kTableSheet, "IsRecurring"},
    Entry{Item::SheetName, kTableSheet, "Organizer"},
    Entry{Item::SheetName, kTableSheet, "RequiredAttendees"},
    Entry{Item::SheetName, kTableSheet, "OptionalAttendees"},
    Entry{Item::SheetName, kTableSheet, "AddtionalCols"},
    Entry{Item::SheetName, kTableSheet, "Daylo_NoOutlookAdditional"},
    Entry{Item::Sheet, kScheduleSheet, ""},
    Entry{Item::SheetName, kScheduleSheet, "WeekSchedule"},
    Entry{Item::SheetName, kScheduleSheet, "DailyAptTable"},
    Entry{Item::SheetName, kScheduleSheet, "AptTable"},
    Entry{Item::SheetName, kScheduleSheet, "StartScedDate"},
    Entry{Item::SheetName, kScheduleSheet, "TimeLookUp"},
    Entry{Item::SheetName, kScheduleSheet, "WeekScheduleAsPict"},
    Entry{Item::SheetName, kScheduleSheet, "ScheduleTitle"},
    Entry{Item::SheetName, kScheduleSheet, "Print_Area"},
    Entry{Item::Sheet, kBackSheet, ""},
    Entry{Item::Shape, kBackSheet, "BackGround"},
    Entry{Item::Shape, kBackSheet, "UserText"},
};

}  // namespace addin_workbook
