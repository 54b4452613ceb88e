// The iCal source of the gatherer: the feeds of the iCal set-up, kept for one batch only.
#include <memory>

#include "addin/appointments/Get_Google_Or_Outlook.h"
#include "addin/shared/ExcelAppAdapter.h"
#include "platform/excel/ObjectViews.h"

namespace dayloom {

const AptArray* Get_Google_Or_Outlook::getGoogleData(vb::Date lowerLimitDate, vb::Date upperLimitDate, bool forExcel,
                                                    bool isBatchMode, vb::Date batchModeStart, vb::Date batchModeEnd,
                                                    vb::Variant& objApp, const vb::Variant& targetBookOrDoc) {
  // What was read for a batch serves that batch alone: a call outside it, or for other batch
  // dates, reads the feeds again.
  if (!isBatchMode || !feedsBatch_ || feedsBatch_->first != batchModeStart || feedsBatch_->second != batchModeEnd)
    feeds_.endBatch();
  feedsBatch_.reset();
  if (isBatchMode) feedsBatch_.emplace(batchModeStart, batchModeEnd);
  std::unique_ptr<ExcelAppAdapter> host;
  if (excel::Application* app = excel::applicationOf(objApp)) host = std::make_unique<ExcelAppAdapter>(*app);
  const std::optional<AptArray>& table = feeds_.getGoogleData(lowerLimitDate, upperLimitDate, forExcel, isBatchMode,
                                                              batchModeStart, batchModeEnd, host.get(), targetBookOrDoc);
  return table ? &*table : nullptr;
}

}  // namespace dayloom
