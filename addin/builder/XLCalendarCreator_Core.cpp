// The builder's life, batch mode, constants, style index, template protection and calendar names.
#include <map>
#include <vector>
#include <string>

#include "addin/builder/BuilderSteps.h"
#include "addin/builder/TemplatePassword.h"
#include "addin/builder/XLCalendarCreator.h"
#include "addin/holidays/Holiday.h"
#include "addin/shared/ExcelAppAdapter.h"
#include "addin/shared/Globals_Colors.h"
#include "addin/shared/GoodAnyProj_Excel_Names.h"
#include "addin/shared/Settings.h"
#include "addin/shared/Translation.h"
#include "platform/excel/Application.h"
#include "platform/excel/Names.h"
#include "platform/excel/Workbook.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Strings.h"

namespace dayloom {
namespace {

constexpr const char* kStylesSection = "Styles";
constexpr const char* kStyleIndexKey = "preventDupIndex";
// An index past this value goes back to 1, so at most 64 sets of numbered styles are in use before
// names repeat.
constexpr std::int32_t kLastStyleIndex = 64;

std::string templatePassword() {
  return ReadSetting(kSettingsApp, kTemplatePasswordSection, kTemplatePasswordKey, kDefaultTemplatePassword);
}

bool formInsertSetting(const char* key) {
  return SettingBool(ReadSetting(kSettingsApp, "FormInsertCalendar", key, false)).value_or(false);
}

}  // namespace

// The index stays text because callers append it to style names, as in "Dayloom_BlankCells_" +
// "7". Without a stored setting it is "1".
std::string StyleIndexText() { return ReadSetting(kSettingsApp, kStylesSection, kStyleIndexKey, "1"); }

XLCalendarCreator::XLCalendarCreator() = default;

XLCalendarCreator::~XLCalendarCreator() { closeBuildWorkbook(); }

Holiday& XLCalendarCreator::holidayProvider() {
  if (!holidayProvider_) holidayProvider_ = std::make_unique<Holiday>();
  return *holidayProvider_;
}

AptGatherer& XLCalendarCreator::aptGatherer() {
  if (!aptGatherer_) aptGatherer_ = MakeAptGatherer();
  return *aptGatherer_;
}

// Makes its own gatherer for each call, so the one kept in aptGatherer_ for the monthly builds is
// left alone. The request is filled by position: the false is the batch flag and the final nullptr
// is the work workbook, which this query does not need.
vb::Variant XLCalendarCreator::rangeAppointments(vb::Date startDate, vb::Date endDate, bool notes, bool outlook, bool google,
                                                 bool import, bool split, excel::Application* app) {
  const AptRequest request{startDate, endDate, notes, outlook, google, import, false, batchStart_, batchEnd_, app, nullptr};
  return MakeAptGatherer()->Get_Apts(request, split);
}

// The member is cleared before Close runs, so a failing Close leaves no pointer behind and a
// second call does nothing. The book is closed without saving.
void XLCalendarCreator::closeBuildWorkbook() noexcept {
  excel::Workbook* book = buildWorkbook_;
  buildWorkbook_ = nullptr;
  if (book) builder::ignored([&] { book->Close(false); });
}

// Entering advances the style index and opens a settings cache that lasts for the batch. Calling
// again with true replaces the dates but keeps the index and the cache. Leaving drops the cache,
// closes the work workbook and hides the "Monthly" sheet.
vb::Variant XLCalendarCreator::BatchModeSet(bool TrueOrFalse, vb::Date startBatchDate, vb::Date endBatchDate) {
  // One index for the whole batch: it advances on entering, before the flag holds it still.
  if (TrueOrFalse && !batchModeOn_) incrementStyleIndex();
  batchModeOn_ = TrueOrFalse;
  batchStart_ = startBatchDate;
  batchEnd_ = endBatchDate;
  if (batchModeOn_ && !batchSettings_) batchSettings_ = std::make_unique<ScopedSettingsCache>();
  if (!batchModeOn_) {
    batchSettings_.reset();
    closeBuildWorkbook();
    builder::ignored([&] {
      if (addinWorkbook_) addinWorkbook_->Worksheets()("Monthly").setVisible(excel::xlSheetVeryHidden);
    });
  }
  return vb::Variant();
}

std::string XLCalendarCreator::getConstant(const std::string& IDString) const {
  return IDString == "LARGE_MOTHLY_CAL_ROWS_PER_WEEK" ? "5" : "";
}

// Keeps just the address, so the workbook must outlive its use here. It is stored first because
// readUseColorMode reads the colour through it.
void XLCalendarCreator::init(excel::Workbook& OfficeCalendarAddin) {
  addinWorkbook_ = &OfficeCalendarAddin;
  readUseColorMode();
  builder::ignored([&] {
    ExcelAppAdapter app(OfficeCalendarAddin.getApplication());
    excelVersion_ = GetExcelVersion(&app);
  });
  builder::ignored([] { (void)GetUILanguage(); });
}

bool XLCalendarCreator::isTrunning() const { return IsDeveloperRun(); }

// Zero means no colour: it is set before the lookup, so a missing workbook, sheet or range leaves
// it there, and MonthlyCalTrimSize then leaves the right border's colour alone.
void XLCalendarCreator::readUseColorMode() {
  colorMode_ = 0;
  builder::ignored([&] {
    if (!addinWorkbook_) return;
    const vb::Variant value = addinWorkbook_->Worksheets()("Monthly_Schedule").Range("UseColor").Value();
    const auto color = static_cast<ColorLong>(vb::CLng(value));
    excel::Application& app = addinWorkbook_->getApplication();
    colorMode_ = FindExcelColorIndex(color, &app, &app.ActiveWorkbook());
  });
}

// Stored "5" becomes "6", and "64" becomes 65, which is past the limit, so "1" is written. Text
// that is no number reads as 0, is lifted to 1 and stored as "2". Within a batch nothing changes,
// so its months share one set of styles.
void XLCalendarCreator::incrementStyleIndex() {
  if (batchModeOn_) return;
  builder::ignored([] {
    std::int32_t index = SettingLong(StyleIndexText()).value_or(0);
    if (index == 0) index = 1;
    ++index;
    if (index > kLastStyleIndex || index < 1) index = 1;
    WriteSetting(kSettingsApp, kStylesSection, kStyleIndexKey, std::to_string(index));
  });
}

std::int32_t XLCalendarCreator::getOuterBorderWeight() const {
  if (formInsertSetting("CheckThickerLines") || formInsertSetting("CheckAsHtml") || IsHtmlSamplesMode()) return excel::xlThick;
  return excel::xlMedium;
}

std::int32_t XLCalendarCreator::getInnerBorderWeight() const {
  return formInsertSetting("CheckThickerLines") ? excel::xlMedium : excel::xlThin;
}

// insertMonthlyCalendar calls this before it changes the visibility of the template sheet, which
// Excel refuses while the structure is protected, and calls protectAddinWorkbook at its end.
void XLCalendarCreator::unprotectAddinWorkbook() {
  builder::ignored([&] {
    if (addinWorkbook_ && addinWorkbook_->ProtectStructure()) addinWorkbook_->Unprotect(templatePassword());
  });
}

void XLCalendarCreator::protectAddinWorkbook() {
  builder::ignored([&] {
    if (addinWorkbook_) addinWorkbook_->Protect(templatePassword(), true, true);
  });
}

// Gives the range the first free name: with Dayloom_Calendar_1 and Dayloom_Calendar_2 taken it
// becomes Dayloom_Calendar_3.
void XLCalendarCreator::nameCalendarRange(const excel::Range& range) const {
  excel::Workbook& book = range.Parent().Parent();
  // A candidate resolves only through a defined name of that text, and the sheet such a name points
  // at is where it resolves: a failed lookup raises, and trying every candidate on every sheet made
  // a year's naming cost more than its sheet copies.
  std::map<std::string, std::vector<excel::Name>> defined;
  for (const excel::Name& name : book.Names().items()) {
    const std::string full = name.getName();
    const std::size_t bang = full.find('!');
    // A name local to a sheet is listed as "Sheet1!Total". The sheet part is cut off and the rest
    // lowered to "total", because Excel ignores case in names. Several sheets may hold the same
    // local name, hence a vector for each key.
    defined[vb::LCase(bang == std::string::npos ? full : full.substr(bang + 1))].push_back(name);
  }
  auto taken = [&](const std::string& candidate) {
    const auto it = defined.find(vb::LCase(candidate));
    if (it == defined.end()) return false;
    for (const excel::Name& name : it->second) {
      try {
        if (isRangeAddressValid(candidate, name.RefersToRange().Parent())) return true;
      } catch (...) {
        // Not a reference: the full check below decides.
      }
    }
    // Reached when the name is defined but none of its entries resolved on its own sheet, for
    // instance because it holds a constant.
    return isRangeAddressValid(candidate, book);
  };
  for (long n = 1;; ++n) {
    const std::string candidate = "Dayloom_Calendar_" + std::to_string(n);
    if (!taken(candidate)) {
      book.Names().Add(candidate, range);
      return;
    }
  }
}

}  // namespace dayloom
