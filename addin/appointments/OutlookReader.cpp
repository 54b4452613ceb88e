/*
 * Walks one calendar's Outlook items and turns those that touch the asked range into table rows.
 * The collection is sorted, told to include recurrences and, unless explicit import is on,
 * filtered; each item then passes a class and holiday test, an exact range test, colour and extra
 * fields, and last a check for repeats. An error in the set-up raises to the caller, while one at
 * an item is reported or passed over and the walk goes on. The early stop relies on the sort by
 * start. The seen keys and the collection of used categories belong to the caller and are added to
 * here.
 */
#include "addin/appointments/OutlookReader.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "addin/appointments/BlankApt.h"
#include "addin/appointments/CallSupport.h"
#include "platform/vb/Clock.h"
#include "addin/shared/Globals_Progress.h"
#include "addin/shared/GoodAnyProject_Text.h"
#include "addin/shared/Settings.h"
#include "addin/shared/Translation.h"
#include "platform/com/CollectionObject.h"
#include "platform/com/Dispatch.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Error.h"
#include "platform/vb/Locale.h"
#include "platform/vb/Math.h"
#include "platform/vb/Strings.h"

namespace dayloom {

namespace {

constexpr int kOlAppointment = 26;
constexpr int kRingSlots = 13;
constexpr int kGuardEvery = 20;
constexpr long kGuardItemsPastRange = 366;
constexpr double kGuardDaysPastRange = 1825;
constexpr double kProgressSeconds = 0.35;
constexpr int kErrorsBeforeQuiet = 16;

using calls::call;
using calls::describe;
using calls::get;

// A property that comes back Empty or Null counts as empty text instead of reaching CStr.
std::string textOf(const vb::Variant& v) { return v.isEmpty() || v.isNull() ? std::string() : vb::CStr(v); }

// An option of the calendar's section: on when its text reads as the number 1; raises when it does
// not read as a number.
bool optionOn(const std::string& section, const std::string& key, const char* defaultValue) {
  const std::string text = ReadSetting(kSettingsApp, section, key, vb::Variant(defaultValue));
  return vb::CDbl(vb::Variant(text)) == 1;
}

// The walk's error handling: each failure is reported and the walk goes on; from the 16th on,
// failures are also silenced until the next checkpoint.
class WalkErrors {
 public:
  // Both are kept as references: a report shows the row number at the time of the error, and the
  // two must outlive this object.
  WalkErrors(const OutlookCalendarRead& read, const long& nextRow) : read_(read), nextRow_(nextRow) {}
  template <class Body>
  void step(int location, Body&& body) {
    try {
      body();
    } catch (const std::exception& e) {
      if (quiet_) return;
      CloseStatusForm(read_.host);
      ReportError("Error getting Outlook Appointment data for " + read_.part + ".  Error loctn:" + std::to_string(location) + "\t err des:" +
                      describe(e) + "\t" + std::to_string(nextRow_),
                  "");
      // The count is not reset by a checkpoint. Reports 1 to 15 leave the walk talking and the
      // 16th silences it; after the next checkpoint the 17th is still reported and silences it
      // again at once. From then on there is at most one report between two checkpoints. Silenced
      // failures are not counted.
      if (++count_ >= kErrorsBeforeQuiet) quiet_ = true;
    }
  }
  void checkpoint() { quiet_ = false; }

 private:
  const OutlookCalendarRead& read_;
  const long& nextRow_;
  int count_ = 0;
  bool quiet_ = false;
};

// The date as the user's regional short date, with the time only when it has one.
std::string filterDate(vb::Date d) { return vb::CStr(vb::Variant::date(d)); }

}  // namespace

std::string firstOutlookCategory(const std::string& categories) {
  std::string first = vb::Trim(categories);
  const std::string& separator = vb::currentLocale().listSeparator;
  // Outlook joins an item's categories with the regional list separator: ";" in much of Europe.
  if (!separator.empty()) {
    const std::size_t at = first.find(separator);
    if (at != std::string::npos) first = first.substr(0, at);
  }
  // The comma is tried as well as the regional separator, so "Work, Home" gives "Work" even where
  // the separator is ";". Trimming last removes a blank left before the cut.
  const std::size_t comma = first.find(',');
  if (comma != std::string::npos) first = first.substr(0, comma);
  return vb::Trim(first);
}

AptArray readOutlookItems(const vb::Variant& items, const OutlookCalendarRead& read) {
  const std::string host = read.forExcel ? "E" : "W";
  const std::string section = "FormOutlookOptions_" + read.part;
  const std::string tag = "Dayloom_OL" + read.part;

  // Set-up: a failure here is the caller's failure path.
  const bool explicitImport = optionOn(section, "CheckImportMethod" + host, "0");
  vb::Variant walked;
  // The order matters: Outlook expands recurrences properly only in a collection already sorted by
  // Start, so the sort has to come before IncludeRecurrences.
  auto sortedWithRecurrences = [&] {
    call(items, "SetColumns", {vb::Variant("Start,Subject,Location,End,AllDayEvent")});
    call(items, "Sort", {vb::Variant("[Start]")});
    com::CallByName(items, "IncludeRecurrences", com::CallType::Let, std::vector<vb::Variant>{vb::Variant(true)});
  };
  // Explicit import walks the whole collection and leaves the range to the test on each item. Here
  // a failure to sort raises to the caller; in the filtered way below it is reported and the
  // filter is still tried.
  if (explicitImport) {
    WriteLog("Using Explicit Import for calendar " + read.part, "");
    sortedWithRecurrences();
    walked = items;
  } else {
    try {
      sortedWithRecurrences();
    } catch (const std::exception& e) {
      ReportError(describe(e), "Get Outlook Dot Restrict Error");
    }
    // Keeps whatever overlaps the range, one day wider on both sides. For 10 to 20 March it asks
    // for a start up to 21 March and an end from 9 March on. It only narrows the walk; the exact
    // test on each item decides.
    const std::string filter = "[Start] <= '" + filterDate(read.upperLimitDate + 1) + "' AND [End] >= '" +
                               filterDate(read.lowerLimitDate - 1) + "'";
    // A collection that refuses the filter is a failed read, not an empty calendar.
    walked = call(items, "Restrict", {vb::Variant(filter)});
  }
  const bool includeLocation = optionOn(section, "IncludeLocation" + host, "1");
  const bool longDesc = optionOn(section, "CheckImportLongDesc" + host, "0");
  const auto allowLong = SettingBool(ReadSetting(kSettingsApp, "FormInsertCalendar", "AllowImportLongDesc" + host, vb::Variant("0")));
  if (!allowLong) vb::raise(vb::err::TypeMismatch);
  // The body text needs both the calendar's own option and the host-wide permission. For Excel,
  // the list type "Spreadsheet Table" turns it on regardless of either.
  bool importBody = longDesc && *allowLong;
  bool showAddData = false, needCategories = false;
  if (read.forExcel) {
    const std::string listType = ReadSetting(kSettingsApp, "FormInsertCalendar", "ListType", vb::Variant(""));
    const std::string upper = vb::UCase(listType);
    importBody = importBody || listType == "Spreadsheet Table";
    showAddData = optionOn(section, "CheckShowAddData" + host, "0") && (vb::Like(upper, "SPREADSHEET*") || vb::Like(upper, "*GANTT*"));
    // A Gantt list with colours on needs the categories even without the additional data; the
    // other fields then stay empty.
    needCategories = showAddData || (vb::Like(upper, "*GANTT*") && read.colours);
  }

  AptArray rows;
  if (walked.isNothing() || !walked.isObject()) return rows;
  const double started = vb::Timer();
  double lastProgress = 0;
  const long count = vb::CLng(get(walked, "Count"));
  // Number of the next row to be stored, counted from 1, so nextRow - 1 rows have been kept so
  // far.
  long nextRow = 1;
  WalkErrors errors(read, nextRow);
  std::optional<vb::Collection> categoriesUsed;
  std::vector<std::string> categoriesUsedKeys;
  if (read.colecOfCategoryColorByCal && com::collectionOf(*read.colecOfCategoryColorByCal)) categoriesUsed.emplace();
  // Starts as all false, so the early stop cannot happen before each of the 13 slots has been set
  // by an item far past the range.
  std::array<bool, kRingSlots> ring{};
  int slot = 0;
  long firstInRange = 0;
  bool stoppedAtLimit = false;
  const bool debug = IsDebugMode();

  for (long i = 1; i <= count; ++i) {
    vb::Variant item;
    errors.step(1, [&] { item = call(walked, "Item", {vb::Variant(static_cast<std::int32_t>(i))}); });
    if (item.isNothing()) break;
    bool skip = false;
    // An error here leaves skip false, so an item whose class cannot be read is still tried. A
    // holiday is one whose categories text is that single word in either case; with a second
    // category beside it the item is kept.
    vb::resumeNext([&] {
      if (vb::CLng(get(item, "Class")) != kOlAppointment) skip = true;
      else if (!read.includeHolidays && vb::UCase(textOf(get(item, "Categories"))) == "HOLIDAY") skip = true;
    });
    errors.checkpoint();
    if (!skip) {
      vb::Date start = 0, end = 0;
      bool inRange = false;
      errors.step(2, [&] {
        start = vb::CDate(get(item, "Start"));
        end = vb::CDate(get(item, "End"));
        // The upper limit counts as a whole day. With limits of 10 and 20 March at midnight, a
        // start at 20 March 18:00 is in and one at 21 March 00:00 is out. An item begun earlier is
        // in only if it ends after 10 March 00:00, so an all-day item of 9 March is out. If a date
        // cannot be read, inRange stays false and the item gives no row.
        inRange = (start >= read.lowerLimitDate && start < read.upperLimitDate + 1) || (start < read.lowerLimitDate && end > read.lowerLimitDate);
      });
      if (inRange) {
        if (firstInRange == 0) firstInRange = i;
        const double now = vb::Timer() - started;
        // The status text is refreshed at most about every 0.35 seconds, and only at items in
        // range, so a long calendar does not spend its time on the form.
        if (now - lastProgress > kProgressSeconds) {
          lastProgress = now;
          const std::string day = vb::CStr(vb::Variant::date(vb::Int(start)));
          const std::string keys = std::to_string(read.seenKeys ? read.seenKeys->Count() : 0);
          UpdateStatusForm(read.host,
                           TranslateText("Retrieving Outlook calendar data for '" + read.name + "' . . .\nDone through: " + day +
                                             "\nTotal apts read: " + keys,
                                         "Obteniendo data de calendario de Outlook para'" + read.name + "' . . .\nCompletado hasta: " + day +
                                             "\nTotal de Citas Leidas: " + keys,
                                         "Recebendo dados de calendário do Outlook para'" + read.name + "' . . .\nConcluindo até: " + day +
                                             "\nTotal de nomeações lidas: " + keys,
                                         ""));
        }
        AptRow row;
        errors.step(3, [&] {
          row.subject = vb::Trim(textOf(get(item, "Subject")));
          if (includeLocation) row.location = vb::Trim(textOf(get(item, "Location")));
        });
        if (read.colours) {
          std::string first;
          errors.step(4, [&] {
            first = firstOutlookCategory(textOf(get(item, "Categories")));
            if (debug) DebugLog("Color Cat Raw= " + first);
          });
          if (!first.empty()) {
            try {
              // The lookup raises for a category missing from the map. That is reported, and the
              // row is kept without a category colour.
              row.fillColor = read.colours->colourOf(first);
              if (debug) DebugLog("Set Cat Color to Array: " + first + " as color:" + textOf(row.fillColor));
            } catch (const std::exception&) {
              ReportError("Failed to set color for Category name: " + first + "  Col.count:" + std::to_string(read.colours->count()), "");
            }
            errors.checkpoint();
            if (categoriesUsed && !categoriesUsed->Exists(first))
              vb::resumeNext([&] {
                // Text and key are stored side by side in the same order, because the copy at the
                // end takes the texts by position and needs the key for each. If Add raises, the
                // key list is not extended either, so the two stay aligned.
                categoriesUsed->Add(vb::Variant(first + ":" + textOf(row.fillColor)), first);
                categoriesUsedKeys.push_back(first);
              });
          }
        } else if (debug) {
          DebugLog("UseCatColors: FALSE");
        }
        errors.checkpoint();
        if (showAddData || needCategories) {
          // Eight fields in fixed places, joined by "|" with the empty ones kept: the category
          // "Work" alone gives "Work" followed by seven bars. If a property fails, the fields read
          // before it stay and the rest are empty.
          std::array<std::string, 8> fields{};
          try {
            fields[0] = textOf(get(item, "Categories"));
            if (showAddData) {
              fields[1] = textOf(get(item, "BillingInformation"));
              const std::string sensitivity = textOf(get(item, "Sensitivity"));
              fields[2] = sensitivity == "0" ? "" : sensitivity;
              fields[3] = textOf(get(item, "Resources"));
              fields[4] = vb::CBool(get(item, "IsRecurring")) ? "True" : "False";
              fields[5] = textOf(get(item, "Organizer"));
              fields[6] = textOf(get(item, "RequiredAttendees"));
              fields[7] = textOf(get(item, "OptionalAttendees"));
            }
          } catch (const std::exception& e) {
            ReportError(describe(e), "ShowAddData");
          }
          std::string joined = fields[0];
          for (std::size_t f = 1; f < fields.size(); ++f) joined += "|" + fields[f];
          row.outlookData = joined;
        }
        errors.checkpoint();
        errors.step(5, [&] {
          row.start = start;
          // Rounded first, so that a tiny remainder from subtracting two floating-point dates
          // cannot keep a whole day from comparing equal to 1.
          const double length = vb::roundToSecond(end - start);
          // A whole day from midnight is stored as 0 (one day); a timed 24 hours keeps its length.
          row.duration = (length == 1 && start == vb::Int(start)) ? 0 : length;
          // Filled in before the key is built, so items without a subject are compared under the
          // same placeholder.
          if (row.subject.empty()) row.subject = BLANK_APT();
          if (importBody) row.description = vb::Trim(textOf(get(item, "Body")));
          row.source = vb::Variant(tag);
        });
        errors.step(6, [&] {
          // Two rows are the same when start, subject, location, length and the first 20
          // characters of the description agree. Colour and categories take no part, so items that
          // differ only there leave one row, the first.
          std::string key = vb::CStr(vb::Variant::date(row.start)) + "_" + row.subject + "_" + row.location + "_" +
                            vb::CStr(vb::Variant(row.duration)) + vb::Left(row.description, 20);
          vb::Collection& seen = *read.seenKeys;
          if (seen.Exists(key)) return;  // a repeated row: not kept
          seen.Add(vb::Variant(key), key);
          // Limits are otherwise looked at only every 20 items, so this test keeps the table
          // within its bound in between. The key has been recorded by then even if the row is not
          // stored.
          if (nextRow <= kMaxOutlookRowsPerCalendar) {
            rows.add(std::move(row));
            ++nextRow;
          }
        });
        errors.checkpoint();
      }
      // A recurrence without an end could keep the walk going far beyond the range, so the
      // filtered way remembers for its last 13 examined items whether each lay far past it.
      // Skipped items leave the ring untouched.
      if (!explicitImport) {
        slot = (slot + 1) % kRingSlots;
        // Counted from the first item in range, or from the start of the walk when there was none.
        // If item 10 was the first, item 377 is the earliest that can count as far past, and it
        // must also start more than 1825 days after the upper limit.
        const long past = firstInRange ? i - firstInRange : i;
        ring[static_cast<std::size_t>(slot)] = past > kGuardItemsPastRange && start > read.upperLimitDate + kGuardDaysPastRange;
      }
    }
    if (i % kGuardEvery == 0) {
      // One item nearer the range among the last 13 is enough to go on. This stop is normal and is
      // not logged; only the one at the row limit is.
      if (!explicitImport && std::all_of(ring.begin(), ring.end(), [](bool b) { return b; })) break;
      if (nextRow >= kMaxOutlookRowsPerCalendar || i >= kMaxOutlookRowsPerCalendar) {
        stoppedAtLimit = true;
        break;
      }
    }
  }
  if (stoppedAtLimit)
    WriteLog("Outlook calendar " + read.part + ": stopped after " + std::to_string(kMaxOutlookRowsPerCalendar) +
                 " items or rows; the rest of the calendar was not read.",
             "readOutlookCalendar");
  if (debug && categoriesUsed)
    DebugLog("Calendar: " + read.part + " has this many catColors: " + std::to_string(categoriesUsed->Count()));
  if (categoriesUsed && categoriesUsed->Count() > 0)
    vb::resumeNext([&] {
      com::CollectionObject* byCalendar = com::collectionOf(*read.colecOfCategoryColorByCal);
      // The first list recorded for a calendar stays; a later read of the same calendar does not
      // replace it.
      if (byCalendar->items().Exists(read.part)) return;
      auto used = com::NewCollection();
      // The collection counts from 1 and the key list from 0, so key k belongs to item k + 1.
      for (std::size_t k = 0; k < categoriesUsedKeys.size(); ++k)
        used->add(categoriesUsed->Item(vb::Variant(static_cast<std::int32_t>(k + 1))), categoriesUsedKeys[k]);
      byCalendar->add(vb::Variant(std::shared_ptr<com::Dispatch>(used)), read.part);
    });
  return rows;
}

}  // namespace dayloom
