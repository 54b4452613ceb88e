#pragma once
// The appointment gatherer: every builder's one road from the sources (iCal, Outlook, the file or
// range import, the saved notes) to a merged, filtered, split, sorted appointment table cut to a
// date range; plus the openers of the sources' set-up dialogs.
#include <cstdint>
#include <optional>
#include <utility>
#include <string>

#include "addin/appointments/AptTable.h"
#include "addin/appointments/GoogleFeeds.h"
#include "addin/appointments/ImportFileRange.h"
#include "platform/vb/Collection.h"
#include "platform/vb/Variant.h"

namespace dayloom {

// The 28-character text by which Get_Apts knows its callers: setting "AptsCallerKey" of section
// "Dayloom", this text when the setting is missing or of another length.
inline constexpr const char* DefaultAptsCallerKey = "DayloomV4-AptGatherer-K7Q2x9";
std::string AptsCallerKey();

class Get_Google_Or_Outlook {
 public:
  Get_Google_Or_Outlook();
  ~Get_Google_Or_Outlook();

  // The subject of an entry without one, in the interface language.
  std::string BLANK_APT() const;

  // The five openers: true when the user confirmed the dialog with OK.
  bool showGoogleSetup(vb::Variant& appObj);
  bool showCommonSetup(vb::Variant& appObj, bool& isForSchedule);
  bool showOutlookSetup(vb::Variant& appObj) noexcept;
  bool showDayloSetup(vb::Variant& appObj);
  // appObj must be Excel's application object (Type mismatch otherwise).
  bool showImportFromRangeSetup(vb::Variant& appObj);

  // The appointments of lowerLimitDate..upperLimitDate (whole days) from the sources asked for,
  // or Empty. A wrong aKey gives Empty at once. importFileorRange is set false when forExcel is;
  // objApp becomes the Excel application the import used.
  vb::Variant Get_Apts(const std::string& aKey, vb::Date lowerLimitDate, vb::Date upperLimitDate, bool& getGoogle,
                       bool& importFileorRange, bool& getOutlook, bool& doGetUserNotes, bool& forExcel, bool& isBatchMode,
                       vb::Date& batchModeStart, vb::Date& batchModeEnd, bool& repeatMultiDayEvents, vb::Variant& objApp,
                       const vb::Variant& colecOfCategoryColorByCal = vb::Variant::missing(),
                       const vb::Variant& targetBookorDoc = vb::Variant::missing());

  // True when the Outlook application has an explorer or an inspector; any failure is false.
  bool IsOutlookVisible(const vb::Variant& outlookApp) const;
  // One Outlook calendar's rows for the range (columns 1-6, 10, 12), or Empty: not found (a box once
  // per name), failed (a box at most every 30 seconds), or no rows. seenKeys null: a new set, so
  // duplicates are looked for inside this calendar only.
  vb::Variant readOutlookCalendar(const std::string& name, vb::Date lowerLimitDate, vb::Date upperLimitDate, bool isBatchMode,
                                  bool forExcel, vb::Variant& objApp, vb::Collection* seenKeys,
                                  const vb::Variant& colecOfCategoryColorByCal, const vb::Variant& statusForm);
  void QuickSort(vb::Variant& table, std::int32_t leftIndex = 0, std::int32_t rightIndex = 0);
  std::string GetDisplayTimeFormats(const std::string& aTimeFormat) const;

  // For the monthly and weekly calendars: Get_Apts without splitting, and the largest number of
  // entries touching one day of the range in maxRowsPerDay.
  vb::Variant readInApts_Plus_Get_RowsPer(vb::Date& rangeStart, vb::Date& rangeEnd, bool& notes, bool& outlook, bool& iCal,
                                          bool& import, std::int32_t& maxRowsPerDay, bool& isBatchMode,
                                          vb::Date& batchModeStart, vb::Date& batchModeEnd, vb::Variant& application,
                                          vb::Variant& targetWorkbook);

  AptImport& import() { return import_; }
  // The most rows one gathered table holds, all sources together (kMaxAptRows unless lowered).
  void setRowCap(std::size_t rows) noexcept { rowCap_ = rows; }

 private:
  // The iCal source: the merged table of the active feeds, or null; kept by the feeds until the next call.
  const AptArray* getGoogleData(vb::Date lowerLimitDate, vb::Date upperLimitDate, bool forExcel, bool isBatchMode,
                            vb::Date batchModeStart, vb::Date batchModeEnd, vb::Variant& objApp, const vb::Variant& targetBookorDoc);
  // The Outlook source: the merged table of the chosen calendars, or Empty.
  vb::Variant getOutLookData(vb::Date lowerLimitDate, vb::Date upperLimitDate, bool isBatchMode, vb::Date batchModeStart,
                             vb::Date batchModeEnd, bool forExcel, vb::Variant& objApp,
                             const vb::Variant& colecOfCategoryColorByCal, const vb::Variant& targetBookorDoc);

  // The Outlook source's state, for the gatherer's life (a batch's only for that batch).
  vb::Variant OutlookAptCache;
  bool OutlookBatchDone = false;
  bool OutlookBatchFailed = false;
  std::optional<std::pair<vb::Date, vb::Date>> outlookBatch_;
  vb::Collection OutlookNotFoundShown;

  AptImport import_;
  std::size_t rowCap_ = kMaxAptRows;
  AptRoom room_;  // the room of the table being gathered
  GoogleFeeds feeds_;
  std::optional<std::pair<vb::Date, vb::Date>> feedsBatch_;  // the batch the kept feeds were read for
};

}  // namespace dayloom
