// A new control's defaults and the keeping of the properties in the host's property bag.
#include "control/ScrollingCalendar.h"
#include "control/dateFunctions.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"

namespace dayloom {
namespace {

const vb::Date kMinRange = -328711;  // 6 January 1000
const vb::Date kMaxRange = 401768;   // 31 December 2999
const vb::Date kReadMaxScrollDate = 72686;  // 1 January 2099
const vb::Date kReadMinScrollDate = 2;      // 1 January 1900
const vb::Date kWriteMaxScrollDate = 43831;  // 1 January 2020
const vb::Date kWriteMinScrollDate = 36526;  // 1 January 2000

// A bag entry of the wrong type reads as the default.
template <class T, class Convert>
T readOr(const forms::PropertyBag& bag, const char* name, const vb::Variant& stored, T defaultValue, Convert convert) {
  // Two fallbacks apply: stored is handed to the bag for a missing entry, while defaultValue
  // covers a read or conversion that throws. They are separate parameters because a date default
  // must reach the bag as a date variant.
  try {
    return convert(bag.ReadProperty(name, stored));
  } catch (...) {
    return defaultValue;
  }
}

double readNumber(const forms::PropertyBag& bag, const char* name, double defaultValue) {
  return readOr(bag, name, defaultValue, defaultValue, [](const vb::Variant& v) { return vb::CDbl(v); });
}

forms::OleColor readColor(const forms::PropertyBag& bag, const char* name, forms::OleColor defaultValue) {
  // Colours travel as doubles because system colours have the top bit set: 0x80000002 is
  // 2147483650, more than a signed 32-bit long can hold.
  const double v = readNumber(bag, name, defaultValue);
  // Checked before the cast, since converting an out-of-range double to an unsigned integer is
  // undefined. A negative entry therefore reads as the default.
  if (v < 0 || v > 0xFFFFFFFF) return defaultValue;
  return static_cast<forms::OleColor>(v);
}

std::int32_t readLong(const forms::PropertyBag& bag, const char* name, std::int32_t defaultValue) {
  return readOr(bag, name, defaultValue, defaultValue, [](const vb::Variant& v) { return vb::CLng(v); });
}

bool readBool(const forms::PropertyBag& bag, const char* name, bool defaultValue) {
  return readOr(bag, name, defaultValue, defaultValue, [](const vb::Variant& v) { return vb::CBool(v); });
}

vb::Date readDate(const forms::PropertyBag& bag, const char* name, vb::Date defaultValue) {
  return readOr(bag, name, vb::Variant::date(defaultValue), defaultValue,
                [](const vb::Variant& v) { return vb::CDate(v); });
}

std::string readText(const forms::PropertyBag& bag, const char* name, const std::string& defaultValue) {
  try {
    const vb::Variant v = bag.ReadProperty(name, defaultValue);
    // Unlike the other readers this one does not convert: a number stored under a text name gives
    // the default.
    return v.isString() ? v.stringValue() : defaultValue;
  } catch (...) {
    return defaultValue;
  }
}

// The counterpart of readColor: value and default are both written as doubles, so they compare as
// the same type.
double colorValue(forms::OleColor c) { return static_cast<double>(c); }

}  // namespace

// Sets up a control that has no saved properties and builds its grid at once. Many fields are
// assigned directly, which skips the setters' bounds and notifications. The rings come first, then
// the top row's date, then layout, row positions and drawing.
void ScrollingCalendar::onInitProperties() {
  try {
    minScrollDate_ = weekStart(kMinRange, startWithMonday_);
    // Ends on the day before the week that holds kMaxRange, so the range closes with a full week.
    // With Sunday weeks, 401768 is a Tuesday, its week starts on 401766, and the last day is
    // 401765, a Saturday.
    maxScrollDate_ = weekStart(kMaxRange, startWithMonday_) - 1;
    value_ = vb::Today();
    setLineColor(forms::vbActiveTitleBar);
    setDayForeColor(0);
    // Not the bag's default for this property, so an untouched new control has it written out and
    // gets it back on load.
    setDayLineColor(forms::vbInactiveTitleBar);
    setDayBackColor(forms::vbWindowBackground);
    setWeekendBackColor(14410722);
    highLightOnHover_ = true;
    displayWeeksCount_ = 13;
    // Thirteen weeks and one spare row, 7 * 13 + 7, the same sum setDisplayWeeksCount makes. The
    // two must change together.
    usedCellCount_ = 98;
    track().setShowWeeks(13);
    autoScrollDelay_ = 100;
    markToday_ = pzCal_Circle;
    scrollDelay_ = 28;
    delayBeforeAutoScroll_ = 500;
    rowsFromProperty_ = true;
    autoScroll_ = true;
    valueInRow_ = 0;
    holidayForeColor_ = 255;
    // Differs from the 0xFF00FF default used with the bag, so a new control's note colour is saved
    // and survives a reload.
    noteForeColor_ = 0xFF0000;
    PictureInner.setLeft(0);
    setSmallScroll(0);
    createRings();
    computeTopRowDate();
    layoutCalendar();
    positionRows(0);
    drawCalendar_LinesAndText(0);
    // Records that a grid already exists; setStartWithMonday withdraws this when the week's first
    // day changes.
    builtByInitProperties_ = true;
    rowsFromProperty_ = false;
    resizeOnShow_ = true;
  } catch (...) {
  }
}

void ScrollingCalendar::onReadProperties(forms::PropertyBag& bag) {
  // While busy_ is on, the setters store their values but skip resizing, rebuilding and
  // recolouring, so the load does not lay out the grid once per property. It is cleared after the
  // catch, whether or not the load ran through.
  busy_ = true;
  try {
    setLineColor(readColor(bag, "LineColor", forms::vbActiveTitleBar));
    setDayLineColor(readColor(bag, "DayLineColor", forms::vbActiveTitleBar));
    setMonthBackColor(readColor(bag, "MonthBackColor", 0xC0FFFF));
    setMonthForeColor(readColor(bag, "MonthForeColor", 0x400000));
    setDayBackColor(readColor(bag, "DayBackColor", forms::vbWindowBackground));
    // Must follow DayBackColor, whose setter paints every day cell, weekends included.
    setWeekendBackColor(readColor(bag, "WeekendBackColor", 14410722));
    setDayForeColor(readColor(bag, "DayForeColor", 0));
    setDayOfTheWeekBackColor(readColor(bag, "DayOfTheWeekBackColor", forms::vbHighlight));
    setDayOfTheWeekForeColor(readColor(bag, "DayOfTheWeekForeColor", forms::vbHighlightText));
    setDelayBeforeAutoScroll(readLong(bag, "DelayBeforeAutoScroll", 500));
    setYearBackColor(readColor(bag, "YearBackColor", forms::vbHighlight));
    setYearForeColor(readColor(bag, "YearForeColor", forms::vbHighlightText));
    // A loaded control starts on today: a saved "Value" is never read.
    value_ = vb::Today();
    // Must precede SmallScroll, which is clamped to the number of weeks in force when it is set.
    setDisplayWeeksCount(readLong(bag, "DisplayWeeksCount", 13));
    setMaxScrollDate(readDate(bag, "MaxScrollDate", kReadMaxScrollDate));
    setMinScrollDate(readDate(bag, "MinScrollDate", kReadMinScrollDate));
    setHoverBoxColor(readColor(bag, "HoverBoxColor", 0x00FF00));
    setHighLightOnHover(readBool(bag, "HighLightOnHover", true));
    setAutoScrollDelay(readLong(bag, "AutoScrollDelay", 100));
    setScrollDelay(readLong(bag, "ScrollDelay", 28));
    setValueInRow(readLong(bag, "ValueInRow", 0));
    setHolidayForeColor(readColor(bag, "HolidayForeColor", 255));
    setNoteForeColor(readColor(bag, "NoteForeColor", 0xFF00FF));
    // The label's current font is the default; when no font comes back the labels keep what they
    // have.
    if (auto f = bag.ReadFont("DayFont", &Label1(0).font())) setDayFont(*f);
    if (auto f = bag.ReadFont("DayHeadingFont", &LabelDayOfWeek(0).font())) setDayHeadingFont(*f);
    // Stored directly: the next rebuild draws the mark.
    const std::int32_t mark = readLong(bag, "markToday", 1);
    // A number outside the enum's range becomes a circle instead of being cast to an undefined
    // mark.
    markToday_ = mark >= pzCal_None && mark <= pzCal_Inverse ? static_cast<MarkType>(mark) : pzCal_Circle;
    if (auto f = bag.ReadFont("monthAndYearFont", &LabelMonth(0).font())) setMonthAndYearFont(*f);
    setSmallScroll(readLong(bag, "SmallScroll", 0));
    setLargeScroll(readLong(bag, "LargeScroll", 0));
    setAutoScroll(readBool(bag, "AutoScroll", true));
    // Must precede the headings: setDaysOfTheWeek uses this flag to choose between the Sunday and
    // Monday defaults. The call made from inside this setter is then overridden by the text read
    // next.
    setStartWithMonday(readBool(bag, "StartWithMonday", false));
    setDaysOfTheWeek(readText(bag, "DaysOfTheWeek", DAY_HEADERS_DEFAULT()));
  } catch (...) {
  }
  busy_ = false;
}

// A property equal to the default given here is left out of the bag, so changing a default also
// changes what existing saved controls load. The values come from the getters, several of which
// read the child windows directly.
void ScrollingCalendar::onWriteProperties(forms::PropertyBag& bag) {
  try {
    const forms::StdFont defaultFont("Arial", 8, false);
    bag.WriteProperty("LineColor", colorValue(LineColor()), colorValue(forms::vbActiveTitleBar));
    bag.WriteProperty("DayLineColor", colorValue(DayLineColor()), colorValue(forms::vbActiveTitleBar));
    bag.WriteProperty("MonthBackColor", colorValue(monthBackColor()), colorValue(0xC0FFFF));
    bag.WriteProperty("MonthForeColor", colorValue(monthForeColor()), colorValue(0x400000));
    // The write default is the read default, so a white day colour is saved and comes back white.
    bag.WriteProperty("DayBackColor", colorValue(DayBackColor()), colorValue(forms::vbWindowBackground));
    bag.WriteProperty("WeekendBackColor", colorValue(WeekendBackColor()), colorValue(14410722));
    bag.WriteProperty("DayForeColor", colorValue(dayForeColor()), 0.0);
    bag.WriteProperty("DayOfTheWeekBackColor", colorValue(DayOfTheWeekBackColor()), colorValue(forms::vbHighlight));
    bag.WriteProperty("DayOfTheWeekForeColor", colorValue(DayOfTheWeekForeColor()), colorValue(forms::vbHighlightText));
    bag.WriteProperty("DelayBeforeAutoScroll", DelayBeforeAutoScroll(), 500);
    bag.WriteProperty("YearBackColor", colorValue(YearBackColor()), colorValue(forms::vbHighlight));
    bag.WriteProperty("YearForeColor", colorValue(YearForeColor()), colorValue(forms::vbHighlightText));
    // The default is the Sunday order. Monday headings differ from it and are stored, and the load
    // keeps them because StartWithMonday is restored first.
    bag.WriteProperty("DaysOfTheWeek", DaysOfTheWeek(), DAY_HEADERS_DEFAULT());
    bag.WriteProperty("Value", vb::Variant::date(value_), vb::Variant::date(vb::Today()));
    bag.WriteProperty("DisplayWeeksCount", displayWeeksCount(), 13);
    bag.WriteProperty("MaxScrollDate", vb::Variant::date(MaxScrollDate()), vb::Variant::date(kWriteMaxScrollDate));
    bag.WriteProperty("MinScrollDate", vb::Variant::date(MinScrollDate()), vb::Variant::date(kWriteMinScrollDate));
    bag.WriteProperty("HoverBoxColor", colorValue(HoverBoxColor()), colorValue(0x00FF00));
    bag.WriteProperty("HighLightOnHover", HighLightOnHover(), true);
    bag.WriteProperty("AutoScrollDelay", AutoScrollDelay(), 100);
    bag.WriteProperty("ValueInRow", ValueInRow(), 0);
    bag.WriteFont("DayFont", *DayFont(), &defaultFont);
    bag.WriteFont("DayHeadingFont", *DayHeadingFont(), &defaultFont);
    // Stored as a plain number, so reordering the enum would change the meaning of saved controls.
    bag.WriteProperty("markToday", static_cast<int>(markToday()), 1);
    bag.WriteFont("monthAndYearFont", *monthAndYearFont(), &defaultFont);
    bag.WriteProperty("SmallScroll", SmallScroll(), 0);
    bag.WriteProperty("LargeScroll", LargeScroll(), 0);
    bag.WriteProperty("AutoScroll", AutoScroll(), true);
    bag.WriteProperty("ScrollDelay", ScrollDelay(), 28);
    bag.WriteProperty("HolidayForeColor", colorValue(HolidayForeColor()), colorValue(255));
    bag.WriteProperty("NoteForeColor", colorValue(NoteForeColor()), colorValue(0xFF00FF));
    bag.WriteProperty("StartWithMonday", StartWithMonday(), false);
  } catch (...) {
  }
  busy_ = false;
}

}  // namespace dayloom
