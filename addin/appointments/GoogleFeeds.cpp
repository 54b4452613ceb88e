/*
 * Builds the iCal table from the feed rows of the set-up. For each active row getGoogleData reads
 * the settings, has FormHasGetGoogle supply a local file, lets ReadGoogleData parse it, stamps the
 * rows and appends them to the merged table. kept_ holds the result and batchDone_ says that it
 * answers further calls. Those calls are not checked against the batch dates, so the caller has to
 * run endBatch() before asking for another range.
 */
#include "addin/appointments/GoogleFeeds.h"

#include <algorithm>

#include "addin/appointments/FormHasGetGoogle.h"
#include "addin/appointments/ReadGoogleData.h"
#include "addin/shared/Globals_Progress.h"
#include "addin/shared/Settings.h"
#include "addin/shared/Translation.h"
#include "platform/net/Url.h"

namespace dayloom {

namespace {

// Strips blanks only; tabs and line breaks stay. For "  Work " the first kept index is 2 and the
// last 5, so 5 - 2 + 1 = 4 characters remain. A text of blanks alone gives "".
std::string trimmed(const std::string& s) {
  const auto b = s.find_first_not_of(' ');
  return b == std::string::npos ? std::string() : s.substr(b, s.find_last_not_of(' ') - b + 1);
}

}  // namespace

// With prefix " Work " the subject "Lunch" becomes "Work Lunch"; an empty prefix leaves subjects
// as they are. Running it twice on one table would put the prefix there twice.
void applySourceFormat(AptArray& table, std::string& prefix, bool showEndTime, const std::string& calendarName,
                       bool bold) {
  prefix = trimmed(prefix);
  if (!prefix.empty()) prefix += ' ';
  for (long i = 1; i <= table.count(); ++i) {
    AptRow& r = table.at(i);
    r.subject = prefix + r.subject;
    r.showEndTime = showEndTime;
    r.calendarName = calendarName;
    r.bold = bold;
  }
}

const std::optional<AptArray>& GoogleFeeds::getGoogleData(vb::Date lowerLimitDate, vb::Date upperLimitDate, bool forExcel,
                                                           bool isBatchMode, vb::Date batchModeStart,
                                                           vb::Date batchModeEnd, MacroHost* app,
                                                           const vb::Variant& target) {
  // kept_ may be nullopt here: a batch whose feeds gave nothing is remembered too and is not read
  // again.
  if (batchDone_) return kept_;
  if (isBatchMode) {
    // The whole batch range replaces the call's own, because this one result also serves the
    // batch's later calls.
    lowerLimitDate = batchModeStart;
    upperLimitDate = batchModeEnd;
  }
  kept_.reset();
  bool anyRead = false;
  AptArray merged;
  const std::string letter = forExcel ? "E" : "W";
  for (int r = 1; r <= kICalFeedRows; ++r) {
    // The try sits inside the loop, so a row that throws is reported and the next row still gets
    // its turn.
    try {
      // Row 1 has no number in its keys and later rows are one behind: for Excel, row 1 reads
      // "PrefixE" and row 3 reads "PrefixE2".
      const std::string suffix = r == 1 ? std::string() : std::to_string(r - 1);
      auto setting = [&](const char* name, const vb::Variant& def) {
        return ReadSetting(kSettingsApp, "FormGoogleICAL", name + letter + suffix, def);
      };
      // Without a saved key only row 1 counts as active. A value that does not read as a Boolean
      // switches the row off.
      const bool active = SettingBool(setting("CheckDoImportGoog", vb::Variant(r == 1))).value_or(false);
      if (!active) continue;
      const bool includeLocation = setting("IncludeLocation", vb::Variant(std::string("0"))) == "1";
      const bool longDesc = setting("CheckImportLongDesc", vb::Variant(std::string("0"))) == "1";
      std::string prefix = trimmed(setting("Prefix", vb::Variant(std::string())));
      // A missing key reads as False rather than failing the row.
      const bool showEnd = SettingBool(trimmed(setting("ShowEndTime", vb::Variant(std::string())))).value_or(false);
      const std::string name = trimmed(setting("TextGoogCalName", vb::Variant(std::string())));
      const bool bold = setting("LabelBoldBack", vb::Variant(std::string("0"))) == "2";

      const std::string status =
          name.empty() ? TranslateText("Retrieving iCal Calendar Data . . .", "Obteniendo data de calendario iCal . . .",
                                       "Ficando datas do calend\xC3\xA1rio do iCal . . .")
                       : TranslateText("Retrieving iCal Calendar Data for Calendar '",
                                       "Obteniendo Data de Calendario iCal para Calendario '",
                                       "Recebendo dados de calend\xC3\xA1rio iCal para Calend\xC3\xA1rio '") +
                             name + "' . . .";
      UpdateStatusForm(app, status, target);

      FormHasGetGoogle form;
      form.setFileIndex(r);
      form.forExcel = forExcel;
      form.statusText = status;
      form.statusContext = target;
      const std::string path = form.ReadGoogleToFile(app);
      if (path.empty()) continue;
      // All feeds share the table's room: what one feed took, the next cannot.
      const std::size_t room = rowCap_ - std::min(rowCap_, static_cast<std::size_t>(merged.count()));
      // The min above keeps the unsigned subtraction from wrapping: with a cap of 100, 70 merged
      // rows leave 30, and 120 would leave 0 and not a huge number.
      if (room == 0) {
        WriteLog("iCal feed " + std::to_string(r) + " not read: the appointment table is full", "getGoogleData");
        continue;
      }
      ICalReadResult read = ReadGoogleData(path, lowerLimitDate, upperLimitDate, r, longDesc, includeLocation, app, room);
      // The reader knows the text, not where it came from: name the source under its failure.
      if (read.status == ICalReadResult::Status::Failed) {
        const std::string source = form.readAddress();
        WriteLog("iCal source not read: " + (isWebAddress(source) ? net::redactUrl(source) : source), "getGoogleData");
      }
      if (read.status != ICalReadResult::Status::Rows) continue;
      // Stamped before the merge, while the table holds this feed's rows alone; afterwards it
      // would overwrite the options of earlier feeds.
      applySourceFormat(read.table, prefix, showEnd, name, bold);
      // The first table is taken over whole; later ones are moved row by row into space reserved
      // beforehand.
      if (merged.empty()) {
        merged = std::move(read.table);
      } else {
        merged.rows().reserve(merged.rows().size() + read.table.rows().size());
        for (AptRow& row : read.table.rows()) merged.add(std::move(row));
      }
      anyRead = true;
    } catch (const std::exception& e) {
      ReportError(std::string("getGoogleData ERR ") + e.what(), "getGoogleData", app);
    }
  }
  if (anyRead) kept_ = std::move(merged);
  // Set even when feeds failed, so the rest of the batch gets the same answer without another
  // download.
  if (isBatchMode) batchDone_ = true;
  return kept_;
}

// Both have to be cleared: with batchDone_ still true, the next call would return the emptied
// kept_ without reading.
void GoogleFeeds::endBatch() {
  kept_.reset();
  batchDone_ = false;
}

}  // namespace dayloom
