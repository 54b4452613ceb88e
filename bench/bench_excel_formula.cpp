// Throughput of the formula engine and the number-format renderer.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/excel/FormulaEval.h"
#include "platform/excel/FormulaParser.h"
#include "platform/excel/FormulaReferences.h"
#include "platform/excel/FormulaWriter.h"
#include "platform/excel/NumberFormat.h"
#include "platform/vb/Locale.h"

namespace {

using namespace excel;

// One sheet of 1,000 x 10 numbers held in a plain vector.
class Grid : public EvalContext {
 public:
  static constexpr int kRows = 1000, kCols = 10;
  Grid() : values_(kRows * kCols) {
    for (int i = 0; i < kRows * kCols; ++i) values_[static_cast<std::size_t>(i)] = CellValue(i * 0.5);
  }
  std::string_view currentSheet() const override { return "Sheet1"; }
  CellAddress currentCell() const override { return {5, 12}; }
  bool sheetExists(std::string_view) const override { return true; }
  CellValue cell(std::string_view, const CellAddress& a) const override {
    if (a.row > kRows || a.column > kCols) return {};
    return values_[static_cast<std::size_t>((a.row - 1) * kCols + a.column - 1)];
  }
  void forEachValue(std::string_view, const RangeRef& r,
                    const std::function<void(const CellAddress&, const CellValue&)>& visit) const override {
    for (int row = r.first.row; row <= std::min(r.last.row, kRows); ++row)
      for (int col = r.first.column; col <= std::min(r.last.column, kCols); ++col)
        visit({row, col}, values_[static_cast<std::size_t>((row - 1) * kCols + col - 1)]);
  }
  const NameDefinition* name(std::string_view, std::string_view n) const override {
    return n == "CalStart" ? &calStart_ : nullptr;
  }

 private:
  std::vector<CellValue> values_;
  NameDefinition calStart_{parseFormula("=Sheet1!$A$1")};
};

// The kind of formula the calendar templates hold.
const char* const kDayFormula = "=IF(MONTH(CalStart+B3-WEEKDAY(CalStart)+1)=MONTH(CalStart),DAY(CalStart+B3-1),\"\")";

void BM_ParseFormula(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(parseFormula(kDayFormula));
}
BENCHMARK(BM_ParseFormula);

void BM_EvaluateParsed(benchmark::State& state) {
  vb::ScopedLocale en("en-US");
  Grid grid;
  Node n = parseFormula(kDayFormula);
  for (auto _ : state) benchmark::DoNotOptimize(evaluate(n, grid));
}
BENCHMARK(BM_EvaluateParsed);

void BM_ParseAndEvaluate(benchmark::State& state) {
  vb::ScopedLocale en("en-US");
  Grid grid;
  for (auto _ : state) benchmark::DoNotOptimize(evaluate(parseFormula("=A1*2+B2-ROUND(C3/7,2)"), grid));
}
BENCHMARK(BM_ParseAndEvaluate);

void BM_SumOf10000Cells(benchmark::State& state) {
  Grid grid;
  Node n = parseFormula("=SUM(A1:J1000)");
  for (auto _ : state) benchmark::DoNotOptimize(evaluate(n, grid));
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_SumOf10000Cells);

void BM_AdjustAndWrite(benchmark::State& state) {
  Node original = parseFormula("=SUM(A2:A50)+Sheet2!B4+$C$10*D20");
  for (auto _ : state) {
    Node n = original;
    adjustReferences(n, "Sheet1", GridChange::insertRows("Sheet1", 10, 3));
    benchmark::DoNotOptimize(writeFormula(n));
  }
}
BENCHMARK(BM_AdjustAndWrite);

void BM_FormatDate(benchmark::State& state) {
  vb::ScopedLocale en("en-US");
  auto f = NumberFormat::get("[$-40C]dddd d mmmm yyyy");
  double d = 45356;
  for (auto _ : state) benchmark::DoNotOptimize(f->text(d));
}
BENCHMARK(BM_FormatDate);

void BM_FormatNumber(benchmark::State& state) {
  vb::ScopedLocale en("en-US");
  auto f = NumberFormat::get("#,##0.00;[Red]-#,##0.00");
  double x = -1234567.891;
  for (auto _ : state) benchmark::DoNotOptimize(f->text(x));
}
BENCHMARK(BM_FormatNumber);

void BM_FormatGeneral(benchmark::State& state) {
  vb::ScopedLocale en("en-US");
  auto f = NumberFormat::general();
  for (auto _ : state) benchmark::DoNotOptimize(f->text(1.0 / 3));
}
BENCHMARK(BM_FormatGeneral);

void BM_FormatCodeCacheLookup(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(NumberFormat::get("d \"days +\" h:mm;@"));
}
BENCHMARK(BM_FormatCodeCacheLookup);

}  // namespace
