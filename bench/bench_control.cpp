// The scrolling calendar at the date picker's size: building and first show of a saved control with
// its holidays and notes, and a Redraw, each with the paint of the form's pixels.
#include <benchmark/benchmark.h>

#include "control/ScrollingCalendar.h"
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

}  // namespace
