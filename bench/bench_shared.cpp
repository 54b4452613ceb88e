// The shared services on their largest inputs. Targets: the row estimate of a 10 MB iCal text under
// 20 ms, the distinct values of 100,000 under 50 ms, a 10,000-row column written under 10 ms, a
// 100,000-row appointment table cut under 30 ms, a sheet of 10,000 used cells set to Calibri under 5 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "addin/shared/GoodAnyProj_Excel_Cells.h"
#include "addin/shared/Globals_AptTable.h"
#include "platform/excel/Application.h"
#include "platform/win/Prefix.h"

namespace {

void usePrivatePrefix() { static win::ScopedPrefix prefix; }

void BM_EstimateICalRowCount10MB(benchmark::State& state) {
  const std::string event = "BEGIN:VEVENT\r\nUID:1234567890@example.org\r\nDTSTART:20240101T090000Z\r\nSUMMARY:Weekly review\r\n"
                            "RRULE:FREQ=WEEKLY;BYDAY=MO\r\nDESCRIPTION:Agenda and notes for the week ahead\r\nEND:VEVENT\r\n";
  std::string text;
  while (text.size() < 10'000'000) text += event;
  for (auto _ : state) benchmark::DoNotOptimize(dayloom::EstimateICalRowCount(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_EstimateICalRowCount10MB)->Unit(benchmark::kMillisecond);

void BM_UniqueValues100k(benchmark::State& state) {
  vb::Array values(1, 100'000);
  for (long i = 1; i <= 100'000; ++i) values(i) = vb::Variant("Calendar " + std::to_string(i % 20'000));
  const vb::Variant list(std::move(values));
  for (auto _ : state) benchmark::DoNotOptimize(dayloom::uniqueValuesToCollection(list).Count());
}
BENCHMARK(BM_UniqueValues100k)->Unit(benchmark::kMillisecond);

void BM_PopulateColumn10k(benchmark::State& state) {
  usePrivatePrefix();
  excel::Application app;
  excel::Worksheet sheet = app.Workbooks().Add().Worksheets()(1);
  vb::Array values(1, 10'000);
  for (long i = 1; i <= 10'000; ++i) values(i) = vb::Variant("=entry " + std::to_string(i));
  const vb::Variant list(std::move(values));
  const excel::Range column = sheet.Range("A1:A10000");
  for (auto _ : state) dayloom::populateArray_1_at_a_Time(column, list, true);
}
BENCHMARK(BM_PopulateColumn10k)->Unit(benchmark::kMillisecond);

void BM_ShrinkAptArray100k(benchmark::State& state) {
  vb::Array table(1, 120'000, 1, 13);
  for (long r = 1; r <= 120'000; ++r) {
    table(r, 1) = 45000.0 + r / 24.0;
    table(r, 2) = "Subject of the entry";
    table(r, 7) = "45000UID";
  }
  const vb::Variant source(std::move(table));
  for (auto _ : state) benchmark::DoNotOptimize(dayloom::ShrinkAptArray(source, 100'000));
}
BENCHMARK(BM_ShrinkAptArray100k)->Unit(benchmark::kMillisecond);

void BM_UseCalibriFont10kCells(benchmark::State& state) {
  usePrivatePrefix();
  excel::Application app;
  excel::Worksheet sheet = app.Workbooks().Add().Worksheets()(1);
  vb::Array values(1, 1000, 1, 10);
  for (long r = 1; r <= 1000; ++r)
    for (long c = 1; c <= 10; ++c) values(r, c) = vb::Variant(r * c);
  sheet.Range("A1:J1000").setValue(vb::Variant(std::move(values)));
  for (auto _ : state) dayloom::UseCalibriFont(sheet);
}
BENCHMARK(BM_UseCalibriFont10kCells)->Unit(benchmark::kMillisecond);

}  // namespace
