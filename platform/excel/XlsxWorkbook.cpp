// Workbook files for the object model: Workbooks.Open and Add(template), Workbook.Save and SaveAs.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/excel/DelimitedText.h"
#include "platform/excel/Limits.h"
#include "platform/excel/Workbook.h"
#include "platform/excel/Worksheet.h"
#include "platform/excel/WorkbookModel.h"
#include "platform/excel/Errors.h"
#include "platform/excel/XlsxFileFormat.h"
#include "platform/excel/XlsxPackage.h"
#include "platform/excel/XlsxReader.h"
#include "platform/excel/XlsxWriter.h"
#include "platform/vb/Error.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/Paths.h"

namespace excel {

namespace {

struct FileName {
  std::string folder;  // Windows form
  std::string name;
  std::filesystem::path host;
  std::string full() const { return win::joinWindowsPath(folder, name); }
};

FileName locate(std::string_view fileName) {
  win::WindowsPath path = win::parseWindowsPath(fileName);
  if (path.isRoot()) raiseApplicationError("'" + std::string(fileName) + "' is not a file name.");
  FileName out;
  out.name = path.components.back();
  out.host = win::toHost(path);
  path.components.pop_back();
  out.folder = path.text();
  if (out.folder.size() > 3 && out.folder.back() == '\\') out.folder.pop_back();
  return out;
}

std::shared_ptr<detail::WorkbookData> readFile(detail::ApplicationData& app, const FileName& file) {
  std::error_code ec;
  if (std::filesystem::is_directory(file.host, ec))
    raiseApplicationError("'" + file.full() + "' is a folder, not a workbook file.");
  xlsx::fileFormatForExtension(file.host);
  if (!std::filesystem::is_regular_file(file.host, ec))
    raiseApplicationError("Sorry, we couldn't find " + file.full() + ". Is it possible it was moved, renamed or deleted?");
  auto data = std::make_shared<detail::WorkbookData>(app);
  xlsx::PackageReader package(file.host);
  xlsx::readPackage(package, *data);
  return data;
}

// The format a name is saved in: the one asked for, else its extension's; Excel refuses a name
// whose extension does not fit.
int formatToSave(const FileName& file, int fileFormat) {
  if (fileFormat) xlsx::extensionOf(fileFormat);  // raises for a format that cannot be written
  const int byExtension = xlsx::fileFormatOfExtension(file.host);
  if (byExtension == 0 || (fileFormat && fileFormat != byExtension))
    raiseApplicationError(
        "This extension can not be used with the selected file type. Change the file extension in the File name "
        "text box or select a different file type by changing the Save as type.");
  return byExtension;
}

void saveTo(detail::WorkbookData& d, const FileName& file, int format) {
  if (d.readOnly && detail::sameText(file.folder, d.path) && detail::sameText(file.name, d.name))
    raiseApplicationError("Cannot save as that name. Document was opened as read-only.");
  // Two open workbooks never share a name, and an open one (an add-in above all) is never replaced
  // under the application that holds it.
  for (const auto& w : d.app->workbooks)
    if (&w->data() != &d && detail::sameText(w->Name(), file.name))
      raiseApplicationError(
          "You cannot save this workbook with the same name as another open workbook or add-in. Choose a different "
          "name, or close the other workbook or add-in before saving.");
  // Each part streams into the file as it is made, so the package is never held whole.
  win::AtomicFileWriter out(file.host, win::FileKind::Document);
  xlsx::writePackage(d, format, [&](std::string_view bytes) { out.write(bytes); });
  out.commit();
  d.name = file.name;
  d.path = file.folder;
  d.fileFormat = format;
  d.readOnly = false;
  d.isAddin = format == xlOpenXMLAddIn;
  d.saved = true;
}

Workbook& adopt(detail::ApplicationData& app, std::shared_ptr<detail::WorkbookData> data) {
  app.workbooks.push_back(std::make_unique<Workbook>(data));
  app.active = data.get();
  return *app.workbooks.back();
}

// A delimited text file as a one-sheet workbook named after the file, each field typed in as
// entered, except that a field starting with "=" stays text: a file is data, not formulas.
Workbook& openDelimitedText(detail::ApplicationData& app, const FileName& file, char delimiter, bool readOnly) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file.host, ec))
    vb::raise(vb::err::ApplicationDefined,
              "Sorry, we couldn't find " + file.full() + ". Is it possible it was moved, renamed or deleted?");
  if (std::filesystem::file_size(file.host, ec) > kMaxDelimitedTextBytes)
    vb::raise(vb::err::ApplicationDefined, "'" + file.name + "' is too large to open as text.");
  std::ifstream in(file.host, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (!in.good() && !in.eof()) vb::raise(vb::err::ApplicationDefined, "'" + file.full() + "' cannot be read.");
  const TextRows rows = splitDelimitedText(bytes.str(), delimiter);
  std::size_t width = 0;
  for (const auto& r : rows) width = std::max(width, r.size());
  if (static_cast<long>(rows.size()) > kMaxSheetRows || static_cast<long>(width) > kMaxSheetColumns)
    vb::raise(vb::err::ApplicationDefined, "'" + file.name + "' has more rows or columns than a sheet holds.");

  auto data = std::make_shared<detail::WorkbookData>(app);
  auto sheet = std::make_shared<detail::SheetData>();
  sheet->book = data.get();
  sheet->name = file.host.stem().string().substr(0, 31);
  data->sheets.push_back(sheet);
  data->activeSheet = sheet;
  data->name = file.name;
  data->path = file.folder;
  data->fileFormat = delimiter == ',' ? xlCSV : xlCurrentPlatformText;
  data->readOnly = readOnly;
  Workbook& book = adopt(app, data);
  if (rows.empty() || width == 0) {
    data->saved = true;
    return book;
  }
  const Worksheet ws = book.Worksheets()(1);
  vb::Array values(1, static_cast<long>(rows.size()), 1, static_cast<long>(width));
  std::vector<std::pair<long, long>> literal;
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      const std::string& f = rows[r][c];
      if (f.empty()) continue;
      if (f.front() == '=') {
        literal.emplace_back(static_cast<long>(r + 1), static_cast<long>(c + 1));
        continue;
      }
      values(static_cast<long>(r + 1), static_cast<long>(c + 1)) = vb::Variant(f);
    }
  ws.Range(ws.Cells(1, 1), ws.Cells(static_cast<long>(rows.size()), static_cast<long>(width))).setValue(vb::Variant(std::move(values)));
  for (const auto& [r, c] : literal) ws.Cells(r, c).setText(rows[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)]);
  data->saved = true;
  return book;
}

}  // namespace

Workbook& Workbooks::Open(std::string_view fileName, bool readOnly) {
  FileName file = locate(fileName);
  for (const auto& w : app_.workbooks)
    if (detail::sameText(w->Name(), file.name))
      raiseApplicationError("A document with the name '" + file.name + "' is already open.");
  if (const char delimiter = delimiterForFile(file.name)) return openDelimitedText(app_, file, delimiter, readOnly);
  auto data = readFile(app_, file);
  data->name = file.name;
  data->path = file.folder;
  // A file the real user may not write opens read-only, as Excel opens it.
  data->readOnly = readOnly || ::access(file.host.c_str(), W_OK) != 0;
  data->isAddin = data->fileFormat == xlOpenXMLAddIn;
  data->saved = true;
  return adopt(app_, data);
}

Workbook& Workbooks::Add(std::string_view templateFileName) {
  FileName file = locate(templateFileName);
  auto data = readFile(app_, file);
  // A new workbook from a template is named after it ("gantt1") and has no file yet.
  data->name = file.host.stem().string() + std::to_string(++app_.untitled);
  data->fileFormat = xlOpenXMLWorkbook;
  data->keptParts.clear();
  return adopt(app_, data);
}

bool Workbook::ReadOnly() const { return d_->readOnly; }

void Workbook::Save() {
  if (d_->path.empty()) {
    SaveAs(win::joinWindowsPath(win::currentFolder(), d_->name + std::string(xlsx::extensionOf(d_->fileFormat))), d_->fileFormat);
    return;
  }
  // Its own name in its own format, even when the two disagree in a file that was renamed.
  saveTo(*d_, locate(FullName()), d_->fileFormat);
}

void Workbook::SaveAs(std::string_view fileName, int fileFormat) {
  FileName file = locate(fileName);
  saveTo(*d_, file, formatToSave(file, fileFormat));
}

}  // namespace excel
