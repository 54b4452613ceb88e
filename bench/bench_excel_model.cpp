// Costs of the workbook object model: cell writes, array writes, structural changes, recalculation.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/excel/Application.h"

namespace {

using namespace excel;

void BM_SingleCellWrites(benchmark::State& state) {
  Application app;
  Worksheet ws = app.Workbooks().Add().Worksheets()(1);
  for (auto _ : state) {
    for (int i = 0; i < 100'000; ++i) ws.Cells(i / 10 + 1, i % 10 + 1).setValue(vb::Variant(i));
  }
  state.SetItemsProcessed(state.iterations() * 100'000);
}
BENCHMARK(BM_SingleCellWrites)->Unit(benchmark::kMillisecond);

void BM_ArrayWrite1000x13(benchmark::State& state) {
  Application app;
  Worksheet ws = app.Workbooks().Add().Worksheets()(1);
  vb::Array values(1, 1000, 1, 13);
  for (long r = 1; r <= 1000; ++r)
    for (long c = 1; c <= 13; ++c) values(r, c) = c % 2 ? vb::Variant(static_cast<double>(r * c)) : vb::Variant("text");
  const vb::Variant v(values);
  Range target = ws.Range("A1:M1000");
  for (auto _ : state) target.setValue(v);
}
BENCHMARK(BM_ArrayWrite1000x13)->Unit(benchmark::kMillisecond);

// 10,000 values, 1,000 names and 1,000 formulas over them; 100 rows inserted one at a time.
void BM_Insert100Rows(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Application app;
    Workbook& wb = app.Workbooks().Add();
    Worksheet ws = wb.Worksheets()(1);
    for (int r = 1; r <= 1000; ++r)
      for (int c = 1; c <= 10; ++c) ws.Cells(r, c).setValue(vb::Variant(r + c));
    for (int i = 1; i <= 1000; ++i) {
      wb.Names().Add("Row_" + std::to_string(i), "=Sheet1!$A$" + std::to_string(i) + ":$J$" + std::to_string(i));
      ws.Cells(i, 12).setValue(vb::Variant("=SUM(Row_" + std::to_string(i) + ")+A" + std::to_string(i)));
    }
    state.ResumeTiming();
    for (int i = 0; i < 100; ++i) ws.Rows(500).Insert();
    benchmark::DoNotOptimize(ws.Range("L1100").Value());
  }
}
BENCHMARK(BM_Insert100Rows)->Unit(benchmark::kMillisecond)->Iterations(3);

// One input read by 10,000 formulas, then the input changes.
void BM_Recalculate10000Dependents(benchmark::State& state) {
  Application app;
  Worksheet ws = app.Workbooks().Add().Worksheets()(1);
  ws.Range("A1").setValue(vb::Variant(1));
  for (int r = 1; r <= 10'000; ++r) ws.Cells(r, 2).setValue(vb::Variant("=$A$1*2+" + std::to_string(r)));
  int i = 0;
  for (auto _ : state) ws.Range("A1").setValue(vb::Variant(++i));
  if (ws.Range("B10000").Value().numberValue() != i * 2 + 10'000) state.SkipWithError("wrong result");
}
BENCHMARK(BM_Recalculate10000Dependents)->Unit(benchmark::kMillisecond);

// A chain: each formula reads the one above.
void BM_Recalculate10000Chain(benchmark::State& state) {
  Application app;
  Worksheet ws = app.Workbooks().Add().Worksheets()(1);
  ws.Range("A1").setValue(vb::Variant(1));
  for (int r = 2; r <= 10'001; ++r) ws.Cells(r, 1).setValue(vb::Variant("=A" + std::to_string(r - 1) + "+1"));
  int i = 0;
  for (auto _ : state) ws.Range("A1").setValue(vb::Variant(++i));
  if (ws.Range("A10001").Value().numberValue() != i + 10'000) state.SkipWithError("wrong result");
}
BENCHMARK(BM_Recalculate10000Chain)->Unit(benchmark::kMillisecond);

}  // namespace
