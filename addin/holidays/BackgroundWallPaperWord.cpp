#include "addin/holidays/BackgroundWallPaperWord.h"

#include "addin/holidays/FormRemoveExcel2007Border.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/Settings.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/vb/Strings.h"
#include "platform/win/Environment.h"
#include "platform/word/Dispatch.h"

namespace dayloom {

namespace {

// Points of WordArt width per character of the text.
constexpr double kPointsPerCharacter = 13.2;

}  // namespace

void BackgroundWallPaperWord::init_ForWord(const word::Document& Daylo_Dot) { daylo_Dot_ = Daylo_Dot; }

void BackgroundWallPaperWord::SetBackGround_toWord(word::Document& ToDocument, std::string& UserText) {
  try {
    if (!SaveRangePic(UserText)) return;  // no picture: the document keeps its background
    ToDocument.Background().Fill().UserTextured(TempBitmapPath());
  } catch (const vb::Error&) {
    if (IsDeveloperRun()) throw;
  }
}

bool BackgroundWallPaperWord::SaveRangePic(const std::string& UserText) {
  try {
    if (!daylo_Dot_) vb::raise(vb::err::ObjectVariableNotSet);
    word::Shapes items = daylo_Dot_->Shapes()(1).CanvasItems();
    word::Shape picture = items(1);
    word::Shape text = items(3);
    // Also for an empty text: the item then holds nothing and is hidden before the copy.
    text.TextEffect().setText(UserText);
    double width = static_cast<double>(vb::Len(UserText)) * kPointsPerCharacter;
    if (picture.Width() < width) width = picture.Width();
    text.setWidth(width);
    text.setLeft(picture.Left() + picture.Width() / 2 - text.Width() / 2);
    if (!PutBackground_InClipBoard_Word(vb::Trim(UserText).empty())) return false;
    FormRemoveExcel2007Border form;
    // A failed cut raises here, so an older bitmap never becomes the background.
    form.getPictFromClipboard_andSave(TempBitmapPath());
    return true;
  } catch (const vb::Error& e) {
    ReportError(e.description(), "SaveRangePic");
    return false;
  }
}

bool BackgroundWallPaperWord::PutBackground_InClipBoard_Word(bool noText) {
  try {
    word::Shape canvas = daylo_Dot_->Shapes()(1);
    word::Shapes items = canvas.CanvasItems();
    items(2).setVisible(word::msoFalse);
    items(3).setVisible(noText ? word::msoFalse : word::msoTrue);
    canvas.Anchor().FirstParagraph().CopyAsPicture();
    return true;
  } catch (const vb::Error& e) {
    ReportError(e.description(), "PutBackground_InClipBoard_Word");
    return false;
  }
}

std::string BackgroundWallPaperWord::TempBitmapPath() const { return win::Environ("Temp") + "\\qvbakw.bmp"; }

BackgroundWallPaperWordDispatch::BackgroundWallPaperWordDispatch() : AutomationObject("BackgroundWallPaperWord") {
  using com::Args;
  method("init_ForWord", [this](Args& a) {
    object_.init_ForWord(word::documentOf(a.required(0)));
    return vb::Variant();
  });
  method("SetBackGround_toWord", [this](Args& a) {
    word::Document target = word::documentOf(a.required(0));
    std::string text = vb::CStr(a.required(1));
    object_.SetBackGround_toWord(target, text);
    return vb::Variant();
  });
}

com::CoClass BackgroundWallPaperWordCoClass() {
  return {"BackgroundWallPaperWord", kBackgroundWallPaperWordProgId, kBackgroundWallPaperWordClsid,
          [] { return std::make_shared<BackgroundWallPaperWordDispatch>(); }};
}

}  // namespace dayloom
