/*
 * Opens the set-up dialogs of the appointment sources and gathers those sources into one table for
 * a date range. Get_Apts reads iCal, Outlook, the import and the saved notes in that order, each
 * inside step() so that a source that throws does not stop the next, and counts their rows against
 * the shared room_. What they gave then goes through gatherAptTables in a single pass. A row cap
 * has to be set before Get_Apts is called, because room_ is rebuilt from it near the start of the
 * run.
 */
#include "addin/appointments/Get_Google_Or_Outlook.h"

#include <new>

#include "addin/appointments/BlankApt.h"

#include "addin/appointments/AptTable.h"
#include "addin/shared/Globals_AptTable.h"
#include "addin/appointments/SetupDialogs.h"
#include "addin/appointments/CallSupport.h"
#include "addin/holidays/Holiday.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/Globals_OptionLists.h"
#include "addin/shared/Settings.h"
#include "addin/shared/Translation.h"
#include "platform/excel/ObjectViews.h"
#include "platform/forms/Constants.h"
#include "platform/vb/Error.h"
#include "platform/vb/Format.h"
#include "platform/vb/Strings.h"

namespace dayloom {

namespace {


using calls::describe;

// A step of Get_Apts: a failure is skipped, and reported only in developer mode.
template <class Step>
void step(Step&& body) {
  // std::bad_alloc derives from std::exception, so its handler has to come first; after the
  // general one it would be swallowed like other failures. An exception of an unrelated type is
  // dropped without a report, even in a developer run.
  try {
    body();
  } catch (const std::bad_alloc&) {
    throw;  // out of memory ends the run
  } catch (const std::exception& e) {
    if (IsDeveloperRun()) ReportError("Get_Apts ERR: " + describe(e), "");
  } catch (...) {
  }
}

// Counts rows from index 1 up, whatever the lower bound: an array of 0 to 5 and one of 1 to 5 both
// give 5, because row 0 is left out. A Variant without a filled array counts as 0.
std::size_t rowsOf(const vb::Variant& table) {
  if (!IsFilledArray(table)) return 0;
  const vb::Array& t = table.array();
  return static_cast<std::size_t>(t.UBound(1) - std::max(1L, t.LBound(1)) + 1);
}

// Said once for the whole table, whichever sources had more.
void reportTableCut(std::size_t cap) {
  const std::string count = vb::Format(vb::Variant(static_cast<double>(cap)), "#,##0");
  WriteLog("The appointments of the chosen dates are more than " + count + "; the rest are left out", "Get_Apts");
  MsgBoxLang(vb::Variant("The chosen dates hold more than " + count + " appointments. Only the first " + count + " are shown."),
             forms::vbInformation, vb::Variant(std::string("Dayloom")));
}

// Takes a dialog from creation to unload. The answer is read before unload(), so it does not
// depend on what unloading leaves of the dialog. An exception passes on to the caller, and the
// unique_ptr still destroys the dialog.
bool openDialog(SetupDialogKind kind, vb::Variant& appObj, bool isForSchedule) {
  std::unique_ptr<SetupDialog> dialog = CreateSetupDialog(kind);
  dialog->init(appObj, isForSchedule);
  dialog->showModal();
  const bool ok = dialog->confirmed();
  dialog->unload();
  return ok;
}

}  // namespace

std::string AptsCallerKey() {
  std::string key;
  // A read that throws leaves key empty, so it fails the length test below and the default is
  // used.
  vb::resumeNext([&] { key = ReadSetting(kSettingsApp, kSettingsApp, "AptsCallerKey", vb::Variant(DefaultAptsCallerKey)); });
  return key.size() == 28 ? key : DefaultAptsCallerKey;
}

Get_Google_Or_Outlook::Get_Google_Or_Outlook() = default;
Get_Google_Or_Outlook::~Get_Google_Or_Outlook() = default;

// The dayloom:: qualifier is needed: inside the class the bare name would find this member and
// call itself without end.
std::string Get_Google_Or_Outlook::BLANK_APT() const { return dayloom::BLANK_APT(); }

bool Get_Google_Or_Outlook::showGoogleSetup(vb::Variant& appObj) { return openDialog(SetupDialogKind::GoogleICAL, appObj, false); }

bool Get_Google_Or_Outlook::showCommonSetup(vb::Variant& appObj, bool& isForSchedule) {
  return openDialog(SetupDialogKind::Common, appObj, isForSchedule);
}

// The function is noexcept, so an escaping exception would terminate the process; that is why each
// dialog call has its own resumeNext.
bool Get_Google_Or_Outlook::showOutlookSetup(vb::Variant& appObj) noexcept {
  // A failure anywhere before the answer is read makes the answer false; the dialog is still
  // unloaded.
  std::unique_ptr<SetupDialog> dialog;
  bool ok = false;
  if (!vb::resumeNext([&] { dialog = CreateSetupDialog(SetupDialogKind::OutlookOptions); })) return false;
  // The && skips showModal() when init() failed, while unload() below runs in either case.
  const bool shown = vb::resumeNext([&] { dialog->init(appObj, false); }) && vb::resumeNext([&] { dialog->showModal(); });
  if (shown) vb::resumeNext([&] { ok = dialog->confirmed(); });
  vb::resumeNext([&] { dialog->unload(); });
  return shown && ok;
}

bool Get_Google_Or_Outlook::showDayloSetup(vb::Variant& appObj) { return openDialog(SetupDialogKind::DayloAptOptions, appObj, false); }

bool Get_Google_Or_Outlook::showImportFromRangeSetup(vb::Variant& appObj) {
  // The import dialog works on Excel's workbooks: any other host's object does not convert.
  if (!excel::applicationOf(appObj)) vb::raise(vb::err::TypeMismatch);
  // The dialog works on a copy, so the caller's object is replaced only when the dialog ran
  // through without an exception.
  vb::Variant excelApp = appObj;
  const bool ok = openDialog(SetupDialogKind::ImportFrom, excelApp, false);
  appObj = excelApp;
  return ok;
}

vb::Variant Get_Google_Or_Outlook::Get_Apts(const std::string& aKey, vb::Date lowerLimitDate, vb::Date upperLimitDate,
                                            bool& getGoogle, bool& importFileorRange, bool& getOutlook, bool& doGetUserNotes,
                                            bool& forExcel, bool& isBatchMode, vb::Date& batchModeStart,
                                            vb::Date& batchModeEnd, bool& repeatMultiDayEvents, vb::Variant& objApp,
                                            const vb::Variant& colecOfCategoryColorByCal, const vb::Variant& targetBookorDoc) {
  vb::Variant result;
  if (aKey != AptsCallerKey()) return result;
  if (!forExcel) importFileorRange = false;

  // One room for the whole table: each source takes its rows from it in turn.
  room_ = AptRoom(rowCap_);
  // Cuts a table to the rows the room still grants. Sources take in the order they are read, so
  // when the room runs short it is the later ones that lose rows, with the notes last in line.
  auto takeRoom = [&](vb::Variant& table) { table = firstAptRows(std::move(table), room_.take(rowsOf(table))); };

  vb::Variant iCal, outlook, imported, notes;
  std::string filter;
  // A read that throws leaves filter empty, which the code below treats as no filter.
  step([&] { filter = ReadSetting(kSettingsApp, forExcel ? "FormInsertCalendar" : "FormInsertCalendarW", "TextFilter", vb::Variant("")); });
  if (getGoogle)
    step([&] {
      // The rows stay with feeds_, which can hand them out again for the next call of the same
      // batch, so they are copied into iCal and not moved. A null pointer leaves iCal Empty.
      const AptArray* iCalRows = getGoogleData(lowerLimitDate, upperLimitDate, forExcel, isBatchMode, batchModeStart,
                                               batchModeEnd, objApp, targetBookorDoc);
      if (!iCalRows) return;
      // A batch keeps its whole range of feed rows; without filter or split only this range's are needed.
      if (!repeatMultiDayEvents && vb::Trim(filter).empty()) iCal = aptSourceForRange(*iCalRows, lowerLimitDate, upperLimitDate, room_.left());
      else iCal = iCalRows->toVariant();
      takeRoom(iCal);
    });
  if (getOutlook)
    step([&] {
      // An omitted colour collection is handed on as Nothing, so the Outlook reader does not get
      // the missing-argument marker.
      outlook = getOutLookData(lowerLimitDate, upperLimitDate, isBatchMode, batchModeStart, batchModeEnd, forExcel, objApp,
                               colecOfCategoryColorByCal.isMissing() ? vb::Variant::nothing() : colecOfCategoryColorByCal,
                               targetBookorDoc);
      takeRoom(outlook);
    });
  if (importFileorRange)
    step([&] {
      excel::Application* app = excel::applicationOf(objApp);
      // Remembers the application that came in. The import can put another one in app, and only
      // then is objApp wrapped anew for the caller.
      excel::Application* const given = app;
      imported = import_.getImportFile_RangeData(lowerLimitDate, upperLimitDate, forExcel, isBatchMode, batchModeStart,
                                                 batchModeEnd, app, &room_);
      if (app && app != given) objApp = excel::applicationObject(*app);
      takeRoom(imported);
    });
  if (doGetUserNotes)
    step([&] {
      Holiday holiday;
      notes = holiday.GetUserNotes(lowerLimitDate, upperLimitDate, isBatchMode, vb::Variant::date(batchModeStart),
                                   vb::Variant::date(batchModeEnd));
      takeRoom(notes);
    });
  // Asked only after the last source has drawn on the room, so one message covers them all.
  if (room_.cut()) reportTableCut(room_.cap());
  // Outlook first, then iCal, the import and the notes; filtered, split when asked, sorted and cut.
  step([&] {
    // Moved in one by one: a braced list would copy every table.
    std::vector<vb::Variant> sources;
    for (vb::Variant* source : {&outlook, &iCal, &imported, &notes}) sources.push_back(std::move(*source));
    // The filter and the split are applied here to all sources alike. If this step throws, result
    // stays Empty.
    result = gatherAptTables(std::move(sources), filter, repeatMultiDayEvents, lowerLimitDate, upperLimitDate);
  });
  return result;
}

// As with BLANK_APT, the qualifier selects the free function; the bare name would recurse.
void Get_Google_Or_Outlook::QuickSort(vb::Variant& table, std::int32_t leftIndex, std::int32_t rightIndex) {
  dayloom::QuickSort(table, leftIndex, rightIndex);
}

std::string Get_Google_Or_Outlook::GetDisplayTimeFormats(const std::string& aTimeFormat) const {
  return GetExcelTimeFormat(aTimeFormat);
}

vb::Variant Get_Google_Or_Outlook::readInApts_Plus_Get_RowsPer(vb::Date& rangeStart, vb::Date& rangeEnd, bool& notes, bool& outlook,
                                                               bool& iCal, bool& import, std::int32_t& maxRowsPerDay,
                                                               bool& isBatchMode, vb::Date& batchModeStart,
                                                               vb::Date& batchModeEnd, vb::Variant& application,
                                                               vb::Variant& targetWorkbook) {
  // Multi-day events stay whole here, so maxEntriesPerDay has to count an entry for the days it
  // spans and not just for its first.
  bool forExcel = true, split = false;
  // The flags arrive in another order than Get_Apts takes them (notes, outlook, iCal, import
  // against iCal, import, outlook, notes). All four are bool&, so the compiler would not notice a
  // swap.
  vb::Variant table = Get_Apts(AptsCallerKey(), rangeStart, rangeEnd, iCal, import, outlook, notes, forExcel, isBatchMode,
                               batchModeStart, batchModeEnd, split, application, vb::Variant::missing(), targetWorkbook);
  maxRowsPerDay = maxEntriesPerDay(table, rangeStart, rangeEnd);
  return table;
}

}  // namespace dayloom
