#include "addin/shared/DayloSpecific_ExcelFns_Background.h"

#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/Settings.h"
#include "platform/excel/Window.h"

namespace dayloom {

namespace {

constexpr const char* kAddinBookName = "DayloomV4.xlam";
constexpr const char* kSection = "FormInsertCalendar";

BackgroundServiceFactory& factory() {
  static BackgroundServiceFactory f;
  return f;
}

template <typename Step>
void step(Step&& s) {
  try {
    s();
  } catch (...) {
  }
}

// The view is per sheet, and the window shows the active one: make it active for the change and
// give the window back to the sheet it showed.
void gridlinesOff(const excel::Worksheet& sheet) {
  excel::Workbook& book = sheet.Parent();
  const excel::Worksheet shown = book.ActiveSheet();
  if (!(shown == sheet)) sheet.Activate();
  step([&] { book.ActiveWindow().setDisplayGridlines(false); });
  if (!(shown == sheet)) shown.Activate();
}

}  // namespace

void SetBackgroundServiceFactory(BackgroundServiceFactory f) { factory() = std::move(f); }

void applyWorksheetBackground(const excel::Worksheet& sheet, bool force) {
  bool used = false;
  step([&] { used = sheet.UsedRange().Address() != "$A$1"; });
  if (!used && !force) return;
  bool show = false;
  step([&] { show = SettingBool(ReadSetting(kSettingsApp, kSection, "CheckShowWallPaper", true)).value_or(false); });
  if (!show) return;
  if (!factory()) {
    WriteLog("applyWorksheetBackground: no background picture class is available", "applyWorksheetBackground");
    return;
  }
  std::unique_ptr<BackgroundService> picture;
  step([&] { picture = factory()(); });
  if (!picture) return;
  excel::Workbook* addin = nullptr;
  step([&] { addin = &sheet.getApplication().Workbooks()(kAddinBookName); });
  step([&] { picture->init_ForExcel(addin); });
  step([&] { picture->SetBackGround_toExcel(sheet, ReadSetting(kSettingsApp, kSection, "WallPaperText", "")); });
  step([&] { gridlinesOff(sheet); });
}

}  // namespace dayloom
