// Windows_Calendar.ShowCalendar to the picker's first paint, cold each time (the shared forms and
// the holiday-file cache released, so both holiday files are read again), with the country's and
// the religion's holidays and 1,000 notes, headless.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "addin/entry/PickerHolder.h"
#include "addin/entry/Windows_Calendar.h"
#include "addin/shared/Globals_ModuleState.h"
#include "addin/shared/Settings.h"
#include "tools/install/Install.h"
#include "platform/forms/Headless.h"
#include "platform/forms/Render.h"
#include "platform/vb/Clock.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Format.h"
#include "platform/win/Files.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"
#include "platform/win/RegSvr32.h"

namespace {

void writeThousandNotes() {
  const auto path = win::windowsToHost(dayloom::UserNotesFile());
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  const vb::Date start = vb::Today() - 500;
  for (int i = 0; i < 1000; ++i)
    out << vb::Format(vb::Variant::date(start + i), "yyyymmdd") << "\tNote " << i << "\r\n";
}

void BM_ShowCalendarToFirstPaint(benchmark::State& state) {
  win::ScopedPrefix prefix;
  forms::ScopedHeadless ui;
  win::regsvr32({"/s", win::programFolder() + "\\ScrollingDayloV3.ocx"});
  dayloom::install::installHolidayData(DAYLOOM_DATA_FOLDER, dayloom::install::installedHolidayDataFolder());
  dayloom::WriteSetting(dayloom::kSettingsApp, "FormCalOptions", "CheckShowHolidaysR", "1");
  dayloom::WriteSetting(dayloom::kSettingsApp, "FormDatePicker2", "isFirstRun", "0");
  writeThousandNotes();
  for (auto _ : state) {
    dayloom::ReleaseSharedForms();
    dayloom::Windows_Calendar w;
    w.ShowCalendar(dayloom::StartUpPosition_PerSetOptions, true);
    benchmark::DoNotOptimize(forms::renderForm(*dayloom::CurrentPicker()).pixels.data());
    state.PauseTiming();
    w.Unload_me();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ShowCalendarToFirstPaint)->Unit(benchmark::kMillisecond);

}  // namespace
