// Gantt sheets: 1,000 tasks over a year from an .ics file read by the library's own gatherer,
// inserted from the generated template, drawn and saved (target under 1 s); a whole redraw of that
// sheet (target under 300 ms); one Duration edit through the sheet's Change event at 100 and 1,000
// tasks (under 2 ms); a paste over 100 Duration cells (under 50 ms). The timeline: three years of day
// columns built on the template (under 100 ms); the past and weekend shading of 1,000 rows over a year
// (under 30 ms); three years' weekends squeezed (under 50 ms). Colour categories: a category's style
// answered from the lookup's cache (under 1 µs); 100,000 colour-category names of descriptions
// already named (under 50 ms).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "addin/gantt/GanttAutomation.h"
#include "addin/shared/Settings.h"
#include "addin/shared/Translation.h"
#include "platform/excel/Application.h"
#include "platform/excel/Names.h"
#include "platform/excel/Range.h"
#include "platform/excel/Workbook.h"
#include "platform/vb/DateTime.h"
#include "platform/win/Environment.h"
#include "platform/win/Files.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"

namespace {

constexpr int kTasks = 1000;

std::string two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }
std::string ymd(vb::Date d) { return std::to_string(vb::Year(d)) + two(vb::Month(d)) + two(vb::Day(d)); }

// Of every four tasks one runs whole days (1 to 9), three are timed over 0 to 4 days.
std::string yearOfTasks(int tasks) {
  std::string ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
  const vb::Date first = vb::DateSerial(2027, 1, 1);
  for (int t = 0; t < tasks; ++t) {
    const vb::Date day = first + static_cast<double>((t * 7919) % 360);
    ics += "BEGIN:VEVENT\r\nUID:task-" + std::to_string(t) + "\r\nSUMMARY:Task " + std::to_string(t) + "\r\n";
    if (t % 4 == 0)
      ics += "DTSTART;VALUE=DATE:" + ymd(day) + "\r\nDTEND;VALUE=DATE:" + ymd(day + 1 + t % 9) + "\r\n";
    else
      ics += "DTSTART:" + ymd(day) + "T090000\r\nDTEND:" + ymd(day + t % 5) + "T170000\r\n";
    ics += "END:VEVENT\r\n";
  }
  return ics + "END:VCALENDAR\r\n";
}

class GanttBench {
 public:
  explicit GanttBench(int tasks = kTasks) {
    const std::filesystem::path program = win::windowsToHost(win::programFolder());
    std::filesystem::create_directories(program);
    std::filesystem::copy_file(DAYLOOM_GANTT_TEMPLATE, program / "gantt.xltx");
    const std::filesystem::path feed = win::windowsToHost(win::Environ("TEMP") + "\\bench_gantt.ics");
    std::filesystem::create_directories(feed.parent_path());
    std::ofstream(feed, std::ios::binary) << yearOfTasks(tasks);
    dayloom::WriteSetting(dayloom::kSettingsApp, "FormGoogleICAL", "CheckDoImportGoogE", "True");
    dayloom::WriteSetting(dayloom::kSettingsApp, "FormGoogleICAL", "Text_URL_or_FilenameE", win::hostToWindows(feed));
    dayloom::SetMessageBoxFunction([](const std::string&, int, const std::string&, const std::string&, int) { return 1; });
  }
  ~GanttBench() { dayloom::SetMessageBoxFunction({}); }

  // Inserted and saved; the sheet's task rows.
  long insert(excel::Application& app, dayloom::GanttAutomation& gantt) {
    dayloom::GanttInsertOptions o;
    o.startDate = vb::DateSerial(2027, 1, 1);
    o.endDate = vb::DateSerial(2027, 12, 31);
    o.plotWhatName = "Task";
    o.importICal = true;
    const auto area = gantt.insertGantt(app, o);
    if (!area) return 0;
    excel::Workbook& book = area->Parent().Parent();
    book.SaveAs(out);
    return area->Parent().Range("Start").RowsCount();
  }

  win::ScopedPrefix prefix;
  const std::string out = win::hostToWindows(std::filesystem::temp_directory_path() / "bench_gantt.xlsx");
};

void BM_InsertThousandTasksOverAYear(benchmark::State& state) {
  GanttBench bench;
  excel::Application app;
  dayloom::GanttAutomation gantt;
  const long rows = bench.insert(app, gantt);
  state.counters["tasks"] = static_cast<double>(rows);
  if (rows != kTasks) state.SkipWithError(("only " + std::to_string(rows) + " task rows").c_str());
  for (auto _ : state) {
    bench.insert(app, gantt);
    state.PauseTiming();
    for (long i = app.Workbooks().Count(); i >= 1; --i) app.Workbooks()(i).Close(false);
    state.ResumeTiming();
  }
  std::filesystem::remove(win::windowsToHost(bench.out));
}
BENCHMARK(BM_InsertThousandTasksOverAYear)->Unit(benchmark::kMillisecond);

void BM_RedrawThousandTasks(benchmark::State& state) {
  GanttBench bench;
  excel::Application app;
  dayloom::GanttAutomation gantt;
  if (bench.insert(app, gantt) != kTasks) state.SkipWithError("the sheet was not inserted");
  const excel::Worksheet sheet = app.ActiveWorkbook().ActiveSheet();
  for (auto _ : state) gantt.RecalcAllAndRedraw(sheet, true);
  std::filesystem::remove(win::windowsToHost(bench.out));
}
BENCHMARK(BM_RedrawThousandTasks)->Unit(benchmark::kMillisecond);

// One Duration cell typed, as a user edits: the Change event recalculates and redraws its row.
void BM_DurationEdit(benchmark::State& state) {
  const int tasks = static_cast<int>(state.range(0));
  GanttBench bench(tasks);
  excel::Application app;
  dayloom::GanttAutomation gantt;
  if (bench.insert(app, gantt) != tasks) state.SkipWithError("the sheet was not inserted");
  const excel::Worksheet sheet = app.ActiveWorkbook().ActiveSheet();
  gantt.setAutomate(sheet, true);
  excel::Range cell = sheet.Range("Duration").Cells(tasks / 2, 1);
  int n = 0;
  for (auto _ : state) cell.setValue(vb::Variant(1 + (++n % 5)));
  std::filesystem::remove(win::windowsToHost(bench.out));
}
BENCHMARK(BM_DurationEdit)->Arg(100)->Arg(kTasks)->Unit(benchmark::kMillisecond);

// A paste over 100 Duration cells: one edit of 100 rows.
void BM_PasteHundredDurations(benchmark::State& state) {
  GanttBench bench;
  excel::Application app;
  dayloom::GanttAutomation gantt;
  if (bench.insert(app, gantt) != kTasks) state.SkipWithError("the sheet was not inserted");
  const excel::Worksheet sheet = app.ActiveWorkbook().ActiveSheet();
  gantt.setAutomate(sheet, true);
  excel::Range cells = sheet.Range("Duration").Cells(200, 1).Resize(100, 1);
  int n = 0;
  for (auto _ : state) cells.setValue(vb::Variant(1 + (++n % 5)));
  std::filesystem::remove(win::windowsToHost(bench.out));
}
BENCHMARK(BM_PasteHundredDurations)->Unit(benchmark::kMillisecond);

// A fresh template sheet for each build; only the build is timed.
void BM_BuildTimelineThreeYears(benchmark::State& state) {
  GanttBench bench(0);
  excel::Application app;
  dayloom::GanttAutomation gantt;
  for (auto _ : state) {
    state.PauseTiming();
    excel::Workbook& book = app.Workbooks().Add(win::hostToWindows(std::filesystem::path(DAYLOOM_GANTT_TEMPLATE)));
    vb::Date from = vb::DateSerial(2027, 1, 1);
    state.ResumeTiming();
    const std::string failed = gantt.BuildTimelineHeader(book.ActiveSheet(), from, vb::DateSerial(2029, 12, 31));
    state.PauseTiming();
    if (!failed.empty()) state.SkipWithError(failed.c_str());
    book.Close(false);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BuildTimelineThreeYears)->Unit(benchmark::kMillisecond);

void BM_ShadeThousandRowsOverAYear(benchmark::State& state) {
  GanttBench bench;
  excel::Application app;
  dayloom::GanttAutomation gantt;
  if (bench.insert(app, gantt) != kTasks) state.SkipWithError("the sheet was not inserted");
  gantt.setGanttWorkSheet(app.ActiveWorkbook().ActiveSheet());
  if (!gantt.LoadGanttModel(true)) state.SkipWithError("the model did not load");
  for (auto _ : state) {
    long first = 0, last = 0;
    gantt.unPlotAndResetWeekendShading(true, first, last, true, 100);
  }
  std::filesystem::remove(win::windowsToHost(bench.out));
}
BENCHMARK(BM_ShadeThousandRowsOverAYear)->Unit(benchmark::kMillisecond);

void BM_SqueezeThreeYearsOfWeekends(benchmark::State& state) {
  GanttBench bench(0);
  excel::Application app;
  dayloom::GanttAutomation gantt;
  excel::Workbook& book = app.Workbooks().Add(win::hostToWindows(std::filesystem::path(DAYLOOM_GANTT_TEMPLATE)));
  vb::Date from = vb::DateSerial(2027, 1, 1);
  gantt.BuildTimelineHeader(book.ActiveSheet(), from, vb::DateSerial(2029, 12, 31));
  gantt.setGanttWorkSheet(book.ActiveSheet());
  for (auto _ : state) {
    gantt.setShowWeekends(false);
    state.PauseTiming();
    gantt.setShowWeekends(true);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SqueezeThreeYearsOfWeekends)->Unit(benchmark::kMillisecond);

// A category looked up before: the cache answers.
void BM_StyleForCategoryFromTheCache(benchmark::State& state) {
  GanttBench bench(0);
  excel::Application app;
  dayloom::GanttAutomation gantt;
  excel::Workbook& book = app.Workbooks().Add(win::hostToWindows(std::filesystem::path(DAYLOOM_GANTT_TEMPLATE)));
  book.ActiveSheet().getNames().Add("Dayloom_StyleID", "=\"3\"");
  gantt.setGanttWorkSheet(book.ActiveSheet());
  gantt.SetGanttStockStyles(book, 8, "Arial", 3);
  if (gantt.StyleForCategory("Critical") != "Daylo_Critical_3") state.SkipWithError("the stock style was not found");
  for (auto _ : state) benchmark::DoNotOptimize(gantt.StyleForCategory("Critical"));
}
BENCHMARK(BM_StyleForCategoryFromTheCache)->Unit(benchmark::kNanosecond);

// 100,000 appointment rows of 100 calendars and categories, each description named before.
void BM_HundredThousandKnownCategoryNames(benchmark::State& state) {
  dayloom::GanttAutomation gantt;
  std::vector<std::string> calendars, categories;
  for (int i = 0; i < 100; ++i) {
    calendars.push_back("Team calendar " + std::to_string(i));
    categories.push_back(i % 2 ? "" : "Category " + std::to_string(i % 7));
  }
  for (int i = 0; i < 100; ++i) gantt.ColorCatName_from_Cal_Info(calendars[i], "", categories[i], true);
  for (auto _ : state)
    for (int row = 0; row < 100000; ++row) {
      const std::size_t i = static_cast<std::size_t>(row % 100);
      benchmark::DoNotOptimize(gantt.ColorCatName_from_Cal_Info(calendars[i], "", categories[i], true));
    }
}
BENCHMARK(BM_HundredThousandKnownCategoryNames)->Unit(benchmark::kMillisecond);

}  // namespace
