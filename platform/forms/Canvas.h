#pragma once
// The drawing methods of forms and picture boxes (Cls, Line, PSet, Circle, Print, PaintPicture,
// TextWidth, TextHeight), recorded as a display list in twips that a backend paints and a test reads.
// The list holds what was drawn since the last Cls, whether or not AutoRedraw is on.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/forms/Color.h"
#include "platform/forms/TextMetrics.h"
#include "platform/win/Input.h"

namespace forms {

class StdFont;

struct Picture {
  std::string source;   // the file it came from (a PNG file is drawn from it), or a description
  double width = 0;     // twips
  double height = 0;
  // The pixels themselves, for a picture read from any file LoadPicture reads (GIF, BMP) or drawn
  // in memory: drawn in place of the source file when present.
  std::shared_ptr<const win::Picture> pixels{};
};

struct DrawLine {
  double x1, y1, x2, y2;
  OleColor color;
  int width;  // pixels (DrawWidth)
};
struct DrawBox {
  double x1, y1, x2, y2;
  OleColor color;
  int width;
  std::optional<OleColor> fill;  // BF, or FillStyle solid
};
struct DrawPoint {
  double x, y;
  OleColor color;
  int width;
};
struct DrawCircle {
  double x, y, radius;
  OleColor color;
  double aspect;
  std::optional<OleColor> fill;
};
struct DrawText {
  double x, y;  // the top-left corner of the text
  std::string text;
  FontSpec font;
  bool underline;
  OleColor color;
};
struct DrawPicture {
  std::shared_ptr<const Picture> picture;
  double x, y, width, height;
};
using DrawCommand = std::variant<DrawLine, DrawBox, DrawPoint, DrawCircle, DrawText, DrawPicture>;

enum class LineKind { Line, Box, FilledBox };  // Line, Line ... B, Line ... BF

class Canvas {
 public:
  virtual ~Canvas() = default;

  void cls();  // clears the list and puts CurrentX and CurrentY at 0
  void line(double x1, double y1, double x2, double y2, std::optional<OleColor> color = {},
            LineKind kind = LineKind::Line);
  void lineTo(double x2, double y2, std::optional<OleColor> color = {}, LineKind kind = LineKind::Line);
  void pset(double x, double y, std::optional<OleColor> color = {});
  void circle(double x, double y, double radius, std::optional<OleColor> color = {}, double aspect = 1.0);
  // Print: the text at CurrentX, CurrentY; a new line puts CurrentX at 0 below it, otherwise
  // CurrentX moves past the text (VB's trailing ";"). Line breaks inside the text start new lines.
  void print(std::string_view text, bool newLine = true);
  void paintPicture(std::shared_ptr<const Picture> picture, double x, double y,
                    std::optional<double> width = {}, std::optional<double> height = {});

  // In twips, with the surface's font.
  double textWidth(std::string_view text) const;
  double textHeight(std::string_view text) const;

  double currentX() const { return currentX_; }
  double currentY() const { return currentY_; }
  void setCurrentX(double x) { currentX_ = x; }
  void setCurrentY(double y) { currentY_ = y; }
  int drawWidth() const { return drawWidth_; }
  void setDrawWidth(int pixels);  // raises 380 below 1
  int fillStyle() const { return fillStyle_; }
  void setFillStyle(int style) { fillStyle_ = style; }
  OleColor fillColor() const { return fillColor_; }
  void setFillColor(OleColor c) { fillColor_ = c; }
  bool autoRedraw() const { return autoRedraw_; }
  void setAutoRedraw(bool on) { autoRedraw_ = on; }

  const std::vector<DrawCommand>& displayList() const { return list_; }

 protected:
  virtual const StdFont& canvasFont() const = 0;
  virtual OleColor canvasForeColor() const = 0;
  virtual void canvasChanged() = 0;

 private:
  void record(DrawCommand command);
  std::optional<OleColor> fillFor(LineKind kind, OleColor color) const;

  std::vector<DrawCommand> list_;
  double currentX_ = 0;
  double currentY_ = 0;
  int drawWidth_ = 1;
  int fillStyle_ = 1;  // transparent
  OleColor fillColor_ = 0;
  bool autoRedraw_ = false;
};

}  // namespace forms
