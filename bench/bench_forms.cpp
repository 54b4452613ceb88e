// Forms on screen: drawing the sample form offscreen, the first paint of a window (shown, drawn and
// synced with the X server), and the redraw after one label's caption changed. The screen cases
// need a display (xvfb-run) and are skipped without one.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "platform/forms/Headless.h"
#include "platform/forms/Render.h"
#include "platform/forms/Runtime.h"
#include "platform/forms/fltk/Screen.h"
#include "platform/win/Prefix.h"
#include "tests/platform/forms/SampleWindow.h"

namespace {

void BM_RenderSampleForm(benchmark::State& state) {
  forms::ScopedHeadless ui;
  forms::testing::SampleWindow form;
  for (auto _ : state) benchmark::DoNotOptimize(forms::renderForm(form));
}
BENCHMARK(BM_RenderSampleForm)->Unit(benchmark::kMillisecond);

bool screen() {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) return false;
  forms::openScreen();
  return true;
}

void BM_FirstPaintOnScreen(benchmark::State& state) {
  if (!screen()) return state.SkipWithError("no display");
  win::ScopedPrefix prefix;
  for (auto _ : state) {
    forms::testing::SampleWindow form;
    form.show();
    form.refresh();  // drawn and synced with the server
    state.PauseTiming();
    form.unload();
    forms::Runtime::instance().backend().doEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstPaintOnScreen)->Unit(benchmark::kMillisecond);

void BM_RedrawAfterCaptionChange(benchmark::State& state) {
  if (!screen()) return state.SkipWithError("no display");
  win::ScopedPrefix prefix;
  forms::testing::SampleWindow form;
  form.show();
  forms::Runtime::instance().backend().doEvents();
  int n = 0;
  for (auto _ : state) {
    form.title.setCaption("Title " + std::to_string(++n));
    forms::Runtime::instance().backend().doEvents();
  }
  form.unload();
}
BENCHMARK(BM_RedrawAfterCaptionChange)->Unit(benchmark::kMillisecond);

}  // namespace
