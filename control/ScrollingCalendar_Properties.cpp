// The public properties: what each stores, which child windows it colours, and the notification it
// sends under its persisted name.
#include <algorithm>
#include <cmath>

#include "common/ScrollingDayloV3_Translation.h"
#include "control/MiscFunctions.h"
#include "control/ScrollingCalendar.h"
#include "control/dateFunctions.h"
#include "platform/forms/Constants.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Strings.h"

namespace dayloom {
namespace {

// Bounds for what the host may set: a later maximum or an earlier minimum is ignored, not clamped.
const vb::Date kLastMaxScrollDate = 401768;  // 31 December 2999
const vb::Date kFirstMinScrollDate = -328716;  // 1 January 1000
// Every font setter below clamps to this range, so a size of 20 becomes 16 and a size of 6 becomes
// 8.
constexpr double kMinFontSize = 8;
constexpr double kMaxFontSize = 16;

// The first letters of the weekday names of seven consecutive days, joined by commas.
std::string headingsFrom(vb::Date first, const char* fallback) {
  try {
    std::string out;
    for (int i = 0; i < 7; ++i) {
      const std::string name = formatDateSafe(first + i, "Dddd");
      // One missing name drops the whole result, so the headings never mix generated letters with
      // fallback ones.
      if (name.empty()) return fallback;
      // The first character, whole when it is a multi-byte one.
      std::size_t len = 1;
      // In UTF-8 the lead byte tells the length: 0xC3 starts two bytes, 0xE6 three, 0xF0 four.
      // Testing from the highest bound down lets each branch need a single comparison. Cutting at
      // one byte would leave a broken character.
      const auto lead = static_cast<unsigned char>(name[0]);
      if (lead >= 0xF0) len = 4;
      else if (lead >= 0xE0) len = 3;
      else if (lead >= 0xC0) len = 2;
      if (i > 0) out += ",";
      out += name.substr(0, len);
    }
    return out;
  } catch (...) {
    return fallback;
  }
}

std::vector<std::string> splitAt(const std::string& text, char sep) {
  // Starting with one empty part means that n separators give n + 1 parts, and empty pieces are
  // kept: "a,,b" gives three.
  std::vector<std::string> parts(1);
  for (char ch : text) {
    if (ch == sep) {
      parts.emplace_back();
    } else {
      parts.back() += ch;
    }
  }
  return parts;
}

}  // namespace

std::string ScrollingCalendar::DAY_HEADERS_DEFAULT() const { return headingsFrom(40335, "S,M,T,W,T,F,S"); }  // 6 June 2010

// Starts one day after the Sunday used above, so it yields the same seven letters rotated by one.
std::string ScrollingCalendar::DAY_HEADERS_DEFAULT_STARTMONDAY() const { return headingsFrom(40336, "M,T,W,T,F,S,S"); }

void ScrollingCalendar::setStartWithMonday(bool on) {
  // The grid InitProperties laid out starts its rows on the other day: the first Show must build
  // it again, from a top row that starts on the new day, instead of showing those rows under the
  // new headings.
  if (on != startWithMonday_) {
    builtByInitProperties_ = false;
    topRowDateValid_ = false;
  }
  startWithMonday_ = on;
  // Passing the current headings back in swaps the default ones for the other order, while custom
  // headings stay as they are. The flag has to be set by now, because that setter reads it;
  // outside a load it also rebuilds the grid.
  setDaysOfTheWeek(DaysOfTheWeek());
}

forms::OleColor ScrollingCalendar::LineColor() const { return LineLeftEdge.borderColor(); }

void ScrollingCalendar::setLineColor(forms::OleColor c) {
  for (forms::Line* line : {&LineLeftEdge, &LineRightEdge, &LineTopEdge, &LineTopLeftVertical, &LineTopRightVertical})
    line->setBorderColor(c);
  for (auto* line : Line1.all()) line->setBorderColor(c);
  for (PzHovButton* b : {&CommandScrollUp, &CommandScrollDown, &CommandSpinYearUp, &CommandSpinYearDown}) b->setLineColor(c);
  propertyChanged("LineColor");
}

// There is no field behind this colour: it lives in PictureInner's back colour, and the setter
// gives the control itself the same one.
forms::OleColor ScrollingCalendar::DayLineColor() const { return PictureInner.backColor(); }

void ScrollingCalendar::setDayLineColor(forms::OleColor c) {
  PictureInner.setBackColor(c);
  setBackColor(c);
  propertyChanged("DayLineColor");
}

forms::OleColor ScrollingCalendar::monthBackColor() const { return LabelMonthBack.backColor(); }

void ScrollingCalendar::setMonthBackColor(forms::OleColor c) {
  LabelMonthBack.setBackColor(c);
  propertyChanged("MonthBackColor");
}

// The first label speaks for all of them, which holds because the setter colours the whole array.
forms::OleColor ScrollingCalendar::monthForeColor() const { return LabelMonth(0).foreColor(); }

void ScrollingCalendar::setMonthForeColor(forms::OleColor c) {
  for (auto* label : LabelMonth.all()) label->setForeColor(c);
  propertyChanged("MonthForeColor");
}

void ScrollingCalendar::setDayBackColor(forms::OleColor c) {
  dayBackColor_ = c;
  for (auto* cell : Label1.all()) cell->setBackColor(c);
  propertyChanged("DayBackColor");
}

void ScrollingCalendar::setWeekendBackColor(forms::OleColor c) {
  weekendBackColor_ = c;
  for (int i = 0; i < Label1.count(); ++i) {
    // A cell may have no date; such cells are passed over here.
    const auto d = cellDate(i);
    if (d && isWeekend(*d)) Label1(i).setBackColor(c);
  }
  propertyChanged("WeekendBackColor");
}

void ScrollingCalendar::setDayForeColor(forms::OleColor c) {
  dayForeColor_ = c;
  for (auto* cell : Label1.all()) cell->setForeColor(c);
  propertyChanged("DayForeColor");
}

forms::OleColor ScrollingCalendar::DayOfTheWeekBackColor() const { return LabelDayOfWeekBk(0).backColor(); }

void ScrollingCalendar::setDayOfTheWeekBackColor(forms::OleColor c) {
  for (int i = 0; i < 7; ++i) {
    // The heading text and the panel behind it are separate windows and must be given the same
    // colour.
    LabelDayOfWeek(i).setBackColor(c);
    LabelDayOfWeekBk(i).setBackColor(c);
  }
  propertyChanged("DayOfTheWeekBackColor");
}

forms::OleColor ScrollingCalendar::DayOfTheWeekForeColor() const { return LabelDayOfWeek(0).foreColor(); }

void ScrollingCalendar::setDayOfTheWeekForeColor(forms::OleColor c) {
  for (int i = 0; i < 7; ++i) LabelDayOfWeek(i).setForeColor(c);
  propertyChanged("DayOfTheWeekForeColor");
}

forms::OleColor ScrollingCalendar::YearBackColor() const { return LabelYear.backColor(); }

void ScrollingCalendar::setYearBackColor(forms::OleColor c) {
  LabelYear.setBackColor(c);
  LabelYearBk.setBackColor(c);
  propertyChanged("YearBackColor");
}

forms::OleColor ScrollingCalendar::YearForeColor() const { return LabelYear.foreColor(); }

void ScrollingCalendar::setYearForeColor(forms::OleColor c) {
  LabelYear.setForeColor(c);
  propertyChanged("YearForeColor");
}

void ScrollingCalendar::recolourStoreCells(const Store& store, forms::OleColor c) {
  // During a load the colour is merely kept in its field by the caller. A null store means there
  // are no days to recolour.
  if (busy_ || !store) return;
  for (int i = 0; i < Label1.count(); ++i) {
    const auto d = cellDate(i);
    // The two stores are handled independently, so a day present in both shows the colour that was
    // set last.
    if (d && store->count(dateKey(*d))) Label1(i).setForeColor(c);
  }
}

void ScrollingCalendar::setHolidayForeColor(forms::OleColor c) {
  holidayForeColor_ = c;
  recolourStoreCells(holidays_, c);
  propertyChanged("HolidayForeColor");
}

void ScrollingCalendar::setNoteForeColor(forms::OleColor c) {
  noteForeColor_ = c;
  recolourStoreCells(notes_, c);
  propertyChanged("NoteForeColor");
}

// Built from the captions themselves, so it reports what is shown, including headings that
// setDaysOfTheWeek kept after refusing a text.
std::string ScrollingCalendar::DaysOfTheWeek() const {
  std::string out;
  for (int i = 0; i < 7; ++i) {
    if (i > 0) out += ",";
    out += LabelDayOfWeek(i).caption();
  }
  return out;
}

void ScrollingCalendar::setDaysOfTheWeek(std::string text) {
  const std::string sunday = DAY_HEADERS_DEFAULT();
  const std::string monday = DAY_HEADERS_DEFAULT_STARTMONDAY();
  // Empty text becomes the Sunday default before the comparison, so with Monday weeks it is then
  // turned into the Monday default: in English "S,M,T,W,T,F,S" becomes "M,T,W,T,F,S,S".
  if (text.empty()) text = sunday;
  if (text == sunday && startWithMonday_) text = monday;
  else if (text == monday && !startWithMonday_) text = sunday;
  text = vb::Trim(text);
  // Six commas guarantee the seven items indexed below. Any other number leaves the old captions
  // in place and sends no notification.
  if (countSeparators(text, ",") != 6) {
    MsgBoxInLanguage(LanguageVariants{"Invalid property assignment.\nThe format of this value should look something like:\n" + sunday,
                                      "Asignación de propiedad inválida.\nEl formato de este valor debe parecerse a:\n" + sunday},
                     forms::vbExclamation, LanguageVariants{"Korvel Works Dayloom:"});
    return;
  }
  const auto items = splitAt(text, ',');
  for (int i = 0; i < 7; ++i) LabelDayOfWeek(i).setCaption(items[static_cast<std::size_t>(i)]);
  // Outside a load the grid is cleared and rebuilt in this order: layout, row positions, then
  // lines and text.
  if (!busy_) {
    clearCalendar();
    layoutCalendar();
    positionRows(0);
    drawCalendar_LinesAndText(0);
  }
  propertyChanged("DaysOfTheWeek");
}

// Returns the date actually stored: the time of day is dropped and the rest is held to the scroll
// range. The minimum is tested last, so it wins if the two limits ever cross.
vb::Date ScrollingCalendar::setValue(vb::Date d) {
  d = wholeDay(d);
  if (d > maxScrollDate_) d = maxScrollDate_;
  if (d < minScrollDate_) d = minScrollDate_;
  value_ = currentValue_ = d;
  if (!ambientUserMode() || !valueSetByHost_) {
    valueSetByHost_ = true;
    currentValue_ = value_;
  }
  if (!busy_) {
    const vb::Date first = wholeDay(firstVisibleDate_);
    // The last visible day is first + 7 * rows - 1, so 13 rows reach from first to first + 90.
    // Without a ring nothing counts as in view.
    const bool inView = dayCellRing_ && d >= first && d <= first + 7.0 * shownRows() - 1;
    if (inView) {
      // A day already in view needs no redraw; refreshing today's mark is enough, and the rows
      // stay where they are.
      setMarkToday(markToday_);
    } else {
      Redraw();
    }
  }
  bool bolded = false;
  if (!busy_) {
    // The index dates from an earlier call and the number of cells may have changed since, hence
    // the bounds check.
    if (boldCellIndex_ >= 0 && boldCellIndex_ < Label1.count()) Label1(boldCellIndex_).font().setBold(false);
    // The value's cell is found through the ring, wherever scrolling has rotated it.
    const int cell = cellIndexOfDate(d);
    if (cell >= 0) {
      Label1(cell).font().setBold(true);
      boldCellIndex_ = cell;
      bolded = true;
      hoverCellIndex_ = -1;
      forceHoverOn(cell);
    }
  }
  // Covers both a day that no cell shows and a value set during a load; either way the box would
  // otherwise mark a day that is not the value.
  if (!bolded) SelDateBox.setVisible(false);
  propertyChanged("value");
  return d;
}

int ScrollingCalendar::setDisplayWeeksCount(int count) {
  count = std::clamp(count, 4, 80);
  displayWeeksCount_ = count;
  // One row more than the weeks shown: 13 weeks use 98 cells, the maximum of 80 uses 567.
  usedCellCount_ = 7 * count + 7;
  if (!busy_) {
    // The flag is raised for this one onResize call. A load skips the call and only stores the two
    // counts.
    rowsFromProperty_ = true;
    onResize();
    rowsFromProperty_ = false;
  }
  propertyChanged("DisplayWeeksCount");
  return count;
}

void ScrollingCalendar::setMaxScrollDate(vb::Date d) {
  // A date past the limit is dropped silently: the old maximum stays and no notification goes out.
  if (d > kLastMaxScrollDate) return;
  // Extended to the last day of its week. With Sunday weeks, Wednesday 43831 belongs to the week
  // starting on 43828, so 43834 is stored. The current value is not moved by this.
  maxScrollDate_ = weekStart(d, startWithMonday_) + 6;
  propertyChanged("MaxScrollDate");
}

void ScrollingCalendar::setMinScrollDate(vb::Date d) {
  if (d < kFirstMinScrollDate) return;
  // Taken back to the first day of its week: with Sunday weeks, Saturday 36526 is stored as 36520.
  minScrollDate_ = weekStart(d, startWithMonday_);
  propertyChanged("MinScrollDate");
}

forms::OleColor ScrollingCalendar::HoverBoxColor() const { return SelDateBox.borderColor(); }

void ScrollingCalendar::setHoverBoxColor(forms::OleColor c) {
  SelDateBox.setBorderColor(c);
  propertyChanged("HoverBoxColor");
}

void ScrollingCalendar::setHighLightOnHover(bool on) {
  highLightOnHover_ = on;
  propertyChanged("HighLightOnHover");
}

// The caller does the bounding; this stores, notifies and returns the value in force, so a host
// can see that its number was adjusted.
std::int32_t ScrollingCalendar::storeProperty(std::int32_t& field, std::int32_t bounded, std::string_view name) {
  field = bounded;
  propertyChanged(name);
  return field;
}

std::int32_t ScrollingCalendar::setScrollDelay(std::int32_t ms) {
  return storeProperty(scrollDelay_, std::clamp(ms, 0, 100000), "ScrollDelay");
}

std::int32_t ScrollingCalendar::setAutoScrollDelay(std::int32_t ms) {
  // There is no upper bound here, unlike the two delays around it.
  return storeProperty(autoScrollDelay_, std::max(ms, 0), "AutoScrollDelay");
}

std::int32_t ScrollingCalendar::setDelayBeforeAutoScroll(std::int32_t ms) {
  return storeProperty(delayBeforeAutoScroll_, std::clamp(ms, 0, 100000), "DelayBeforeAutoScroll");
}

std::int32_t ScrollingCalendar::setSmallScroll(std::int32_t rows) {
  // Bounded by the weeks shown at this moment: with 13 weeks, 20 becomes 13. A later, smaller week
  // count does not reduce the stored value.
  return storeProperty(smallScroll_, std::clamp(rows, 0, displayWeeksCount_), "SmallScroll");
}

std::int32_t ScrollingCalendar::setLargeScroll(std::int32_t rows) {
  return storeProperty(largeScroll_, std::clamp(rows, 0, 52), "LargeScroll");
}

void ScrollingCalendar::setAutoScroll(bool on) {
  autoScroll_ = on;
  propertyChanged("AutoScroll");
}

void ScrollingCalendar::setBorderStyleProperty(int style) {
  setBorderStyle(style);
  propertyChanged("BorderStyle");
}

void ScrollingCalendar::setMarkToday(MarkType m) {
  markToday_ = m;
  // Before the ring exists the choice is merely stored, with no cell marked and no notification
  // sent.
  if (!dayCellRing_) return;
  if (!busy_) {
    const vb::Date today = vb::Today();
    for (int i = 0; i < dayCellRing_->TotalQty(); ++i) {
      const auto d = cellDate(i);
      if (d && *d == today) {
        markTodayCell(i);
        // The search ends at the first cell dated today, so one call marks at most one cell.
        break;
      }
    }
  }
  propertyChanged("markToday");
}

std::shared_ptr<forms::StdFont> ScrollingCalendar::readFont(std::shared_ptr<forms::StdFont>& object, forms::Connection& watch,
                                                            const forms::Label& source,
                                                            void (ScrollingCalendar::*writer)(const forms::StdFont&)) {
  // A read that arrives while a copy is under way gets null, so callers must not assume that a
  // font comes back.
  if (copyingFont_) return nullptr;
  // Each assignment below can fire the font's changed event. This guard stops that event from
  // writing the half-copied font back to the labels.
  copyingFont_ = true;
  try {
    // Created on the first read and reused afterwards, so a font object the host holds stays
    // connected while its contents are refreshed on each read.
    if (!object) {
      object = std::make_shared<forms::StdFont>();
      // This is how a change the host makes to the returned font reaches the labels: the event
      // calls the matching setter. The lambda holds a reference to the pointer itself, so object
      // must be a member that lives as long as the connection, not a local.
      watch = object->changed.connect([this, &object, writer](const std::string&) {
        if (!copyingFont_ && object) (this->*writer)(*object);
      });
    }
    const forms::StdFont& f = source.font();
    object->setBold(f.bold());
    object->setCharset(f.charset());
    object->setItalic(f.italic());
    object->setName(f.name());
    object->setSize(f.size());
    object->setStrikethrough(f.strikethrough());
    object->setUnderline(f.underline());
    object->setWeight(f.weight());
  } catch (...) {
  }
  copyingFont_ = false;
  return object;
}

std::shared_ptr<forms::StdFont> ScrollingCalendar::DayFont() {
  return readFont(aStdFont_, aStdFontWatch_, Label1(0), &ScrollingCalendar::setDayFont);
}

std::shared_ptr<forms::StdFont> ScrollingCalendar::DayHeadingFont() {
  return readFont(aStdFontDayHead_, aStdFontDayHeadWatch_, LabelDayOfWeek(0), &ScrollingCalendar::setDayHeadingFont);
}

std::shared_ptr<forms::StdFont> ScrollingCalendar::monthAndYearFont() {
  return readFont(aStdFontM_, aStdFontMWatch_, LabelMonth(0), &ScrollingCalendar::setMonthAndYearFont);
}

void ScrollingCalendar::setDayFont(const forms::StdFont& f) {
  const double size = std::clamp(f.size(), kMinFontSize, kMaxFontSize);
  // Name, weight as bold, and size are all that reach the cells; italic, underline and the rest of
  // the font are not applied.
  for (auto* cell : Label1.all()) {
    cell->font().setName(f.name());
    cell->font().setBold(f.bold());
    cell->font().setSize(size);
  }
  propertyChanged("DayFont");
}

void ScrollingCalendar::setDayHeadingFont(const forms::StdFont& f) {
  const double size = std::clamp(f.size(), kMinFontSize, kMaxFontSize);
  for (int i = 0; i < 7; ++i) {
    forms::StdFont& font = LabelDayOfWeek(i).font();
    font.setName(f.name());
    font.setBold(f.bold());
    font.setSize(size);
    // Underline is carried over here but not by the day or month font setters.
    font.setUnderline(f.underline());
  }
  propertyChanged("DayHeadingFont");
}

void ScrollingCalendar::setMonthAndYearFont(const forms::StdFont& f) {
  const double size = std::clamp(f.size(), kMinFontSize, kMaxFontSize);
  // Underline is left alone on month labels, where underlineMonthLabel uses it to show the hover.
  for (auto* label : LabelMonth.all()) {
    label->font().setName(f.name());
    label->font().setBold(f.bold());
    label->font().setSize(size);
  }
  // The year label has no font property of its own and follows the month labels.
  LabelYear.font().setName(f.name());
  LabelYear.font().setBold(f.bold());
  LabelYear.font().setSize(size);
  propertyChanged("monthAndYearFont");
}

}  // namespace dayloom
