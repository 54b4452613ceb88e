// A year of monthly calendars in one batch: twelve medium months with the default holidays and 500
// entries into one workbook, then saved as .xlsx. Target: under 50 ms in all. The entries come
// through the builder's gatherer seam as a fixed table until the appointment gatherer is linked in.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "addin/builder/XLCalendarCreator.h"
#include "addin/holidays/HolidayFromFile.h"
#include "addin/shared/Settings.h"
#include "addin/shared/Translation.h"
#include "platform/excel/Application.h"
#include "platform/excel/Workbook.h"
#include "platform/excel/Worksheet.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "platform/win/Files.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"

namespace {

constexpr int kEntries = 500;

class YearOfEntries final : public dayloom::AptGatherer {
 public:
  YearOfEntries() : table_(1, kEntries, 1, 13) {
    const vb::Date first = vb::DateSerial(2027, 1, 1);
    for (long r = 1; r <= kEntries; ++r) {
      table_(r, 1) = vb::Variant::date(first + (r - 1) * 365.0 / kEntries + ((r % 3) ? 9.5 / 24 : 0));
      table_(r, 2) = vb::Variant("Entry " + std::to_string(r));
      table_(r, 4) = vb::Variant(1);
      table_(r, 5) = vb::Variant(r % 7 == 0 ? 2.0 : 1.0 / 24);
    }
  }
  vb::Variant readInApts_Plus_Get_RowsPer(const dayloom::AptRequest& request, std::int32_t& maxPerDay) override {
    maxPerDay = 3;
    long n = 0;
    for (long r = 1; r <= kEntries; ++r) n += vb::CDate(table_(r, 1)) >= request.first && vb::CDate(table_(r, 1)) < request.last + 1;
    if (n == 0) return vb::Variant();
    vb::Array month(1, n, 1, 13);
    long out = 0;
    for (long r = 1; r <= kEntries; ++r) {
      const vb::Date start = vb::CDate(table_(r, 1));
      if (start < request.first || start >= request.last + 1) continue;
      ++out;
      for (int c = 1; c <= 13; ++c) month(out, c) = table_(r, c);
    }
    return vb::Variant(std::move(month));
  }

 private:
  vb::Array table_;
};

void BM_YearOfMonthsInOneBatch(benchmark::State& state) {
  win::ScopedPrefix prefix;
  const std::filesystem::path data = win::windowsToHost(win::programFolder() + "\\data");
  std::filesystem::create_directories(data);
  std::filesystem::copy_file(std::filesystem::path(DAYLOOM_DATA_FOLDER) / "DAYLODAT.DAT", data / "DAYLODAT.DAT");
  const std::string out = win::hostToWindows(std::filesystem::temp_directory_path() / "bench_builder_year.xlsx");
  // The add-in is open for the whole session, as Excel keeps it.
  excel::Application app;
  excel::Workbook& addin = app.Workbooks().Open(win::hostToWindows(DAYLOOM_ADDIN_WORKBOOK), true);
  for (auto _ : state) {
    excel::Workbook& target = app.Workbooks().Add();
    dayloom::XLCalendarCreator creator;
    creator.init(addin);
    creator.setAptGatherer(std::make_unique<YearOfEntries>());
    creator.BatchModeSet(true, vb::DateSerial(2027, 1, 1), vb::DateSerial(2027, 12, 31));
    for (int month = 1; month <= 12; ++month) {
      excel::Range topLeft = target.ActiveSheet().Cells(2 + (month - 1) * 40, 2);
      dayloom::MonthlyCalendarOptions o;
      o.Size = 3;
      o.showHolidays = true;
      creator.insertMonthlyCalendar(topLeft, vb::DateSerial(2027, month, 1), o);
    }
    creator.BatchModeSet(false, 0, 0);
    target.SaveAs(out);
    target.Close(false);
  }
  std::filesystem::remove(win::windowsToHost(out));
}
BENCHMARK(BM_YearOfMonthsInOneBatch)->Unit(benchmark::kMillisecond);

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
