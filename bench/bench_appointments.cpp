// The appointment gatherer on large tables. Targets:
//   import of a 100,000-row, 9-column CSV                      under 1 s
//   Get_Apts merge, filter, split, sort and cut of 200,000 rows under 300 ms
//   sorting 1,000,000 rows (the typed table)                  under 1 s
//   readOutlookCalendar of a year of a 10,000-item calendar     under 300 ms
//   explicit import of an endless daily Outlook series         under 50 ms
#include <benchmark/benchmark.h>

#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <unistd.h>
#include <random>
#include <string>

#include "addin/appointments/AptTable.h"
#include "addin/appointments/Get_Google_Or_Outlook.h"
#include "addin/appointments/ImportFileRange.h"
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
    const vb::Variant rows = import.getImportFile_RangeData(0, 0, true, false, 0, 0, app);
    if (!rows.isArray() || rows.array().UBound(1) != 100000) state.SkipWithError("import failed");
  }
}
BENCHMARK(BM_ImportCsv)->Unit(benchmark::kMillisecond);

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
