#pragma once
// The PictureBox control: a container with a border (its client area lies inside it) and the
// drawing methods, recorded as a display list (Canvas).
#include <memory>

#include "platform/forms/Canvas.h"
#include "platform/forms/Container.h"
#include "platform/forms/Control.h"

namespace forms {

class PictureBox : public Control, public Container, public Canvas {
 public:
  PictureBox();

  ControlKind kind() const override { return ControlKind::PictureBox; }
  const char* typeName() const override { return "PictureBox"; }
  bool canFocus() const override { return true; }

  int borderStyle() const { return borderStyle_; }
  void setBorderStyle(int style);  // 0 none, 1 fixed single (2 pixels a side)
  const std::shared_ptr<const Picture>& picture() const { return picture_; }
  void setPicture(std::shared_ptr<const Picture> p);

  double scaleWidth() const override;
  double scaleHeight() const override;
  Control* asControl() override { return this; }
  ControlSet& containerOwner() override { return owner(); }
  double clientFormX() const override;
  double clientFormY() const override;
  bool containerShowing() const override { return isShowing(); }
  bool containerEnabled() const override { return isEnabledInForm(); }

  Event<> Paint;
  Event<> Resize;

 protected:
  void copyFrom(const Control& other) override;
  void resized() override { Resize.raise(index()); }
  const StdFont& canvasFont() const override { return font(); }
  OleColor canvasForeColor() const override { return foreColor(); }
  void canvasChanged() override { changed(); }

 private:
  double borderX() const;
  double borderY() const;

  int borderStyle_ = 1;
  std::shared_ptr<const Picture> picture_;
};

}  // namespace forms
