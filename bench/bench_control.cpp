// The scrolling calendar at the date picker's size: building and first show of a saved control with
// its holidays and notes and a Redraw, each with the paint of the form's pixels, and one scroll step
// by the wheel (a new row laid out and drawn, six repaints of the viewport) off screen and, with a
// display, on it. The manual clock leaves out the animation's pauses.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "control/ScrollingCalendar.h"
#include "platform/forms/fltk/Screen.h"
#include "platform/vb/Clock.h"
#include "platform/forms/Form.h"
#include "platform/forms/Headless.h"
#include "platform/forms/Render.h"
#include "platform/vb/DateTime.h"
#include "platform/win/Prefix.h"

namespace {

class Host : public forms::Form {
 public:
  dayloom::ScrollingCalendar& cal = add<dayloom::ScrollingCalendar>("ScrollingCalendar1");
};

forms::PropertyBag pickerBag() {
  Host host;
  auto& c = host.cal;
  c.initNew();
  c.setLineColor(0x808080);
  c.setDayLineColor(0xE0E0E0);
  c.setMonthBackColor(0xF5EBDC);
  c.setDayBackColor(0xFFFFFF);
  c.setWeekendBackColor(0xF0F0F0);
  c.setDisplayWeeksCount(14);
  forms::StdFont ten("Arial", 10);
  c.setDayFont(ten);
  c.setDayHeadingFont(ten);
  c.setMonthAndYearFont(ten);
  return c.save();
}

void handOver(dayloom::ScrollingCalendar& c) {
  const vb::Date start = vb::Today() - 180;
  for (int i = 0; i < 120; ++i) c.addHoliday(start + i * 3, "Holiday " + std::to_string(i));
  for (int i = 0; i < 30; ++i) c.addNote(start + i * 11 + 1, "Note " + std::to_string(i));
}

void BM_FirstShow(benchmark::State& state) {
  win::ScopedPrefix prefix;
  forms::ScopedHeadless ui;
  const forms::PropertyBag bag = pickerBag();
  for (auto _ : state) {
    Host host;
    host.cal.load(bag);
    handOver(host.cal);
    host.show();
    benchmark::DoNotOptimize(forms::renderForm(host).pixels.data());
  }
}
BENCHMARK(BM_FirstShow)->Unit(benchmark::kMillisecond);

void BM_Redraw(benchmark::State& state) {
  win::ScopedPrefix prefix;
  forms::ScopedHeadless ui;
  const forms::PropertyBag bag = pickerBag();
  Host host;
  host.cal.load(bag);
  handOver(host.cal);
  host.show();
  for (auto _ : state) {
    host.cal.Redraw();
    benchmark::DoNotOptimize(forms::renderForm(host).pixels.data());
  }
}
BENCHMARK(BM_Redraw)->Unit(benchmark::kMillisecond);

// One wheel notch down: every step lays out and draws a row that was not there.
void wheelSteps(benchmark::State& state, forms::Backend& backend, forms::Headless* headless) {
  const forms::PropertyBag bag = pickerBag();
  Host host;
  host.cal.load(bag);
  handOver(host.cal);
  host.show();
  host.cal.setFocus();
  backend.doEvents();
  for (auto _ : state) {
    if (headless)
      headless->wheel(host.cal.PictureOuter, -120);
    else
      host.cal.MouseWheel(0, -120, 0, 0);
    backend.doEvents();
    benchmark::DoNotOptimize(host.cal.firstVisibleDay());
  }
  host.unload();
}

// Argument 1: each repaint renders its pixels; 0: the model's work alone (repaints only counted).
void BM_WheelStep(benchmark::State& state) {
  win::ScopedPrefix prefix;
  vb::ScopedManualClock clock(vb::DateSerial(2026, 6, 15) + 0.5);
  forms::ScopedHeadless ui;
  ui->keepPictures(state.range(0) == 1);
  wheelSteps(state, *ui, &*ui);
}
BENCHMARK(BM_WheelStep)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_WheelStepOnScreen(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display: run under xvfb-run");
    return;
  }
  win::ScopedPrefix prefix;
  vb::ScopedManualClock clock(vb::DateSerial(2026, 6, 15) + 0.5);
  auto screen = forms::openScreen();
  wheelSteps(state, *screen, nullptr);
}
BENCHMARK(BM_WheelStepOnScreen)->Unit(benchmark::kMillisecond);

}  // namespace
