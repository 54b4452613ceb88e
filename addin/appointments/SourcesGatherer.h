#pragma once
// The calendar builders' appointment source in production: the library's own gatherer, over the
// sources the settings name (iCal feeds, the import file or range, the user's notes, Outlook).
#include <memory>

#include "addin/builder/AptGatherer.h"

namespace dayloom {

std::unique_ptr<AptGatherer> makeSourcesGatherer();

}  // namespace dayloom
