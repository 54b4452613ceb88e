#include "addin/shared/GoodAnyProj_Excel_Comments.h"

#include <optional>

#include "platform/excel/Comments.h"
#include "platform/excel/Shapes.h"

namespace dayloom {

namespace {

constexpr long rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }

// One step of a routine that goes on after a failing step.
template <typename Step>
void step(Step&& s) {
  try {
    s();
  } catch (...) {
  }
}

// The cell's comment shape, when the comment exists.
template <typename Fn>
void onShape(const std::optional<excel::Comment>& comment, Fn&& fn) {
  if (comment) step([&] { fn(comment->Shape()); });
}

}  // namespace

void addStyledCellComment(const excel::Range& cell, const std::string& text) {
  std::optional<excel::Comment> c;
  step([&] { cell.ClearComments(); });
  step([&] { c = cell.AddComment(); });
  onShape(c, [](excel::Shape s) { s.DrawingObject().setAutoSize(true); });
  onShape(c, [](excel::Shape s) { s.setAdjustments(1, 0.18); });
  onShape(c, [](excel::Shape s) { s.TextFrame().setAutoSize(true); });
  onShape(c, [](excel::Shape s) { s.setAutoShapeType(excel::msoShapeRoundedRectangle); });
  onShape(c, [](excel::Shape s) { s.Fill().ForeColor().setRGB(rgb(255, 255, 204)); });
  onShape(c, [](excel::Shape s) { s.Line().setWeight(1); });
  onShape(c, [](excel::Shape s) { s.Line().setStyle(excel::msoLineSingle); });
  onShape(c, [](excel::Shape s) { s.Line().setVisible(excel::msoTrue); });
  onShape(c, [](excel::Shape s) { s.Line().ForeColor().setRGB(rgb(0, 51, 0)); });
  onShape(c, [](excel::Shape s) { s.Shadow().setTransparency(0.5); });
  onShape(c, [](excel::Shape s) { s.Shadow().ForeColor().setRGB(rgb(150, 150, 150)); });
  onShape(c, [](excel::Shape s) { s.DrawingObject().setAutoSize(true); });
  onShape(c, [](excel::Shape s) { s.DrawingObject().Font().setColor(rgb(54, 96, 146)); });
  onShape(c, [](excel::Shape s) { s.DrawingObject().Font().setSize(9); });
  // Last, so that the box fits the text in its final font.
  if (c) step([&] { c->Text(text); });
}

void addCellNote(const std::string& text, const excel::Range& cell) {
  std::optional<excel::Comment> c;
  step([&] {
    if (auto old = cell.Comment()) old->Delete();
  });
  step([&] { c = cell.AddComment(); });
  if (c) step([&] { c->Text(text); });
  onShape(c, [](excel::Shape s) { s.TextFrame().setAutoSize(true); });
  onShape(c, [](excel::Shape s) { s.Line().ForeColor().setSchemeColor(12); });
  onShape(c, [](excel::Shape s) { s.setAutoShapeType(excel::msoShapeRoundedRectangle); });
  onShape(c, [](excel::Shape s) { s.Shadow().ForeColor().setSchemeColor(44); });
  onShape(c, [](excel::Shape s) { s.Shadow().setVisible(excel::msoTrue); });
  onShape(c, [](excel::Shape s) { s.Shadow().setTransparency(0.5); });
}

}  // namespace dayloom
