#pragma once
// What a sheet carries beside its cells' values and formats: hyperlinks, data validation, the
// AutoFilter, the page setup and a background picture.
#include <memory>
#include <string>
#include <string_view>

#include "platform/excel/Range.h"
#include "platform/vb/Variant.h"

namespace excel {

namespace detail {
struct SheetData;
struct ValidationData;
}

inline constexpr int xlPortrait = 1;
inline constexpr int xlLandscape = 2;
inline constexpr int xlValidateInputOnly = 0;
inline constexpr int xlValidateWholeNumber = 1;
inline constexpr int xlValidateDecimal = 2;
inline constexpr int xlValidateList = 3;
inline constexpr int xlValidateDate = 4;
inline constexpr int xlValidAlertStop = 1;
inline constexpr int xlBetween = 1;

class PageSetup {
 public:
  explicit PageSetup(std::shared_ptr<detail::SheetData> sheet) : sheet_(std::move(sheet)) {}
  int Orientation() const;
  void setOrientation(int orientation);
  // Kept as the sheet's name "Print_Area", as Excel does; "" removes it.
  std::string PrintArea() const;
  void setPrintArea(std::string_view address);
  // Kept as the sheet's name "Print_Titles".
  std::string PrintTitleRows() const;
  void setPrintTitleRows(std::string_view rows);
  vb::Variant Zoom() const;  // percent, or False when the fit-to-pages counts rule
  void setZoom(const vb::Variant& percentOrFalse);
  vb::Variant FitToPagesWide() const;
  void setFitToPagesWide(const vb::Variant& pagesOrFalse);
  vb::Variant FitToPagesTall() const;
  void setFitToPagesTall(const vb::Variant& pagesOrFalse);
  // Margins in points.
  double LeftMargin() const;
  void setLeftMargin(double points);
  double RightMargin() const;
  void setRightMargin(double points);
  double TopMargin() const;
  void setTopMargin(double points);
  double BottomMargin() const;
  void setBottomMargin(double points);

 private:
  detail::SheetData& sheet() const;
  std::shared_ptr<detail::SheetData> sheet_;
};

class Validation {
 public:
  explicit Validation(Range cells) : cells_(std::move(cells)) {}
  // Raises 1004 when the cells already have a validation, as Excel does: Delete first.
  void Add(int type, int alertStyle = xlValidAlertStop, int op = xlBetween, std::string_view formula1 = {}, std::string_view formula2 = {});
  void Delete();
  int Type() const;  // raises 1004 for cells without a validation
  std::string Formula1() const;
  std::string Formula2() const;
  std::string InputTitle() const;
  void setInputTitle(std::string_view text);
  std::string InputMessage() const;
  void setInputMessage(std::string_view text);
  std::string ErrorMessage() const;
  void setErrorMessage(std::string_view text);
  bool InCellDropdown() const;
  void setInCellDropdown(bool on);
  // The entries a list validation offers: its comma-separated text or its range's values.
  std::vector<std::string> ListItems() const;

 private:
  detail::ValidationData& data() const;
  Range cells_;
};

class Hyperlinks {
 public:
  explicit Hyperlinks(std::shared_ptr<detail::SheetData> sheet) : sheet_(std::move(sheet)) {}
  // Replaces a link of the same cell; the text to display is written into the cell.
  void Add(const Range& anchor, std::string_view address, std::string_view subAddress = {},
           std::string_view screenTip = {}, std::string_view textToDisplay = {});
  long Count() const;
  std::string Address(long index) const;  // 1-based
  std::string ScreenTip(long index) const;
  Range AnchorRange(long index) const;
  void Delete();

 private:
  detail::SheetData& sheet() const;
  std::shared_ptr<detail::SheetData> sheet_;
};

// The sheet's AutoFilter. Range.AutoFilter() without a field toggles it on the range's region.
bool AutoFilterMode(const detail::SheetData& sheet);
void setAutoFilterMode(detail::SheetData& sheet, bool on);  // only False is allowed, as in Excel
void autoFilter(const Range& range, int field = 0, const vb::Variant& criteria1 = {}, int op = 0, const vb::Variant& criteria2 = {});
std::optional<Range> autoFilterRange(const detail::SheetData& sheet);

// A picture file (PNG or BMP) shown behind the cells; "" removes it.
void setBackgroundPicture(detail::SheetData& sheet, std::string_view file);
std::string backgroundPicture(const detail::SheetData& sheet);

}  // namespace excel
