#pragma once
// The Label control. With AutoSize it takes the size of its caption as the text metrics measure it
// in its font, in whole pixels; with WordWrap as well it keeps its width, wraps the caption at
// spaces and takes the height of the lines, widening only for a word longer than the width.
#include <optional>
#include <string>
#include <vector>

#include "platform/forms/Control.h"

namespace forms {

class Label : public Control {
 public:
  Label();

  ControlKind kind() const override { return ControlKind::Label; }
  const char* typeName() const override { return "Label"; }
  bool isGraphical() const override { return true; }

  const std::string& caption() const { return caption_; }
  void setCaption(std::string caption);  // raises Change when the text differs
  int alignment() const { return alignment_; }
  void setAlignment(int a);  // vbLeftJustify, vbRightJustify, vbCenter
  bool autoSize() const { return autoSize_; }
  void setAutoSize(bool on);
  bool wordWrap() const { return wordWrap_; }
  void setWordWrap(bool on);
  int backStyle() const { return backStyle_; }
  void setBackStyle(int style);  // vbTransparent, vbOpaque
  int borderStyle() const { return borderStyle_; }
  void setBorderStyle(int style);  // 0 none, 1 fixed single
  // The Forms 2.0 label's BorderColor: once set, a fixed single border is a flat line in it.
  std::optional<OleColor> borderColor() const { return borderColor_; }
  void setBorderColor(OleColor c);
  bool useMnemonic() const { return useMnemonic_; }
  void setUseMnemonic(bool on);

  // The caption as a person reads it, and its lines as laid out at the label's width.
  std::string displayText() const;
  std::vector<std::string> lines() const;

  Event<> Change;

 protected:
  void copyFrom(const Control& other) override;
  void fontChanged() override { fit(); }
  void resized() override;

 private:
  void fit();

  std::string caption_;
  int alignment_ = 0;
  bool autoSize_ = false;
  bool wordWrap_ = false;
  int backStyle_ = 1;
  int borderStyle_ = 0;
  std::optional<OleColor> borderColor_;
  bool useMnemonic_ = true;
  bool fitting_ = false;
};

}  // namespace forms
