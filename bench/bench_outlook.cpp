// The Outlook stand-in over stores of the sizes people keep: a 10,000-file calendar read cold and
// again unchanged, a year's Restrict over 2,000 weekly series and 8,000 single items reading what
// the calendar reader reads, and the first 100,000 occurrences of an endless daily series. All
// late-bound, as the readers call it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/com/Creation.h"
#include "platform/com/Dispatch.h"
#include "platform/com/RunningObjectTable.h"
#include "platform/outlook/Dispatch.h"
#include "platform/vb/Convert.h"
#include "platform/win/Prefix.h"

namespace {

namespace fs = std::filesystem;
using V = vb::Variant;

// Late-bound method call by name, the way a script reaches the object model, so the cost of the
// name lookup is part of what is measured.
V call(const V& o, const char* m, std::vector<V> a = {}) { return com::CallByName(o, m, com::CallType::Method, std::move(a)); }
V get(const V& o, const char* m) { return com::CallByName(o, m, com::CallType::Get, std::vector<V>{}); }

// Gives the time without a zone; the caller adds Z for UTC or puts a TZID in front. stamp(2025, 1,
// 1, 8) gives 20250101T080000.
std::string stamp(int year, int month, int day, int hour) {
  char b[32];
  std::snprintf(b, sizeof b, "%04d%02d%02dT%02d0000", year, month, day, hour);
  return b;
}

// Each property in lines must end with its own CRLF, since END:VEVENT follows directly. Binary
// mode keeps the line ends as written, and the temporary stream closes the file when the statement
// ends.
void writeEvent(const fs::path& file, const std::string& uid, const std::string& lines) {
  std::ofstream(file, std::ios::binary) << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//EN\r\nBEGIN:VEVENT\r\nUID:" << uid
                                        << "\r\nSUMMARY:Item " << uid << "\r\nCATEGORIES:Work,Travel\r\n" << lines
                                        << "END:VEVENT\r\nEND:VCALENDAR\r\n";
}

// A store of its own, a prefix, and the application; gone at the end.
class Bench {
 public:
  // The process id and the name keep stores apart, and whatever an earlier run left under that
  // path is removed. The store's path and the time zone go into the environment before folder()
  // creates the application. They are process-wide, so only one Bench should live at a time.
  explicit Bench(const char* name) {
    root_ = fs::temp_directory_path() / ("dayloom_bench_outlook_" + std::to_string(::getpid()) + "_" + name);
    fs::remove_all(root_);
    fs::create_directories(root_ / "Calendar");
    ::setenv("DAYLOOM_OUTLOOK_STORE", root_.c_str(), 1);
    ::setenv("TZ", "Europe/Berlin", 1);
    prefix_ = std::make_unique<win::ScopedPrefix>();
    outlook::registerOutlookApplicationClass();
  }
  // The order matters: the application quits before its prefix goes, and the files are deleted
  // last, when nothing is using them.
  ~Bench() {
    quit();
    prefix_.reset();
    fs::remove_all(root_);
  }
  fs::path calendar() const { return root_ / "Calendar"; }
  // Goes through the same steps as an Outlook client: application, MAPI namespace, default folder.
  // 9 is Outlook's olFolderCalendar.
  V folder() {
    V app(com::CreateObject("Outlook.Application"));
    return call(call(app, "GetNamespace", {"MAPI"}), "GetDefaultFolder", {9});
  }
  // Does nothing when no application is running. After it, the next folder() starts a new one.
  void quit() {
    if (auto app = com::GetActiveObject("Outlook.Application")) app->call("Quit");
  }

 private:
  fs::path root_;
  // Held by pointer so that it can be made after the environment is set and released before the
  // store is deleted.
  std::unique_ptr<win::ScopedPrefix> prefix_;
};

void ItemsOf10000Files(benchmark::State& state) {
  Bench b("files");
  for (int i = 0; i < 10'000; ++i) {
    // Spreads the items over the months, days 1 to 28 and hours 8 to 17 of 2025. Item 27 starts at
    // 20250428T150000.
    const std::string start = stamp(2025, 1 + i % 12, 1 + i % 28, 8 + i % 10);
    writeEvent(b.calendar() / ("e" + std::to_string(i) + ".ics"), std::to_string(i), "DTSTART:" + start + "Z\r\nDURATION:PT1H\r\n");
  }
  // Argument 0 is the cold read, 1 the read of unchanged files.
  const bool cold = state.range(0) == 0;
  V folder = b.folder();
  // For the unchanged case the files are read once here, outside the timing.
  if (!cold) get(folder, "Items");
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      // Quitting drops what the application has read. The folder has to be fetched again, as the
      // old one belongs to the application that quit.
      b.quit();
      folder = b.folder();
      state.ResumeTiming();
    }
    V items = get(folder, "Items");
    benchmark::DoNotOptimize(vb::CLng(get(items, "Count")));
  }
}
BENCHMARK(ItemsOf10000Files)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void RestrictAYear(benchmark::State& state) {
  Bench b("year");
  // The weekly series start during 2024 and have no end, so each runs through the whole of 2025.
  // Of the 8,000 single items, the 2,667 with i % 3 == 1 fall in that year.
  for (int i = 0; i < 2'000; ++i)
    writeEvent(b.calendar() / ("w" + std::to_string(i) + ".ics"), "w" + std::to_string(i),
               "DTSTART;TZID=America/New_York:" + stamp(2024, 1 + i % 12, 1 + i % 28, 8 + i % 10) +
                   "\r\nDURATION:PT45M\r\nRRULE:FREQ=WEEKLY\r\n");
  for (int i = 0; i < 8'000; ++i)
    writeEvent(b.calendar() / ("s" + std::to_string(i) + ".ics"), "s" + std::to_string(i),
               "DTSTART:" + stamp(2024 + i % 3, 1 + i % 12, 1 + i % 28, 8 + i % 10) + "Z\r\nDURATION:PT1H\r\n");
  V folder = b.folder();
  get(folder, "Items");  // files parsed: the walk is measured
  std::int64_t read = 0;
  for (auto _ : state) {
    V items = get(folder, "Items");
    call(items, "SetColumns", {"Start,Subject,Location,End,AllDayEvent"});
    // Outlook wants the items sorted by Start before IncludeRecurrences is set, and both done
    // before Restrict, or the series are not laid out as single occurrences in order.
    call(items, "Sort", {"[Start]"});
    com::CallByName(items, "IncludeRecurrences", com::CallType::Let, std::vector<V>{true});
    // An overlap test: an item counts if it starts by the end of the range and ends after its
    // beginning. The dates mean midnight, so occurrences on 31 December 2024 pass too.
    V year = call(items, "Restrict", {"[Start] <= '01/01/2026' AND [End] >= '12/31/2024'"});
    // Walks from 1 until Item gives Nothing instead of asking for Count, which Outlook does not
    // define once recurrences are included.
    for (std::int32_t i = 1;; ++i) {
      V item = call(year, "Item", {i});
      if (item.isNothing()) break;
      benchmark::DoNotOptimize(get(item, "Start"));
      benchmark::DoNotOptimize(get(item, "End"));
      benchmark::DoNotOptimize(get(item, "Subject"));
      benchmark::DoNotOptimize(get(item, "Categories"));
      ++read;
    }
  }
  // read adds up over the passes, and kAvgIterations divides it again: three passes of 100,000
  // would be shown as 100,000.
  state.counters["occurrences"] = benchmark::Counter(static_cast<double>(read), benchmark::Counter::kAvgIterations);
}
BENCHMARK(RestrictAYear)->Unit(benchmark::kMillisecond);

void EndlessDailySeries(benchmark::State& state) {
  Bench b("daily");
  // With neither COUNT nor UNTIL the series has no last item, so the loop below sets its own
  // limit. The 100,000th day falls in the year 2298.
  writeEvent(b.calendar() / "daily.ics", "daily", "DTSTART:20250101T070000Z\r\nDURATION:PT15M\r\nRRULE:FREQ=DAILY\r\n");
  V folder = b.folder();
  for (auto _ : state) {
    V items = get(folder, "Items");
    call(items, "Sort", {"[Start]"});
    com::CallByName(items, "IncludeRecurrences", com::CallType::Let, std::vector<V>{true});
    for (std::int32_t i = 1; i <= 100'000; ++i) benchmark::DoNotOptimize(call(items, "Item", {i}));
  }
}
BENCHMARK(EndlessDailySeries)->Unit(benchmark::kMillisecond);

}  // namespace
