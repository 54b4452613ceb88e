/*
 * Carries one workbook through a Gantt command: open it, pick a sheet, automate that sheet, save.
 * VB errors from opening, sheet lookup and writing are told on stderr and come back as null, empty
 * or false. The Gantt object that automate creates is kept for save, which switches the sheet off
 * through it. Closing discards whatever save has not written.
 */
#include "office/xlam/GanttWorkbook.h"

#include <iostream>
#include <vector>

#include "office/xlam/CommandOptions.h"
#include "platform/com/Creation.h"
#include "platform/excel/ObjectViews.h"
#include "platform/vb/Error.h"
#include "platform/win/Paths.h"

namespace addin_workbook {

std::unique_ptr<GanttWorkbook> GanttWorkbook::open(excel::Application& app, const std::string& file) {
  std::filesystem::path hostFile = win::windowsToHost(file);
  // Taken before the workbook is opened, so a null here leaves Excel untouched.
  auto owner = holdWorkbook("gantt", hostFile);
  if (!owner) return nullptr;
  try {
    excel::Workbook& book = app.Workbooks().Open(file);
    return std::unique_ptr<GanttWorkbook>(new GanttWorkbook(std::move(owner), std::move(hostFile), file, book));
  } catch (const vb::Error& e) {
    std::cerr << "gantt: " << hostFile.string() << " is not a workbook that can be opened: " << vb::errorText(e) << "\n";
    return nullptr;
  }
}

GanttWorkbook::~GanttWorkbook() {
  // The hold goes before the Gantt, putting back what the macros saw earlier.
  held_.reset();
  gantt_.reset();
  vb::resumeNext([&] { book_->Close(false); });
}

std::optional<excel::Worksheet> GanttWorkbook::sheet(const std::optional<std::string>& name) const {
  try {
    return name ? book_->Worksheets()(*name) : book_->ActiveSheet();
  } catch (const vb::Error&) {
    std::cerr << "gantt: " << hostFile_.filename().string() << " has no sheet '" << name.value_or("") << "'\n";
    return std::nullopt;
  }
}

std::shared_ptr<com::Dispatch> GanttWorkbook::automate(const excel::Worksheet& sheet) {
  gantt_ = com::CreateObject("DayloomV4.GanttAutomation");
  // Held before the sheet is switched on, so that macros find this object instead of creating
  // another.
  held_.emplace(gantt_);
  std::vector<vb::Variant> on{excel::sheetObject(sheet), vb::Variant(true)};
  gantt_->invoke("Automate", com::CallType::Let, on);
  if (!gantt_->get("Automate", {excel::sheetObject(sheet)}).boolValue()) {
    std::cerr << "gantt: '" << sheet.Name() << "' cannot be automated; nothing was changed\n";
    return nullptr;
  }
  // Set only once Automate reads back true; after a first refusal save has nothing to switch off.
  sheet_ = sheet;
  return gantt_;
}

bool GanttWorkbook::save(std::ostream& out) {
  // Switched off before the write. This stands outside the try, so an error here reaches the
  // caller and SaveAs is not run.
  if (gantt_ && sheet_) {
    std::vector<vb::Variant> off{excel::sheetObject(*sheet_), vb::Variant(false)};
    gantt_->invoke("Automate", com::CallType::Let, off);
  }
  try {
    book_->SaveAs(file_);
  } catch (const vb::Error& e) {
    std::cerr << "gantt: cannot write " << hostFile_.string() << ": " << vb::errorText(e) << "\n";
    return false;
  }
  out << hostFile_.string() << "\n";
  return true;
}

}  // namespace addin_workbook
