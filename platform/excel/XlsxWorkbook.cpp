// Workbook files for the object model: Workbooks.Open and Add(template), Workbook.Save and SaveAs.
#include <filesystem>

#include "platform/excel/Workbook.h"
#include "platform/excel/WorkbookModel.h"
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
};

FileName locate(std::string_view fileName) {
  win::WindowsPath path = win::parseWindowsPath(fileName);
  if (path.isRoot()) vb::raise(vb::err::ApplicationDefined, "'" + std::string(fileName) + "' is not a file name.");
  FileName out;
  out.name = path.components.back();
  out.host = win::toHost(path);
  path.components.pop_back();
  out.folder = path.text();
  if (out.folder.size() > 3 && out.folder.back() == '\\') out.folder.pop_back();
  return out;
}

std::shared_ptr<detail::WorkbookData> readFile(detail::ApplicationData& app, const FileName& file) {
  xlsx::fileFormatForExtension(file.host);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file.host, ec))
    vb::raise(vb::err::ApplicationDefined, "Sorry, we couldn't find " + file.folder + "\\" + file.name +
                                               ". Is it possible it was moved, renamed or deleted?");
  auto data = std::make_shared<detail::WorkbookData>(app);
  xlsx::PackageReader package(file.host);
  xlsx::readPackage(package, *data);
  return data;
}

Workbook& adopt(detail::ApplicationData& app, std::shared_ptr<detail::WorkbookData> data) {
  app.workbooks.push_back(std::make_unique<Workbook>(data));
  app.active = data.get();
  return *app.workbooks.back();
}

}  // namespace

Workbook& Workbooks::Open(std::string_view fileName, bool readOnly) {
  FileName file = locate(fileName);
  for (const auto& w : app_.workbooks)
    if (detail::sameText(w->Name(), file.name))
      vb::raise(vb::err::ApplicationDefined, "A document with the name '" + file.name + "' is already open.");
  auto data = readFile(app_, file);
  data->name = file.name;
  data->path = file.folder;
  data->readOnly = readOnly;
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
    SaveAs(win::currentFolder() + "\\" + d_->name + std::string(xlsx::extensionOf(d_->fileFormat)), d_->fileFormat);
    return;
  }
  if (d_->readOnly)
    vb::raise(vb::err::ApplicationDefined, "Cannot save as that name. Document was opened as read-only.");
  SaveAs(FullName(), d_->fileFormat);
}

void Workbook::SaveAs(std::string_view fileName, int fileFormat) {
  FileName file = locate(fileName);
  int format = fileFormat ? fileFormat : xlsx::fileFormatForExtension(file.host);
  xlsx::extensionOf(format);  // raises for a format that cannot be written
  if (d_->readOnly && detail::sameText(file.folder, d_->path) && detail::sameText(file.name, d_->name))
    vb::raise(vb::err::ApplicationDefined, "Cannot save as that name. Document was opened as read-only.");
  win::AtomicFileWriter out(file.host);
  xlsx::writePackage(*d_, format, [&](std::string_view bytes) { out.write(bytes); });
  out.commit();
  d_->name = file.name;
  d_->path = file.folder;
  d_->fileFormat = format;
  d_->readOnly = false;
  d_->isAddin = format == xlOpenXMLAddIn;
  d_->saved = true;
}

}  // namespace excel
