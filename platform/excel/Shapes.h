#pragma once
// The drawing layer of a sheet: Shapes, Shape, ShapeRange and the format views of a shape (fill,
// line, shadow, text). Handles look at the shape's data now; one of a deleted shape raises.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/excel/Range.h"

namespace excel {

namespace detail {
struct SheetData;
struct ShapeData;
}

// MsoShapeType.
inline constexpr int msoAutoShape = 1;
inline constexpr int msoComment = 4;
inline constexpr int msoGroup = 6;
inline constexpr int msoPicture = 13;
inline constexpr int msoTextEffect = 15;
inline constexpr int msoTextBox = 17;
// MsoAutoShapeType.
inline constexpr int msoShapeRectangle = 1;
inline constexpr int msoShapeRoundedRectangle = 5;
inline constexpr int msoShapeOval = 9;
// MsoZOrderCmd.
inline constexpr int msoBringToFront = 0;
inline constexpr int msoSendToBack = 1;
inline constexpr int msoBringForward = 2;
inline constexpr int msoSendBackward = 3;
inline constexpr int msoTextOrientationHorizontal = 1;
// MsoLineStyle.
inline constexpr int msoLineSingle = 1;
inline constexpr int msoLineThinThin = 2;
inline constexpr int msoLineThinThick = 3;
inline constexpr int msoLineThickThin = 4;
inline constexpr int msoLineThickBetweenThin = 5;
// MsoTriState as shapes read and take it.
inline constexpr int msoTrue = -1;
inline constexpr int msoFalse = 0;

class ShapeRange;

// A colour of a shape: its fill, line or shadow colour, set by value or by scheme colour.
class ShapeColor {
 public:
  ShapeColor(std::shared_ptr<detail::ShapeData> shape, long detail::ShapeData::*color, int detail::ShapeData::*scheme)
      : s_(std::move(shape)), c_(color), scheme_(scheme) {}
  long RGB() const;
  void setRGB(long bgr);
  // Scheme colours 0 to 7 are the palette's first eight, 8 to 63 the palette's 1 to 56 (the default
  // palette's colours, which is what a shape shows), 80 and 81 the tooltip background and text.
  // Reading gives -1 for a colour set by value; other numbers raise.
  int SchemeColor() const;
  void setSchemeColor(int scheme);

 private:
  std::shared_ptr<detail::ShapeData> s_;
  long detail::ShapeData::*c_;
  int detail::ShapeData::*scheme_;
};

class ShapeFill {
 public:
  explicit ShapeFill(std::shared_ptr<detail::ShapeData> shape) : s_(std::move(shape)) {}
  ShapeColor ForeColor() const;
  int Visible() const;  // msoTrue / msoFalse
  void setVisible(int tri);
  double Transparency() const;
  void setTransparency(double t);  // 0..1
  void Solid();

 private:
  std::shared_ptr<detail::ShapeData> s_;
};

class ShapeLine {
 public:
  explicit ShapeLine(std::shared_ptr<detail::ShapeData> shape) : s_(std::move(shape)) {}
  ShapeColor ForeColor() const;
  int Visible() const;
  void setVisible(int tri);
  double Weight() const;  // points
  void setWeight(double points);
  int DashStyle() const;
  void setDashStyle(int style);
  int Style() const;  // MsoLineStyle
  void setStyle(int style);  // msoLineSingle to msoLineThickBetweenThin; others raise

 private:
  std::shared_ptr<detail::ShapeData> s_;
};

class ShapeShadow {
 public:
  explicit ShapeShadow(std::shared_ptr<detail::ShapeData> shape) : s_(std::move(shape)) {}
  ShapeColor ForeColor() const;
  int Visible() const;
  void setVisible(int tri);
  double Transparency() const;
  void setTransparency(double t);

 private:
  std::shared_ptr<detail::ShapeData> s_;
};

// The font of a shape's text (DrawingObject.Font, TextFrame.Characters.Font).
class ShapeFont {
 public:
  explicit ShapeFont(std::shared_ptr<detail::ShapeData> shape) : s_(std::move(shape)) {}
  std::string Name() const;
  void setName(std::string_view name);
  double Size() const;
  void setSize(double points);
  bool Bold() const;
  void setBold(bool on);
  bool Italic() const;
  void setItalic(bool on);
  long Color() const;
  void setColor(long bgr);

 private:
  std::shared_ptr<detail::ShapeData> s_;
};

// TextFrame.Characters: the whole text of a shape.
class ShapeCharacters {
 public:
  explicit ShapeCharacters(std::shared_ptr<detail::ShapeData> shape) : s_(std::move(shape)) {}
  std::string Text() const;
  void setText(std::string_view text);
  ShapeFont Font() const { return ShapeFont(s_); }

 private:
  std::shared_ptr<detail::ShapeData> s_;
};

class TextFrame {
 public:
  explicit TextFrame(std::shared_ptr<detail::ShapeData> shape) : s_(std::move(shape)) {}
  ShapeCharacters Characters() const { return ShapeCharacters(s_); }
  // On: the shape takes the size of its text now and whenever the text or its font changes.
  bool AutoSize() const;
  void setAutoSize(bool on);

 private:
  std::shared_ptr<detail::ShapeData> s_;
};

// The text of a WordArt shape.
class TextEffect {
 public:
  explicit TextEffect(std::shared_ptr<detail::ShapeData> shape) : s_(std::move(shape)) {}
  std::string Text() const;
  void setText(std::string_view text);
  std::string FontName() const;
  void setFontName(std::string_view name);
  double FontSize() const;
  void setFontSize(double points);

 private:
  std::shared_ptr<detail::ShapeData> s_;
};

// The older view of a shape that code reaches through Shape.DrawingObject.
class DrawingObject {
 public:
  explicit DrawingObject(std::shared_ptr<detail::ShapeData> shape) : s_(std::move(shape)) {}
  ShapeFont Font() const { return ShapeFont(s_); }
  bool AutoSize() const;
  void setAutoSize(bool on);
  std::string Text() const;
  void setText(std::string_view text);

 private:
  std::shared_ptr<detail::ShapeData> s_;
};

class Shape {
 public:
  Shape(std::shared_ptr<detail::SheetData> sheet, std::shared_ptr<detail::ShapeData> shape);

  std::string Name() const;
  void setName(std::string_view name);  // unique on the sheet, without regard to case
  int ID() const;
  int Type() const;
  int AutoShapeType() const;
  void setAutoShapeType(int type);
  // Points from the sheet's top-left corner. A group moves and scales its members.
  double Left() const;
  void setLeft(double points);
  double Top() const;
  void setTop(double points);
  double Width() const;
  void setWidth(double points);
  double Height() const;
  void setHeight(double points);
  bool Visible() const;
  void setVisible(bool on);
  void ZOrder(int command);
  // 0 when the group's position is its own.
  long ZOrderPosition() const;
  void Delete();
  void Select(bool replace = true) const;
  double Adjustments(int index) const;  // 1-based
  void setAdjustments(int index, double value);
  Range TopLeftCell() const;

  ShapeFill Fill() const;
  ShapeLine Line() const;
  ShapeShadow Shadow() const;
  excel::TextFrame TextFrame() const;
  excel::TextEffect TextEffect() const;
  excel::DrawingObject DrawingObject() const;

  // A group's shapes; raises 1004 for a shape that is no group.
  ShapeRange GroupItems() const;
  ShapeRange Ungroup();
  // Picture: puts its picture on the clipboard.
  void CopyPicture(int appearance = 1, int format = -4147) const;

  const std::shared_ptr<detail::ShapeData>& data() const;
  const std::shared_ptr<detail::SheetData>& sheetData() const { return sheet_; }
  friend bool operator==(const Shape& a, const Shape& b) { return a.shape_ == b.shape_; }

 private:
  detail::ShapeData& shape() const;
  std::shared_ptr<detail::SheetData> sheet_;
  std::shared_ptr<detail::ShapeData> shape_;
};

class ShapeRange {
 public:
  explicit ShapeRange(std::vector<Shape> shapes) : shapes_(std::move(shapes)) {}
  long Count() const { return static_cast<long>(shapes_.size()); }
  Shape Item(long index) const;  // 1-based; raises 9
  Shape operator()(long index) const { return Item(index); }
  const std::vector<Shape>& items() const { return shapes_; }
  // The shapes become one group shape where the topmost of them was; raises 1004 for fewer than two.
  Shape Group();
  ShapeRange Ungroup();
  void Delete();
  void Select() const;
  void CopyPicture(int appearance = 1, int format = -4147) const;

 private:
  std::vector<Shape> shapes_;
};

class Shapes {
 public:
  explicit Shapes(std::shared_ptr<detail::SheetData> sheet) : sheet_(std::move(sheet)) {}
  long Count() const;
  Shape Item(long index) const;  // 1-based in z-order; raises 9
  Shape Item(std::string_view name) const;  // a group's members too; raises -2147024809
  Shape operator()(long index) const { return Item(index); }
  Shape operator()(std::string_view name) const { return Item(name); }
  Shape operator()(const char* name) const { return Item(std::string_view(name)); }
  ShapeRange Range(const std::vector<std::string>& names) const;
  std::vector<Shape> items() const;

  Shape AddShape(int autoShapeType, double left, double top, double width, double height);
  Shape AddTextbox(int orientation, double left, double top, double width, double height);
  // A PNG or BMP file (Windows path); a width or height of -1 keeps the picture's own size.
  Shape AddPicture(std::string_view fileName, bool linkToFile, bool saveWithDocument, double left, double top,
                   double width = -1, double height = -1);

 private:
  detail::SheetData& sheet() const;
  std::shared_ptr<detail::SheetData> sheet_;
};

namespace detail {
// The colour a scheme colour stands for (see ShapeColor); nullopt for a number that is none.
std::optional<long> schemeColorValue(int scheme);
// A new shape at the front of the sheet, named after its kind ("Picture 3").
std::shared_ptr<ShapeData> addShape(SheetData& sheet, int type, std::string_view kind, double left, double top,
                                    double width, double height);
// Takes a shape off the sheet (or out of its group) and marks it deleted.
void removeShape(SheetData& sheet, const std::shared_ptr<ShapeData>& shape);
// Sizes a shape to its text, as AutoSize does.
void fitToText(ShapeData& shape);
// A copied sheet's shapes and comments, names kept, as Excel copies them; comments anchored on to.
void copyShapes(const SheetData& from, const std::shared_ptr<SheetData>& to);
// The sheet dump's lines for shapes and comments.
std::string dumpShapes(const SheetData& sheet);
}  // namespace detail

}  // namespace excel
