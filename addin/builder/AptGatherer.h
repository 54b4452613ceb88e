#pragma once
// What a calendar build asks of the appointment gatherer: the month's appointment table and the
// largest number of entries on one day. The gatherer lives in its own library, so it makes itself
// known through SetAptGathererFactory; without one, builds get no appointments.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/vb/Variant.h"

namespace excel {
class Application;
class Workbook;
}  // namespace excel

namespace dayloom {

struct AptRequest {
  vb::Date first = 0;
  vb::Date last = 0;
  bool userNotes = false;
  bool outlook = false;
  bool google = false;
  bool importFileOrRange = false;
  bool batchMode = false;
  vb::Date batchStart = 0;
  vb::Date batchEnd = 0;
  excel::Application* application = nullptr;
  excel::Workbook* workBook = nullptr;
};

class AptGatherer {
 public:
  virtual ~AptGatherer() = default;
  // The table (anything that is not a table means none) and, in maxPerDay, its busiest day's count.
  virtual vb::Variant readInApts_Plus_Get_RowsPer(const AptRequest& request, std::int32_t& maxPerDay) = 0;
  // The table of one agenda, table or schedule build; repeatMultiDayEvents asks for one row per day
  // of an entry that spans several. A gatherer that cannot split hands back the unsplit table.
  virtual vb::Variant Get_Apts(const AptRequest& request, bool repeatMultiDayEvents) {
    (void)repeatMultiDayEvents;
    std::int32_t ignoredCount = 0;
    return readInApts_Plus_Get_RowsPer(request, ignoredCount);
  }
};

using AptGathererFactory = std::function<std::unique_ptr<AptGatherer>()>;
// An empty factory puts back the default, which gathers nothing.
void SetAptGathererFactory(AptGathererFactory factory);
std::unique_ptr<AptGatherer> MakeAptGatherer();

}  // namespace dayloom
