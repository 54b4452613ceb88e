// Saving and opening a workbook of 200,000 cells with 50 styles.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

#include "platform/excel/Application.h"
#include "platform/excel/WorkbookModel.h"
#include "platform/win/Paths.h"

namespace {

std::filesystem::path benchFile() { return std::filesystem::temp_directory_path() / ("dayloom_bench_" + std::to_string(::getpid()) + ".xlsx"); }

// 2,000 rows of 100 columns: numbers, texts and formulas, cells in 50 distinct formats.
void fill(excel::Workbook& wb) {
  auto& d = wb.data();
  auto& sheet = *wb.Worksheets()(1).data();
  std::vector<std::uint32_t> formats;
  for (int i = 0; i < 50; ++i) {
    excel::CellFormat f;
    f.ownFont = f.ownFill = true;
    f.font.size = 8 + i % 10;
    f.font.bold = i % 2;
    f.fill = {excel::xlSolid, excel::FormatColor::rgb(static_cast<std::uint32_t>(i * 5000)), {}};
    formats.push_back(d.formats.intern(f));
  }
  for (int r = 1; r <= 2000; ++r)
    for (int c = 1; c <= 100; ++c) {
      excel::Cell& cell = sheet.cells.at({r, c});
      if (c % 3 == 0) cell.value = "text " + std::to_string(r % 500);
      else cell.value = r * 0.5 + c;
      cell.styleId = formats[static_cast<std::size_t>((r + c) % 50)];
    }
}

void SaveWorkbook(benchmark::State& state) {
  excel::Application app;
  excel::Workbook& wb = app.Workbooks().Add();
  fill(wb);
  std::string path = win::hostToWindows(benchFile());
  for (auto _ : state) wb.SaveAs(path);
  std::filesystem::remove(benchFile());
}
BENCHMARK(SaveWorkbook)->Unit(benchmark::kMillisecond);

void OpenWorkbook(benchmark::State& state) {
  std::string path = win::hostToWindows(benchFile());
  {
    excel::Application app;
    excel::Workbook& wb = app.Workbooks().Add();
    fill(wb);
    wb.SaveAs(path);
  }
  for (auto _ : state) {
    excel::Application app;
    benchmark::DoNotOptimize(&app.Workbooks().Open(path));
  }
  std::filesystem::remove(benchFile());
}
BENCHMARK(OpenWorkbook)->Unit(benchmark::kMillisecond);

}  // namespace
