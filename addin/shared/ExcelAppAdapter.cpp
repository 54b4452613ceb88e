#include "addin/shared/ExcelAppAdapter.h"

#include "platform/vb/Error.h"

namespace dayloom {

namespace {
constexpr int kServerUnavailable = 462;
}

excel::Application& ExcelAppAdapter::live() {
  if (app_.HasQuit()) vb::raise(kServerUnavailable, "The remote server machine does not exist or is unavailable");
  return app_;
}

std::string getDateFormatString(excel::Application& excelApp) {
  ExcelAppAdapter adapter(excelApp);
  return getDateFormatString(static_cast<ExcelInternational&>(adapter));
}

}  // namespace dayloom
