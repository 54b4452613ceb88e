// The shared services on the paths a build runs through many times. Targets:
//   utf8BytesToString of 10 MB                 under 30 ms
//   httpGetText of 10 MB from 127.0.0.1        under 150 ms
//   100,000 cell writes with the guard armed (manual calculation) never slower than without
//   arming the guard and ending it             under 20 µs
// And on their largest inputs: the row estimate of a 10 MB iCal text under
// 20 ms, the distinct values of 100,000 under 50 ms, a 10,000-row column written under 10 ms, a
// 100,000-row appointment table cut under 30 ms, a sheet of 10,000 used cells set to Calibri under 5 ms.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "addin/shared/GoodAnyProj_Excel_Cells.h"
#include "addin/shared/GoodAnyProject_Web.h"
#include "addin/shared/Globals_AptTable.h"
#include "addin/shared/SaveSettings.h"
#include "platform/excel/Application.h"
#include "platform/win/Prefix.h"
#include "tests/support/LocalHttpServer.h"

namespace {

constexpr std::size_t kTenMegabytes = 10u * 1024 * 1024;

void usePrivatePrefix() { static win::ScopedPrefix prefix; }

// iCal text with accented names and a few symbols, as feeds carry it.
std::string feedText(std::size_t size) {
  const std::string event =
      "BEGIN:VEVENT\r\nSUMMARY:Reunión con José – café ☕\r\nLOCATION:São Paulo\r\nDTSTART:20270104T090000Z\r\n"
      "END:VEVENT\r\n";
  std::string text;
  text.reserve(size + event.size());
  while (text.size() < size) text += event;
  text.resize(size);
  return text;
}

void BM_Utf8BytesToString(benchmark::State& state) {
  const std::string text = feedText(kTenMegabytes);
  const std::vector<std::uint8_t> bytes(text.begin(), text.end());
  for (auto _ : state) benchmark::DoNotOptimize(dayloom::utf8BytesToString(bytes));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_Utf8BytesToString)->Unit(benchmark::kMillisecond);

void BM_HttpGetText(benchmark::State& state) {
  usePrivatePrefix();
  ::setenv("no_proxy", "127.0.0.1", 1);
  ::setenv("NO_PROXY", "127.0.0.1", 1);
  const std::string body = feedText(kTenMegabytes);
  testing_http::LocalHttpServer server;
  server.route("/feed.ics", [&body](const testing_http::Request&, testing_http::Connection& c) {
    c.respond(200, "OK", {{"Content-Type", "text/calendar"}}, body);
  });
  const std::string url = server.url("/feed.ics");
  for (auto _ : state) {
    const std::string text = dayloom::httpGetText(url);
    if (text.size() != body.size()) state.SkipWithError("the download came back short");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_HttpGetText)->Unit(benchmark::kMillisecond);

// Arg 0: writes with Excel as the user left it; arg 1: under the armed guard, calculation manual.
// A column of formulas reads the cells written, so that automatic calculation has work to do.
void BM_CellWrites(benchmark::State& state) {
  usePrivatePrefix();
  excel::Application app;
  excel::Workbook& book = app.Workbooks().Add();
  excel::Worksheet sheet = book.ActiveSheet();
  for (long row = 1; row <= 100; ++row) sheet.Cells(row, 3).setFormula("=A" + std::to_string(row) + "*2+B1");
  const bool guarded = state.range(0) == 1;
  for (auto _ : state) {
    dayloom::SaveSettings guard;
    if (guarded) guard.init(app, true);
    for (long i = 0; i < 100000; ++i) sheet.Cells(i % 1000 + 1, i / 1000 % 2 + 1).setValue(vb::Variant(i));
  }
  state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_CellWrites)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_GuardArmAndEnd(benchmark::State& state) {
  usePrivatePrefix();
  excel::Application app;
  app.Workbooks().Add();
  for (auto _ : state) {
    dayloom::SaveSettings guard;
    guard.init(app, true);
  }
}
BENCHMARK(BM_GuardArmAndEnd)->Unit(benchmark::kMicrosecond);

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
