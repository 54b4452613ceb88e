// Saving and opening the sample workbook: 200,000 cells in 50 formats, shared strings and dates.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

#include "bench/SampleWorkbookModel.h"
#include "platform/win/Paths.h"

namespace {

std::filesystem::path benchFile() { return std::filesystem::temp_directory_path() / ("dayloom_bench_" + std::to_string(::getpid()) + ".xlsx"); }

void SaveWorkbook(benchmark::State& state) {
  excel::Application app;
  excel::Workbook& wb = app.Workbooks().Add();
  sample::fill(wb);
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
    sample::fill(wb);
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
