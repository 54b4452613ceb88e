#pragma once
// The background picture behind a finished output sheet. The picture class lives in a library built
// on this one, so it makes itself known through SetBackgroundServiceFactory, as the holiday
// component does.
#include <functional>
#include <memory>
#include <string>

#include "platform/excel/Application.h"

namespace dayloom {

class BackgroundService {
 public:
  virtual ~BackgroundService() = default;
  // The add-in workbook ("DayloomV4.xlam"), nullptr when it is not open.
  virtual void init_ForExcel(excel::Workbook* addinBook) = 0;
  virtual void SetBackGround_toExcel(const excel::Worksheet& sheet, const std::string& userText) = 0;
};
using BackgroundServiceFactory = std::function<std::unique_ptr<BackgroundService>()>;
void SetBackgroundServiceFactory(BackgroundServiceFactory factory);

// With "CheckShowWallPaper" on (section "FormInsertCalendar") and the sheet used or force: the
// picture with the user's "WallPaperText", and no gridlines on the sheet in its window. Without a
// picture class, a log line only. Failing steps are skipped.
void applyWorksheetBackground(const excel::Worksheet& sheet, bool force);

}  // namespace dayloom
