#include "platform/excel/Workbook.h"

#include <algorithm>

#include "platform/excel/Application.h"
#include "platform/excel/Errors.h"
#include "platform/excel/Events.h"
#include "platform/excel/WorkbookModel.h"
#include "platform/vb/Error.h"
#include "platform/win/Paths.h"

namespace excel {

using detail::WorkbookData;

Workbook::Workbook(std::shared_ptr<WorkbookData> data) : d_(std::move(data)) { d_->facade = this; }

Workbook::~Workbook() {
  // Handles to its sheets outlive it: they now raise instead of reading freed memory.
  for (const auto& s : d_->sheets) {
    s->deleted = true;
    s->book = nullptr;
    s->extras.reset();  // its anchors hold the sheet: without this the two never free each other
  }
}

// Lifetime: the Application keeps a closed workbook's object, so references stay valid and raise.
detail::WorkbookData& Workbook::open() const {
  if (d_->closed) vb::raise(424, "Object required");
  return *d_;
}

std::string Workbook::Name() const { return open().name; }

std::string Workbook::FullName() const { return win::joinWindowsPath(d_->path, d_->name); }

std::string Workbook::Path() const { return d_->path; }

excel::Names Workbook::Names() const { return excel::Names(&open(), nullptr); }

Worksheet Workbook::ActiveSheet() const {
  auto s = open().activeSheet.lock();
  if (!s) s = d_->sheets.front();
  return Worksheet(s);
}

void Workbook::Activate() { open().app->active = d_.get(); }

void Workbook::Close(bool saveChanges) {
  detail::ApplicationData& app = *open().app;
  if (detail::notifyBeforeClose(*d_)) return;  // Events
  // Files: a failed save leaves the workbook open. Without a file there is no name to save to.
  if (saveChanges) {
    if (d_->path.empty()) raiseApplicationError("Cannot save '" + d_->name + "': it has never been saved to a file.");
    Save();
  }
  if (app.active == d_.get()) app.active = nullptr;
  if (auto clip = app.clipboard.sheet.lock(); clip && clip->book == d_.get()) app.clipboard = {};
  if (app.selection && app.selection->sheetData()->book == d_.get()) app.selection.reset(), app.activeCell.reset();
  auto it = std::find_if(app.workbooks.begin(), app.workbooks.end(), [&](const auto& w) { return w.get() == this; });
  std::unique_ptr<Workbook> self = std::move(*it);
  app.workbooks.erase(it);
  if (!app.active && !app.workbooks.empty()) app.active = &app.workbooks.back()->data();
  // Lifetime: references to this object stay valid; it and its sheets now raise when used.
  d_->closed = true;
  for (const auto& s : d_->sheets) s->deleted = true;
  app.closedWorkbooks.push_back(std::move(self));
}

bool Workbook::Saved() const { return d_->saved; }
void Workbook::setSaved(bool saved) { d_->saved = saved; }
bool Workbook::IsAddin() const { return d_->isAddin; }
void Workbook::setIsAddin(bool isAddin) { d_->isAddin = isAddin; }
int Workbook::FileFormat() const { return d_->fileFormat; }
bool Workbook::ProtectStructure() const { return d_->protectStructure; }
bool Workbook::ProtectWindows() const { return d_->protectWindows; }

void Workbook::Protect(std::string_view password, bool structure, bool windows) {
  d_->password = std::string(password);
  d_->passwordHash = {};  // Files
  d_->protectStructure = structure;
  d_->protectWindows = windows;
}

void Workbook::setProtectionSpinCount(std::uint32_t rounds) {
  if (rounds == 0) raiseApplicationError("A password verifier needs at least one round.");
  d_->passwordSpinCount = rounds;
}

void Workbook::Unprotect(std::string_view password) {
  // Files: a workbook protected in a file carries only the verifier.
  bool matches = d_->passwordHash.empty() ? d_->password == password : d_->passwordHash.matches(password);
  if ((d_->protectStructure || d_->protectWindows) && !matches)
    raiseApplicationError("The password you supplied is not correct. Verify that the CAPS LOCK key is off and be sure to use the correct capitalization.");
  d_->protectStructure = d_->protectWindows = false;
  d_->password.clear();
  d_->passwordHash = {};  // Files
}

Application& Workbook::getApplication() const {
  // The Application owns the data its workbooks point to; its address is kept there.
  return *d_->app->owner;
}

Workbook& Workbooks::Add() {
  auto data = std::make_shared<WorkbookData>(app_);
  data->name = "Book" + std::to_string(++app_.untitled);
  auto sheet = std::make_shared<detail::SheetData>();
  sheet->book = data.get();
  sheet->name = "Sheet1";
  data->sheets.push_back(sheet);
  data->activeSheet = sheet;
  app_.workbooks.push_back(std::make_unique<Workbook>(data));
  app_.active = data.get();
  return *app_.workbooks.back();
}

Workbook& Workbooks::operator()(long index) const {
  if (index < 1 || index > static_cast<long>(app_.workbooks.size())) vb::raise(vb::err::SubscriptOutOfRange);
  return *app_.workbooks[static_cast<std::size_t>(index - 1)];
}

Workbook& Workbooks::operator()(std::string_view name) const {
  for (const auto& w : app_.workbooks)
    if (detail::sameText(w->Name(), name)) return *w;
  vb::raise(vb::err::SubscriptOutOfRange);
}

long Workbooks::Count() const { return static_cast<long>(app_.workbooks.size()); }

std::vector<Workbook*> Workbooks::items() const {
  std::vector<Workbook*> out;
  for (const auto& w : app_.workbooks) out.push_back(w.get());
  return out;
}

}  // namespace excel
