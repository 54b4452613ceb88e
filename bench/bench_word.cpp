// A 10,000-paragraph document: a date written at the selection at its start, middle and end, and
// the document saved and opened.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "platform/vb/DateTime.h"
#include "platform/win/Paths.h"
#include "platform/word/Application.h"

namespace {

constexpr int kParagraphs = 10'000;

// The process id keeps two runs at the same time apart. Within one run the save and open
// benchmarks share this path, so each removes the file when it is done.
std::filesystem::path benchFile() {
  return std::filesystem::temp_directory_path() / ("dayloom_bench_" + std::to_string(::getpid()) + ".docx");
}

word::Document makeDocument(word::Application& app) {
  word::Document doc = app.Documents().Add();
  std::string text;
  for (int i = 0; i < kParagraphs; ++i) text += "Paragraph " + std::to_string(i) + " of the calendar notes, with some text.\r";
  doc.Content().setText(vb::Variant(text));
  // The first four paragraphs have 51 characters each with their mark, so 200 characters cover
  // three of them (153) and 47 of the fourth. The bold therefore ends inside a paragraph.
  doc.Range(0, 200).Font().setBold(true);
  return doc;
}

void InsertDate(benchmark::State& state) {
  word::Application app;
  word::Document doc = makeDocument(app);
  const vb::Variant date = vb::Variant::date(vb::DateSerial(2027, 1, 2));
  word::Selection selection = app.Selection();
  for (auto _ : state) {
    // The end is read again on each pass because every date written lengthens the text. The 1
    // taken off keeps the position before the closing paragraph mark; with end at 1001, the middle
    // is 500.
    const long end = doc.Content().End() - 1;
    const long at = state.range(0) == 0 ? 0 : state.range(0) == 1 ? end / 2 : end;
    // An empty range makes the write an insertion that replaces no text.
    selection.SetRange(at, at);
    selection.setText(date);
  }
}
BENCHMARK(InsertDate)->Arg(0)->Arg(1)->Arg(2)->ArgName("start_middle_end")->Unit(benchmark::kMicrosecond);

void SaveDocument(benchmark::State& state) {
  word::Application app;
  word::Document doc = makeDocument(app);
  const std::string file = win::hostToWindows(benchFile());
  for (auto _ : state) doc.SaveAs(file);
  std::filesystem::remove(benchFile());
}
BENCHMARK(SaveDocument)->Unit(benchmark::kMillisecond);

void OpenDocument(benchmark::State& state) {
  {
    // The inner scope ends the writing application before the first timed open.
    word::Application app;
    makeDocument(app).SaveAs(win::hostToWindows(benchFile()));
  }
  for (auto _ : state) {
    // A new application for each pass means its start and end are part of the time.
    word::Application app;
    benchmark::DoNotOptimize(app.Documents().Open(win::hostToWindows(benchFile())).Content().End());
  }
  std::filesystem::remove(benchFile());
}
BENCHMARK(OpenDocument)->Unit(benchmark::kMillisecond);

}  // namespace
