#pragma once
// The iCal source of the appointment gatherer: the ten feed rows of the iCal set-up, each
// downloaded, read and stamped with the row's display options, merged into one table. In batch mode
// the feeds are read once for the batch range and kept until the batch ends.
//
// getGoogleData is the gatherer's entry; it does not depend on the gatherer, which plugs it in.
#include <cstddef>
#include <optional>
#include <string>

#include "addin/appointments/Limits.h"
#include "addin/shared/AptArray.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "platform/vb/Clock.h"

namespace dayloom {

inline constexpr int kICalFeedRows = 10;

// Prefix (trimmed, then one blank) before every subject, and the row's options in columns 8, 9, 11.
// The prefix argument is left trimmed and, when not empty, with the blank appended.
void applySourceFormat(AptArray& table, std::string& prefix, bool showEndTime, const std::string& calendarName,
                       bool bold);

class GoogleFeeds {
 public:
  // The rows of every active feed, or nullopt when no feed gave a table; valid until the next call
  // or endBatch.
  // Progress goes to app's progress window, with target as its context.
  const std::optional<AptArray>& getGoogleData(vb::Date lowerLimitDate, vb::Date upperLimitDate, bool forExcel,
                                               bool isBatchMode, vb::Date batchModeStart, vb::Date batchModeEnd,
                                               MacroHost* app = nullptr, const vb::Variant& target = vb::Variant());
  // The batch is over: the next call reads the feeds again.
  void endBatch();
  // The rows all feeds together may add (the appointment table's room).
  void setRowCap(std::size_t rows) { rowCap_ = rows; }

 private:
  std::optional<AptArray> kept_;
  bool batchDone_ = false;
  std::size_t rowCap_ = ical_limits::kMaxRowsPerFeed;
};

}  // namespace dayloom
