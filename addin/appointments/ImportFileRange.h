#pragma once
// The user's own appointments from a CSV file, a workbook, or a worksheet range handed over in
// "dyltmpimp.csv": header mapping, value checks with a report of what did not read, and the rows
// of source 26.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "addin/appointments/AptTable.h"
#include "platform/vb/Variant.h"

namespace excel {
class Application;
}

namespace dayloom {

inline constexpr int kImportSource = 26;

// The nine headers in their standard positions (1-based).
inline constexpr const char* kImportHeaders[] = {"Subject",  "Start Date",  "Start Time", "End Date",  "End Time",
                                                 "Description", "Location", "Back Color", "Text Color"};

// %Temp%\QV_Import_Errors.txt, the report of values that did not read.
std::string getImportErrorsFilePath();

// Empty after trimming, or a date-time the locale reads (a text holding "." as a date serial).
bool isRecognizable_Time(const vb::Variant& value);
// The same, and a positive value must not lie before 1 January 1900.
bool isRecognizable_Date(const vb::Variant& value);

// Column `name` of the table (header row 1): by its trimmed, lower-cased header, else at its
// standard position when that header is none of the nine; rows 1..n hold the trimmed values of
// data rows 1..n. A missing column is n Empty rows when createMissing, else Empty.
vb::Variant extractColumn_From2D_Array(const vb::Variant& table, std::int32_t standardPosition, const std::string& name,
                                       bool createMissing);

// One import run's reader of rows, with the batch cache of its gatherer.
class AptImport {
 public:
  AptImport();
  ~AptImport();
  AptImport(const AptImport&) = delete;
  AptImport& operator=(const AptImport&) = delete;

  // The import rows, or Empty. In batch mode the first call for given batch dates reads the source
  // and later calls with the same dates get those rows (each call those of its own range, as the
  // gatherer's cut keeps them); a call outside batch mode, or for other batch dates, reads again. excelApp is the Excel that reads workbooks: when null, the import
  // starts its own and hands it back through excelApp.
  // Only rows that the later cut keeps are kept (those touching the batch's range in batch mode,
  // the call's range otherwise; when none does, one row, so that the source still counts as
  // filled), and no more than the room's left(); the room is marked cut when rows were left out.
  // The rows come in the gatherer's order: by start, then subject, ties as in the file.
  vb::Variant getImportFile_RangeData(vb::Date lowerLimitDate, vb::Date upperLimitDate, bool forExcel, bool isBatchMode,
                                      vb::Date batchModeStart, vb::Date batchModeEnd, excel::Application*& excelApp,
                                      AptRoom* room = nullptr);

  // The read table (header row 1) as import rows, all of them (in the same order), or Empty after
  // a box or a logged failure.
  vb::Variant convertImportData_ToAptArray(const vb::Variant& table, excel::Application* excelApp);

  // Writes the report, puts its path on the clipboard and asks the user; true when the import is to
  // be cancelled (some Start Date did not read).
  bool log_Any_Import_From_Range_Fails(excel::Application* excelApp, const std::vector<long>& startDates,
                                       const std::vector<long>& startTimes, const std::vector<long>& endDates,
                                       const std::vector<long>& endTimes);

  // How many times a source was read (the cache's effect, for its callers' checks).
  long reads() const noexcept { return reads_; }

 private:
  vb::Variant cached_;
  std::optional<std::pair<vb::Date, vb::Date>> cachedBatch_;
  std::unique_ptr<excel::Application> ownExcel_;
  long reads_ = 0;
};

}  // namespace dayloom
