// The set-up dialogs, headless: the common format dialog from creation to its first picture (its
// font list enumerated afresh each time, over the installed fonts and over a folder of 300 font
// files), and the fixed-palette colour pop-up from creation through init to its picture.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "addin/dialogs/FormCommon.h"
#include "addin/dialogs/FormVB_ColorNew.h"
#include "addin/dialogs/ModGetFonts.h"
#include "platform/forms/Headless.h"
#include "platform/forms/Render.h"
#include "platform/vb/Clock.h"
#include "platform/vb/DateTime.h"
#include "platform/win/Prefix.h"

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

}  // namespace
