// The iCal source of the gatherer. No feed reader is part of this library yet, so there are no iCal
// rows.
#include "addin/appointments/Get_Google_Or_Outlook.h"

namespace dayloom {

vb::Variant Get_Google_Or_Outlook::getGoogleData(vb::Date, vb::Date, bool, bool, vb::Date, vb::Date, vb::Variant&,
                                                 const vb::Variant&) {
  return vb::Variant();
}

}  // namespace dayloom
