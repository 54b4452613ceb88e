#pragma once
// Window: a workbook's window and the view of its active sheet in it (scrolling, panes, gridlines,
// zoom). Each sheet keeps its own view, as Excel does when sheets are switched.
#include "platform/excel/Range.h"

namespace excel {

namespace detail {
struct WorkbookData;
struct SheetView;
}

inline constexpr int xlMaximized = -4137;
inline constexpr int xlMinimized = -4140;
inline constexpr int xlNormal = -4143;

class Window {
 public:
  explicit Window(detail::WorkbookData& book) : book_(&book) {}

  long ScrollRow() const;
  void setScrollRow(long row);
  long ScrollColumn() const;
  void setScrollColumn(long column);
  // Freezing without a split freezes at the active cell; with the active cell at the window's
  // top-left corner, at the middle of the window.
  bool FreezePanes() const;
  void setFreezePanes(bool on);
  long SplitRow() const;
  void setSplitRow(long rows);
  long SplitColumn() const;
  void setSplitColumn(long columns);
  // The cells shown, partly shown ones included.
  Range VisibleRange() const;
  bool DisplayGridlines() const;
  void setDisplayGridlines(bool on);
  int WindowState() const;
  void setWindowState(int state);
  double Zoom() const;
  void setZoom(double percent);  // 10 to 400
  double UsableWidth() const;
  double UsableHeight() const;
  void setUsableSize(double widthPoints, double heightPoints);

 private:
  detail::WorkbookData& book() const;
  detail::SheetView& view() const;
  detail::WorkbookData* book_;
};

}  // namespace excel
