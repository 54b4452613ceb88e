#include "platform/forms/Graphics.h"

#include <algorithm>
#include <cmath>

#include "platform/vb/Error.h"

namespace forms {
namespace {

void checkRange(int v, int low, int high) {
  if (v < low || v > high) vb::raise(380, "Invalid property value");
}

}  // namespace

// ---- Line ----

Line::Line() = default;

void Line::setPoints(double x1, double y1, double x2, double y2) {
  x1_ = x1;
  y1_ = y1;
  x2_ = x2;
  y2_ = y2;
  // The bounds stand for the line where a place is needed (its container's hit tests skip lines).
  move(std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1));
  changed();
}

void Line::setBorderColor(OleColor c) {
  translateColor(c);
  borderColor_ = c;
  changed();
}

void Line::setBorderWidth(int pixels) {
  checkRange(pixels, 1, 8192);
  borderWidth_ = pixels;
  changed();
}

void Line::setBorderStyle(int style) {
  checkRange(style, 0, 6);
  borderStyle_ = style;
  changed();
}

void Line::copyFrom(const Control& other) {
  Control::copyFrom(other);
  const auto& o = static_cast<const Line&>(other);
  x1_ = o.x1_;
  y1_ = o.y1_;
  x2_ = o.x2_;
  y2_ = o.y2_;
  borderColor_ = o.borderColor_;
  borderWidth_ = o.borderWidth_;
  borderStyle_ = o.borderStyle_;
}

// ---- Shape ----

Shape::Shape() { setBackColor(vbWindowBackground); }

void Shape::setShape(int s) {
  checkRange(s, 0, 5);
  shape_ = s;
  changed();
}

void Shape::setBorderColor(OleColor c) {
  translateColor(c);
  borderColor_ = c;
  changed();
}

void Shape::setBorderWidth(int pixels) {
  checkRange(pixels, 1, 8192);
  borderWidth_ = pixels;
  changed();
}

void Shape::setBorderStyle(int style) {
  checkRange(style, 0, 6);
  borderStyle_ = style;
  changed();
}

void Shape::setFillColor(OleColor c) {
  translateColor(c);
  fillColor_ = c;
  changed();
}

void Shape::setFillStyle(int style) {
  checkRange(style, 0, 7);
  fillStyle_ = style;
  changed();
}

void Shape::setBackStyle(int style) {
  checkRange(style, 0, 1);
  backStyle_ = style;
  changed();
}

void Shape::copyFrom(const Control& other) {
  Control::copyFrom(other);
  const auto& o = static_cast<const Shape&>(other);
  shape_ = o.shape_;
  borderColor_ = o.borderColor_;
  borderWidth_ = o.borderWidth_;
  borderStyle_ = o.borderStyle_;
  fillColor_ = o.fillColor_;
  fillStyle_ = o.fillStyle_;
  backStyle_ = o.backStyle_;
}

// ---- Image ----

void Image::setPicture(std::shared_ptr<const Picture> p) {
  picture_ = std::move(p);
  if (picture_ && !stretch_) move(left(), top(), picture_->width, picture_->height);
  changed();
}

void Image::setStretch(bool on) {
  stretch_ = on;
  changed();
}

void Image::copyFrom(const Control& other) {
  Control::copyFrom(other);
  const auto& o = static_cast<const Image&>(other);
  picture_ = o.picture_;
  stretch_ = o.stretch_;
}

}  // namespace forms
