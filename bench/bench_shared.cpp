// The shared services on the paths a build runs through many times. Targets:
//   utf8BytesToString of 10 MB                 under 30 ms
//   httpGetText of 10 MB from 127.0.0.1        under 150 ms
//   100,000 cell writes with the guard armed (manual calculation) never slower than without
//   arming the guard and ending it             under 20 µs
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "addin/shared/GoodAnyProject_Web.h"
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

}  // namespace
