#pragma once
// BackgroundWallPaperWord: gives a Word document a picture page background made from the canvas of
// the template "Dayloom.dotm", with the user's text in its WordArt item, centred over the picture.
// The template creates it by ProgID "DayloomV4.BackgroundWallPaperWord" and calls both members.
#include <optional>
#include <string>

#include "platform/com/AutomationObject.h"
#include "platform/com/Registration.h"
#include "platform/word/Document.h"

namespace dayloom {

class BackgroundWallPaperWord {
 public:
  void init_ForWord(const word::Document& Daylo_Dot);
  void SetBackGround_toWord(word::Document& ToDocument, std::string& UserText);

 private:
  bool PutBackground_InClipBoard_Word(bool noText);
  std::string TempBitmapPath() const;
  bool SaveRangePic(const std::string& UserText);

  std::optional<word::Document> daylo_Dot_;
};

inline constexpr const char* kBackgroundWallPaperWordProgId = "DayloomV4.BackgroundWallPaperWord";
inline constexpr const char* kBackgroundWallPaperWordClsid = "{5E0A7C2B-8F61-4B9C-A3D4-2C71B9E04F18}";

class BackgroundWallPaperWordDispatch : public com::AutomationObject {
 public:
  BackgroundWallPaperWordDispatch();

 private:
  BackgroundWallPaperWord object_;
};

com::CoClass BackgroundWallPaperWordCoClass();

}  // namespace dayloom
