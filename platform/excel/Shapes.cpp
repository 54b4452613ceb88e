/*
 * Drawing shapes of a sheet live here as shared ShapeData records, and the classes are thin views
 * holding pointers to them. Calls that read or change a record first check that it, and for Shape
 * its sheet too, has not been deleted, so a stale view raises an error. A sheet's list runs from
 * back to front, and a group keeps its members in a list of its own, so order changes, deletion
 * and ungrouping first find the list that holds the shape. A group's position and size come from
 * its members. Text and font changes end by refitting shapes that size themselves.
 */
#include "platform/excel/Shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

#include "platform/excel/Application.h"
#include "platform/excel/Errors.h"
#include "platform/excel/ExtrasModel.h"
#include "platform/excel/Palette.h"
#include "platform/excel/SheetDump.h"
#include "platform/excel/Sizes.h"
#include "platform/excel/WorkbookModel.h"
#include "platform/forms/TextMetrics.h"
#include "platform/vb/Error.h"

namespace excel {

namespace {

using detail::ShapeData;
using ShapeList = std::vector<std::shared_ptr<ShapeData>>;

// A removed shape stays in memory while a view still points at it, so the deleted flag, not the
// pointer, tells that it is gone.
ShapeData& live(const std::shared_ptr<ShapeData>& s) {
  if (!s || s->deleted) raiseApplicationError("The object has been deleted.");
  return *s;
}

detail::SheetData& liveSheet(const std::shared_ptr<detail::SheetData>& s) {
  if (!s || s->deleted) vb::raise(424, "Object required");
  return *s;
}

// The setters take anything but msoFalse as on, so a value written as 1 reads back as msoTrue.
int tri(bool on) { return on ? msoTrue : msoFalse; }

// The list that holds the shape: the sheet's, or its group's members.
ShapeList& containerOf(detail::SheetData& sheet, const ShapeData& shape) {
  // A member points back to its group weakly, so group and members do not keep each other alive.
  // The returned reference stays good only while something else owns the group.
  if (auto g = shape.group.lock()) return g->members;
  return detail::extrasOf(sheet).shapes;
}

// Edges rather than sizes, so that joining two boxes is a plain min and max.
struct Bounds {
  double left, top, right, bottom;
};

// A group with members is measured by them, nested groups included, and its own left, top, width
// and height are not read. Members at 10,10 sized 20x20 and at 50,5 sized 10x10 give left 10, top
// 5, right 60, bottom 30.
Bounds boundsOf(const ShapeData& s) {
  if (s.type != msoGroup || s.members.empty()) return {s.left, s.top, s.left + s.width, s.top + s.height};
  Bounds b = boundsOf(*s.members.front());
  for (const auto& m : s.members) {
    const Bounds o = boundsOf(*m);
    b = {std::min(b.left, o.left), std::min(b.top, o.top), std::max(b.right, o.right), std::max(b.bottom, o.bottom)};
  }
  return b;
}

// Moves and scales a shape (a group's members with it) about an origin.
void transform(ShapeData& s, double originX, double originY, double dx, double dy, double sx, double sy) {
  // Only the innermost shapes are changed, since a group's box follows from them. The origin is
  // handed down unchanged, which keeps the members' places relative to each other.
  if (s.type == msoGroup) {
    for (const auto& m : s.members) transform(*m, originX, originY, dx, dy, sx, sy);
    return;
  }
  // Scaling comes first and the shift is added unscaled: with origin 10, left 30, factor 2 and
  // shift 0 the new left is 10 + 20 * 2 = 50.
  s.left = originX + (s.left - originX) * sx + dx;
  s.top = originY + (s.top - originY) * sy + dy;
  s.width *= sx;
  s.height *= sy;
}

// Gives the word that default names start with. The autoshape type counts only when the shape type
// has no word of its own.
std::string kindName(int type, int autoShapeType) {
  switch (type) {
    case msoPicture: return "Picture";
    case msoTextBox: return "TextBox";
    case msoGroup: return "Group";
    case msoComment: return "Comment";
    case msoTextEffect: return "WordArt";
    default: break;
  }
  switch (autoShapeType) {
    case msoShapeRectangle: return "Rectangle";
    case msoShapeRoundedRectangle: return "Rounded Rectangle";
    case msoShapeOval: return "Oval";
    default: return "AutoShape";
  }
}

// Searches depth first, a shape before its own members, and the first match wins. Names need not
// be unique, so of two equal names in one list the one further back is found.
std::shared_ptr<ShapeData> findByName(const ShapeList& list, std::string_view name) {
  for (const auto& s : list) {
    if (detail::sameText(s->name, name)) return s;
    if (auto inner = findByName(s->members, name)) return inner;
  }
  return nullptr;
}

// Compares identity, not names, and looks inside groups at any depth.
bool holds(const ShapeList& list, const std::shared_ptr<ShapeData>& shape) {
  return std::any_of(list.begin(), list.end(), [&](const auto& s) { return s == shape || holds(s->members, shape); });
}

detail::ApplicationData& appOf(detail::SheetData& sheet) { return *sheet.book->app; }

}  // namespace

namespace detail {

// Indexes 0 to 7 and 8 to 63 both start at the first palette entry, so 0 and 8 give the same
// colour and 63 gives entry 55. Other indexes, apart from the two tooltip colours, yield nullopt
// for the caller to reject.
std::optional<long> schemeColorValue(int scheme) {
  const auto& palette = Palette::defaults();
  if (scheme >= 0 && scheme <= 7) return static_cast<long>(palette[static_cast<std::size_t>(scheme)]);
  if (scheme >= 8 && scheme <= 63) return static_cast<long>(palette[static_cast<std::size_t>(scheme - 8)]);
  if (scheme == 80) return 0xE1FFFFL;  // tooltip background
  if (scheme == 81) return 0L;         // tooltip text
  return std::nullopt;
}

// The id comes from a per-sheet counter that deletion does not wind back, and it also ends the
// default name, as in "Oval 3". Appending puts the new shape in front of the others. The autoshape
// type is left for the caller to set.
std::shared_ptr<ShapeData> addShape(SheetData& sheet, int type, std::string_view kind, double left, double top,
                                    double width, double height) {
  SheetExtras& x = extrasOf(sheet);
  auto s = std::make_shared<ShapeData>();
  s->id = ++x.lastShapeId;
  s->type = type;
  s->name = std::string(kind) + " " + std::to_string(s->id);
  s->left = left;
  s->top = top;
  s->width = width;
  s->height = height;
  x.shapes.push_back(s);
  sheet.book->saved = false;
  return s;
}

// Pass a pointer held outside the list: erasing compares against it while the list's own elements
// move. The flags set afterwards make views that still hold the shape or its direct members raise.
void removeShape(SheetData& sheet, const std::shared_ptr<ShapeData>& shape) {
  std::erase(containerOf(sheet, *shape), shape);
  shape->deleted = true;
  for (const auto& m : shape->members) m->deleted = true;
  if (sheet.book && sheet.book->app && sheet.book->app->extras) std::erase(sheet.book->app->extras->selectedShapes, shape);
  sheet.book->saved = false;
}

// Resizes the shape around its text and leaves left and top where they are. It does so whatever
// autoSize says; refit is the caller that asks first.
void fitToText(ShapeData& shape) {
  // Sizes are in points, 72 to the inch, so the two side margins add 14.4 and the top and bottom
  // ones 7.2.
  forms::FontSpec font{shape.fontName, shape.fontSize, shape.fontBold, shape.fontItalic};
  const forms::TextExtent e = forms::TextMetrics::shared().measure(font, shape.text);
  // The text frame's default margins: 0.1 inch left and right, 0.05 inch top and bottom.
  shape.width = std::ceil(e.width) + 14.4;
  // Text that measures lower than one line's ascent plus descent still gets a full line. A height
  // of 12.3 rounds up to 13 and becomes 20.2 with the margins.
  shape.height = std::ceil(std::max(e.height, e.ascent + e.descent)) + 7.2;
}

namespace {

// Copying the record copies only the pointers to its members, so each is then replaced by a copy
// of its own whose group is the new one. Otherwise both sheets would share and move the same
// members. Ids and names are kept.
std::shared_ptr<ShapeData> deepCopy(const ShapeData& s, const std::shared_ptr<ShapeData>& group) {
  auto copy = std::make_shared<ShapeData>(s);
  copy->group = group;
  for (auto& m : copy->members) m = deepCopy(*m, copy);
  return copy;
}

}  // namespace

// Meant for a sheet that has no shapes yet, as the target's id counter is overwritten. Taking over
// the counter keeps shapes added later from repeating a copied id.
void copyShapes(const SheetData& from, const std::shared_ptr<SheetData>& to) {
  if (!from.extras) return;
  SheetExtras& x = extrasOf(*to);
  x.lastShapeId = from.extras->lastShapeId;
  // Maps each top-level original to its copy, so that a copied comment is tied to the new sheet's
  // shape and not to the old one.
  std::map<const ShapeData*, std::shared_ptr<ShapeData>> copies;
  for (const auto& s : from.extras->shapes) x.shapes.push_back(copies[s.get()] = deepCopy(*s, nullptr));
  for (const auto& c : from.extras->comments) {
    // Comments whose cells are gone, or whose shape is not among the copied top-level ones, are
    // left out.
    if (!c->anchor.isAlive() || !copies.count(c->shape.get())) continue;
    x.comments.push_back(std::make_shared<CommentData>(CommentData{Range(to, c->anchor.areas()), c->text, c->author, copies[c->shape.get()]}));
  }
}

namespace {

// Colours are stored with red in the lowest byte, so the bytes are written in reverse: 0xE1FFFF
// becomes "#FFFFE1". The masks keep each part to two digits, which with the sign and the end mark
// just fills the buffer.
std::string colorText(long bgr) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", static_cast<unsigned>(bgr & 0xFF), static_cast<unsigned>((bgr >> 8) & 0xFF),
                static_cast<unsigned>((bgr >> 16) & 0xFF));
  return buf;
}

// Stream formatting drops trailing zeros and keeps six significant digits: 14.4 stays "14.4" and
// 20.0 becomes "20", where std::to_string would write six decimals.
std::string num(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}


std::string typeText(const ShapeData& s) {
  switch (s.type) {
    case msoPicture: return "picture";
    case msoTextBox: return "textbox";
    case msoGroup: return "group";
    case msoComment: return "comment";
    case msoTextEffect: return "wordart";
    default: return "autoshape " + std::to_string(s.autoShapeType);
  }
}

// Writes one line per shape and then its members, two spaces further in. The box is printed as
// left,top and width x height, for a group the one its members span.
void dumpShape(const ShapeData& s, const std::string& indent, std::string& out) {
  const Bounds b = boundsOf(s);
  out += indent + "shape " + dumpQuoted(s.name) + " " + typeText(s) + " | " + num(b.left) + "," + num(b.top) + " " +
         num(b.right - b.left) + "x" + num(b.bottom - b.top);
  if (!s.visible) out += " | hidden";
  // Fill and line are not printed for groups and pictures.
  if (s.type != msoGroup && s.type != msoPicture) {
    out += s.fillVisible ? " | fill " + colorText(s.fillColor) : " | fill none";
    out += s.lineVisible ? " | line " + colorText(s.lineColor) + " " + num(s.lineWeight) : " | line none";
  }
  if (s.picture) out += " | pixels " + std::to_string(s.picture->width) + "x" + std::to_string(s.picture->height);
  if (!s.text.empty()) out += " | text " + dumpQuoted(s.text);
  out += "\n";
  for (const auto& m : s.members) dumpShape(*m, indent + "  ", out);
}

}  // namespace

// Shapes come from back to front, so a change of order shows in the text. The comments follow, and
// those whose cells or shape are gone are skipped.
std::string dumpShapes(const SheetData& sheet) {
  if (!sheet.extras) return {};
  std::string out;
  for (const auto& s : sheet.extras->shapes) dumpShape(*s, "", out);
  for (const auto& c : sheet.extras->comments)
    if (c->anchor.isAlive() && c->shape && !c->shape->deleted)
      out += "comment " + c->anchor.Address(false, false) + " " + dumpQuoted(c->shape->name) + " " + dumpQuoted(c->shape->text) + "\n";
  return out;
}

}  // namespace detail

// ---- Format views ----

long ShapeColor::RGB() const { return live(s_).*c_; }
// The two member pointers say which colour of the shape this view edits, so one class serves fill,
// line and shadow. Scheme -1 marks a colour given directly, and bits above the lowest 24 are
// dropped.
void ShapeColor::setRGB(long bgr) {
  ShapeData& s = live(s_);
  s.*c_ = bgr & 0xFFFFFF;
  s.*scheme_ = -1;
}
int ShapeColor::SchemeColor() const { return live(s_).*scheme_; }
// Stores the looked-up colour beside the index, so RGB reads right without another lookup. An
// unknown index raises before anything is written.
void ShapeColor::setSchemeColor(int scheme) {
  ShapeData& s = live(s_);
  const std::optional<long> bgr = detail::schemeColorValue(scheme);
  if (!bgr) raiseApplicationError("The specified value is out of range.");
  s.*c_ = *bgr;
  s.*scheme_ = scheme;
}

// The colour and the scheme field must belong together, because setting either one through the
// view rewrites both.
ShapeColor ShapeFill::ForeColor() const { return ShapeColor(s_, &ShapeData::fillColor, &ShapeData::fillScheme); }
int ShapeFill::Visible() const { return tri(live(s_).fillVisible); }
void ShapeFill::setVisible(int t) { live(s_).fillVisible = t != msoFalse; }
double ShapeFill::Transparency() const { return live(s_).fillTransparency; }
void ShapeFill::setTransparency(double t) {
  if (t < 0 || t > 1) raiseApplicationError("The specified value is out of range.");
  live(s_).fillTransparency = t;
}
void ShapeFill::Solid() { live(s_).fillVisible = true; }

ShapeColor ShapeLine::ForeColor() const { return ShapeColor(s_, &ShapeData::lineColor, &ShapeData::lineScheme); }
int ShapeLine::Visible() const { return tri(live(s_).lineVisible); }
void ShapeLine::setVisible(int t) { live(s_).lineVisible = t != msoFalse; }
double ShapeLine::Weight() const { return live(s_).lineWeight; }
void ShapeLine::setWeight(double points) {
  if (points < 0 || points > 1584) raiseApplicationError("The specified value is out of range.");
  live(s_).lineWeight = points;
}
int ShapeLine::DashStyle() const { return live(s_).lineDashStyle; }
void ShapeLine::setDashStyle(int style) { live(s_).lineDashStyle = style; }
int ShapeLine::Style() const { return live(s_).lineStyle; }
void ShapeLine::setStyle(int style) {
  if (style < msoLineSingle || style > msoLineThickBetweenThin) raiseApplicationError("The specified value is out of range.");
  live(s_).lineStyle = style;
}

ShapeColor ShapeShadow::ForeColor() const { return ShapeColor(s_, &ShapeData::shadowColor, &ShapeData::shadowScheme); }
int ShapeShadow::Visible() const { return tri(live(s_).shadow); }
void ShapeShadow::setVisible(int t) { live(s_).shadow = t != msoFalse; }
double ShapeShadow::Transparency() const { return live(s_).shadowTransparency; }
void ShapeShadow::setTransparency(double t) {
  if (t < 0 || t > 1) raiseApplicationError("The specified value is out of range.");
  live(s_).shadowTransparency = t;
}

namespace {
// To be called after any change that alters how large the text measures. Without autoSize the size
// set by hand stands.
void refit(ShapeData& s) {
  if (s.autoSize) detail::fitToText(s);
}
}  // namespace

std::string ShapeFont::Name() const { return live(s_).fontName; }
// The check in live runs first, and the plain *s_ after the comma relies on it. The other font
// setters follow the same order.
void ShapeFont::setName(std::string_view name) { live(s_).fontName = std::string(name), refit(*s_); }
double ShapeFont::Size() const { return live(s_).fontSize; }
void ShapeFont::setSize(double points) {
  if (points < 1 || points > 409) raiseApplicationError("Unable to set the Size property of the Font class");
  live(s_).fontSize = points;
  refit(*s_);
}
bool ShapeFont::Bold() const { return live(s_).fontBold; }
void ShapeFont::setBold(bool on) { live(s_).fontBold = on, refit(*s_); }
bool ShapeFont::Italic() const { return live(s_).fontItalic; }
void ShapeFont::setItalic(bool on) { live(s_).fontItalic = on, refit(*s_); }
long ShapeFont::Color() const { return live(s_).fontColor; }
// Colour does not change the text's extent, so nothing is refitted.
void ShapeFont::setColor(long bgr) { live(s_).fontColor = bgr & 0xFFFFFF; }

namespace {
// The one way text is set from characters, text effects and drawing objects alike. Pictures and
// groups refuse it before anything changes.
void setShapeText(ShapeData& s, std::string_view text) {
  if (s.type == msoPicture || s.type == msoGroup) raiseApplicationError("The specified value is out of range.");
  s.text = std::string(text);
  refit(s);
}
}  // namespace

std::string ShapeCharacters::Text() const { return live(s_).text; }
void ShapeCharacters::setText(std::string_view text) { setShapeText(live(s_), text); }

bool TextFrame::AutoSize() const { return live(s_).autoSize; }
// Turning it on fits the shape at once; turning it off keeps the size it has by then.
void TextFrame::setAutoSize(bool on) {
  live(s_).autoSize = on;
  refit(*s_);
}

std::string TextEffect::Text() const { return live(s_).text; }
void TextEffect::setText(std::string_view text) { setShapeText(live(s_), text); }
std::string TextEffect::FontName() const { return live(s_).fontName; }
// Goes through ShapeFont so that the shape is refitted, and for the size so that its limits of 1
// to 409 hold too.
void TextEffect::setFontName(std::string_view name) { ShapeFont(s_).setName(name); }
double TextEffect::FontSize() const { return live(s_).fontSize; }
void TextEffect::setFontSize(double points) { ShapeFont(s_).setSize(points); }

bool DrawingObject::AutoSize() const { return live(s_).autoSize; }
void DrawingObject::setAutoSize(bool on) { TextFrame(s_).setAutoSize(on); }
std::string DrawingObject::Text() const { return live(s_).text; }
void DrawingObject::setText(std::string_view text) { setShapeText(live(s_), text); }

// ---- Shape ----

Shape::Shape(std::shared_ptr<detail::SheetData> sheet, std::shared_ptr<detail::ShapeData> shape)
    : sheet_(std::move(sheet)), shape_(std::move(shape)) {}

// The sheet is checked first, so a shape on a deleted sheet raises 424 whatever its own state.
// Methods call this once and may then use shape_ and sheet_ directly.
detail::ShapeData& Shape::shape() const {
  liveSheet(sheet_);
  return live(shape_);
}

// Hands out the pointer for the format views. They hold no sheet, so from then on only the shape's
// own deleted flag is checked.
const std::shared_ptr<detail::ShapeData>& Shape::data() const {
  shape();
  return shape_;
}

std::string Shape::Name() const { return shape().name; }
void Shape::setName(std::string_view name) {
  // The limit counts bytes, not characters. A name already in use is accepted, and lookups then
  // find the first one.
  if (name.empty() || name.size() > 255) raiseApplicationError();
  shape().name = std::string(name);
}
int Shape::ID() const { return shape().id; }
int Shape::Type() const { return shape().type; }
// Groups and pictures have no autoshape type and read as -2.
int Shape::AutoShapeType() const { return shape().type == msoGroup || shape().type == msoPicture ? -2 : shape().autoShapeType; }
void Shape::setAutoShapeType(int type) {
  if (shape().type == msoGroup || shape().type == msoPicture || type < 1 || type > 183) raiseApplicationError("The specified value is out of range.");
  shape_->autoShapeType = type;
}

double Shape::Left() const { return boundsOf(shape()).left; }
double Shape::Top() const { return boundsOf(shape()).top; }
double Shape::Width() const {
  const Bounds b = boundsOf(shape());
  return b.right - b.left;
}
double Shape::Height() const {
  const Bounds b = boundsOf(shape());
  return b.bottom - b.top;
}

// Moves by the difference to the present left edge, so a group's members all shift alike: with
// members at 10 and 50, setting 25 shifts by 15 and gives 25 and 65.
void Shape::setLeft(double points) {
  const Bounds b = boundsOf(shape());
  transform(*shape_, b.left, b.top, points - b.left, 0, 1, 1);
}
void Shape::setTop(double points) {
  const Bounds b = boundsOf(shape());
  transform(*shape_, b.left, b.top, 0, points - b.top, 1, 1);
}
// A group is stretched about its left edge, gaps between members included. Going from 50 wide at
// left 10 to 100 doubles everything: a member at 50, 10 wide, lands at 90, 20 wide.
void Shape::setWidth(double points) {
  if (points < 0) raiseApplicationError("The specified value is out of range.");
  const Bounds b = boundsOf(shape());
  const double w = b.right - b.left;
  // A plain shape takes the width as it is. The test for w also keeps the division below away from
  // zero.
  if (shape_->type != msoGroup || w <= 0) shape_->width = points;
  else transform(*shape_, b.left, b.top, 0, 0, points / w, 1);
}
void Shape::setHeight(double points) {
  if (points < 0) raiseApplicationError("The specified value is out of range.");
  const Bounds b = boundsOf(shape());
  const double h = b.bottom - b.top;
  if (shape_->type != msoGroup || h <= 0) shape_->height = points;
  else transform(*shape_, b.left, b.top, 0, 0, 1, points / h);
}

bool Shape::Visible() const { return shape().visible; }
void Shape::setVisible(bool on) { shape().visible = on; }

// Order is changed only within the list that holds the shape, so a group's member moves among its
// fellow members and not past the group.
void Shape::ZOrder(int command) {
  ShapeList& list = containerOf(*sheet_, shape());
  auto it = std::find(list.begin(), list.end(), shape_);
  const auto at = static_cast<std::size_t>(it - list.begin());
  switch (command) {
    // Rotating keeps the others in order: in A B C D, B to the front gives A C D B, and C to the
    // back gives C A B D.
    case msoBringToFront: std::rotate(it, it + 1, list.end()); break;
    case msoSendToBack: std::rotate(list.begin(), it, it + 1); break;
    case msoBringForward:
      // One step swaps with the neighbour; a shape already at the end stays put without an error.
      if (at + 1 < list.size()) std::swap(list[at], list[at + 1]);
      break;
    case msoSendBackward:
      if (at > 0) std::swap(list[at], list[at - 1]);
      break;
    default: raiseApplicationError("The specified value is out of range.");
  }
}

// Counts from 1 at the back, within the group for a member of a group.
long Shape::ZOrderPosition() const {
  const ShapeList& list = containerOf(*sheet_, shape());
  return static_cast<long>(std::find(list.begin(), list.end(), shape_) - list.begin()) + 1;
}

void Shape::Delete() {
  shape();
  detail::removeShape(*sheet_, shape_);
}

void Shape::Select(bool replace) const {
  shape();
  detail::ApplicationData& app = appOf(*sheet_);
  auto& selected = detail::extrasOf(app).selectedShapes;
  // Adding to a selection of another sheet's shapes starts a new one.
  if (replace || app.selection || selected.empty()) selected.clear();
  // Selecting a shape twice keeps one entry, in its first place.
  if (std::find(selected.begin(), selected.end(), shape_) == selected.end()) selected.push_back(shape_);
  // Cells and shapes are not selected together: SelectedShapes reports nothing while a cell
  // selection is set. The reset must follow the test above, which still needs the old value.
  app.selection.reset();
  // SelectedShapes looks only at the active sheet, so the shape's sheet has to become that one.
  sheet_->book->activeSheet = sheet_;
}

// Adjustments not set yet read as 0, up to eight places past the stored ones. With two stored, 3
// to 10 read 0 and 11 raises.
double Shape::Adjustments(int index) const {
  const auto& a = shape().adjustments;
  if (index < 1 || index > static_cast<int>(a.size()) + 8) raiseApplicationError("The specified value is out of range.");
  return index <= static_cast<int>(a.size()) ? a[static_cast<std::size_t>(index - 1)] : 0;
}

void Shape::setAdjustments(int index, double value) {
  if (shape().type == msoGroup || shape().type == msoPicture || index < 1 || index > 8) raiseApplicationError("The specified value is out of range.");
  auto& a = shape_->adjustments;
  // The list grows only as needed, with zeros in the gap: setting the third on an empty list
  // stores 0, 0 and the value.
  if (static_cast<int>(a.size()) < index) a.resize(static_cast<std::size_t>(index));
  a[static_cast<std::size_t>(index - 1)] = value;
}

// For a group this is the cell under the corner of the box around all its members, which need not
// be under any one of them.
Range Shape::TopLeftCell() const {
  const Bounds b = boundsOf(shape());
  detail::SizeIndex sizes(*sheet_);
  return excel::Range(sheet_, {RangeRef::cell({sizes.rowAt(b.top).index, sizes.columnAt(b.left).index})});
}

ShapeFill Shape::Fill() const { return ShapeFill(data()); }
ShapeLine Shape::Line() const { return ShapeLine(data()); }
ShapeShadow Shape::Shadow() const { return ShapeShadow(data()); }
excel::TextFrame Shape::TextFrame() const { return excel::TextFrame(data()); }
excel::TextEffect Shape::TextEffect() const { return excel::TextEffect(data()); }
excel::DrawingObject Shape::DrawingObject() const { return excel::DrawingObject(data()); }

// Lists the direct members only; a group inside comes back as one shape. The results are views of
// the same records, so changes through them show in the group.
ShapeRange Shape::GroupItems() const {
  if (shape().type != msoGroup) raiseApplicationError("This member can only be accessed for a group.");
  std::vector<excel::Shape> out;
  for (const auto& m : shape_->members) out.emplace_back(sheet_, m);
  return ShapeRange(std::move(out));
}

ShapeRange Shape::Ungroup() {
  // Must come first: it refuses anything but a group and takes the handles to return before the
  // member list is emptied.
  ShapeRange members = GroupItems();
  ShapeList& list = containerOf(*sheet_, *shape_);
  auto it = std::find(list.begin(), list.end(), shape_);
  const auto groupShape = shape_;
  // Members move up one level only. Those of a nested group now belong to the group around it,
  // those of a top-level group to none.
  for (const auto& m : groupShape->members) m->group = groupShape->group;
  // The members go in where the group stood, so the stacking is unchanged: A, G(B, C), D becomes
  // A, B, C, D.
  it = list.insert(list.erase(it), groupShape->members.begin(), groupShape->members.end());
  groupShape->members.clear();
  groupShape->deleted = true;
  return members;
}

// ---- ShapeRange ----

Shape ShapeRange::Item(long index) const {
  if (index < 1 || index > Count()) vb::raise(vb::err::SubscriptOutOfRange);
  return shapes_[static_cast<std::size_t>(index - 1)];
}

// Takes only top-level shapes of one sheet and checks all of them before changing anything, so a
// refusal leaves the sheet as it was.
Shape ShapeRange::Group() {
  if (shapes_.size() < 2) raiseApplicationError("This member can only be accessed for a group.");
  const auto sheet = shapes_.front().sheetData();
  detail::SheetData& s = liveSheet(sheet);
  ShapeList& list = detail::extrasOf(s).shapes;
  for (const auto& shape : shapes_)
    if (shape.sheetData() != sheet || shape.data()->group.lock() || std::find(list.begin(), list.end(), shape.data()) == list.end())
      raiseApplicationError("The specified value is out of range.");
  // The group takes the place of its topmost member; members keep their order among themselves.
  ShapeList members;
  std::size_t top = 0;
  // Walking the sheet's list instead of shapes_ gives the members in stacking order, however the
  // range was put together.
  for (std::size_t i = 0; i < list.size(); ++i)
    if (std::any_of(shapes_.begin(), shapes_.end(), [&](const Shape& m) { return m.data() == list[i]; })) {
      members.push_back(list[i]);
      top = i;
    }
  auto group = std::make_shared<ShapeData>();
  group->id = ++detail::extrasOf(s).lastShapeId;
  group->type = msoGroup;
  group->name = "Group " + std::to_string(group->id);
  group->members = members;
  // The group goes in before its members come out, while top still is a valid position. Grouping A
  // and C of A B C D gives A B C G D, then B G D.
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(top) + 1, group);
  std::erase_if(list, [&](const auto& x) { return std::find(members.begin(), members.end(), x) != members.end(); });
  for (const auto& m : members) m->group = group;
  s.book->saved = false;
  return Shape(sheet, group);
}

// Works through the shapes in turn. One that is not a group raises, and the groups before it stay
// ungrouped.
ShapeRange ShapeRange::Ungroup() {
  std::vector<Shape> out;
  for (auto& s : shapes_) {
    ShapeRange members = s.Ungroup();
    out.insert(out.end(), members.items().begin(), members.items().end());
  }
  return ShapeRange(std::move(out));
}

void ShapeRange::Delete() {
  for (auto& s : shapes_) s.Delete();
}

// The first call replaces the old selection and the rest add to it. An empty range leaves the
// selection alone.
void ShapeRange::Select() const {
  for (std::size_t i = 0; i < shapes_.size(); ++i) shapes_[i].Select(i == 0);
}

// ---- Shapes ----

detail::SheetData& Shapes::sheet() const { return liveSheet(sheet_); }

// A sheet without extras counts as having no shapes, and asking does not create them. A deleted
// sheet raises instead.
long Shapes::Count() const { return sheet_ && sheet().extras ? static_cast<long>(sheet_->extras->shapes.size()) : 0; }

Shape Shapes::Item(long index) const {
  if (index < 1 || index > Count()) vb::raise(vb::err::SubscriptOutOfRange, "The index into the specified collection is out of bounds.");
  // Count has shown by now that the extras exist, as without them every index is out of range.
  return Shape(sheet_, sheet_->extras->shapes[static_cast<std::size_t>(index - 1)]);
}

// Unlike the index, a name also reaches shapes inside groups.
Shape Shapes::Item(std::string_view name) const {
  std::shared_ptr<ShapeData> found = sheet().extras ? findByName(sheet_->extras->shapes, name) : nullptr;
  if (!found) vb::raise(-2147024809, "The item with the specified name wasn't found.");
  return Shape(sheet_, found);
}

ShapeRange Shapes::Range(const std::vector<std::string>& names) const {
  std::vector<Shape> out;
  for (const auto& n : names) out.push_back(Item(std::string_view(n)));
  return ShapeRange(std::move(out));
}

// A separate list, so shapes may be deleted or reordered while the caller walks through it.
std::vector<Shape> Shapes::items() const {
  std::vector<Shape> out;
  if (sheet().extras)
    for (const auto& s : sheet_->extras->shapes) out.emplace_back(sheet_, s);
  return out;
}

Shape Shapes::AddShape(int autoShapeType, double left, double top, double width, double height) {
  if (autoShapeType < 1 || autoShapeType > 183) raiseApplicationError("The specified value is out of range.");
  // The kind only supplies the default name; the autoshape type itself must be stored afterwards,
  // as addShape does not take it.
  auto s = detail::addShape(sheet(), msoAutoShape, kindName(msoAutoShape, autoShapeType), left, top, width, height);
  s->autoShapeType = autoShapeType;
  return Shape(sheet_, s);
}

Shape Shapes::AddTextbox(int orientation, double left, double top, double width, double height) {
  if (orientation < 1 || orientation > 6) raiseApplicationError("The specified value is out of range.");
  return Shape(sheet_, detail::addShape(sheet(), msoTextBox, kindName(msoTextBox, 1), left, top, width, height));
}

// ---- The members on Worksheet and Application ----

excel::Shapes Worksheet::Shapes() const { return excel::Shapes(d_); }

std::optional<ShapeRange> Application::SelectedShapes() const {
  if (d_->selection || !d_->extras) return std::nullopt;
  auto& selected = d_->extras->selectedShapes;
  // Removing a shape drops only that shape from the selection, so members deleted along with their
  // group are cleared out here.
  std::erase_if(selected, [](const auto& s) { return s->deleted; });
  if (selected.empty()) return std::nullopt;
  const auto sheet = ActiveSheet().data();
  std::vector<Shape> out;
  for (const auto& s : selected)
    if (holds(detail::extrasOf(*sheet).shapes, s)) out.emplace_back(sheet, s);
  if (out.empty()) return std::nullopt;
  return ShapeRange(std::move(out));
}

}  // namespace excel
