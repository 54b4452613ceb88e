// "calendar monthly|weekly|agenda|table|schedule": the insert dialog's work from a command line. The options
// are saved as the dialog saves them, so a run without options repeats the last choices (and held by
// the run while it builds, whatever another run saves meanwhile); the builder
// is created by ProgID and called late-bound, as the dialog's macro calls it.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "office/xlam/AddinCode.h"
#include "office/xlam/CommandLimits.h"
#include "office/xlam/CommandOptions.h"
#include "office/xlam/HolidaySets.h"
#include "office/xlam/OutlookOptions.h"
#include "office/xlam/RunLog.h"
#include "platform/com/Creation.h"
#include "platform/excel/Application.h"
#include "platform/excel/CellExtras.h"
#include "platform/excel/ObjectViews.h"
#include "platform/excel/OwnerFile.h"
#include "platform/excel/Range.h"
#include "platform/excel/Worksheet.h"
#include "platform/vb/Clock.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Error.h"
#include "platform/vb/Format.h"
#include "platform/vb/Strings.h"
#include "platform/win/Environment.h"
#include "platform/win/Paths.h"
#include "platform/win/VbSettings.h"

namespace addin_workbook {
namespace {

namespace fs = std::filesystem;

constexpr int kLandscape = 2;

enum class Kind { Monthly, Weekly, Agenda, Table, Schedule };

struct CalendarOptions {
  Kind kind = Kind::Monthly;
  vb::Date first = 0;  // the first month's first day, or the first day of the range
  vb::Date last = 0;   // the range's last day (agenda and table)
  long count = 1;      // months or weeks
  long size = 3;       // 1 compact, 2 small, 3 medium, 4 large
  bool monday = false, noWeekends = false, landscape = false, picture = false, ovulation = false, filter = true;
  bool excel12 = false;  // the schedule's older layout
  std::vector<Setting> settings;  // saved before the build, as the dialogs save them
  std::optional<std::string> out, into;  // Windows paths
};

std::string isoText(vb::Date d) { return vb::Format(vb::Variant::date(d), "yyyy-mm-dd"); }

long sizeOption(const std::string& text) {
  const char* names[] = {"compact", "small", "medium", "large"};
  for (long i = 0; i < 4; ++i)
    if (text == names[i]) return i + 1;
  throw BadArguments("--size wants compact, small, medium or large: " + text);
}

constexpr const char* kKindNames[] = {"monthly", "weekly", "agenda", "table", "schedule"};

// "8am" or "8 am" as the schedule's hour lists write it ("8 am"); nullopt for anything else.
std::optional<std::string> hourText(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
  const std::string lower = vb::LCase(text);
  if (lower.size() < 3 || lower.size() > 4) return std::nullopt;
  const std::string suffix = lower.substr(lower.size() - 2), digits = lower.substr(0, lower.size() - 2);
  if ((suffix != "am" && suffix != "pm") || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  const int hour = std::stoi(digits);
  if (hour < 1 || hour > 12) return std::nullopt;
  return std::to_string(hour) + " " + suffix;
}

// What each kind takes, as its usage says: the kind's own arguments, then the options it shares.
std::string kindUsage(Kind kind) {
  const bool grid = kind == Kind::Monthly || kind == Kind::Weekly, days = kind != Kind::Table;
  static const char* const own[] = {"[--year Y | --month Y-MM [--months N]]", "--from DATE [--weeks N]", "--from DATE --to DATE",
                                    "--from DATE --to DATE [--no-filter]",
                                    "--from DATE --to DATE [--hours 8am-6pm] [--no-auto-adjust] [--excel12]"};
  std::string text = std::string(kKindNames[static_cast<int>(kind)]) + " " + own[static_cast<int>(kind)] + " [OPTIONS]\n  OPTIONS:";
  if (grid) text += " [--size compact|small|medium|large] [--picture] [--ovulation]";
  if (days) text += " [--monday] [--no-weekends] [--country NAME|FILE.DAT] [--religion NAME] [--no-holidays]";
  text += " [--landscape] [--ical FILE|URL]... (up to " + std::to_string(kFeedRows) +
          ") [--csv FILE | --import] [--notes] [--outlook [--outlook-calendar NAME]...] [--out FILE.xlsx|FILE.xlsm | --into FILE.xlsx]";
  text += std::string("\n  ") + (kind == Kind::Monthly ? "Y is yyyy, Y-MM yyyy-mm" : "DATE is yyyy-mm-dd") + ", years " +
          std::to_string(kFirstYear) + " to " + std::to_string(kLastYear) + ".";
  switch (kind) {
    case Kind::Monthly: text += " At most " + std::to_string(kMaxMonths) + " months."; break;
    case Kind::Weekly: text += " At most " + std::to_string(kMaxWeeks) + " weeks."; break;
    case Kind::Schedule: text += " At most " + std::to_string(kMaxScheduleDays) + " days."; break;
    default: text += " At most " + std::to_string(kMaxRangeDays) + " days."; break;
  }
  if (days) text += "\n  NAME: a country, region or religion as `xlhost holidays --help` lists them.";
  text += "\n  --import: the CSV file or workbook ranges last chosen in `xlhost setup import`.";
  text += std::string("\n  A run without options repeats the sources last chosen (") + (days ? "holidays, " : "") +
          "notes, feeds, the CSV file, the Outlook calendars)" + (kind == Kind::Schedule ? " and the hours" : "") + "; the layout (" +
          (grid ? "--size, " : "") + (days ? "--monday, --no-weekends, " : "") + "--landscape" +
          (grid ? ", --picture, --ovulation" : "") + "), the dates and the output are this run's only.";
  return text;
}

// The usage of the kind named first, or of every kind.
std::string calendarUsage(const std::vector<std::string>& args) {
  const auto named = args.empty() ? std::end(kKindNames) : std::find(std::begin(kKindNames), std::end(kKindNames), args[0]);
  if (named != std::end(kKindNames)) return kindUsage(static_cast<Kind>(named - std::begin(kKindNames)));
  std::string text;
  for (int k = 0; k < static_cast<int>(std::size(kKindNames)); ++k)
    text += (k ? "\n       xlhost calendar " : "") + kindUsage(static_cast<Kind>(k));
  return text;
}

// 0 to 23 for an hour text as hourText writes it.
int hourOfDay(const std::string& text) { return std::stoi(text) % 12 + (text.ends_with("pm") ? 12 : 0); }

CalendarOptions parse(const std::vector<std::string>& args) {
  const auto named = args.empty() ? std::end(kKindNames) : std::find(std::begin(kKindNames), std::end(kKindNames), args[0]);
  if (named == std::end(kKindNames) && std::any_of(args.begin(), args.end(), isHelpWord)) throw HelpAsked{};
  if (named == std::end(kKindNames))
    throw BadArguments(args.empty() ? "which calendar: monthly, weekly, agenda, table or schedule" : "unknown calendar: " + args[0]);
  CalendarOptions o;
  o.kind = static_cast<Kind>(named - std::begin(kKindNames));
  const bool monthly = o.kind == Kind::Monthly, weekly = o.kind == Kind::Weekly, table = o.kind == Kind::Table;
  const bool schedule = o.kind == Kind::Schedule;
  const bool ranged = o.kind == Kind::Agenda || table || schedule;
  if (schedule) o.landscape = true;  // the add-in prints schedules across the page
  // What the builder of each kind takes: the table has no day layout, no picture and no holidays;
  // sizes and ovulation shading belong to the monthly and weekly grids.
  const bool grid = monthly || weekly, days = !table;
  std::optional<long> year, months, weeks;
  std::optional<vb::Date> month, from, to;
  SourceChoice sources;
  auto save = [&](const char* section, const char* key, const std::string& value) { o.settings.push_back({section, key, value}); };
  readOptions({args.begin() + 1, args.end()}, [&](const std::string& a, const auto& value) {
    if (monthly && a == "--year") {
      year = isoYear(a, value());
    } else if (monthly && a == "--month") {
      month = isoMonth(a, value());
    } else if (monthly && a == "--months") {
      months = countOption(a, value(), 1);
    } else if (!monthly && a == "--from") {
      from = isoDate(a, value());
    } else if (ranged && a == "--to") {
      to = isoDate(a, value());
    } else if (weekly && a == "--weeks") {
      weeks = countOption(a, value(), 1);
    } else if (table && a == "--no-filter") {
      o.filter = false;
    } else if (schedule && a == "--hours") {
      const std::string hours = value();
      const auto dash = hours.find('-');
      const auto first = dash == std::string::npos ? std::nullopt : hourText(hours.substr(0, dash));
      const auto last = dash == std::string::npos ? std::nullopt : hourText(hours.substr(dash + 1));
      if (!first || !last) throw BadArguments("--hours wants FROM-TO such as 8am-6pm: " + hours);
      // The grid would have no hours left; "12 am" as the end is the day's end.
      if (*last != "12 am" && hourOfDay(*first) >= hourOfDay(*last)) throw BadArguments("--hours ends before it starts: " + hours);
      save("FormInsertCalendar", "ComboTimeFrom", *first);
      save("FormInsertCalendar", "ComboTimeTo", *last);
    } else if (schedule && a == "--no-auto-adjust") {
      save("FormInsertCalendar", "CheckAutoAdjust", "False");
    } else if (schedule && a == "--excel12") {
      o.excel12 = true;
    } else if (grid && a == "--size") {
      o.size = sizeOption(value());
    } else if (days && a == "--monday") {
      o.monday = true;
    } else if (days && a == "--no-weekends") {
      o.noWeekends = true;
    } else if (a == "--landscape") {
      o.landscape = true;
    } else if (grid && a == "--picture") {
      o.picture = true;
    } else if (grid && a == "--ovulation") {
      o.ovulation = true;
    } else if (readSourceOption(a, value, days ? HolidayOptions::CountryAndReligion : HolidayOptions::None, sources)) {
    } else if (a == "--out") {
      o.out = outputWorkbook(a, value());
    } else if (a == "--into") {
      o.into = pathOption(a, value());
    } else {
      return false;
    }
    return true;
  });
  for (const Setting& s : sourceSettings(sources)) o.settings.push_back(s);
  // The kind of calendar, as the insert dialog's list names it: the Outlook reader takes the body and
  // the additional data for the table.
  static const char* const kListTypes[] = {"Monthly Calendar", "Weekly Calendar", "Agenda", "Spreadsheet Table", "Schedule"};
  save("FormInsertCalendar", "ListType", kListTypes[static_cast<int>(o.kind)]);
  if (o.out && o.into) throw BadArguments("--out and --into exclude each other");
  if (monthly) {
    if (year && (month || months)) throw BadArguments("--year excludes --month and --months");
    if (months && !month) throw BadArguments("--months needs --month");
    const vb::Date today = vb::Today();
    o.first = month ? *month : vb::DateSerial(year ? static_cast<int>(*year) : vb::Year(today), 1, 1);
    o.count = month ? months.value_or(1) : 12;
    if (o.count > kMaxMonths) throw BadArguments("--months: at most " + std::to_string(kMaxMonths) + ": " + std::to_string(o.count));
    if (vb::Year(o.first) * 12L + vb::Month(o.first) - 1 + o.count > (kLastYear + 1) * 12L)
      throw BadArguments("--months: " + std::to_string(o.count) + " months from " + vb::Format(vb::Variant::date(o.first), "yyyy-mm") +
                         " run past " + std::to_string(kLastYear));
  } else if (weekly) {
    if (!from) throw BadArguments("--from is required");
    o.first = *from;
    o.count = weeks.value_or(1);
    if (o.count > kMaxWeeks) throw BadArguments("--weeks: at most " + std::to_string(kMaxWeeks) + ": " + std::to_string(o.count));
    if (vb::Year(o.first + 7.0 * static_cast<double>(o.count) - 1) > kLastYear)
      throw BadArguments("--weeks: " + std::to_string(o.count) + " weeks from " + isoText(o.first) + " run past " + std::to_string(kLastYear));
  } else {
    if (!from || !to) throw BadArguments("--from and --to are required");
    if (*to < *from) throw BadArguments("--to is before --from");
    o.first = *from;
    o.last = *to;
    const long most = schedule ? kMaxScheduleDays : kMaxRangeDays;
    const long length = static_cast<long>(o.last - o.first) + 1;
    if (length > most)
      throw BadArguments("--from " + isoText(o.first) + " --to " + isoText(o.last) + " is " + std::to_string(length) +
                         " days; at most " + std::to_string(most));
  }
  return o;
}

// "Dayloom <year>.xlsx" for a whole year, else "Dayloom <kind> <first date>.xlsx".
std::string defaultName(const CalendarOptions& o) {
  if (o.kind == Kind::Monthly && o.count == 12 && vb::Month(o.first) == 1) return "Dayloom " + std::to_string(vb::Year(o.first)) + ".xlsx";
  return std::string("Dayloom ") + kKindNames[static_cast<int>(o.kind)] + " " + isoText(o.first) + ".xlsx";
}

// The add-in's page set-up of a result: one page wide, the result as the print area.
void pageSetUp(const excel::Worksheet& sheet, const vb::Variant& result, bool landscape) {
  excel::PageSetup page = sheet.PageSetup();
  if (const auto range = excel::rangeOf(result)) page.setPrintArea(range->Address());
  page.setZoom(vb::Variant(false));
  page.setFitToPagesWide(vb::Variant(1));
  page.setFitToPagesTall(vb::Variant(false));
  if (landscape) page.setOrientation(kLandscape);
}

std::string mode(const CalendarOptions& o) { return o.ovulation ? "|OVULATION|" : ""; }

int build(excel::CodeHost& host, excel::Workbook& addin, const CalendarOptions& o, std::ostream& out) {
  excel::Application& app = host.application();
  const std::string target = o.into ? *o.into : windowsPath(defaultName(o));
  const std::string outFile = o.out ? *o.out : target;
  // The workbook stays this run's from before it is read until it is saved: another run that wants
  // to change it meanwhile waits, then refuses, so neither run's sheets are lost.
  const fs::path hostFile = win::windowsToHost(outFile);
  const auto owner = holdWorkbook("calendar", hostFile);
  if (!owner) return 1;
  excel::Workbook* book = nullptr;
  if (o.into) {
    try {
      book = &app.Workbooks().Open(*o.into);
    } catch (const vb::Error& e) {
      std::cerr << "calendar: " << win::windowsToHost(*o.into).string() << " is not a workbook that can be opened: "
                << vb::errorText(e) << "\n";
      return 1;
    }
    if (book->ReadOnly()) {
      std::cerr << "calendar: " << win::windowsToHost(*o.into).string() << " is read-only for you; nothing was changed\n";
      vb::resumeNext([&] { book->Close(false); });
      return 1;
    }
  } else {
    book = &app.Workbooks().Add();
  }
  // Nobody sees the workbook once written: it closes on every way out, so the next command may open
  // the same file.
  struct Closer {
    excel::Workbook* book;
    ~Closer() {
      vb::resumeNext([&] { book->Close(false); });
    }
  } closer{book};
  const std::optional<excel::Worksheet> emptyFirst =
      o.into ? std::nullopt : std::optional<excel::Worksheet>(book->Worksheets()(1));

  // The run holds the settings, its own choices among them, until the build ends: another run
  // saving its options meanwhile changes what is stored, not this build.
  const win::RunSettings run("Dayloom", o.settings);
  const Sources sources = savedSources();
  if (sources.outlook) noteMissingOutlookStore(std::cerr);
  const RunReport report("calendar");  // the failed sources and the errors logged, after the build
  const auto creator = com::CreateObject("DayloomV4.XLCalendarCreator");
  creator->call("init", {excel::workbookObject(addin)});

  int built = 0;
  auto newSheet = [&](const std::string& name) {
    excel::Sheets sheets = book->Worksheets();
    const std::optional<std::string> free = sheets.freeName(name);  // "March 2027 (2)" beside a "March 2027"
    excel::Worksheet sheet = sheets.Add(std::nullopt, sheets.items().back());
    if (free) vb::resumeNext([&] { sheet.setName(*free); });
    sheet.Activate();
    return sheet;
  };
  if (o.kind == Kind::Monthly) {
    const vb::Date last = vb::DateSerial(vb::Year(o.first), vb::Month(o.first) + static_cast<int>(o.count), 0);
    creator->call("BatchModeSet", {vb::Variant(true), vb::Variant::date(o.first), vb::Variant::date(last)});
    for (long i = 0; i < o.count; ++i) {
      const vb::Date month = vb::DateSerial(vb::Year(o.first), vb::Month(o.first) + static_cast<int>(i), 1);
      const excel::Worksheet sheet = newSheet(vb::Format(vb::Variant::date(month), "mmmm yyyy"));
      host.progressBuild(static_cast<int>(i + 1), static_cast<int>(o.count));
      host.showProgress("Building " + sheet.Name() + " (" + std::to_string(i + 1) + " of " + std::to_string(o.count) + ")", "");
      std::vector<vb::Variant> args{excel::rangeObject(sheet.Range("B2")), vb::Variant::date(month), vb::Variant(o.monday),
                                    vb::Variant(static_cast<std::int32_t>(o.size)), vb::Variant(o.noWeekends), vb::Variant(o.picture),
                                    vb::Variant(sources.outlook), vb::Variant(sources.holidays), vb::Variant(sources.notes),
                                    vb::Variant(sources.feeds), vb::Variant(sources.importFile), vb::Variant(o.landscape),
                                    vb::Variant(mode(o))};
      const vb::Variant result = creator->invoke("insertMonthlyCalendar", com::CallType::Method, args);
      pageSetUp(sheet, result, true);
      if (!result.isEmpty()) ++built;
    }
    creator->call("BatchModeSet", {vb::Variant(false), vb::Variant::date(o.first), vb::Variant::date(last)});
  } else if (o.kind == Kind::Weekly) {
    const excel::Worksheet sheet = newSheet("Weeks " + isoText(o.first));
    host.progressBuild(1, 1);
    host.showProgress("Building " + sheet.Name(), "");
    std::vector<vb::Variant> args{excel::rangeObject(sheet.Range("B2")), vb::Variant::date(o.first),
                                  vb::Variant(static_cast<std::int32_t>(o.count)), vb::Variant(o.monday), vb::Variant(o.noWeekends),
                                  vb::Variant(static_cast<std::int32_t>(o.size)), vb::Variant(o.picture), vb::Variant(sources.outlook),
                                  vb::Variant(sources.holidays), vb::Variant(sources.notes), vb::Variant(sources.feeds),
                                  vb::Variant(sources.importFile), vb::Variant(o.landscape), vb::Variant(mode(o))};
    const vb::Variant result = creator->invoke("insertWeeksCalendar", com::CallType::Method, args);
    pageSetUp(sheet, result, o.landscape);
    if (!result.isEmpty()) ++built;
  } else {
    // The builder places and names its own sheet after the one it is given: the workbook's last.
    // The schedule takes the agenda's arguments.
    const bool agenda = o.kind == Kind::Agenda || o.kind == Kind::Schedule;
    host.progressBuild(1, 1);
    host.showProgress(std::string("Building the ") + kKindNames[static_cast<int>(o.kind)] + " " + isoText(o.first) + " to " +
                          isoText(o.last),
                      "");
    const vb::Variant after = excel::sheetObject(book->Worksheets().items().back());
    const vb::Variant from = vb::Variant::date(o.first), to = vb::Variant::date(o.last);
    std::vector<vb::Variant> args =
        agenda ? std::vector<vb::Variant>{from, to, after, vb::Variant(o.monday), vb::Variant(o.noWeekends), vb::Variant(false),
                                          vb::Variant(sources.outlook), vb::Variant(sources.holidays), vb::Variant(sources.notes),
                                          vb::Variant(sources.feeds), vb::Variant(sources.importFile), vb::Variant(o.landscape),
                                          vb::Variant(std::string())}
               : std::vector<vb::Variant>{from, to, after, vb::Variant(sources.outlook), vb::Variant(sources.notes), vb::Variant(sources.feeds),
                                          vb::Variant(sources.importFile), vb::Variant(o.landscape), vb::Variant(o.filter),
                                          vb::Variant(std::string())};
    const char* member = o.kind == Kind::Schedule ? (o.excel12 ? "insertSchedule_Excel12" : "insertSchedule")
                         : agenda                  ? "insertAgenda"
                                                   : "insertTable";
    const vb::Variant result = creator->invoke(member, com::CallType::Method, args);
    const auto range = excel::rangeOf(result);
    // A result in another workbook (the builder opens one when it cannot use ours) is not this run's.
    if (range && &range->Parent().Parent() == book) {
      pageSetUp(range->Parent(), result, o.landscape);
      ++built;
    } else if (range && &range->Parent().Parent() != &addin) {
      vb::resumeNext([&] { range->Parent().Parent().Close(false); });
    }
  }
  host.closeProgress();
  if (built == 0) {
    std::cerr << "calendar: nothing was built\n";
    return 1;
  }
  if (emptyFirst) {
    const bool alerts = app.DisplayAlerts();
    app.setDisplayAlerts(false);
    excel::Worksheet(*emptyFirst).Delete();
    app.setDisplayAlerts(alerts);
  }
  book->Worksheets()(1).Activate();
  try {
    book->SaveAs(outFile);
  } catch (const vb::Error& e) {
    std::cerr << "calendar: cannot write " << win::windowsToHost(outFile).string() << ": "
              << vb::errorText(e) << "\n";
    return 1;
  }
  out << win::windowsToHost(outFile).string() << "\n";
  return 0;
}

int calendar(excel::CodeHost& host, excel::Workbook& addin, const std::vector<std::string>& arguments, std::ostream& out) {
  const auto parsed = parseArguments("calendar", calendarUsage(arguments), arguments, parse, out);
  if (!parsed.options) return parsed.exitCode;
  return reportingErrors("calendar", [&] { return build(host, addin, *parsed.options, out); }, [&] { host.closeProgress(); });
}

}  // namespace

excel::HostCommand calendarCommand(excel::CodeHost& host, excel::Workbook& addin) {
  return {"calendar", calendarUsage({}),
          [&host, &addin](const std::vector<std::string>& arguments, std::ostream& out) { return calendar(host, addin, arguments, out); }};
}

}  // namespace addin_workbook
