#pragma once
// The Gantt workbook a command changes: held for this run alone (another Dayloom's run waits, then
// is refused), opened, its sheet automated through a Gantt object that the add-in's macros reach,
// and closed unsaved at the end unless saved. Each failure is said on stderr as "gantt: ...".
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "office/xlam/AddinCode.h"
#include "platform/com/Dispatch.h"
#include "platform/excel/Application.h"
#include "platform/excel/OwnerFile.h"
#include "platform/excel/Workbook.h"
#include "platform/excel/Worksheet.h"

namespace addin_workbook {

class GanttWorkbook {
 public:
  // Nothing, said, when another run holds the file or it is not a workbook.
  static std::unique_ptr<GanttWorkbook> open(excel::Application& app, const std::string& file);
  ~GanttWorkbook();
  GanttWorkbook(const GanttWorkbook&) = delete;
  GanttWorkbook& operator=(const GanttWorkbook&) = delete;

  excel::Workbook& book() const { return *book_; }
  const std::filesystem::path& hostFile() const { return hostFile_; }
  // The sheet of that name, else the active one; nothing, said, when the workbook has no such sheet.
  std::optional<excel::Worksheet> sheet(const std::optional<std::string>& name) const;
  // The sheet automated by a new Gantt object, held for the add-in's macros while this lives;
  // nothing, said, when its model does not load.
  std::shared_ptr<com::Dispatch> automate(const excel::Worksheet& sheet);
  // Automation off, the file saved and its path printed on `out`; false, said, when it cannot be written.
  bool save(std::ostream& out);

 private:
  GanttWorkbook(std::unique_ptr<excel::OwnerFile> owner, std::filesystem::path hostFile, std::string file, excel::Workbook& book)
      : owner_(std::move(owner)), hostFile_(std::move(hostFile)), file_(std::move(file)), book_(&book) {}

  std::unique_ptr<excel::OwnerFile> owner_;
  std::filesystem::path hostFile_;
  std::string file_;  // as Excel names it (Windows path)
  excel::Workbook* book_;
  std::shared_ptr<com::Dispatch> gantt_;
  std::optional<excel::Worksheet> sheet_;
  std::optional<GanttHold> held_;
};

}  // namespace addin_workbook
