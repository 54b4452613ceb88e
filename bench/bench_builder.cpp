// A year of monthly calendars in one batch: twelve medium months with the default holidays and 500
// calendar feed events (timed, all-day and recurring, spread over the year) read from an .ics file
// by the library's own gatherer, into one workbook, then saved as .xlsx. Target: under 50 ms in all.
// Then a plain year and busy years of 5,000 to 40,000 feed entries, for the cost per entry.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "addin/appointments/SourcesGatherer.h"
#include "addin/builder/XLCalendarCreator.h"
#include "addin/holidays/HolidayFromFile.h"
#include "addin/shared/Settings.h"
#include "addin/shared/Translation.h"
#include "platform/excel/Application.h"
#include "platform/excel/WorkbookModel.h"
#include "platform/excel/Workbook.h"
#include "platform/excel/Worksheet.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "platform/win/Environment.h"
#include "platform/win/Files.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"

namespace {

constexpr int kFeedEvents = 500;

std::string two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// 2027's feed: of every ten events six are timed, two all-day (one of them over several days) and two
// recurring (weekly four times, or daily three times), on days spread evenly over the year.
std::string yearFeed() {
  std::string ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Dayloom//bench//EN\r\n";
  const vb::Date first = vb::DateSerial(2027, 1, 1);
  for (int e = 0; e < kFeedEvents; ++e) {
    const vb::Date day = first + static_cast<double>(e * 365 / kFeedEvents);
    const std::string date = std::to_string(vb::Year(day)) + two(vb::Month(day)) + two(vb::Day(day));
    const int hour = 7 + e % 11, kind = e % 10;
    ics += "BEGIN:VEVENT\r\nUID:bench-" + std::to_string(e) + "@dayloom\r\nSUMMARY:Event " + std::to_string(e) + "\r\n";
    if (kind == 6 || kind == 7) {
      const vb::Date end = day + (kind == 7 ? 3 : 1);
      ics += "DTSTART;VALUE=DATE:" + date + "\r\nDTEND;VALUE=DATE:" + std::to_string(vb::Year(end)) + two(vb::Month(end)) +
             two(vb::Day(end)) + "\r\n";
    } else {
      ics += "DTSTART:" + date + "T" + two(hour) + "0000\r\nDTEND:" + date + "T" + two(hour + 1) + "3000\r\n";
      if (kind == 8) ics += "RRULE:FREQ=WEEKLY;COUNT=4\r\n";
      if (kind == 9) ics += "RRULE:FREQ=DAILY;COUNT=3\r\nLOCATION:Room " + std::to_string(e % 7) + "\r\n";
    }
    ics += "END:VEVENT\r\n";
  }
  return ics + "END:VCALENDAR\r\n";
}

// A prefix with the default holidays and, when given, a feed of the iCal set-up; the add-in open
// for the whole session, as Excel keeps it.
struct YearMachine {
  explicit YearMachine(const std::string& feedText) {
    const std::filesystem::path data = win::windowsToHost(win::programFolder() + "\\data");
    std::filesystem::create_directories(data);
    std::filesystem::copy_file(std::filesystem::path(DAYLOOM_DATA_FOLDER) / "DAYLODAT.DAT", data / "DAYLODAT.DAT");
    if (!feedText.empty()) {
      const std::filesystem::path feed = win::windowsToHost(win::Environ("TEMP") + "\\bench_year.ics");
      std::filesystem::create_directories(feed.parent_path());
      std::ofstream(feed, std::ios::binary) << feedText;
      dayloom::WriteSetting(dayloom::kSettingsApp, "FormGoogleICAL", "CheckDoImportGoogE", "True");
      dayloom::WriteSetting(dayloom::kSettingsApp, "FormGoogleICAL", "Text_URL_or_FilenameE", win::hostToWindows(feed));
    }
    addin = &app.Workbooks().Open(win::hostToWindows(DAYLOOM_ADDIN_WORKBOOK), true);
  }
  // Twelve months in one batch, on one sheet 40 rows apart or a sheet each (as xlhost builds a
  // year), saved to out when given; the feed entries the workbook shows.
  long build(bool feed, bool sheetEach, const std::string& out = {}) {
    excel::Workbook& target = app.Workbooks().Add();
    dayloom::XLCalendarCreator creator;
    creator.init(*addin);
    creator.setAptGatherer(dayloom::makeSourcesGatherer());
    creator.BatchModeSet(true, vb::DateSerial(2027, 1, 1), vb::DateSerial(2027, 12, 31));
    for (int month = 1; month <= 12; ++month) {
      excel::Sheets sheets = target.Worksheets();
      excel::Worksheet sheet = !sheetEach || month == 1 ? sheets(1) : sheets.Add(std::nullopt, sheets.items().back());
      sheet.Activate();
      excel::Range topLeft = sheet.Cells(sheetEach ? 2 : 2 + (month - 1) * 40, 2);
      dayloom::MonthlyCalendarOptions o;
      o.Size = 3;
      o.showHolidays = true;
      o.getGoogle = feed;
      creator.insertMonthlyCalendar(topLeft, vb::DateSerial(2027, month, 1), o);
    }
    creator.BatchModeSet(false, 0, 0);
    if (!out.empty()) target.SaveAs(out);
    long shown = 0;
    for (const excel::Worksheet& sheet : target.Worksheets().items())
      sheet.data()->cells.forEachCell([&](const excel::CellAddress&, excel::Cell& c) {
        shown += c.value.isText() && c.value.text().find("Event ") != std::string::npos;
      });
    target.Close(false);
    return shown;
  }

  win::ScopedPrefix prefix;
  excel::Application app;
  excel::Workbook* addin = nullptr;
};

void BM_YearOfMonthsInOneBatch(benchmark::State& state) {
  YearMachine machine(yearFeed());
  const std::string out = win::hostToWindows(std::filesystem::temp_directory_path() / "bench_builder_year.xlsx");
  // Every feed event reaches the workbook (a recurring one once per occurrence), or the figure means nothing.
  const long shown = machine.build(true, false, out);
  state.counters["entries"] = static_cast<double>(shown);
  if (shown < kFeedEvents) state.SkipWithError(("only " + std::to_string(shown) + " entries shown").c_str());
  for (auto _ : state) machine.build(true, false, out);
  std::filesystem::remove(win::windowsToHost(out));
}
BENCHMARK(BM_YearOfMonthsInOneBatch)->Unit(benchmark::kMillisecond);

// A busy year: each event of the feed repeats daily ten times, one event in three all-day, spread so
// evenly that every entry finds a line; entries = the argument. Each month on a sheet of its own.
// Target: a 20,000-entry year within 8 times a plain year, and the cost growing linearly from 5,000
// to 40,000 entries (the fitted curve below).
constexpr int kRepeats = 10;

std::string busyFeed(int entries) {
  std::string ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Dayloom//bench//EN\r\n";
  const int events = entries / kRepeats;
  const vb::Date first = vb::DateSerial(2027, 1, 1);
  const int days = 365 - kRepeats;  // the last occurrence stays in the year
  for (int e = 0; e < events; ++e) {
    const vb::Date day = first + static_cast<double>(static_cast<long>(e) * days / events);
    const std::string date = std::to_string(vb::Year(day)) + two(vb::Month(day)) + two(vb::Day(day));
    ics += "BEGIN:VEVENT\r\nUID:busy-" + std::to_string(e) + "@dayloom\r\nSUMMARY:Event " + std::to_string(e) + "\r\n";
    if (e % 3 == 0) {
      const vb::Date next = day + 1;
      ics += "DTSTART;VALUE=DATE:" + date + "\r\nDTEND;VALUE=DATE:" + std::to_string(vb::Year(next)) + two(vb::Month(next)) +
             two(vb::Day(next)) + "\r\n";
    } else {
      const int hour = 7 + e % 11;
      ics += "DTSTART:" + date + "T" + two(hour) + "0000\r\nDTEND:" + date + "T" + two(hour) + "4500\r\n";
    }
    ics += "RRULE:FREQ=DAILY;COUNT=" + std::to_string(kRepeats) + "\r\nEND:VEVENT\r\n";
  }
  return ics + "END:VCALENDAR\r\n";
}

void BM_PlainYearOfMonths(benchmark::State& state) {
  YearMachine machine("");
  for (auto _ : state) machine.build(false, true);
}
BENCHMARK(BM_PlainYearOfMonths)->Unit(benchmark::kMillisecond);

void BM_BusyYearOfMonths(benchmark::State& state) {
  const int entries = static_cast<int>(state.range(0));
  YearMachine machine(busyFeed(entries));
  // Every entry reaches the workbook (each in its own line), or the figure means nothing.
  const long shown = machine.build(true, true);
  state.counters["entries"] = static_cast<double>(shown);
  if (shown < entries) state.SkipWithError(("only " + std::to_string(shown) + " entries shown").c_str());
  for (auto _ : state) machine.build(true, true);
  state.SetComplexityN(entries);
}
BENCHMARK(BM_BusyYearOfMonths)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(40000)
    ->Iterations(1)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// A week's schedule of 300 entries: overlaps three deep (so some go to the list under the grid),
// all-day parts and entries over midnight, built and saved. Target: under 50 ms.
class WeekOfEntries final : public dayloom::AptGatherer {
 public:
  static constexpr long kRows = 300;
  WeekOfEntries() : table_(1, kRows, 1, 13) {
    const vb::Date monday = vb::DateSerial(2027, 3, 1);
    for (long r = 1; r <= kRows; ++r) {
      const long dayIndex = (r - 1) % 7, slot = (r - 1) / 7;
      const bool allDay = r % 25 == 0, overnight = r % 40 == 1;
      table_(r, 1) = vb::Variant::date(monday + dayIndex + (allDay ? 0 : overnight ? 22.0 / 24 : (6 + (slot % 42) * 0.3) / 24));
      table_(r, 2) = vb::Variant("Entry " + std::to_string(r));
      table_(r, 3) = vb::Variant(r % 3 ? "" : "Room " + std::to_string(r % 9));
      table_(r, 4) = vb::Variant(25);
      table_(r, 5) = vb::Variant(allDay ? 2.0 : overnight ? 4.0 / 24 : 1.0 / 24);
      table_(r, 8) = vb::Variant(r % 2 == 0);
    }
  }
  vb::Variant readInApts_Plus_Get_RowsPer(const dayloom::AptRequest&, std::int32_t& maxPerDay) override {
    maxPerDay = 0;
    return vb::Variant(table_);
  }

 private:
  vb::Array table_;
};

void BM_WeekScheduleOf300Entries(benchmark::State& state) {
  win::ScopedPrefix prefix;
  dayloom::WriteSetting(dayloom::kSettingsApp, "FormInsertCalendar", "CheckShowUserNotes", "1");
  const std::string out = win::hostToWindows(std::filesystem::temp_directory_path() / "bench_builder_schedule.xlsx");
  excel::Application app;
  excel::Workbook& addin = app.Workbooks().Open(win::hostToWindows(DAYLOOM_ADDIN_WORKBOOK), true);
  dayloom::SetAptGathererFactory([] { return std::make_unique<WeekOfEntries>(); });
  dayloom::SetMessageBoxFunction([](const std::string&, int, const std::string&, const std::string&, int) { return 1; });
  for (auto _ : state) {
    excel::Workbook& target = app.Workbooks().Add();
    dayloom::XLCalendarCreator creator;
    creator.init(addin);
    dayloom::ScheduleOptions o;
    o.TargetSheetAfter = target.ActiveSheet();
    o.showUserNotes = true;
    vb::Date first = vb::DateSerial(2027, 3, 1), last = first + 6;
    creator.insertSchedule(first, last, o);
    target.SaveAs(out);
    target.Close(false);
  }
  dayloom::SetAptGathererFactory({});
  dayloom::SetMessageBoxFunction({});
  std::filesystem::remove(win::windowsToHost(out));
}
BENCHMARK(BM_WeekScheduleOf300Entries)->Unit(benchmark::kMillisecond);

}  // namespace
