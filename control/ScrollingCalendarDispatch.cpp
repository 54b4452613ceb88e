/*
 * Gives the scrolling calendar a late-bound face, so callers reach its properties, methods and
 * events by name with Variant arguments. The constructor fills the name table before a control
 * exists; site() then creates the control, keeps a weak token of its lifetime and connects its
 * events. A call converts its arguments, goes through calendar(), which raises error 91 while no
 * live control is there, and wraps the result in a Variant. Events run the other way, from the
 * control's handlers into events_ under the names listed in the constructor. Fonts travel as small
 * objects of their own that share the control's font.
 */
#include "control/ScrollingCalendarDispatch.h"

#include <string>

#include "control/ScrollingCalendar.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"

namespace dayloom {
namespace {

using com::Args;
using vb::Variant;

// A font object's attributes by name; changing one tells the control through the font's own signal.
class FontDispatch : public com::AutomationObject {
 public:
  // The accessors capture this and work on font_, which is shared with whoever passed it in, so a
  // write here changes that same font and not a copy.
  explicit FontDispatch(std::shared_ptr<forms::StdFont> font) : AutomationObject("StdFont"), font_(std::move(font)) {
    // Name is registered under DISPID_VALUE, which makes it the default member: using the font
    // object without naming a member reads or writes its name.
    property("Name", [this](Args&) { return Variant(font_->name()); },
             [this](Args&, const Variant& v) { font_->setName(vb::CStr(v)); }, {}, com::DISPID_VALUE);
    property("Size", [this](Args&) { return Variant(font_->size()); },
             [this](Args&, const Variant& v) { font_->setSize(vb::CDbl(v)); });
    property("Bold", [this](Args&) { return Variant(font_->bold()); },
             [this](Args&, const Variant& v) { font_->setBold(vb::CBool(v)); });
    property("Italic", [this](Args&) { return Variant(font_->italic()); },
             [this](Args&, const Variant& v) { font_->setItalic(vb::CBool(v)); });
    property("Underline", [this](Args&) { return Variant(font_->underline()); },
             [this](Args&, const Variant& v) { font_->setUnderline(vb::CBool(v)); });
    property("Strikethrough", [this](Args&) { return Variant(font_->strikethrough()); },
             [this](Args&, const Variant& v) { font_->setStrikethrough(vb::CBool(v)); });
    // Weight and Charset leave as 16-bit integers and come in through CInt, while Size uses CDbl
    // so that fractional sizes such as 8.25 keep their fraction.
    property("Weight", [this](Args&) { return Variant(static_cast<std::int16_t>(font_->weight())); },
             [this](Args&, const Variant& v) { font_->setWeight(vb::CInt(v)); });
    property("Charset", [this](Args&) { return Variant(static_cast<std::int16_t>(font_->charset())); },
             [this](Args&, const Variant& v) { font_->setCharset(vb::CInt(v)); });
  }
  // Lets fontFrom unwrap one of these objects and get the shared font itself, with no attribute
  // read by name.
  const std::shared_ptr<forms::StdFont>& font() const { return font_; }

 private:
  std::shared_ptr<forms::StdFont> font_;
};

// A font given by reference: one of ours, or any object with a font's attributes.
std::shared_ptr<forms::StdFont> fontFrom(const Variant& v) {
  // The dynamic_cast decides the path: one of our own objects yields its existing font, still
  // shared, and a foreign object has its attributes read by name into a new StdFont. The caller
  // should therefore only read from the result, as it may be a font in use.
  auto object = com::objectOf(v);
  if (auto* ours = dynamic_cast<FontDispatch*>(object.get())) return ours->font();
  // Name, Size and Bold are mandatory for a foreign object: an error while reading or converting
  // one of them leaves the function, and the property write fails before the control is touched.
  auto f = std::make_shared<forms::StdFont>(vb::CStr(object->get("Name")), vb::CDbl(object->get("Size")));
  f->setBold(vb::CBool(object->get("Bold")));
  try {
    // Underline is optional. If the object cannot supply it, the vb::Error is swallowed and the
    // new font keeps the setting it was built with.
    f->setUnderline(vb::CBool(object->get("Underline")));
  } catch (const vb::Error&) {
  }
  return f;
}

// Colours cross the boundary as signed 32-bit numbers. The cast keeps the bits, so -2147483643
// becomes 0x80000005, a system colour with its top bit set.
forms::OleColor colour(const Variant& v) { return static_cast<forms::OleColor>(vb::CLng(v)); }
// The step through int32_t restores the sign before widening: 0x80000005 leaves as -2147483643,
// which fits a Long. Widened directly, an unsigned value would leave as 2147483653, too large for
// one.
Variant colour(forms::OleColor c) { return Variant(static_cast<long long>(static_cast<std::int32_t>(c))); }
// Marks the number as a date, so that the receiver gets a Date and not a bare number.
Variant date(vb::Date d) { return Variant::date(d); }

// The new value of a property write is the caller's own variable (the last argument of the call),
// which receives what was stored.
void writeBack(const Variant& callersValue, Variant stored) { const_cast<Variant&>(callersValue) = std::move(stored); }

}  // namespace

// A null font gives a null object, because the accessors of FontDispatch dereference font_
// unchecked. Two calls for one font give two objects, but a change through either shows in both.
std::shared_ptr<com::Dispatch> fontDispatch(std::shared_ptr<forms::StdFont> font) {
  if (!font) return nullptr;
  return std::make_shared<FontDispatch>(std::move(font));
}

// Only registers names and handlers. The lambdas look the control up when they are called, not
// now, so a face can be built and passed around before site(). The event names must match those
// raised in connectEvents.
ScrollingCalendarDispatch::ScrollingCalendarDispatch()
    : AutomationObject("ScrollingCalendar"),
      events_({"DayDoubleClick", "DayClick", "DayMouseMove", "userRequestCustomize", "holidayAdded", "noteRemoved",
               "YearChange", "Scroll"}) {
  auto& c = *this;
  // A Boolean property.
  auto flag = [this](const char* name, bool (ScrollingCalendar::*get)() const, void (ScrollingCalendar::*set)(bool)) {
    // get and set are copied into the inner lambdas because the helper's parameters are gone by
    // the time a caller uses the property; the same holds for the three helpers below.
    property(name, [this, get](Args&) { return Variant((calendar().*get)()); },
             [this, set](Args&, const Variant& v) { (calendar().*set)(vb::CBool(v)); });
  };
  // Selects the colour overload by argument type: an OleColor becomes a Variant on reading, a
  // Variant becomes an OleColor on writing.
  auto paint = [this](const char* name, forms::OleColor (ScrollingCalendar::*get)() const,
                      void (ScrollingCalendar::*set)(forms::OleColor)) {
    property(name, [this, get](Args&) { return colour((calendar().*get)()); },
             [this, set](Args&, const Variant& v) { (calendar().*set)(colour(v)); });
  };
  // A clamped number: the stored value goes back into the caller's variable.
  auto number = [this](const char* name, std::int32_t (ScrollingCalendar::*get)() const,
                       std::int32_t (ScrollingCalendar::*set)(std::int32_t)) {
    // The setter runs before writeBack, so if the conversion or the setter raises an error, the
    // caller's variable keeps its old content.
    property(name, [this, get](Args&) { return Variant((calendar().*get)()); },
             [this, set](Args&, const Variant& v) { writeBack(v, Variant((calendar().*set)(vb::CLng(v)))); });
  };
  auto font = [this](const char* name, std::shared_ptr<forms::StdFont> (ScrollingCalendar::*get)(),
                     void (ScrollingCalendar::*set)(const forms::StdFont&)) {
    // The shared_ptr returned by fontFrom lives until the end of this statement, which keeps the
    // reference valid while the setter runs, even for a font built just for this call.
    auto write = [this, set](Args&, const Variant& v) { (calendar().*set)(*fontFrom(v)); };
    // The same writer is passed twice, so assigning a font by value or by reference has the same
    // effect: the setter receives the font's attributes, not ownership of the object.
    property(name, [this, get](Args&) { return Variant(fontDispatch((calendar().*get)())); }, write, write);
  };
  // Captured by value in the methods below, since this local ends with the constructor. The index
  // is the argument's position, counted from 0.
  auto dateArg = [](Args& a, std::size_t i) { return vb::CDate(a.required(i)); };

  method("DAY_HEADERS_DEFAULT_STARTMONDAY", [this](Args&) { return Variant(calendar().DAY_HEADERS_DEFAULT_STARTMONDAY()); });
  method("DAY_HEADERS_DEFAULT", [this](Args&) { return Variant(calendar().DAY_HEADERS_DEFAULT()); });
  flag("LastDayOnMonthClick", &ScrollingCalendar::LastDayOnMonthClick, &ScrollingCalendar::setLastDayOnMonthClick);
  flag("StartWithMonday", &ScrollingCalendar::StartWithMonday, &ScrollingCalendar::setStartWithMonday);
  paint("LineColor", &ScrollingCalendar::LineColor, &ScrollingCalendar::setLineColor);
  paint("DayLineColor", &ScrollingCalendar::DayLineColor, &ScrollingCalendar::setDayLineColor);
  paint("monthBackColor", &ScrollingCalendar::monthBackColor, &ScrollingCalendar::setMonthBackColor);
  paint("monthForeColor", &ScrollingCalendar::monthForeColor, &ScrollingCalendar::setMonthForeColor);
  paint("DayBackColor", &ScrollingCalendar::DayBackColor, &ScrollingCalendar::setDayBackColor);
  paint("WeekendBackColor", &ScrollingCalendar::WeekendBackColor, &ScrollingCalendar::setWeekendBackColor);
  paint("dayForeColor", &ScrollingCalendar::dayForeColor, &ScrollingCalendar::setDayForeColor);
  paint("DayOfTheWeekBackColor", &ScrollingCalendar::DayOfTheWeekBackColor, &ScrollingCalendar::setDayOfTheWeekBackColor);
  paint("DayOfTheWeekForeColor", &ScrollingCalendar::DayOfTheWeekForeColor, &ScrollingCalendar::setDayOfTheWeekForeColor);
  paint("YearBackColor", &ScrollingCalendar::YearBackColor, &ScrollingCalendar::setYearBackColor);
  paint("YearForeColor", &ScrollingCalendar::YearForeColor, &ScrollingCalendar::setYearForeColor);
  paint("HolidayForeColor", &ScrollingCalendar::HolidayForeColor, &ScrollingCalendar::setHolidayForeColor);
  paint("NoteForeColor", &ScrollingCalendar::NoteForeColor, &ScrollingCalendar::setNoteForeColor);
  property("DaysOfTheWeek", [this](Args&) { return Variant(calendar().DaysOfTheWeek()); },
           [this](Args&, const Variant& v) { calendar().setDaysOfTheWeek(vb::CStr(v)); });
  // The default member, so using the calendar object without naming a member reads or writes its
  // date. The caller's variable receives the date as setValue stored it, which may differ from the
  // one passed in.
  property(
      "value", [this](Args&) { return date(calendar().value()); },
      [this](Args&, const Variant& v) { writeBack(v, date(calendar().setValue(vb::CDate(v)))); },
      {}, com::DISPID_VALUE);
  // Goes out as a 16-bit integer, in the same type on reading and on write-back; the stored count
  // is at most 80, so the narrowing loses nothing.
  property("displayWeeksCount", [this](Args&) { return Variant(static_cast<std::int16_t>(calendar().displayWeeksCount())); },
           [this](Args&, const Variant& v) {
             writeBack(v, Variant(static_cast<std::int16_t>(calendar().setDisplayWeeksCount(vb::CInt(v)))));
           });
  // Read-only, as no writer is given; Version, firstVisibleDay and lastVisibleDay are registered
  // the same way.
  property("hWnd", [this](Args&) { return Variant(static_cast<long long>(calendar().hWnd())); });
  method("Redraw", [this](Args&) {
    calendar().Redraw();
    return Variant();
  });
  // The setters of the two scroll limits return nothing, so unlike value these writes leave the
  // caller's variable alone.
  property("MaxScrollDate", [this](Args&) { return date(calendar().MaxScrollDate()); },
           [this](Args&, const Variant& v) { calendar().setMaxScrollDate(vb::CDate(v)); });
  property("MinScrollDate", [this](Args&) { return date(calendar().MinScrollDate()); },
           [this](Args&, const Variant& v) { calendar().setMinScrollDate(vb::CDate(v)); });
  paint("HoverBoxColor", &ScrollingCalendar::HoverBoxColor, &ScrollingCalendar::setHoverBoxColor);
  flag("HighLightOnHover", &ScrollingCalendar::HighLightOnHover, &ScrollingCalendar::setHighLightOnHover);
  number("ScrollDelay", &ScrollingCalendar::ScrollDelay, &ScrollingCalendar::setScrollDelay);
  number("AutoScrollDelay", &ScrollingCalendar::AutoScrollDelay, &ScrollingCalendar::setAutoScrollDelay);
  number("DelayBeforeAutoScroll", &ScrollingCalendar::DelayBeforeAutoScroll, &ScrollingCalendar::setDelayBeforeAutoScroll);
  property("Version", [this](Args&) { return Variant(calendar().Version()); });
  property("firstVisibleDay", [this](Args&) { return date(calendar().firstVisibleDay()); });
  property("lastVisibleDay", [this](Args&) { return date(calendar().lastVisibleDay()); });
  number("ValueInRow", &ScrollingCalendar::ValueInRow, &ScrollingCalendar::setValueInRow);
  method("positionMouseAtValueDate", [this](Args&) {
    calendar().positionMouseAtValueDate();
    return Variant();
  });
  font("DayFont", &ScrollingCalendar::DayFont, &ScrollingCalendar::setDayFont);
  font("DayHeadingFont", &ScrollingCalendar::DayHeadingFont, &ScrollingCalendar::setDayHeadingFont);
  // Travels as a plain number: 0 for no mark, 1 for a circle, 2 for inverse.
  property("markToday", [this](Args&) { return Variant(static_cast<int>(calendar().markToday())); },
           [this](Args&, const Variant& v) { calendar().setMarkToday(static_cast<MarkType>(vb::CLng(v))); });
  font("monthAndYearFont", &ScrollingCalendar::monthAndYearFont, &ScrollingCalendar::setMonthAndYearFont);
  number("SmallScroll", &ScrollingCalendar::SmallScroll, &ScrollingCalendar::setSmallScroll);
  number("LargeScroll", &ScrollingCalendar::LargeScroll, &ScrollingCalendar::setLargeScroll);
  property("BorderStyle", [this](Args&) { return Variant(calendar().BorderStyle()); },
           [this](Args&, const Variant& v) { calendar().setBorderStyleProperty(vb::CLng(v)); });
  flag("AutoScroll", &ScrollingCalendar::AutoScroll, &ScrollingCalendar::setAutoScroll);
  // The two look-ups write the description into the caller's variable when it was given.
  method("isHoliday", [this, dateArg](Args& a) {
    // Starts empty and is written back whether or not the day was found, so a text left in the
    // caller's variable from an earlier look-up is replaced on a miss too.
    std::string desc;
    const bool found = calendar().isHoliday(dateArg(a, 0), &desc);
    // The description argument is optional; without this test a call with the date alone would
    // have no variable to write to.
    if (a.has(1)) a.ref(1) = Variant(desc);
    return Variant(found);
  });
  method("hasNote", [this, dateArg](Args& a) {
    std::string desc;
    const bool found = calendar().hasNote(dateArg(a, 0), &desc);
    if (a.has(1)) a.ref(1) = Variant(desc);
    return Variant(found);
  });
  method("removeHoliday", [this, dateArg](Args& a) {
    calendar().removeHoliday(dateArg(a, 0));
    return Variant();
  });
  method("removeNote", [this, dateArg](Args& a) {
    calendar().removeNote(dateArg(a, 0));
    return Variant();
  });
  method("addNote", [this, dateArg](Args& a) {
    // Both arguments are converted before addNote is entered, so a bad date or text raises its
    // error with the notes unchanged.
    calendar().addNote(dateArg(a, 0), vb::CStr(a.required(1)));
    return Variant();
  });
  method("addHoliday", [this, dateArg](Args& a) {
    calendar().addHoliday(dateArg(a, 0), vb::CStr(a.required(1)));
    return Variant();
  });
  method("clearNotes", [this](Args&) {
    calendar().clearNotes();
    return Variant();
  });
  method("clearHolidays", [this](Args&) {
    calendar().clearHolidays();
    return Variant();
  });
  method("GotoCurrentValue", [this](Args&) {
    calendar().GotoCurrentValue();
    return Variant();
  });
  method("gotoDate", [this, dateArg](Args& a) {
    // A local is needed because gotoDate changes a vb::Date while the caller holds a Variant. With
    // 0 passed in, the date the user picked is what goes back.
    vb::Date target = dateArg(a, 0);
    calendar().gotoDate(target);
    // Written back even if the date did not change, so a date passed as text comes back as a Date.
    a.ref(0) = date(target);
    return Variant();
  });
  method("GotoToday", [this](Args&) {
    calendar().GotoToday();
    return Variant();
  });
  method("MouseWheel", [this](Args& a) {
    calendar().MouseWheel(vb::CLng(a.required(0)), vb::CLng(a.required(1)), vb::CLng(a.required(2)), vb::CLng(a.required(3)));
    return Variant();
  });
  method("displayWeeksInMonth", [this, dateArg](Args& a) { return Variant(calendar().displayWeeksInMonth(dateArg(a, 0))); });
  flag("WebCalendarOnMonthClick", &ScrollingCalendar::WebCalendarOnMonthClick, &ScrollingCalendar::setWebCalendarOnMonthClick);
  flag("NoHolidayInToolTip", &ScrollingCalendar::NoHolidayInToolTip, &ScrollingCalendar::setNoHolidayInToolTip);
  method("ShowInHolidayCal", [this](Args&) {
    calendar().ShowInHolidayCal();
    return Variant();
  });
  method("ShowHolInf", [this](Args&) {
    calendar().ShowHolInf();
    return Variant();
  });
  (void)c;
}

ScrollingCalendarDispatch::~ScrollingCalendarDispatch() = default;

// Error 5 is raised only while a live control exists; once that control has been destroyed, the
// face can be sited again. The control set owns the new control, and this object keeps just a
// pointer and the lifetime token.
forms::UserControl& ScrollingCalendarDispatch::site(forms::ControlSet& set, std::string name, forms::Container* in) {
  if (control()) vb::raise(5, "The control is already sited");
  calendar_ = &set.add<ScrollingCalendar>(std::move(name), in);
  // Must be taken from the new control before calendar() is used: until then control() still
  // reports that there is none.
  alive_ = calendar_->lifetime();
  connectEvents();
  return *calendar_;
}

// Tests the token and never the pointer, because calendar_ keeps its old address after the control
// is destroyed. Before the first site() the token is empty, which also counts as expired, so the
// result is null then too.
forms::UserControl* ScrollingCalendarDispatch::control() const { return alive_.expired() ? nullptr : calendar_; }

// The single gate to the control for the handlers registered in the constructor. The reference is
// meant for immediate use; keeping it would bypass the lifetime test.
ScrollingCalendar& ScrollingCalendarDispatch::calendar() const {
  if (!control()) vb::raise(91, "Object variable or With block variable not set");
  return *calendar_;
}

// Uses calendar_ directly, so site() must have set it first. The handlers capture this and rely on
// the face being there whenever the control raises an event.
void ScrollingCalendarDispatch::connectEvents() {
  ScrollingCalendar& c = *calendar_;
  c.DayDoubleClick = [this](vb::Date d) { events_.raise("DayDoubleClick", {date(d)}); };
  c.DayClick = [this](vb::Date d) { events_.raise("DayClick", {date(d)}); };
  c.DayMouseMove = [this](vb::Date d) { events_.raise("DayMouseMove", {date(d)}); };
  c.userRequestCustomize = [this] { events_.raise("userRequestCustomize"); };
  // The listener gets the date first and the text second, the order in which the control raises
  // them.
  c.holidayAdded = [this](vb::Date d, std::string desc) { events_.raise("holidayAdded", {date(d), Variant(desc)}); };
  c.noteRemoved = [this](vb::Date d, std::string desc) { events_.raise("noteRemoved", {date(d), Variant(desc)}); };
  c.YearChange = [this] { events_.raise("YearChange"); };
  c.Scroll = [this] { events_.raise("Scroll"); };
}

// The factory hands out a new face per call with no control behind it; its calendar members raise
// error 91 until the host calls site().
com::CoClass ScrollingCalendarCoClass() {
  return {"ScrollingCalendar", kScrollingCalendarProgId, kScrollingCalendarClsid,
          [] { return std::make_shared<ScrollingCalendarDispatch>(); }};
}

}  // namespace dayloom
