#pragma once
// The windowless drawing controls: Line, Shape and Image. Lines and shapes never receive the
// pointer; an image does. All three lie behind the windowed controls of their container.
#include <memory>

#include "platform/forms/Canvas.h"
#include "platform/forms/Control.h"

namespace forms {

class Line : public Control {
 public:
  Line();

  ControlKind kind() const override { return ControlKind::Line; }
  const char* typeName() const override { return "Line"; }
  bool hasTabIndex() const override { return false; }
  bool receivesMouse() const override { return false; }
  bool isGraphical() const override { return true; }

  double x1() const { return x1_; }
  double y1() const { return y1_; }
  double x2() const { return x2_; }
  double y2() const { return y2_; }
  void setX1(double v) { setPoints(v, y1_, x2_, y2_); }
  void setY1(double v) { setPoints(x1_, v, x2_, y2_); }
  void setX2(double v) { setPoints(x1_, y1_, v, y2_); }
  void setY2(double v) { setPoints(x1_, y1_, x2_, v); }
  void setPoints(double x1, double y1, double x2, double y2);
  OleColor borderColor() const { return borderColor_; }
  void setBorderColor(OleColor c);
  int borderWidth() const { return borderWidth_; }
  void setBorderWidth(int pixels);  // 1 .. 8192, else 380
  int borderStyle() const { return borderStyle_; }
  void setBorderStyle(int style);   // 0 transparent .. 6 inside solid

 protected:
  void copyFrom(const Control& other) override;

 private:
  double x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
  OleColor borderColor_ = vbWindowText;
  int borderWidth_ = 1;
  int borderStyle_ = 1;
};

class Shape : public Control {
 public:
  Shape();

  ControlKind kind() const override { return ControlKind::Shape; }
  const char* typeName() const override { return "Shape"; }
  bool hasTabIndex() const override { return false; }
  bool receivesMouse() const override { return false; }
  bool isGraphical() const override { return true; }

  int shape() const { return shape_; }
  void setShape(int s);  // vbShapeRectangle .. vbShapeRoundedSquare
  OleColor borderColor() const { return borderColor_; }
  void setBorderColor(OleColor c);
  int borderWidth() const { return borderWidth_; }
  void setBorderWidth(int pixels);
  int borderStyle() const { return borderStyle_; }
  void setBorderStyle(int style);
  OleColor fillColor() const { return fillColor_; }
  void setFillColor(OleColor c);
  int fillStyle() const { return fillStyle_; }
  void setFillStyle(int style);  // vbFSSolid, vbFSTransparent, hatches 2 .. 7
  int backStyle() const { return backStyle_; }
  void setBackStyle(int style);

 protected:
  void copyFrom(const Control& other) override;

 private:
  int shape_ = 0;
  OleColor borderColor_ = vbWindowText;
  int borderWidth_ = 1;
  int borderStyle_ = 1;
  OleColor fillColor_ = vbBlack;
  int fillStyle_ = 1;
  int backStyle_ = 0;
};

class Image : public Control {
 public:
  Image() = default;

  ControlKind kind() const override { return ControlKind::Image; }
  const char* typeName() const override { return "Image"; }
  bool hasTabIndex() const override { return false; }
  bool isGraphical() const override { return true; }

  const std::shared_ptr<const Picture>& picture() const { return picture_; }
  void setPicture(std::shared_ptr<const Picture> p);
  bool stretch() const { return stretch_; }
  void setStretch(bool on);

 protected:
  void copyFrom(const Control& other) override;

 private:
  std::shared_ptr<const Picture> picture_;
  bool stretch_ = false;
};

}  // namespace forms
