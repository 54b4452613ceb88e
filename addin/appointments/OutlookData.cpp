// The Outlook source of the gatherer. This machine has no Outlook, so there are no Outlook rows; the
// log says so once per process rather than at every calendar built.
#include <atomic>

#include "addin/appointments/Get_Google_Or_Outlook.h"
#include "addin/shared/ErrorsAndLogger.h"

namespace dayloom {

vb::Variant Get_Google_Or_Outlook::getOutLookData(vb::Date, vb::Date, bool, vb::Date, vb::Date, bool, vb::Variant&,
                                                  const vb::Variant&, const vb::Variant&) {
  static std::atomic<bool> logged{false};
  if (!logged.exchange(true)) WriteLog("No Outlook is present: no Outlook appointments are read.", "getOutLookData");
  return vb::Variant();
}

bool Get_Google_Or_Outlook::IsOutlookVisible(const vb::Variant&) const { return false; }

}  // namespace dayloom
