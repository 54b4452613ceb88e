#include "addin/appointments/ImportFileRange.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <new>
#include <string_view>
#include <unordered_map>

#include "addin/appointments/AppointmentLimits.h"
#include "addin/appointments/ClassRead_file_to_Array.h"
#include "addin/appointments/InputFile.h"
#include "addin/appointments/CallSupport.h"
#include "addin/shared/GoodAnyProject_Paths.h"
#include "addin/shared/AptArray.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/ExcelAppAdapter.h"
#include "addin/shared/Globals_Progress.h"
#include "addin/shared/GoodAnyProject_Files.h"
#include "addin/shared/GoodAnyProject_Programs.h"
#include "addin/shared/GoodAnyProject_Tables.h"
#include "addin/shared/GoodAnyProject_Text.h"
#include "addin/shared/Settings.h"
#include "addin/shared/Translation.h"
#include "platform/excel/Application.h"
#include "platform/forms/Constants.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Error.h"
#include "platform/vb/Strings.h"
#include "platform/win/Environment.h"
#include "platform/win/Input.h"

namespace dayloom {

namespace {

constexpr std::string_view kSection = "FormImportFrom";
const std::string kLineEnd = "\r\n";

using calls::describe;

std::string cellText(const vb::Variant& v) {
  if (v.isEmpty() || v.isNull() || v.isArray() || v.isObject()) return std::string();
  return vb::Trim(v.isString() ? v.stringValue() : vb::CStr(v));
}

bool readsAsDateTime(const std::string& text) {
  if (vb::IsDate(vb::Variant(text))) return true;
  return text.find('.') != std::string::npos && vb::IsNumeric(vb::Variant(text));
}

vb::Variant box(const std::string& english, const std::string& spanish) {
  return vb::Variant(vb::Array::of({vb::Variant(english), vb::Variant(spanish)}));
}

void closeProgress(excel::Application* app) {
  if (!app) return;
  ExcelAppAdapter host(*app);
  CloseStatusForm(&host);
}

std::string joinRows(const std::vector<long>& rows) {
  std::string out;
  for (const long r : rows) out += (out.empty() ? "" : ",") + std::to_string(r);
  return out;
}

bool settingOn(std::string_view key) {
  return boolTo01Text(vb::Variant(ReadSetting(kSettingsApp, kSection, key, vb::Variant("True")))) == "1";
}

// The date and time texts of one import, each read once: files repeat the same few dates and
// times on many rows.
class DateTexts {
 public:
  struct Reading {
    bool reads = false;
    double serial = 0;    // parseDateValue
    double timePart = 0;  // timePartOf
  };
  const Reading& operator()(const std::string& text) {
    auto it = cache_.find(text);
    if (it == cache_.end()) {
      // A file of ever new texts must not grow the cache without end.
      if (cache_.size() >= kMaxCachedTexts) cache_.clear();
      Reading r;
      if (!text.empty()) {
        r.reads = readsAsDateTime(text);
        r.serial = parseDateValue(vb::Variant(text));
        r.timePart = timePartOf(vb::Variant(text));
      }
      it = cache_.emplace(text, r).first;
    }
    return it->second;
  }
  bool recognizableTime(const std::string& text) { return text.empty() || (*this)(text).reads; }
  bool recognizableDate(const std::string& text) {
    if (text.empty()) return true;
    const Reading& r = (*this)(text);
    return r.reads && (r.serial <= 0 || r.serial >= vb::DateSerial(1900, 1, 1));
  }

 private:
  static constexpr std::size_t kMaxCachedTexts = 1u << 16;
  std::unordered_map<std::string, Reading> cache_;
};

}  // namespace

AptImport::AptImport() = default;
AptImport::~AptImport() = default;

std::string getImportErrorsFilePath() { return win::Environ("Temp") + "\\QV_Import_Errors.txt"; }

bool isRecognizable_Time(const vb::Variant& value) {
  const std::string text = cellText(value);
  return text.empty() || readsAsDateTime(text);
}

bool isRecognizable_Date(const vb::Variant& value) {
  const std::string text = cellText(value);
  if (text.empty()) return true;
  if (!readsAsDateTime(text)) return false;
  const double serial = parseDateValue(vb::Variant(text));
  return serial <= 0 || serial >= vb::DateSerial(1900, 1, 1);
}

vb::Variant extractColumn_From2D_Array(const vb::Variant& table, std::int32_t standardPosition, const std::string& name,
                                       bool createMissing) {
  try {
    const vb::Array& t = table.array();
    const long n = t.UBound(1) - 1;
    const long lastColumn = t.UBound(2);
    const std::string wanted = vb::LCase(name);
    auto header = [&](long c) { return vb::LCase(cellText(t(1, c))); };
    long found = 0;
    for (long c = 1; c <= lastColumn && !found; ++c)
      if (header(c) == wanted) found = c;
    if (!found && standardPosition <= lastColumn) {
      bool taken = false;
      for (const char* h : kImportHeaders) taken = taken || header(standardPosition) == vb::LCase(h);
      if (!taken) found = standardPosition;
    }
    if (!found && !createMissing) return vb::Variant();
    vb::Array column(1, std::max(n, 0L), 1, 1);
    if (found)
      for (long r = 1; r <= n; ++r) column(r, 1) = vb::Variant(cellText(t(r + 1, found)));
    return vb::Variant(std::move(column));
  } catch (const std::bad_alloc&) {
    throw;  // out of memory ends the run
  } catch (const std::exception& e) {
    ReportError("Error in extractColumn_From2D_Array " + describe(e), "ecf3");
    return vb::Variant();
  }
}

namespace {

// One import's rows, made as the data rows arrive: the header row finds the columns, each data row
// is checked and converted at once, and only the rows that the range and the table's room can use
// are kept, so that a file of millions of rows costs what the kept rows cost.
class ImportConverter {
 public:
  ImportConverter(AptImport& owner, excel::Application* app, std::optional<std::pair<vb::Date, vb::Date>> range,
                  std::size_t room)
      : owner_(owner), app_(app), range_(range), room_(room) {}

  // The header row first, then the data rows, each as the texts of its cells.
  void record(const std::vector<std::string>& cells) {
    widest_ = std::max(widest_, cells.size());
    if (!headerSeen_) {
      header(cells);
      return;
    }
    ++dataRows_;
    if (std::all_of(cells.begin(), cells.end(), [](const std::string& c) { return c.empty(); })) {
      // Empty rows count as data only when a filled row follows them.
      if (!pendingEmpty_) firstPendingEmpty_ = dataRows_;
      ++pendingEmpty_;
      return;
    }
    anyFilled_ = true;
    flushEmpty();
    row(cells, dataRows_);
  }

  // The rows, or Empty after a box or a logged failure; sets cut when rows in range were left out
  // for want of room.
  vb::Variant finish(bool& cut) {
    int step = 0;
    auto failed = [&](const std::string& error) {
      WriteLog("Failed to convert input data to array: " + error, "CIAN2 " + std::to_string(step));
      return vb::Variant();
    };
    // A table of nothing but empty cells is read whole.
    if (!anyFilled_) flushEmpty();
    if (dataRows_ - pendingEmpty_ < 1) return failed(vb::Error(vb::err::SubscriptOutOfRange).description());
    auto missing = [&](const std::string& english, const std::string& spanish) {
      closeProgress(app_);
      MsgBoxLang(box("Error processing import data: Required column '" + english + "' not found.",
                     "Error al procesar data para importar: Columna requerida '" + spanish + "' no encontrada."),
                 forms::vbExclamation, vb::Variant("Dayloom"));
      return failed("");
    };
    step = 10;
    if (!has(2)) return missing("Start Date", "Fecha de comienzo");
    if (badStartDate_.empty()) {
      // An end before its start is reported with the End Dates.
      badEndDate_.insert(badEndDate_.end(), endBeforeStart_.begin(), endBeforeStart_.end());
      std::sort(badEndDate_.begin(), badEndDate_.end());
      badEndDate_.erase(std::unique(badEndDate_.begin(), badEndDate_.end()), badEndDate_.end());
    }
    step = 30;
    if (!badStartDate_.empty() || !badStartTime_.empty() || !badEndDate_.empty() || !badEndTime_.empty()) closeProgress(app_);
    if (owner_.log_Any_Import_From_Range_Fails(app_, badStartDate_, badStartTime_, badEndDate_, badEndTime_)) return failed("");
    step = 40;
    if (!has(1)) return missing("Subject", "Asunto");
    if (kept_.empty() && firstRead_ && room_ > 0) kept_.push_back(*firstRead_);  // the source still counts as filled
    cut = cut_;
    step = 60;
    const bool fromFile = settingOn("OptionFromFile");
    const bool showEnd = settingOn("CheckShowEndTime");
    const bool bold = ReadSetting(kSettingsApp, kSection, "LabelBoldBack", vb::Variant("0")) == "2";
    // In the gatherer's order already (start, then subject), so that its sort moves nothing.
    std::stable_sort(kept_.begin(), kept_.end(), [this](const Row& a, const Row& b) {
      if (a.start != b.start) return a.start < b.start;
      return std::string_view(texts_).substr(a.at, a.size[kSubject]) < std::string_view(texts_).substr(b.at, b.size[kSubject]);
    });
    const long n = static_cast<long>(kept_.size());
    vb::Array rows(1, n, 1, kAptColumns);
    for (long r = 1; r <= n; ++r) {
      const Row& k = kept_[static_cast<std::size_t>(r - 1)];
      std::size_t at = k.at;
      std::array<std::string, 5> text;
      for (std::size_t i = 0; i < text.size(); at += k.size[i], ++i) text[i].assign(texts_, at, k.size[i]);
      rows(r, 1) = vb::Variant::date(k.start);
      rows(r, 2) = vb::Variant(std::move(text[kSubject]));
      if (has(7)) rows(r, 3) = vb::Variant(std::move(text[kLocation]));
      rows(r, 4) = vb::Variant(kImportSource);
      if (!std::isnan(k.length)) rows(r, 5) = vb::Variant(k.length);
      if (has(6)) rows(r, 6) = vb::Variant(std::move(text[kDescription]));
      rows(r, 7) = vb::Variant(0);
      rows(r, 8) = vb::Variant(showEnd);
      rows(r, 9) = vb::Variant(fromFile ? "File Data Import" : "Excel Range Import");
      if (bold) rows(r, 11) = vb::Variant(true);
      if (has(8)) rows(r, 12) = vb::Variant(std::move(text[kBackColor]));
      if (has(9)) rows(r, 13) = vb::Variant(std::move(text[kTextColor]));
    }
    step = 120;
    return vb::Variant(std::move(rows));
  }

 private:
  // A kept row: its start, its length (NaN for none) and its texts, which stand one after the
  // other in texts_: Subject, Location, Description, Back Color, Text Color. Some fifty bytes a
  // row besides the texts, so that a million kept rows are small beside the table they become.
  enum Kept { kSubject, kLocation, kDescription, kBackColor, kTextColor };
  struct Row {
    double start = 0;
    double length = 0;
    std::size_t at = 0;
    std::array<std::uint32_t, 5> size{};
  };

  Row keep(double start, std::optional<double> length, std::array<std::string, 9>& value) {
    Row r{start, length.value_or(std::nan("")), texts_.size(), {}};
    const std::size_t columns[] = {0, 6, 5, 7, 8};
    for (std::size_t i = 0; i < 5; ++i) {
      texts_ += value[columns[i]];
      r.size[i] = static_cast<std::uint32_t>(value[columns[i]].size());
    }
    return r;
  }

  void header(const std::vector<std::string>& cells) {
    headerSeen_ = true;
    anyFilled_ = std::any_of(cells.begin(), cells.end(), [](const std::string& c) { return !c.empty(); });
    auto name = [&](std::size_t c) { return c < cells.size() ? vb::LCase(vb::Trim(cells[c])) : std::string(); };
    for (std::size_t i = 0; i < 9; ++i) {
      const std::string wanted = vb::LCase(kImportHeaders[i]);
      for (std::size_t c = 0; c < cells.size() && !column_[i]; ++c)
        if (name(c) == wanted) column_[i] = c + 1;
      if (column_[i]) continue;
      // Its standard place, when that column's header is none of the nine; the column exists
      // when some row reaches it.
      const std::string there = name(i);
      bool taken = false;
      for (const char* h : kImportHeaders) taken = taken || there == vb::LCase(h);
      if (!taken) column_[i] = i + 1;
    }
  }

  bool has(int which) const {
    const std::size_t c = column_[static_cast<std::size_t>(which - 1)];
    return c != 0 && c <= widest_;
  }

  void flushEmpty() {
    for (long k = 0; k < pendingEmpty_; ++k) row({}, firstPendingEmpty_ + k);
    pendingEmpty_ = 0;
  }

  void row(const std::vector<std::string>& cells, long number) {
    std::array<std::string, 9> value;  // the nine columns' values, trimmed
    for (std::size_t i = 0; i < 9; ++i) {
      const std::size_t c = column_[i];
      if (c && c <= cells.size()) value[i] = vb::Trim(cells[c - 1]);
    }
    std::string& startDate = value[1];
    std::string& startTime = value[2];
    std::string& endDate = value[3];
    std::string& endTime = value[4];
    if (startDate.empty() || !dates_(startDate).reads) badStartDate_.push_back(number);
    if (!dates_.recognizableTime(startTime)) {
      badStartTime_.push_back(number);
      startTime.clear();
    }
    if (!dates_.recognizableDate(endDate)) {
      badEndDate_.push_back(number);
      endDate.clear();
    }
    if (!dates_.recognizableTime(endTime)) {
      badEndTime_.push_back(number);
      endTime.clear();
    }
    if (!badStartDate_.empty()) {
      // The import is cancelled: nothing is kept.
      std::vector<Row>().swap(kept_);
      std::string().swap(texts_);
      firstRead_.reset();
      return;
    }
    const double timeOfStart = dates_(startTime).timePart;
    const double start = std::floor(dates_(startDate).serial) + timeOfStart;
    std::optional<double> length;
    std::optional<double> end;
    if (!endDate.empty() || !endTime.empty()) {
      double e;
      if (endDate.empty() || dates_(endDate).serial == 0) {
        e = std::floor(start) + dates_(endTime).timePart;
        if (e < start) e += 1;
      } else {
        e = dates_(endDate).serial + dates_(endTime).timePart;
      }
      if (e < start) {
        endBeforeStart_.push_back(number);
        endDate.clear();
        endTime.clear();
      } else {
        end = e;
      }
    }
    if (!end) {
      if (timeOfStart > 0) length = 1.0 / 24;
    } else {
      double days;
      if (std::floor(*end) == 0)
        days = 0;
      else if (endTime.empty() && startTime.empty())
        days = std::floor(*end) - std::floor(start) + 1;
      else
        days = *end - start;
      // One whole day is the all-day form only for an entry that starts at midnight.
      if (days > 0.999 && days < 1.001 && timeOfStart == 0) days = 0;
      length = days;
    }
    // Kept as the gatherer's cut would keep it: its end day reaches the range, its start day does
    // not pass it.
    const double span = length.value_or(0);
    const bool inRange = !range_ || (std::floor(start + span) >= range_->first && std::floor(start) <= range_->second);
    if (!inRange) {
      if (!firstRead_ && kept_.empty()) firstRead_ = keep(start, length, value);
      return;
    }
    if (kept_.size() >= room_) {
      cut_ = true;
      return;
    }
    firstRead_.reset();
    kept_.push_back(keep(start, length, value));
  }

  AptImport& owner_;
  excel::Application* app_;
  std::optional<std::pair<vb::Date, vb::Date>> range_;
  std::size_t room_;
  bool headerSeen_ = false, anyFilled_ = false, cut_ = false;
  std::array<std::size_t, 9> column_{};  // 1-based, 0 when missing
  std::size_t widest_ = 0;
  long dataRows_ = 0, pendingEmpty_ = 0, firstPendingEmpty_ = 0;
  DateTexts dates_;
  std::vector<long> badStartDate_, badStartTime_, badEndDate_, badEndTime_, endBeforeStart_;
  std::vector<Row> kept_;
  std::string texts_;
  std::optional<Row> firstRead_;  // the first readable row, when none is in the range
};

// A workbook's or range's table (header row 1) through the converter, its cells as their texts.
void feedTable(const vb::Variant& table, ImportConverter& converter) {
  const vb::Array& t = table.array();
  std::vector<std::string> cells;
  for (long r = 1; r <= t.UBound(1); ++r) {
    cells.clear();
    for (long c = 1; c <= t.UBound(2); ++c) cells.push_back(t(r, c).isEmpty() ? std::string() : vb::CStr(t(r, c)));
    converter.record(cells);
  }
}

}  // namespace

vb::Variant AptImport::getImportFile_RangeData(vb::Date lowerLimitDate, vb::Date upperLimitDate, bool, bool isBatchMode,
                                               vb::Date batchModeStart, vb::Date batchModeEnd, excel::Application*& excelApp,
                                               AptRoom* room) {
  int step = 1;
  try {
    const std::pair<vb::Date, vb::Date> batch{batchModeStart, batchModeEnd};
    // A batch's rows stay here; each call gets those of its own range, not a copy of the batch's.
    if (isBatchMode && cachedBatch_ && *cachedBatch_ == batch) return aptSourceForRange(cached_, lowerLimitDate, upperLimitDate);
    // A cache belongs to one batch: any other call reads the source again.
    cached_ = vb::Variant();
    cachedBatch_.reset();

    step = 20;
    const bool fromFile = settingOn("OptionFromFile");
    const std::string source = fromFile ? ReadSetting(kSettingsApp, kSection, "Text_ImportFileName", vb::Variant(""))
                                        : TempImportCsvPath();
    if (!fileExistsNotFolder(source)) {
      closeProgress(excelApp);
      if (fromFile)
        MsgBoxLang(vb::Variant(vb::Array::of({vb::Variant("Unable to locate import file '" + source + "'.  This data will not be imported"),
                                              vb::Variant("No se pudo localizar el archivo para importar '" + source +
                                                          "'. Esta data no será importada"),
                                              vb::Variant("Não foi possível localizar arquivo de importação: " + source)})),
                   forms::vbInformation, vb::Variant("Dayloom"));
      else
        MsgBoxLang(box("Unable to locate import from Range data. This data will not be imported",
                       "No se pudo localizar importacion desde el rango de la data. Esta data no será importada"),
                   forms::vbInformation, vb::Variant("Dayloom"));
      ReportError("getImportFile_RangeData Error 20 ", "");
      return vb::Variant();
    }

    step = 300;
    // Only the rows the gathered table can use are kept: those of the batch's range in a batch,
    // of the call's range otherwise, and no more than the table has room for.
    const std::pair<vb::Date, vb::Date> range = isBatchMode ? batch : std::pair{lowerLimitDate, upperLimitDate};
    AptRoom ownRoom;
    if (!room) room = &ownRoom;
    const bool workbook = vb::LCase(vb::Right(source, 3)) != "csv";
    if (workbook && !excelApp) {
      ownExcel_ = std::make_unique<excel::Application>();
      excelApp = ownExcel_.get();
    }
    ImportConverter converter(*this, excelApp, range, room->left());
    ++reads_;
    // A file that cannot be read whole (too large, a device, a pipe) is said, not dropped.
    auto unreadable = [&](const std::string& why) {
      closeProgress(excelApp);
      MsgBoxLang(box("Unable to read import file: " + why + ".  This data will not be imported",
                     "No se pudo leer el archivo para importar: " + why + ". Esta data no será importada"),
                 forms::vbExclamation, vb::Variant("Dayloom"));
      WriteLog("Failed to convert input data to array: " + why, "CIAN2 0");
      if (isBatchMode) cachedBatch_ = batch;
      return cached_;
    };
    if (const std::string why = refusedInputFile(source, kMaxImportFileBytes); !why.empty()) return unreadable(why);
    if (workbook) {
      ClassRead_file_to_Array reader;
      std::string message;
      vb::Variant table = reader.Read_File_as_2D_Array(source, 0, kDelimWorkbook, 1, 1, "\"", true, message, excelApp, true);
      step = 400;
      if (table.isArray()) feedTable(trimEmptyTrailingRows(table), converter);
    } else {
      try {
        ClassRead_file_to_Array::readRecords(source, 0, kDelimComma, 1, 1, "\"",
                                             [&](std::vector<std::string>& fields) { converter.record(fields); });
      } catch (const vb::Error& e) {
        return unreadable(e.description());
      }
    }
    step = 500;
    bool cut = false;
    cached_ = converter.finish(cut);
    if (cut) room->markCut();
    step = 600;
    if (!isBatchMode) return std::move(cached_);  // kept for a batch only: the caller's is the one table
    cachedBatch_ = batch;
    return aptSourceForRange(cached_, lowerLimitDate, upperLimitDate);
  } catch (const std::bad_alloc&) {
    throw;  // out of memory ends the run
  } catch (const std::exception& e) {
    ReportError("getImportFile_RangeData  ERR " + std::to_string(step) + " " + describe(e), "");
    return vb::Variant();
  }
}

vb::Variant AptImport::convertImportData_ToAptArray(const vb::Variant& table, excel::Application* excelApp) {
  try {
    ImportConverter converter(*this, excelApp, std::nullopt, kMaxAptRows);
    if (table.isArray() && table.array().dimensions() == 2) feedTable(table, converter);
    bool cut = false;
    return converter.finish(cut);
  } catch (const std::bad_alloc&) {
    throw;  // out of memory ends the run
  } catch (const std::exception& e) {
    WriteLog("Failed to convert input data to array: " + describe(e), "CIAN2 0");
    return vb::Variant();
  }
}

bool AptImport::log_Any_Import_From_Range_Fails(excel::Application* excelApp, const std::vector<long>& startDates,
                                                const std::vector<long>& startTimes, const std::vector<long>& endDates,
                                                const std::vector<long>& endTimes) {
  std::string text;
  if (!startDates.empty())
    text += "ERROR: Import from File/Range data contains unrecognizable 'Start Date' in data rows (+1 for Excel file row): " +
            kLineEnd + joinRows(startDates) + kLineEnd + kLineEnd;
  const struct {
    const std::vector<long>& rows;
    const char* name;
  } warnings[] = {{startTimes, "Start Time"}, {endDates, "End Date"}, {endTimes, "End Time"}};
  for (const auto& w : warnings) {
    if (w.rows.empty()) continue;
    text += kLineEnd + "Warning: Import from File/Range data contains unrecognizable '" + w.name +
            "' in the below listed data rows (+1 for Excel file row)." + kLineEnd + "The '" + w.name +
            "' values will be ignored for these rows: " + kLineEnd + joinRows(w.rows) + kLineEnd + kLineEnd;
  }
  if (text.empty()) return false;
  const std::string path = getImportErrorsFilePath();
  saveStringAsFileUTF8(text + kLineEnd, path);
  closeProgress(excelApp);
  win::input().clearClipboard();
  win::input().setClipboardText(path);
  if (!startDates.empty()) {
    const int answer = MsgBoxLang(
        box("Import from File/Range data contains unrecognizable Start Date(s).  Import of all data from File/Range canceled." + kLineEnd +
                kLineEnd + "See this log file for details: " + kLineEnd + path + kLineEnd + kLineEnd + "Open log file in seperate Window now?",
            "Importación desde data de Archivo/Rango contiene data irreconocible de Fecha(s) de Comienzo. Importación de toda la data "
            "desde Archivo/Rango cancelada." +
                kLineEnd + kLineEnd + "Ver este archivo de registro para detalles: " + kLineEnd + path + kLineEnd + kLineEnd +
                "Abrir archivo de registro en una ventana separada ahora?"),
        forms::vbOKCancel + forms::vbExclamation, vb::Variant("Dayloom"));
    if (answer == forms::vbOK) shellOpenAndWait(path, false);
    return true;
  }
  MsgBoxLang(box("Warning: Import from File/Range data contains unrecognizable Data.  All such data will be ignored (treated as blanks)." +
                     kLineEnd + kLineEnd + "See this log file for details: " + kLineEnd + path + kLineEnd + kLineEnd +
                     "Above filename has been put in the Windows clipboard for your convenience.",
                 "Advertencia: Importación desde data de Archivo/Rango contiene data irreconocible. Toda data como esta será ignorada "
                 "(tratada como espacio en blanco)." +
                     kLineEnd + kLineEnd + "Ver este archivo de registro para detalles: " + kLineEnd + path + kLineEnd + kLineEnd +
                     "El nombre del archivo de arriba ha sido puesto en el portapapeles de Windows para su conveniencia."),
             forms::vbInformation, vb::Variant("Dayloom"));
  return false;
}

}  // namespace dayloom
