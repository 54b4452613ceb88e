// Saving the sample workbook here and through libxlsxwriter, in one process: the time of the save,
// the size of the file and the heap the save needs on top of the workbook it saves (counted by
// HeapCounter's malloc stand-in, over one save before the timed ones). CPU time is the process's,
// every thread included. The closing table sets our figures against the peer's: time at most 0.7
// of its, file at most 1.05, save heap at most 1.5.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/HeapCounter.h"
#include "bench/PeerWorkbook.h"
#include "bench/SampleWorkbookModel.h"
#include "platform/win/Paths.h"

namespace {

namespace fs = std::filesystem;

fs::path benchFile(const char* who) {
  return fs::temp_directory_path() / ("dayloom_bench_save_" + std::string(who) + "_" + std::to_string(::getpid()) + ".xlsx");
}

void report(benchmark::State& state, const fs::path& file, std::size_t saveHeap, std::size_t modelHeap) {
  state.counters["file_bytes"] = static_cast<double>(fs::file_size(file));
  state.counters["save_heap_bytes"] = static_cast<double>(saveHeap);
  state.counters["model_heap_bytes"] = static_cast<double>(modelHeap);
  fs::remove(file);
}

void SaveDayloom(benchmark::State& state) {
  const fs::path file = benchFile("dayloom");
  const std::string path = win::hostToWindows(file);
  const std::size_t empty = bench::heapInUse();
  excel::Application app;
  excel::Workbook& wb = app.Workbooks().Add();
  sample::fill(wb);
  const std::size_t model = bench::heapInUse() - empty;
  const std::size_t saveHeap = bench::heapPeakOf([&] { wb.SaveAs(path); });
  for (auto _ : state) wb.SaveAs(path);
  report(state, file, saveHeap, model);
}
BENCHMARK(SaveDayloom)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void SaveLibxlsxwriter(benchmark::State& state) {
  const fs::path file = benchFile("libxlsxwriter");
  const std::size_t empty = bench::heapInUse();
  std::size_t saveHeap = 0, model = 0;
  {
    peer::SampleWorkbook wb(file.string());
    model = bench::heapInUse() - empty;
    saveHeap = bench::heapPeakOf([&] { wb.save(); });
  }
  for (auto _ : state) {
    state.PauseTiming();
    peer::SampleWorkbook wb(file.string());
    state.ResumeTiming();
    wb.save();
  }
  report(state, file, saveHeap, model);
}
BENCHMARK(SaveLibxlsxwriter)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// Keeps the figures of every run (repetitions included) for the closing table.
class Collector : public benchmark::ConsoleReporter {
 public:
  struct Figures {
    std::vector<double> real, cpu;
    double fileBytes = 0, saveHeap = 0, modelHeap = 0;
  };
  std::map<std::string, Figures> figures;

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      Figures& f = figures[run.run_name.function_name];
      f.real.push_back(run.GetAdjustedRealTime());
      f.cpu.push_back(run.GetAdjustedCPUTime());
      f.fileBytes = run.counters.at("file_bytes");
      f.saveHeap = run.counters.at("save_heap_bytes");
      f.modelHeap = run.counters.at("model_heap_bytes");
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void compare(const Collector& c) {
  auto ours = c.figures.find("SaveDayloom");
  auto peer = c.figures.find("SaveLibxlsxwriter");
  if (ours == c.figures.end() || peer == c.figures.end()) return;
  const auto& o = ours->second;
  const auto& p = peer->second;
  auto line = [](const char* what, double mine, double theirs, const char* unit, double divisor, double target) {
    const double ratio = mine / theirs;
    std::printf("%-22s %12.2f %12.2f %s  ratio %.3f  (target <= %.2f: %s)\n", what, mine / divisor, theirs / divisor, unit, ratio, target,
                ratio <= target ? "met" : "MISSED");
  };
  std::printf("\n%-22s %12s %12s\n", "median of runs", "dayloom", "libxlsxwriter");
  line("save, real time", median(o.real), median(p.real), "ms ", 1, 0.7);
  line("save, CPU time", median(o.cpu), median(p.cpu), "ms ", 1, 0.7);
  line("file size", o.fileBytes, p.fileBytes, "KiB", 1024, 1.05);
  line("save heap peak", o.saveHeap, p.saveHeap, "KiB", 1024, 1.5);
  std::printf("%-22s %12.2f %12.2f MiB  (the workbook before the save, for scale)\n", "model heap", o.modelHeap / 1048576, p.modelHeap / 1048576);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  benchmark::Shutdown();
  compare(collector);
  return 0;
}
