#include "control/PzHovButton.h"

#include <algorithm>

#include "platform/forms/Constants.h"

namespace dayloom {

PzHovButton::PzHovButton() {
  move(0, 0, 255, 255);
  face_.setBorderStyle(0);
  face_.font().setName("MS Sans Serif");
  // The face covers the button, so its pointer and clicks are the button's.
  face_.Click = [this] { Press(); };
  face_.MouseMove = [this](int, int, double, double) {
    if (!inside_) pointerEntered();
  };
  MouseMove = [this](int, int, double, double) {
    if (!inside_) pointerEntered();
  };
  face_.MouseEnter = [this] { pointerEntered(); };
  face_.MouseLeave = [this] { pointerLeft(); };
  MouseEnter = [this] { pointerEntered(); };
  MouseLeave = [this] { pointerLeft(); };
  Click = [this] { Press(); };
  KeyDown = [this](int& keyCode, int shift) { ButtonKeyDown(keyCode, shift); };
  restyle();
}

void PzHovButton::setArrow(Arrow a) {
  arrow_ = a;
  restyle();
}

void PzHovButton::setLineColor(forms::OleColor c) {
  lineColor_ = c;
  restyle();
}

void PzHovButton::pointerEntered() {
  if (inside_) return;
  inside_ = true;
  restyle();
  PointerEnter();
}

void PzHovButton::pointerLeft() {
  if (!inside_) return;
  inside_ = false;
  restyle();
  PointerLeave();
}

std::vector<std::pair<double, double>> PzHovButton::arrowPoints() const {
  const double w = width(), h = height();
  const double cx = w / 2, cy = h / 2;
  // A side arrow is half as deep as it is tall, so a narrow button may hold one twice its width.
  const bool sideways = arrow_ == Arrow::Left || arrow_ == Arrow::Right;
  const double r = std::min(sideways ? 2 * w : w, h) / 4;
  switch (arrow_) {
    case Arrow::Up:
      return {{cx - r, cy + r / 2}, {cx + r, cy + r / 2}, {cx, cy - r / 2}};
    case Arrow::Down:
      return {{cx - r, cy - r / 2}, {cx + r, cy - r / 2}, {cx, cy + r / 2}};
    case Arrow::Left:
      return {{cx + r / 2, cy - r}, {cx + r / 2, cy + r}, {cx - r / 2, cy}};
    case Arrow::Right:
      return {{cx - r / 2, cy - r}, {cx - r / 2, cy + r}, {cx + r / 2, cy}};
  }
  return {};
}

void PzHovButton::resized() {
  face_.move(0, 0, width(), height());
  restyle();
}

void PzHovButton::restyle() {
  face_.setBackColor(inside_ ? rolloverBackColor_ : backColor_);
  face_.setForeColor(lineColor_);
  // The border and the filled arrow, drawn on the face's canvas.
  face_.cls();
  const double w = face_.width(), h = face_.height();
  if (w <= 0 || h <= 0) return;
  face_.line(0, 0, w - 1, h - 1, inside_ ? rolloverBorderColor_ : borderColor_, forms::LineKind::Box);
  const auto p = arrowPoints();
  // Filled by horizontal (or vertical) strokes between the two long edges.
  const int strokes = 12;
  for (int i = 0; i <= strokes; ++i) {
    const double t = static_cast<double>(i) / strokes;
    const double ax = p[0].first + (p[2].first - p[0].first) * t, ay = p[0].second + (p[2].second - p[0].second) * t;
    const double bx = p[1].first + (p[2].first - p[1].first) * t, by = p[1].second + (p[2].second - p[1].second) * t;
    face_.line(ax, ay, bx, by, lineColor_);
  }
}

}  // namespace dayloom
