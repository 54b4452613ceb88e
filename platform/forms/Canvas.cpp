#include "platform/forms/Canvas.h"

#include <algorithm>

#include "platform/forms/StdFont.h"
#include "platform/forms/Units.h"
#include "platform/vb/Error.h"

namespace forms {

void Canvas::cls() {
  list_.clear();
  currentX_ = 0;
  currentY_ = 0;
  canvasChanged();
}

std::optional<OleColor> Canvas::fillFor(LineKind kind, OleColor color) const {
  if (kind == LineKind::FilledBox) return color;
  if (fillStyle_ == 0) return fillColor_;  // solid fill of an outlined box
  return std::nullopt;
}

void Canvas::line(double x1, double y1, double x2, double y2, std::optional<OleColor> color, LineKind kind) {
  const OleColor c = color.value_or(canvasForeColor());
  if (kind == LineKind::Line)
    record(DrawLine{x1, y1, x2, y2, c, drawWidth_});
  else
    record(DrawBox{x1, y1, x2, y2, c, drawWidth_, fillFor(kind, c)});
  currentX_ = x2;
  currentY_ = y2;
}

void Canvas::lineTo(double x2, double y2, std::optional<OleColor> color, LineKind kind) {
  line(currentX_, currentY_, x2, y2, color, kind);
}

void Canvas::pset(double x, double y, std::optional<OleColor> color) {
  record(DrawPoint{x, y, color.value_or(canvasForeColor()), drawWidth_});
  currentX_ = x;
  currentY_ = y;
}

void Canvas::circle(double x, double y, double radius, std::optional<OleColor> color, double aspect) {
  std::optional<OleColor> fill;
  if (fillStyle_ == 0) fill = fillColor_;
  record(DrawCircle{x, y, radius, color.value_or(canvasForeColor()), aspect, fill});
  currentX_ = x;
  currentY_ = y;
}

void Canvas::print(std::string_view text, bool newLine) {
  const StdFont& f = canvasFont();
  const double lineHeight = textHeight("");
  std::size_t start = 0;
  while (true) {
    const std::size_t br = text.find_first_of("\r\n", start);
    const std::string_view segment = text.substr(start, br == std::string_view::npos ? std::string_view::npos : br - start);
    if (!segment.empty()) record(DrawText{currentX_, currentY_, std::string(segment), f.spec(), f.underline(), canvasForeColor()});
    if (br == std::string_view::npos) {
      if (newLine) {
        currentX_ = 0;
        currentY_ += lineHeight;
      } else {
        currentX_ += textWidth(segment);
      }
      break;
    }
    currentX_ = 0;
    currentY_ += lineHeight;
    start = br + ((text[br] == '\r' && br + 1 < text.size() && text[br + 1] == '\n') ? 2 : 1);
  }
}

void Canvas::paintPicture(std::shared_ptr<const Picture> picture, double x, double y, std::optional<double> width,
                          std::optional<double> height) {
  if (!picture) vb::raise(vb::err::ObjectVariableNotSet);
  const double w = width.value_or(picture->width);
  const double h = height.value_or(picture->height);
  record(DrawPicture{std::move(picture), x, y, w, h});
}

double Canvas::textWidth(std::string_view text) const {
  return pointsToTwips(TextMetrics::shared().measure(canvasFont().spec(), text).width);
}

double Canvas::textHeight(std::string_view text) const {
  return pointsToTwips(TextMetrics::shared().measure(canvasFont().spec(), text).height);
}

void Canvas::setDrawWidth(int pixels) {
  if (pixels < 1) vb::raise(380, "Invalid property value");
  drawWidth_ = pixels;
}

void Canvas::record(DrawCommand command) {
  list_.push_back(std::move(command));
  canvasChanged();
}

}  // namespace forms
