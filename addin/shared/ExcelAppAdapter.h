#pragma once
// The Excel application as the shared services ask it: its International settings for the date
// format helper and its version text for the Excel version. A caller holding the application wraps
// it for the call.
#include <string>

#include "addin/shared/DateFunctions.h"
#include "addin/shared/Settings.h"
#include "platform/excel/Application.h"

namespace dayloom {

class ExcelAppAdapter final : public ExcelInternational, public OfficeApplication {
 public:
  explicit ExcelAppAdapter(excel::Application& app) : app_(app) {}
  vb::Variant International(int index) override { return app_.International(index); }
  std::string version() override { return app_.Version(); }

 private:
  excel::Application& app_;
};

// getDateFormatString asked of the application itself (xlDateSeparator and xlDateOrder).
std::string getDateFormatString(excel::Application& excelApp);

}  // namespace dayloom
