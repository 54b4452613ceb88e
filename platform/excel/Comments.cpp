#include "platform/excel/Comments.h"

#include <algorithm>

#include "platform/excel/ExtrasModel.h"
#include "platform/excel/Errors.h"
#include "platform/excel/WorkbookModel.h"
#include "platform/vb/Error.h"

namespace excel {

namespace {

using CommentList = std::vector<std::shared_ptr<detail::CommentData>>;

detail::SheetData& liveSheet(const std::shared_ptr<detail::SheetData>& s) {
  if (!s || s->deleted) vb::raise(424, "Object required");
  return *s;
}

// The sheet's comments, less those whose cell was deleted or whose shape was deleted directly.
CommentList& comments(detail::SheetData& sheet) {
  auto& list = detail::extrasOf(sheet).comments;
  std::erase_if(list, [&](const auto& c) {
    if (c->anchor.isAlive() && c->shape && !c->shape->deleted) return false;
    if (c->shape && !c->shape->deleted) detail::removeShape(sheet, c->shape);
    return true;
  });
  return list;
}

std::shared_ptr<detail::CommentData> commentOf(detail::SheetData& sheet, const Range& cell) {
  for (const auto& c : comments(sheet))
    if (c->anchor == cell) return c;
  return nullptr;
}

void removeComment(detail::SheetData& sheet, const std::shared_ptr<detail::CommentData>& c) {
  std::erase(detail::extrasOf(sheet).comments, c);
  if (c->shape && !c->shape->deleted) detail::removeShape(sheet, c->shape);
}

}  // namespace

// ---- Comment ----

detail::CommentData& Comment::data() const {
  detail::SheetData& s = liveSheet(sheet_);
  const auto& list = comments(s);
  if (std::find(list.begin(), list.end(), c_) == list.end()) raiseApplicationError("The object has been deleted.");
  return *c_;
}

std::string Comment::Text() const { return data().shape->text; }

std::string Comment::Text(std::string_view text, long start, bool overwrite) {
  detail::CommentData& c = data();
  std::string current = c.shape->text;
  if (start <= 0) {
    current = std::string(text);
  } else {
    const auto at = std::min(current.size(), static_cast<std::size_t>(start - 1));
    if (overwrite) current.replace(at, std::min(text.size(), current.size() - at), text);
    else current.insert(at, text);
  }
  c.text = current;
  excel::Shape(sheet_, c.shape).TextFrame().Characters().setText(current);
  return current;
}

std::string Comment::Author() const { return data().author; }
bool Comment::Visible() const { return data().shape->visible; }
void Comment::setVisible(bool on) { data().shape->visible = on; }
excel::Shape Comment::Shape() const { return excel::Shape(sheet_, data().shape); }
Range Comment::Parent() const { return data().anchor; }
void Comment::Delete() { removeComment(*sheet_, c_), (void)liveSheet(sheet_); }

// ---- Comments ----

namespace {
CommentList sortedComments(detail::SheetData& sheet) {
  CommentList list = comments(sheet);
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
    const CellAddress x = a->anchor.area().first, y = b->anchor.area().first;
    return x.row != y.row ? x.row < y.row : x.column < y.column;
  });
  return list;
}
}  // namespace

long Comments::Count() const { return static_cast<long>(comments(liveSheet(sheet_)).size()); }

Comment Comments::Item(long index) const {
  const CommentList list = sortedComments(liveSheet(sheet_));
  if (index < 1 || index > static_cast<long>(list.size())) vb::raise(vb::err::SubscriptOutOfRange);
  return Comment(sheet_, list[static_cast<std::size_t>(index - 1)]);
}

std::vector<Comment> Comments::items() const {
  std::vector<Comment> out;
  for (const auto& c : sortedComments(liveSheet(sheet_))) out.emplace_back(sheet_, c);
  return out;
}

// ---- The members on Range and Worksheet ----

excel::Comment Range::AddComment(std::string_view text) const {
  detail::SheetData& s = sheet();
  const Range cell = Cells(1, 1);
  if (commentOf(s, cell)) raiseApplicationError();
  // Excel's note box: beside the cell's top-right corner, hidden until the pointer rests on the cell.
  auto shape = detail::addShape(s, msoComment, "Comment", cell.Left() + cell.Width() + 11.25, std::max(0.0, cell.Top() - 7.5),
                                108, 59.25);
  shape->fillColor = 0xE1FFFF;
  shape->fontName = "Tahoma";
  shape->fontSize = 9;
  shape->visible = false;
  shape->text = std::string(text);
  auto c = std::make_shared<detail::CommentData>(detail::CommentData{cell, std::string(text), {}, shape});
  detail::extrasOf(s).comments.push_back(c);
  return excel::Comment(sheet_, c);
}

std::optional<excel::Comment> Range::Comment() const {
  auto c = commentOf(sheet(), Cells(1, 1));
  if (!c) return std::nullopt;
  return excel::Comment(sheet_, c);
}

void Range::ClearComments() const {
  detail::SheetData& s = sheet();
  for (const auto& c : CommentList(comments(s)))
    if (Intersect(c->anchor, *this)) removeComment(s, c);
}

excel::Comments Worksheet::Comments() const { return excel::Comments(d_); }

// ---- Notes carried by a copy of cells ----

namespace detail {

namespace {

Range cellOf(SheetData& sheet, const CellAddress& at) { return Range(sheet.book->sheetHandle(&sheet), {RangeRef::cell(at)}); }

}  // namespace

std::vector<NoteCopy> copyNotes(SheetData& sheet, const RangeRef& area) {
  std::vector<NoteCopy> out;
  if (!sheet.extras || sheet.extras->comments.empty()) return out;
  for (const auto& c : comments(sheet)) {
    const CellAddress at = c->anchor.area().first;
    if (!area.contains(at)) continue;
    const Range cell = cellOf(sheet, at);
    out.push_back({at.row - area.first.row, at.column - area.first.column, c->text, c->author, *c->shape,
                   c->shape->left - cell.Left(), c->shape->top - cell.Top()});
  }
  return out;
}

void pasteNotes(SheetData& sheet, const std::vector<NoteCopy>& notes, const RangeRef& target, const CellAddress& to) {
  if (sheet.extras && !sheet.extras->comments.empty())
    for (const auto& c : CommentList(comments(sheet)))
      if (target.contains(c->anchor.area().first)) removeComment(sheet, c);
  for (const NoteCopy& n : notes) {
    const CellAddress at{to.row + n.dr, to.column + n.dc};
    if (!isValid(at)) continue;
    const Range cell = cellOf(sheet, at);
    auto shape = addShape(sheet, msoComment, "Comment", cell.Left() + n.dx, std::max(0.0, cell.Top() + n.dy), n.shape.width,
                          n.shape.height);
    const int id = shape->id;
    const std::string name = shape->name;
    const double left = shape->left, top = shape->top;
    *shape = n.shape;
    shape->id = id;
    shape->name = name;
    shape->left = left;
    shape->top = top;
    shape->deleted = false;
    extrasOf(sheet).comments.push_back(std::make_shared<CommentData>(CommentData{cell, n.text, n.author, shape}));
  }
}

}  // namespace detail

}  // namespace excel
