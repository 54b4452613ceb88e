#include "addin/appointments/ImportFileRange.h"

#include <cmath>
#include <unordered_map>

#include "addin/appointments/ClassRead_file_to_Array.h"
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

std::string describe(const std::exception& e) {
  if (const auto* vbError = dynamic_cast<const vb::Error*>(&e)) return vbError->description();
  return e.what();
}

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
  const Reading& operator()(const vb::Variant& cell) {
    const std::string text = cellText(cell);
    auto it = cache_.find(text);
    if (it == cache_.end()) {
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
  bool recognizableTime(const vb::Variant& cell) { return cellText(cell).empty() || (*this)(cell).reads; }
  bool recognizableDate(const vb::Variant& cell) {
    if (cellText(cell).empty()) return true;
    const Reading& r = (*this)(cell);
    return r.reads && (r.serial <= 0 || r.serial >= vb::DateSerial(1900, 1, 1));
  }

 private:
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
  } catch (const std::exception& e) {
    ReportError("Error in extractColumn_From2D_Array " + describe(e), "ecf3");
    return vb::Variant();
  }
}

vb::Variant AptImport::getImportFile_RangeData(vb::Date, vb::Date, bool, bool isBatchMode, vb::Date batchModeStart,
                                               vb::Date batchModeEnd, excel::Application*& excelApp) {
  int step = 1;
  try {
    const std::pair<vb::Date, vb::Date> batch{batchModeStart, batchModeEnd};
    if (isBatchMode && cachedBatch_ && *cachedBatch_ == batch) return cached_;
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
    const bool workbook = vb::LCase(vb::Right(source, 3)) != "csv";
    if (workbook && !excelApp) {
      ownExcel_ = std::make_unique<excel::Application>();
      excelApp = ownExcel_.get();
    }
    ClassRead_file_to_Array reader;
    std::string message;
    ++reads_;
    vb::Variant table = reader.Read_File_as_2D_Array(source, 0, workbook ? kDelimWorkbook : kDelimComma, 1, 1, "\"", true,
                                                     message, excelApp, workbook);
    step = 400;
    if (table.isArray()) table = trimEmptyTrailingRows(table);
    step = 500;
    cached_ = convertImportData_ToAptArray(table, excelApp);
    step = 600;
    if (isBatchMode) cachedBatch_ = batch;
    return cached_;
  } catch (const std::exception& e) {
    ReportError("getImportFile_RangeData  ERR " + std::to_string(step) + " " + describe(e), "");
    return vb::Variant();
  }
}

vb::Variant AptImport::convertImportData_ToAptArray(const vb::Variant& table, excel::Application* excelApp) {
  int step = 0;
  auto failed = [&](const std::string& error) {
    WriteLog("Failed to convert input data to array: " + error, "CIAN2 " + std::to_string(step));
    return vb::Variant();
  };
  try {
    const vb::Array& t = table.array();
    const long n = t.UBound(1) - 1;
    if (n < 1) vb::raise(vb::err::SubscriptOutOfRange);
    vb::Array rows(1, n, 1, kAptColumns);
    std::vector<vb::Variant> col(9);
    for (int i = 0; i < 9; ++i) col[static_cast<std::size_t>(i)] = extractColumn_From2D_Array(table, i + 1, kImportHeaders[i], i >= 2 && i <= 4);
    auto value = [&](int which, long r) -> vb::Variant& { return col[static_cast<std::size_t>(which - 1)].array()(r, 1); };
    auto has = [&](int which) { return col[static_cast<std::size_t>(which - 1)].isArray(); };
    const bool bold = ReadSetting(kSettingsApp, kSection, "LabelBoldBack", vb::Variant("0")) == "2";

    // A required column is missing: say which, and import nothing.
    auto missing = [&](const std::string& english, const std::string& spanish) {
      closeProgress(excelApp);
      MsgBoxLang(box("Error processing import data: Required column '" + english + "' not found.",
                     "Error al procesar data para importar: Columna requerida '" + spanish + "' no encontrada."),
                 forms::vbExclamation, vb::Variant("Dayloom"));
      return failed("");
    };
    step = 10;
    if (!has(2)) return missing("Start Date", "Fecha de comienzo");
    DateTexts dates;
    std::vector<long> badStartDate, badStartTime, badEndDate, badEndTime;
    for (long r = 1; r <= n; ++r) {
      if (cellText(value(2, r)).empty() || !dates(value(2, r)).reads) badStartDate.push_back(r);
      if (!dates.recognizableTime(value(3, r))) {
        badStartTime.push_back(r);
        value(3, r) = vb::Variant(std::string());
      }
      step = 20;
      if (!dates.recognizableDate(value(4, r))) {
        badEndDate.push_back(r);
        value(4, r) = vb::Variant(std::string());
      }
      if (!dates.recognizableTime(value(5, r))) {
        badEndTime.push_back(r);
        value(5, r) = vb::Variant(std::string());
      }
    }
    // Columns 1 and the ends, so that an end before its start is reported with the End Dates.
    std::vector<std::optional<double>> ends(static_cast<std::size_t>(n + 1));
    const bool startsRead = badStartDate.empty();
    if (startsRead) {
      for (long r = 1; r <= n; ++r) {
        const double start = std::floor(dates(value(2, r)).serial) + dates(value(3, r)).timePart;
        rows(r, 1) = vb::Variant::date(start);
        const std::string endDate = cellText(value(4, r)), endTime = cellText(value(5, r));
        if (endDate.empty() && endTime.empty()) continue;
        double end;
        if (endDate.empty() || dates(value(4, r)).serial == 0) {
          end = std::floor(start) + dates(value(5, r)).timePart;
          if (end < start) end += 1;
        } else {
          end = dates(value(4, r)).serial + dates(value(5, r)).timePart;
        }
        if (end < start) {
          if (badEndDate.empty() || badEndDate.back() != r) badEndDate.push_back(r);
          value(4, r) = vb::Variant(std::string());
          value(5, r) = vb::Variant(std::string());
          continue;
        }
        ends[static_cast<std::size_t>(r)] = end;
      }
      std::sort(badEndDate.begin(), badEndDate.end());
    }
    step = 30;
    if (!badStartDate.empty() || !badStartTime.empty() || !badEndDate.empty() || !badEndTime.empty()) closeProgress(excelApp);
    if (log_Any_Import_From_Range_Fails(excelApp, badStartDate, badStartTime, badEndDate, badEndTime)) return failed("");
    step = 40;
    if (!has(1)) return missing("Subject", "Asunto");
    const bool fromFile = settingOn("OptionFromFile");
    const bool showEnd = settingOn("CheckShowEndTime");
    for (long r = 1; r <= n; ++r) {
      rows(r, 2) = vb::Variant(cellText(value(1, r)));
      if (has(7)) rows(r, 3) = vb::Variant(cellText(value(7, r)));
      rows(r, 4) = vb::Variant(kImportSource);
      step = 60;
      const double start = rows(r, 1).dateValue();
      const double startTime = dates(value(3, r)).timePart;
      const auto& end = ends[static_cast<std::size_t>(r)];
      if (!end) {
        if (startTime > 0) rows(r, 5) = vb::Variant(1.0 / 24);
      } else {
        double length;
        if (std::floor(*end) == 0)
          length = 0;
        else if (cellText(value(5, r)).empty() && cellText(value(3, r)).empty())
          length = std::floor(*end) - std::floor(start) + 1;
        else
          length = *end - start;
        // One whole day is the all-day form only for an entry that starts at midnight.
        if (length > 0.999 && length < 1.001 && startTime == 0) length = 0;
        rows(r, 5) = vb::Variant(length);
      }
      if (has(6)) rows(r, 6) = vb::Variant(cellText(value(6, r)));
      step = 70;
      if (has(8)) rows(r, 12) = vb::Variant(cellText(value(8, r)));
      if (has(9)) rows(r, 13) = vb::Variant(cellText(value(9, r)));
      rows(r, 7) = vb::Variant(0);
      step = 80;
      rows(r, 8) = vb::Variant(showEnd);
      step = 90;
      rows(r, 9) = vb::Variant(fromFile ? "File Data Import" : "Excel Range Import");
      step = 100;
      if (bold) rows(r, 11) = vb::Variant(true);
    }
    step = 120;
    return vb::Variant(std::move(rows));
  } catch (const std::exception& e) {
    return failed(describe(e));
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
