// The appointment gatherer on large tables. Targets:
//   import of a 100,000-row, 9-column CSV                      under 1 s
//   Get_Apts merge, filter, split, sort and cut of 200,000 rows under 300 ms
//   sorting 1,000,000 rows (the typed table)                  under 1 s
//   Get_Apts over a 2,000,000-row CSV (110 MB; the heap's peak in the figures):
//     a month of it (166,667 rows)                             under 3 s, 200 MB
//     the whole year, cut at the table's 1,000,000 rows        under 6 s, 1 GB
//   readOutlookCalendar of a year of a 10,000-item calendar     under 300 ms
//   explicit import of an endless daily Outlook series         under 50 ms
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <unistd.h>
#include <random>
#include <string>

#include "addin/appointments/AptTable.h"
#include "addin/appointments/Get_Google_Or_Outlook.h"
#include "addin/appointments/ImportFileRange.h"
#include "addin/shared/Translation.h"
#include "bench/HeapCounter.h"
#include "addin/shared/AptArray.h"
#include "addin/shared/Settings.h"
#include "platform/com/Creation.h"
#include "platform/com/RunningObjectTable.h"
#include "platform/outlook/Dispatch.h"
#include "platform/vb/DateTime.h"
#include "platform/win/Environment.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"

namespace {

void usePrivatePrefix() { static win::ScopedPrefix prefix; }

std::string writeCsv(long rows) {
  const std::string path = win::Environ("TEMP") + "\\bench.csv";
  const auto host = win::windowsToHost(path);
  std::filesystem::create_directories(host.parent_path());
  std::ofstream out(host, std::ios::binary);
  out << "Subject,Start Date,Start Time,End Date,End Time,Description,Location,Back Color,Text Color\r\n";
  std::mt19937 random(7);
  for (long r = 0; r < rows; ++r) {
    const int day = 1 + static_cast<int>(random() % 28), hour = static_cast<int>(random() % 23);
    out << "Meeting " << r << ",2027-03-" << (day < 10 ? "0" : "") << day << "," << hour << ":00,2027-03-" << (day < 10 ? "0" : "") << day
        << "," << hour + 1 << ":00,\"Agenda, notes\",Room " << (r % 50) << ",255,65280\r\n";
  }
  return path;
}

void BM_ImportCsv(benchmark::State& state) {
  usePrivatePrefix();
  dayloom::WriteSetting("Dayloom", "FormImportFrom", "Text_ImportFileName", writeCsv(100000));
  for (auto _ : state) {
    dayloom::AptImport import;
    excel::Application* app = nullptr;
    const vb::Variant rows = import.getImportFile_RangeData(vb::DateSerial(2027, 3, 1), vb::DateSerial(2027, 3, 31), true, false, 0, 0, app);
    if (!rows.isArray() || rows.array().UBound(1) != 100000) state.SkipWithError("import failed");
  }
}
BENCHMARK(BM_ImportCsv)->Unit(benchmark::kMillisecond);

// 2,000,000 rows over the days of 2027 (about 96 MB), written once.
std::string writeYearCsv() {
  static const std::string path = [] {
    const std::string p = win::Environ("TEMP") + "\\year.csv";
    std::ofstream out(win::windowsToHost(p), std::ios::binary);
    out << "Subject,Start Date,Start Time,End Date,End Time,Description,Location\r\n";
    for (long r = 0; r < 2000000; ++r) {
      const int month = 1 + static_cast<int>(r % 12), day = 1 + static_cast<int>(r / 12 % 28), hour = 8 + static_cast<int>(r % 10);
      out << "Meeting " << r << ",2027-" << (month < 10 ? "0" : "") << month << "-" << (day < 10 ? "0" : "") << day << "," << hour
          << ":00,," << hour + 1 << ":00,Agenda,Room " << (r % 50) << "\r\n";
    }
    return p;
  }();
  return path;
}

// The whole gather of the import: read, check, keep what the range and the table's room can use,
// sort and cut. Argument: the months of 2027 asked for.
void BM_GatherTwoMillionRowCsv(benchmark::State& state) {
  usePrivatePrefix();
  dayloom::SetMessageBoxFunction([](const std::string&, int, const std::string&, const std::string&, int) { return 1; });
  dayloom::WriteSetting("Dayloom", "FormImportFrom", "OptionFromFile", "True");
  dayloom::WriteSetting("Dayloom", "FormImportFrom", "Text_ImportFileName", writeYearCsv());
  const vb::Date from = vb::DateSerial(2027, 1, 1), to = vb::DateSerial(2027, 1 + static_cast<int>(state.range(0)), 1) - 1;
  long rows = 0;
  std::size_t peak = 0;
  for (auto _ : state) {
    peak = std::max(peak, bench::heapPeakOf([&] {
      dayloom::Get_Google_Or_Outlook gatherer;
      bool google = false, import = true, outlook = false, notes = false, forExcel = true, batch = false, split = false;
      vb::Date batchStart = 0, batchEnd = 0;
      vb::Variant app;
      const vb::Variant table = gatherer.Get_Apts(dayloom::AptsCallerKey(), from, to, google, import, outlook, notes, forExcel, batch,
                                                  batchStart, batchEnd, split, app);
      rows = table.isArray() ? table.array().UBound(1) : 0;
    }));
  }
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["peak_MB"] = static_cast<double>(peak) / (1 << 20);
}
BENCHMARK(BM_GatherTwoMillionRowCsv)->Arg(1)->Arg(12)->Unit(benchmark::kMillisecond)->Iterations(1);

vb::Variant table(long rows, unsigned seed) {
  std::mt19937 random(seed);
  vb::Array t(1, rows, 1, dayloom::kAptColumns);
  const vb::Date march = vb::DateSerial(2027, 3, 1);
  for (long r = 1; r <= rows; ++r) {
    t(r, 1) = vb::Variant::date(march - 30 + static_cast<double>(random() % 90) + static_cast<double>(random() % 96) / 96);
    t(r, 2) = vb::Variant("Subject " + std::to_string(random() % 1000));
    t(r, 3) = vb::Variant(r % 10 == 0 ? "Team room" : "Office");
    t(r, 4) = vb::Variant(26);
    t(r, 5) = vb::Variant(r % 100 == 0 ? 2.5 : 1.0 / 24);
    t(r, 7) = vb::Variant(0);
  }
  return vb::Variant(std::move(t));
}

// Get_Apts' merge, filter, split, sort and cut over two sources of 100,000 rows each.
void BM_GatherSteps(benchmark::State& state) {
  const vb::Variant first = table(100000, 1), second = table(100000, 2);
  const vb::Date from = vb::DateSerial(2027, 3, 1), to = vb::DateSerial(2027, 3, 31);
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<vb::Variant> sources = {first, second};  // Get_Apts owns the tables its sources hand it
    state.ResumeTiming();
    vb::Variant merged = dayloom::gatherAptTables(std::move(sources), "office", true, from, to);
    benchmark::DoNotOptimize(merged);
    state.PauseTiming();
    merged = vb::Variant();  // the builder's to release, later
    state.ResumeTiming();
  }
}
BENCHMARK(BM_GatherSteps)->Unit(benchmark::kMillisecond);

void BM_SortTypedMillion(benchmark::State& state) {
  const dayloom::AptArray source = dayloom::AptArray::fromVariant(table(1000000, 3));
  for (auto _ : state) {
    state.PauseTiming();
    dayloom::AptArray rows = source;
    state.ResumeTiming();
    dayloom::QuickSort(rows);
    benchmark::DoNotOptimize(rows);
  }
}
BENCHMARK(BM_SortTypedMillion)->Unit(benchmark::kMillisecond);

// An Outlook store of its own with one calendar of the given item files. With Outlook open (Arg 1)
// the reader uses the running one and its parsed files; closed (Arg 0), each read starts Outlook,
// which reads every file of the calendar, and quits it, as a build without Outlook open does.
class OutlookStore {
 public:
  explicit OutlookStore(const char* name) {
    usePrivatePrefix();
    root_ = std::filesystem::temp_directory_path() / ("dayloom_bench_olread_" + std::to_string(::getpid()) + "_" + name);
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "Calendar");
    std::ofstream(root_ / "outlook.ini") << "[Categories]\nWork = 5\nTravel = 8\n";
    ::setenv("DAYLOOM_OUTLOOK_STORE", root_.c_str(), 1);
    ::setenv("TZ", "Europe/Berlin", 1);
    outlook::registerOutlookApplicationClass();
  }
  ~OutlookStore() {
    if (auto app = com::GetActiveObject("Outlook.Application")) app->call("Quit");
    std::filesystem::remove_all(root_);
  }
  void keepOpen() { open_ = com::CreateObject("Outlook.Application"); }
  void write(const std::string& uid, const std::string& lines) {
    std::ofstream(root_ / "Calendar" / (uid + ".ics"), std::ios::binary)
        << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//EN\r\nBEGIN:VEVENT\r\nUID:" << uid << "\r\nSUMMARY:Item " << uid
        << "\r\nCATEGORIES:Work,Travel\r\n" << lines << "END:VEVENT\r\nEND:VCALENDAR\r\n";
  }
  long read(vb::Date from, vb::Date to) {
    dayloom::Get_Google_Or_Outlook gatherer;
    vb::Variant app;
    const vb::Variant rows = gatherer.readOutlookCalendar("Calendar", from, to, false, true, app, nullptr, vb::Variant::nothing(),
                                                          vb::Variant::nothing());
    return rows.isArray() ? rows.array().UBound(1) : 0;
  }

 private:
  std::filesystem::path root_;
  std::shared_ptr<com::Dispatch> open_;
};

std::string hourStamp(int month, int day, int hour) {
  char b[32];
  std::snprintf(b, sizeof b, "2025%02d%02dT%02d0000Z", month, day, hour);
  return b;
}

void BM_OutlookReadAYear(benchmark::State& state) {
  OutlookStore store("year");
  for (int i = 0; i < 10'000; ++i)
    store.write(std::to_string(i), "DTSTART:" + hourStamp(1 + i % 12, 1 + i % 28, 8 + i % 10) + "\r\nDURATION:PT1H\r\n");
  if (state.range(0) == 1) {
    store.keepOpen();
    store.read(vb::DateSerial(2025, 1, 1), vb::DateSerial(2025, 1, 1));  // the files parsed once: the walk is measured
  }
  for (auto _ : state)
    if (store.read(vb::DateSerial(2025, 1, 1), vb::DateSerial(2025, 12, 31)) != 10'000) state.SkipWithError("rows missing");
}
BENCHMARK(BM_OutlookReadAYear)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_OutlookExplicitImportOfAnEndlessSeries(benchmark::State& state) {
  OutlookStore store("endless");
  store.write("daily", "DTSTART:20250101T070000Z\r\nDURATION:PT15M\r\nRRULE:FREQ=DAILY\r\n");
  dayloom::WriteSetting("Dayloom", "FormOutlookOptions_Calendar", "CheckImportMethodE", "1");
  store.keepOpen();
  for (auto _ : state)
    if (store.read(vb::DateSerial(2025, 3, 1), vb::DateSerial(2025, 3, 31)) != 31) state.SkipWithError("rows missing");
}
BENCHMARK(BM_OutlookExplicitImportOfAnEndlessSeries)->Unit(benchmark::kMillisecond);

}  // namespace
