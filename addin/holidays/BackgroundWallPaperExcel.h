#pragma once
// BackgroundWallPaperExcel: the picture "BackGround" of the add-in workbook's sheet "Back", with the
// user's text in the WordArt "UserText" centred over it, as a calendar sheet's background picture.
// applyWorksheetBackground creates one per sheet once registerBackgroundService has run.
#include <memory>
#include <string>

#include "addin/shared/DayloSpecific_ExcelFns_Background.h"
#include "platform/excel/Application.h"
#include "platform/win/Input.h"

namespace dayloom {

// The bitmap last written to the temporary file, with the picture it holds: the sheets of a year
// show the same picture, which is encoded once.
struct LastBitmap {
  std::shared_ptr<const win::Picture> picture;
  std::string bytes;
};

class BackgroundWallPaperExcel final : public BackgroundService {
 public:
  BackgroundWallPaperExcel() : last_(std::make_shared<LastBitmap>()) {}
  // Objects made for one sheet each share what the previous one encoded.
  explicit BackgroundWallPaperExcel(std::shared_ptr<LastBitmap> last) : last_(std::move(last)) {}
  void init_ForExcel(excel::Workbook* addinBook) override;
  // Leaves the sheet as it was when no picture could be made; a failed frame cut leaves it with none.
  void SetBackGround_toExcel(const excel::Worksheet& sheet, const std::string& UserText) override;

 private:
  bool PutBackground_InClipBoard(bool noText);
  std::string TempBitmapPath() const;
  bool SaveRangePic(const std::string& UserText);

  excel::Workbook* addinBook_ = nullptr;
  std::shared_ptr<LastBitmap> last_;
  std::string lastError_;  // the description of the last failure, reported again by the caller
};

// Makes applyWorksheetBackground use BackgroundWallPaperExcel; once per process is enough.
void registerBackgroundService();

}  // namespace dayloom
