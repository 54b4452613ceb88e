#pragma once
// Floating drawings: pictures, WordArt and drawing canvases with their items. A shape of a closed
// document, or one deleted, raises instead of reaching freed data.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/word/Model.h"
#include "platform/word/Range.h"

namespace word {

// MsoTriState as Visible gives it.
inline constexpr int msoTrue = -1;
inline constexpr int msoFalse = 0;

class Shape;

class TextEffectFormat {
 public:
  explicit TextEffectFormat(std::shared_ptr<detail::DocumentData> d, std::shared_ptr<detail::ShapeData> s)
      : d_(std::move(d)), s_(std::move(s)) {}
  std::string Text() const;
  void setText(std::string_view text);  // an empty text is kept: the item then draws nothing
  std::string FontName() const;
  double FontSize() const;

 private:
  std::shared_ptr<detail::DocumentData> d_;
  std::shared_ptr<detail::ShapeData> s_;
};

// Shapes of a document, or the items of a canvas.
class Shapes {
 public:
  Shapes(std::shared_ptr<detail::DocumentData> d, std::shared_ptr<detail::ShapeData> canvas = nullptr)
      : d_(std::move(d)), canvas_(std::move(canvas)) {}
  int Count() const;
  Shape Item(int index) const;  // 1-based; raises 5941 when there is none
  Shape operator()(int index) const;
  Shape Item(std::string_view name) const;

  // Left/Top/Width/Height in points; on a document the shape is anchored to the anchor's first
  // paragraph (the document's first when none is given).
  Shape AddCanvas(double left, double top, double width, double height, const Range* anchor = nullptr);
  // A PNG or BMP file by its Windows path; a width or height below 0 takes the picture's size.
  Shape AddPicture(std::string_view fileName, double left, double top, double width = -1, double height = -1,
                   const Range* anchor = nullptr);
  Shape AddTextEffect(int presetEffect, std::string_view text, std::string_view fontName, double fontSize, bool bold,
                      bool italic, double left, double top, const Range* anchor = nullptr);
  Shape AddShape(int autoShapeType, double left, double top, double width, double height, const Range* anchor = nullptr);

 private:
  std::vector<std::shared_ptr<detail::ShapeData>>& list() const;
  Shape add(std::shared_ptr<detail::ShapeData> s, const Range* anchor);
  std::shared_ptr<detail::DocumentData> d_;
  std::shared_ptr<detail::ShapeData> canvas_;
};

class Shape {
 public:
  Shape(std::shared_ptr<detail::DocumentData> d, std::shared_ptr<detail::ShapeData> s) : d_(std::move(d)), s_(std::move(s)) {}
  int Type() const;
  std::string Name() const;
  void setName(std::string_view name);
  double Left() const;
  void setLeft(double points);
  double Top() const;
  void setTop(double points);
  double Width() const;
  void setWidth(double points);  // 0 is accepted
  double Height() const;
  void setHeight(double points);
  int Visible() const;  // msoTrue or msoFalse
  void setVisible(int state);
  // The paragraph the shape is anchored to; a canvas item answers with its canvas's.
  Range Anchor() const;
  Shapes CanvasItems() const;  // raises for a shape that is no canvas
  TextEffectFormat TextEffect() const;
  void Delete();

  const std::shared_ptr<detail::ShapeData>& data() const { return s_; }

 private:
  detail::ShapeData& shape() const;
  std::shared_ptr<detail::DocumentData> d_;
  std::shared_ptr<detail::ShapeData> s_;
};

}  // namespace word
