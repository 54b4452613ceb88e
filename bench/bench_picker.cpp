// The date picker: Windows_Calendar.ShowCalendar to the picker's first paint, cold each time (the
// shared forms and the holiday-file cache released, so both holiday files are read again), with the
// country's and the religion's holidays and 1,000 notes, headless and on a screen (DISPLAY, e.g.
// under xvfb-run); and a click on a day that inserts the date into a 10,000-paragraph Word document
// and into an Excel cell whose too narrow column is then fitted.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "addin/entry/Excel_Calendar.h"
#include "addin/entry/FormDatePicker2.h"
#include "addin/entry/PickerHolder.h"
#include "addin/entry/Windows_Calendar.h"
#include "addin/entry/Word_Calendar.h"
#include "addin/shared/Globals_ModuleState.h"
#include "addin/shared/Settings.h"
#include "platform/excel/Application.h"
#include "platform/excel/ObjectViews.h"
#include "platform/excel/Range.h"
#include "platform/excel/Workbook.h"
#include "platform/excel/Worksheet.h"
#include "platform/forms/Headless.h"
#include "platform/forms/Render.h"
#include "platform/forms/Runtime.h"
#include "platform/forms/UserControl.h"
#include "platform/forms/fltk/Screen.h"
#include "platform/vb/Clock.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Format.h"
#include "platform/win/Files.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"
#include "platform/win/RegSvr32.h"
#include "platform/word/Application.h"
#include "platform/word/Dispatch.h"
#include "platform/word/Document.h"
#include "tools/install/Install.h"

namespace {

void writeThousandNotes() {
  const auto path = win::windowsToHost(dayloom::UserNotesFile());
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  const vb::Date start = vb::Today() - 500;
  for (int i = 0; i < 1000; ++i)
    out << vb::Format(vb::Variant::date(start + i), "yyyymmdd") << "\tNote " << i << "\r\n";
}

// A machine as the installer leaves it, for a returning user who shows both holiday sets.
void installPicker() {
  win::regsvr32({"/s", win::programFolder() + "\\ScrollingDayloV3.ocx"});
  dayloom::install::installHolidayData(DAYLOOM_DATA_FOLDER, dayloom::install::installedHolidayDataFolder());
  dayloom::WriteSetting(dayloom::kSettingsApp, "FormCalOptions", "CheckShowHolidays", "1");
  dayloom::WriteSetting(dayloom::kSettingsApp, "FormCalOptions", "CheckShowHolidaysR", "1");
  dayloom::WriteSetting(dayloom::kSettingsApp, "FormDatePicker2", "isFirstRun", "0");
}

// Cold shows of the stand-alone picker, each timed to the first paint that `paint` makes of it.
template <class Paint>
void showCold(benchmark::State& state, Paint paint) {
  installPicker();
  writeThousandNotes();
  for (auto _ : state) {
    dayloom::ReleaseSharedForms();
    dayloom::Windows_Calendar w;
    w.ShowCalendar(dayloom::StartUpPosition_PerSetOptions, true);
    paint(*dayloom::CurrentPicker());
    state.PauseTiming();
    w.Unload_me();
    forms::Runtime::instance().backend().doEvents();
    state.ResumeTiming();
  }
}

void BM_ShowCalendarToFirstPaint(benchmark::State& state) {
  win::ScopedPrefix prefix;
  forms::ScopedHeadless ui;
  showCold(state, [](forms::Form& picker) { benchmark::DoNotOptimize(forms::renderForm(picker).pixels.data()); });
}
BENCHMARK(BM_ShowCalendarToFirstPaint)->Unit(benchmark::kMillisecond);

// The same on a real window: shown, drawn and synced with the X server.
void BM_ShowCalendarToFirstPaintOnScreen(benchmark::State& state) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) return state.SkipWithError("no display: run under xvfb-run");
  win::ScopedPrefix prefix;
  forms::openScreen();
  showCold(state, [](forms::Form& picker) { picker.refresh(); });
}
BENCHMARK(BM_ShowCalendarToFirstPaintOnScreen)->Unit(benchmark::kMillisecond);

// The visible day cell that shows the date (each cell carries its date in its Tag).
forms::Control& dayCell(dayloom::FormDatePicker2& picker, vb::Date d) {
  const std::string key = vb::Format(vb::Variant::date(d), "yyyy-mm-dd");
  for (int i = 0;; ++i) {
    forms::Control* cell = picker.ScrollingCalendar1.control().findControl("Label1", i);
    if (!cell) throw std::runtime_error("no cell shows " + key);
    if (cell->tag() == key && cell->visible()) return *cell;
  }
}

constexpr int kParagraphs = 10'000;

// A returning user on a fixed day who picks dates in the given format; the picker goes at the end.
struct ClickMachine {
  explicit ClickMachine(const char* format) {
    installPicker();
    dayloom::WriteSetting(dayloom::kSettingsApp, "FormCalOptions", "ComboDateFormat", format);
  }
  ~ClickMachine() {
    dayloom::UnloadPicker();
    dayloom::ReleaseSharedForms();
  }
  forms::Control& cell(vb::Date d) { return dayCell(*dayloom::CurrentPicker(), d); }

  win::ScopedPrefix prefix;
  vb::ScopedManualClock clock{vb::DateSerial(2026, 6, 15) + 0.5};
  forms::ScopedHeadless ui;
};

void BM_ClickInsertsIntoWord(benchmark::State& state) {
  ClickMachine machine("mmmm d, yyyy");
  word::Application app;
  word::Document doc = app.Documents().Add();
  std::string text;
  for (int i = 0; i < kParagraphs; ++i) text += "Paragraph " + std::to_string(i) + " of the calendar notes, with some text.\r";
  doc.Content().setText(vb::Variant(text));
  const long middle = doc.Content().End() / 2;
  app.Selection().SetRange(middle, middle);
  dayloom::Word_Calendar w;
  w.ShowCalendar(vb::Variant(word::dispatchOf(app)), vb::DateSerial(2026, 6, 15));
  forms::Control& cell = machine.cell(vb::DateSerial(2026, 6, 24));
  for (auto _ : state) machine.ui->click(cell);
  if (doc.Content().Text().find("June 24, 2026") == std::string::npos) state.SkipWithError("the date was not inserted");
}
BENCHMARK(BM_ClickInsertsIntoWord)->Unit(benchmark::kMillisecond);

// The column is narrowed again before each click, so each click finds "#" and fits it.
void BM_ClickInsertsIntoExcelWithAutoFit(benchmark::State& state) {
  ClickMachine machine("dddd, mmmm d, yyyy");
  excel::Application excel;
  excel.Workbooks().Add();
  excel::Worksheet sheet = excel.ActiveSheet();
  for (int row = 1; row <= static_cast<int>(state.range(0)); ++row)
    sheet.Cells(row, 2).setValue(vb::Variant("Row " + std::to_string(row)));
  sheet.Range("B2").Select();
  dayloom::Excel_Calendar x;
  x.ShowCalendar(excel::applicationObject(excel), vb::DateSerial(2026, 6, 15));
  forms::Control& cell = machine.cell(vb::DateSerial(2026, 6, 24));
  for (auto _ : state) {
    state.PauseTiming();
    sheet.Range("B:B").setColumnWidth(3);
    state.ResumeTiming();
    machine.ui->click(cell);
  }
  if (sheet.Range("B:B").ColumnWidth() <= 3 || sheet.Range("B2").Text().starts_with('#'))
    state.SkipWithError("the column was not fitted");
}
// Argument: rows of the column holding text beside the date.
BENCHMARK(BM_ClickInsertsIntoExcelWithAutoFit)->Arg(2)->Arg(10'000)->ArgName("rows")->Unit(benchmark::kMillisecond);

}  // namespace
