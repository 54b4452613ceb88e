#pragma once
// Cell comments (notes): the text on a cell and the comment shape that shows it. A comment follows
// its cell when rows and columns move and goes with it when the cell is deleted.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/excel/Range.h"
#include "platform/excel/Shapes.h"

namespace excel {

namespace detail {
struct CommentData;
}

class Comment {
 public:
  Comment(std::shared_ptr<detail::SheetData> sheet, std::shared_ptr<detail::CommentData> comment)
      : sheet_(std::move(sheet)), c_(std::move(comment)) {}
  std::string Text() const;
  // Excel's Text(Text, Start, Overwrite): start 0 replaces the whole text; otherwise the text goes in
  // at that character (1-based), over what was there when overwrite is on.
  std::string Text(std::string_view text, long start = 0, bool overwrite = false);
  std::string Author() const;
  bool Visible() const;  // shown all the time rather than on hover
  void setVisible(bool on);
  excel::Shape Shape() const;
  Range Parent() const;
  void Delete();

 private:
  detail::CommentData& data() const;
  std::shared_ptr<detail::SheetData> sheet_;
  std::shared_ptr<detail::CommentData> c_;
};

class Comments {
 public:
  explicit Comments(std::shared_ptr<detail::SheetData> sheet) : sheet_(std::move(sheet)) {}
  long Count() const;
  Comment Item(long index) const;  // 1-based, in the order of their cells by rows; raises 9
  Comment operator()(long index) const { return Item(index); }
  std::vector<Comment> items() const;

 private:
  std::shared_ptr<detail::SheetData> sheet_;
};

}  // namespace excel
