#include "addin/shared/ExcelAppAdapter.h"

namespace dayloom {

std::string getDateFormatString(excel::Application& excelApp) {
  ExcelAppAdapter adapter(excelApp);
  return getDateFormatString(static_cast<ExcelInternational&>(adapter));
}

}  // namespace dayloom
