// The set-up dialogs, headless: the common format dialog from creation to its first picture (its
// font list enumerated afresh each time, over the installed fonts and over a folder of 300 font
// files), the fixed-palette colour pop-up from creation through init to its picture, and the Outlook
// calendars dialog over a store of 500 calendars: loading, one highlight, and OK with all 500 shown;
// the iCal feeds dialog with 20 saved rows (developer mode): loading to its first picture, OK, and
// one row added and deleted; the import dialog's hand-over of 100,000 rows, and of two whole columns.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "addin/dialogs/FormCommon.h"
#include "addin/dialogs/FormGoogleICAL.h"
#include "addin/dialogs/FormOutlookOptions.h"
#include "addin/dialogs/FormVB_ColorNew.h"
#include "addin/dialogs/ImportHandOver.h"
#include "addin/dialogs/ModGetFonts.h"
#include "platform/excel/Application.h"
#include "platform/excel/Formatting.h"
#include "platform/excel/Worksheet.h"
#include "platform/forms/Constants.h"
#include "platform/forms/Headless.h"
#include "platform/forms/Render.h"
#include "platform/outlook/Dispatch.h"
#include "platform/com/Dispatch.h"
#include "platform/com/RunningObjectTable.h"
#include "platform/win/Environment.h"
#include "tests/platform/outlook/OutlookFixture.h"
#include "platform/vb/Clock.h"
#include "platform/vb/DateTime.h"
#include "platform/win/Prefix.h"
#include "addin/shared/Settings.h"

namespace {

namespace fs = std::filesystem;

struct Machine {
  win::ScopedPrefix prefix;
  vb::ScopedManualClock clock{vb::DateSerial(2015, 3, 18)};
  forms::ScopedHeadless ui;
};

void BM_FormCommonToFirstPicture(benchmark::State& state) {
  Machine m;
  dayloom::setDialogFontFolders({});
  for (auto _ : state) {
    dayloom::FormCommon form;
    form.init(vb::Variant(), false);
    benchmark::DoNotOptimize(forms::renderForm(form));
    form.unload();
  }
}
BENCHMARK(BM_FormCommonToFirstPicture)->Unit(benchmark::kMillisecond);

// 300 font files (links to the installed ones, over and over), each opened by the enumeration.
void BM_FontEnumeration300Files(benchmark::State& state) {
  Machine m;
  const fs::path folder = m.prefix.root() / "fonts";
  fs::create_directories(folder);
  std::vector<fs::path> installed;
  for (const auto& e : fs::recursive_directory_iterator("/usr/share/fonts"))
    if (e.is_regular_file() && e.path().extension() == ".ttf") installed.push_back(e.path());
  if (installed.empty()) {
    state.SkipWithError("no installed .ttf files");
    return;
  }
  for (int i = 0; i < 300; ++i)
    fs::create_symlink(installed[i % installed.size()], folder / ("f" + std::to_string(i) + ".ttf"));
  forms::FontCatalog catalog({folder});
  for (auto _ : state) {
    int families = 0;
    forms::EnumFontFamiliesA(catalog, nullptr, [&](const forms::LOGFONTA&, const forms::TEXTMETRICA&, int, void*) { return ++families, 1; },
                             nullptr);
    benchmark::DoNotOptimize(families);
  }
}
BENCHMARK(BM_FontEnumeration300Files)->Unit(benchmark::kMillisecond);

void BM_ColorNewInitAndPicture(benchmark::State& state) {
  Machine m;
  for (auto _ : state) {
    dayloom::FormVB_ColorNew popup;
    popup.init(vb::Variant(), 0x0000FF);
    benchmark::DoNotOptimize(forms::renderForm(popup));
    popup.unload();
  }
}
BENCHMARK(BM_ColorNewInitAndPicture)->Unit(benchmark::kMillisecond);

// A profile whose default calendar has 499 sub-folders: 500 calendars in the list.
struct OutlookMachine : Machine {
  OutlookMachine()
      : store(outlooktest::buildStore(prefix.root() / "store")), storeEnv("DAYLOOM_OUTLOOK_STORE", store.string().c_str()) {
    for (int i = 1; i < 499; ++i) outlooktest::writeFile(store / "Calendar" / ("Cal " + std::to_string(i)) / "displayname", "Cal " + std::to_string(i) + "\n");
    outlook::registerOutlookApplicationClass();
  }
  ~OutlookMachine() {
    if (auto running = com::GetActiveObject("Outlook.Application")) running->call("Quit");
  }
  fs::path store;
  win::ScopedEnv storeEnv;
};

void BM_OutlookOptionsLoad500(benchmark::State& state) {
  OutlookMachine m;
  for (auto _ : state) {
    dayloom::FormOutlookOptions form;
    form.init(vb::Variant());
    form.load();
    if (form.List1.listCount() != 500) state.SkipWithError("not 500 calendars");
    form.unload();
  }
}
BENCHMARK(BM_OutlookOptionsLoad500)->Unit(benchmark::kMillisecond);

void BM_OutlookOptionsHighlight(benchmark::State& state) {
  OutlookMachine m;
  dayloom::FormOutlookOptions form;
  form.init(vb::Variant());
  form.load();
  int i = 0;
  for (auto _ : state) form.List1.setListIndex(++i % form.List1.listCount());
  form.unload();
}
BENCHMARK(BM_OutlookOptionsHighlight)->Unit(benchmark::kMicrosecond);

// Every calendar highlighted once, then OK: 500 calendars x 12 keys, written as one change.
void BM_OutlookOptionsOk500(benchmark::State& state) {
  OutlookMachine m;
  for (auto _ : state) {
    state.PauseTiming();
    dayloom::FormOutlookOptions form;
    form.init(vb::Variant());
    form.load();
    for (int i = 0; i < form.List1.listCount(); ++i) form.List1.setListIndex(i);
    state.ResumeTiming();
    form.CommandOK.Click.raise(-1);
    if (!form.okFlag) state.SkipWithError("OK did not store");
    state.PauseTiming();
    form.unload();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OutlookOptionsOk500)->Unit(benchmark::kMillisecond)->Iterations(5);

// Twenty saved feed rows, each with a name, prefix, colours and bold, in developer mode (20 rows).
struct FeedsMachine : Machine {
  FeedsMachine() {
    for (int r = 0; r < 20; ++r) {
      const std::string suffix = r ? std::to_string(r) : std::string();
      const auto save = [&](const char* base, const std::string& value) {
        dayloom::WriteSetting(dayloom::kSettingsApp, dayloom::kGoogleICALSection, base + std::string("W") + suffix, value);  // the host is not Excel
      };
      save("Text_URL_or_Filename", "https://example.org/feeds/" + std::to_string(r) + "/private-abc/basic.ics");
      save("TextGoogCalName", "Feed " + std::to_string(r));
      save("Prefix", "F" + std::to_string(r));
      save("ColorFill", std::to_string(0x99CCFF + r));
      save("ColorText", "255");
      save("LabelBoldBack", "2");
      save("CheckDoImportGoog", "1");
    }
  }
  win::ScopedEnv developer{"isTovRunning", "1"};
};

void BM_GoogleICAL20RowsToFirstPicture(benchmark::State& state) {
  FeedsMachine m;
  for (auto _ : state) {
    dayloom::FormGoogleICAL form;
    form.init(vb::Variant());
    form.load();
    if (form.rowCount() != 20) state.SkipWithError(("rows: " + std::to_string(form.rowCount())).c_str());
    benchmark::DoNotOptimize(forms::renderForm(form));
    form.unload();
  }
}
BENCHMARK(BM_GoogleICAL20RowsToFirstPicture)->Unit(benchmark::kMillisecond);

void BM_GoogleICAL20RowsOk(benchmark::State& state) {
  FeedsMachine m;
  for (auto _ : state) {
    state.PauseTiming();
    dayloom::FormGoogleICAL form;
    form.init(vb::Variant());
    form.load();
    state.ResumeTiming();
    form.CommandOK.Click.raise(-1);
    if (!form.OKClicked) state.SkipWithError("OK did not store");
    state.PauseTiming();
    form.unload();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_GoogleICAL20RowsOk)->Unit(benchmark::kMillisecond);

// A row added, then deleted again (the question answered OK), with 19 rows shown.
void BM_GoogleICALAddAndDeleteRow(benchmark::State& state) {
  FeedsMachine m;
  dayloom::FormGoogleICAL form;
  form.init(vb::Variant());
  form.load();
  m.ui->answerMsgBox(forms::vbOK);
  form.CommandDelete(19).Click.raise(19);
  for (auto _ : state) {
    state.PauseTiming();
    m.ui->answerMsgBox(forms::vbOK);
    state.ResumeTiming();
    form.CommandAddGoogleCalendar.Click.raise(-1);
    form.CommandDelete(0).Click.raise(0);
  }
  if (form.rowCount() != 19) state.SkipWithError("rows not back to 19");
  form.unload();
}
BENCHMARK(BM_GoogleICALAddAndDeleteRow)->Unit(benchmark::kMicrosecond);
// The import dialog's hand-over: the cells of nine ranges read and written to the hand-over file.
struct ImportMachine : Machine {
  excel::Application app;
  excel::Worksheet sheet = app.Workbooks().Add().ActiveSheet();
};

void handOver(benchmark::State& state, ImportMachine& m, const std::array<std::string, dayloom::kImportColumnCount>& boxes,
              long rows) {
  for (auto _ : state) {
    std::string error;
    const dayloom::HandOverTable table = dayloom::buildHandOverTable(m.app, boxes, rows);
    if (!dayloom::writeHandOverFile(table, error)) state.SkipWithError(error.c_str());
  }
}

// 100,000 rows of nine columns; every hundredth back colour reads "match" over a filled cell.
void BM_ImportHandOver100000Rows(benchmark::State& state) {
  ImportMachine m;
  constexpr long kRows = 100000;
  vb::Array cells(1, kRows, 1, 9);
  for (long r = 1; r <= kRows; ++r) {
    cells(r, 1) = vb::Variant("Meeting " + std::to_string(r) + ", room");
    cells(r, 2) = vb::Variant::date(vb::DateSerial(2027, 1, 1) + static_cast<double>(r % 365));
    cells(r, 3) = vb::Variant::date(vb::TimeSerial(9, 30, 0));
    cells(r, 4) = vb::Variant::date(vb::DateSerial(2027, 1, 2) + static_cast<double>(r % 365));
    cells(r, 5) = vb::Variant::date(vb::TimeSerial(10, 0, 0));
    cells(r, 6) = vb::Variant("A \"long\" description");
    cells(r, 7) = vb::Variant("Room 101");
    cells(r, 8) = r % 100 == 0 ? vb::Variant("match") : vb::Variant(static_cast<long>(r));
    cells(r, 9) = vb::Variant(255);
  }
  m.sheet.Range("A2:I100001").setValue(vb::Variant(std::move(cells)));
  for (long r = 100; r <= kRows; r += 100) m.sheet.Cells(r + 1, 8).Interior().setColor(0x00FF00);
  std::array<std::string, dayloom::kImportColumnCount> boxes;
  for (std::size_t k = 0; k < boxes.size(); ++k) {
    const char column = static_cast<char>('A' + k);
    boxes[k] = std::string(1, column) + "2:" + column + "100001";
  }
  handOver(state, m, boxes, kRows);
}
BENCHMARK(BM_ImportHandOver100000Rows)->Unit(benchmark::kMillisecond);

// Subject and start date as whole columns, 1,000 rows filled: a line for every row of the sheet.
void BM_ImportHandOverWholeColumn(benchmark::State& state) {
  ImportMachine m;
  for (long r = 1; r <= 1000; ++r) {
    m.sheet.Cells(r, 1).setValue(vb::Variant("Meeting " + std::to_string(r)));
    m.sheet.Cells(r, 2).setValue(vb::Variant::date(vb::DateSerial(2027, 3, 1)));
  }
  std::array<std::string, dayloom::kImportColumnCount> boxes{"A:A", "B:B"};
  for (std::size_t k = 2; k < boxes.size(); ++k) boxes[k] = dayloom::kOptionalText;
  handOver(state, m, boxes, excel::kMaxRows);
}
BENCHMARK(BM_ImportHandOverWholeColumn)->Unit(benchmark::kMillisecond);

}  // namespace
