/*
 * Puts a picture, with a text over it if one is given, behind the cells of a worksheet. The
 * picture and text are shapes on the add-in workbook's "Back" sheet; they are copied to the
 * clipboard as a bitmap, written to the temporary folder and loaded from there as the sheet's
 * background. init_ForExcel must supply the add-in workbook first. A failing step leaves its text
 * in lastError_ for the public call to report. The last bitmap and its encoded bytes are shared by
 * the objects the registered factory makes, so a repeated picture isn't encoded again.
 */
#include "addin/holidays/BackgroundWallPaperExcel.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>

#include "addin/holidays/FormRemoveExcel2007Border.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/ExcelAppAdapter.h"
#include "addin/shared/Settings.h"
#include "platform/excel/Picture.h"
#include "platform/excel/Shapes.h"
#include "platform/ooxml/Media.h"
#include "platform/vb/Clock.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/vb/Strings.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/Environment.h"
#include "platform/win/Input.h"
#include "platform/win/Paths.h"

namespace dayloom {

namespace {

// Points of WordArt width per character of the text.
constexpr double kPointsPerCharacter = 13.2;
// From this Excel version on, a copied picture comes without the frame older versions draw round it.
constexpr int kFramelessCopyVersion = 15;
constexpr int xlScreen = 1;
constexpr int xlBitmap = 2;

std::string tempFolder() { return win::Environ("Temp"); }

// The temporary folder the bitmaps go to, when it names a folder that exists.
bool tempFolderUsable() {
  // A blank variable is refused before any path is built from it. A missing folder is created if
  // possible, and the final check alone decides, since errors are collected in ec and not thrown.
  const std::string temp = tempFolder();
  if (vb::Trim(temp).empty()) return false;
  std::error_code ec;
  std::filesystem::create_directories(win::windowsToHost(temp), ec);
  return std::filesystem::is_directory(win::windowsToHost(temp), ec);
}

// Two characters are enough: "16.0" gives 16, and "9.0" gives "9.", which Val reads as 9.
int majorVersion(const std::string& version) { return static_cast<int>(vb::Val(vb::Left(version, 2))); }

}  // namespace

// Only the pointer is kept, so the workbook must outlive this object. A null pointer makes
// SaveRangePic fail with a reported error.
void BackgroundWallPaperExcel::init_ForExcel(excel::Workbook* addinBook) { addinBook_ = addinBook; }

void BackgroundWallPaperExcel::SetBackGround_toExcel(const excel::Worksheet& sheet, const std::string& UserText) {
  excel::Worksheet target = sheet;
  if (!tempFolderUsable()) {
    WriteLog("No background picture: the temporary folder \"" + tempFolder() + "\" cannot be written",
             "SetBackGround_toExcel");
    return;
  }
  if (!SaveRangePic(UserText)) {
    // If the application can't be reached for the report, the same error is reported without it.
    try {
      ExcelAppAdapter host(target.getApplication());
      ReportError(lastError_, "SetBackGround_toExcel", &host);
    } catch (const vb::Error&) {
      ReportError(lastError_, "SetBackGround_toExcel");
    }
    return;
  }
  try {
    // The old background goes first, so a failure further down can't leave it standing as if it
    // were the new one.
    target.SetBackgroundPicture("");
    if (majorVersion(target.getApplication().Version()) < kFramelessCopyVersion) {
      const std::string cut = tempFolder() + "\\qvback07.bmp";
      // The cut raises when it fails, so the sheet stays without a picture rather than showing a
      // frameless file left by an earlier call.
      FormRemoveExcel2007Border form;
      form.Remove_OnePixelBorder(TempBitmapPath(), cut);
      target.SetBackgroundPicture(cut);
    } else {
      target.SetBackgroundPicture(TempBitmapPath());
    }
  } catch (const vb::Error&) {
    // Outside a developer run the error ends here and the sheet is left without the new
    // background.
    if (IsDeveloperRun()) throw;
  }
}

// Prepares the shapes, copies them and writes the bitmap file. An empty text leaves the text shape
// untouched; an empty or blank one means the picture is copied alone.
bool BackgroundWallPaperExcel::SaveRangePic(const std::string& UserText) {
  try {
    if (!addinBook_) vb::raise(vb::err::ObjectVariableNotSet);
    excel::Shapes shapes = addinBook_->Worksheets()("Back").Shapes();
    excel::Shape picture = shapes("BackGround");
    excel::Shape text = shapes("UserText");
    if (!UserText.empty()) {
      text.TextEffect().setText(UserText);
      // Ten characters give 132 points. A text that would be wider than the picture is held to the
      // picture's width.
      double width = static_cast<double>(vb::Len(UserText)) * kPointsPerCharacter;
      if (picture.Width() < width) width = picture.Width();
      text.setWidth(width);
      // Lets pending events run before the width is read back for centring. A 132-point text on a
      // 500-point picture starts 184 points from the picture's left edge.
      vb::DoEvents();
      text.setLeft(picture.Left() + picture.Width() / 2 - text.Width() / 2);
    }
    if (!PutBackground_InClipBoard(vb::Trim(UserText).empty())) return false;
    auto bitmap = win::input().sharedClipboardPicture();
    if (!bitmap) vb::raise(vb::err::InvalidProcedureCall, "The clipboard holds no picture.");
    // The same picture handed on again needs no comparing; an equal one drawn anew none encoding.
    if (last_->bytes.empty() || (bitmap != last_->picture && *bitmap != *last_->picture)) last_->bytes = ooxml::encodeBmp(*bitmap);
    last_->picture = std::move(bitmap);
    // The file is written even when the kept bytes are reused, because other objects and earlier
    // calls share the same path.
    writeTemporaryBitmap(TempBitmapPath(), last_->bytes);
    addinBook_->getApplication().setCutCopyMode(false);
    return true;
  } catch (const vb::Error& e) {
    lastError_ = vb::errorText(e);
    ReportError(lastError_, "SaveRangePic");
    return false;
  }
}

// Expects the add-in workbook to be set, which SaveRangePic checks before it calls this.
bool BackgroundWallPaperExcel::PutBackground_InClipBoard(bool noText) {
  try {
    excel::Shapes shapes = addinBook_->Worksheets()("Back").Shapes();
    excel::Shape picture = shapes("BackGround");
    // Keeps the picture behind the text, so the text isn't covered in the copy.
    picture.ZOrder(excel::msoSendToBack);
    if (noText) {
      picture.CopyPicture(xlScreen, xlBitmap);
    } else {
      // Grouping makes the two shapes copy as one bitmap. The group is dissolved afterwards so
      // that the next call finds them as separate shapes again.
      excel::Shape group = shapes.Range({"BackGround", "UserText"}).Group();
      group.CopyPicture(xlScreen, xlBitmap);
      group.Ungroup();
    }
    return true;
  } catch (const vb::Error& e) {
    lastError_ = vb::errorText(e);
    ReportError(lastError_, "PutBackground_InClipBoard");
    return false;
  }
}

std::string BackgroundWallPaperExcel::TempBitmapPath() const { return tempFolder() + "\\qvbak.bmp"; }

void registerBackgroundService() {
  static std::once_flag once;
  std::call_once(once, [] {
    // The factory's closure owns the shared bitmap record, so it outlives each service made from
    // it and the next one can reuse its bytes.
    SetBackgroundServiceFactory([last = std::make_shared<LastBitmap>()] { return std::make_unique<BackgroundWallPaperExcel>(last); });
  });
}

}  // namespace dayloom
