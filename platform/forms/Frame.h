#pragma once
// The Frame control: a captioned container. Its children are placed from its outer top-left corner.
#include <string>

#include "platform/forms/Container.h"
#include "platform/forms/Control.h"

namespace forms {

class Frame : public Control, public Container {
 public:
  Frame();

  ControlKind kind() const override { return ControlKind::Frame; }
  const char* typeName() const override { return "Frame"; }

  const std::string& caption() const { return caption_; }
  void setCaption(std::string caption);
  int borderStyle() const { return borderStyle_; }
  void setBorderStyle(int style);  // 0 none, 1 fixed single

  double scaleWidth() const override { return width(); }
  double scaleHeight() const override { return height(); }
  Control* asControl() override { return this; }
  ControlSet& containerOwner() override { return owner(); }
  double clientFormX() const override { return formX(); }
  double clientFormY() const override { return formY(); }
  bool containerShowing() const override { return isShowing(); }
  bool containerEnabled() const override { return isEnabledInForm(); }

 protected:
  void copyFrom(const Control& other) override;

 private:
  std::string caption_;
  int borderStyle_ = 1;
};

}  // namespace forms
