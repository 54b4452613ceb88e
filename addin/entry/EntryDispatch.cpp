/*
 * Lets late-bound callers use the entry classes: each face registers, by name, handlers that turn
 * Variant arguments into the typed call and its result back into a Variant. The calendar faces
 * hold their calendar by value, so it lives and ends with the face; the about manager is shared,
 * because Info hands one out. The CoClass functions at the end pair a ProgID and a class id with a
 * factory that makes such a face.
 */
#include "addin/entry/EntryDispatch.h"

#include <memory>
#include <string>

#include "addin/entry/Excel_Calendar.h"
#include "addin/entry/Windows_Calendar.h"
#include "addin/entry/Word_Calendar.h"
#include "platform/com/AutomationObject.h"
#include "platform/vb/Convert.h"

namespace dayloom {

namespace {

using com::Args;

// A left-out date counts as 0, the default Excel_Calendar::ShowCalendar declares for it.
vb::Date dateArg(Args& a, std::size_t i) { return a.has(i) ? vb::CDate(a[i]) : 0; }
int intArg(Args& a, std::size_t i) { return a.has(i) ? vb::CLng(a[i]) : 0; }
// The result of void members: the comma in their handlers runs the call first, then yields this
// empty Variant.
vb::Variant nothing() { return vb::Variant(); }

class AboutManagerFace : public com::AutomationObject {
 public:
  explicit AboutManagerFace(std::shared_ptr<AboutManager> about = std::make_shared<AboutManager>())
      : AutomationObject("AboutManager"), about_(std::move(about)) {
    method("About", [this](Args&) { return about_->About(), nothing(); });
    method("Help", [this](Args&) { return about_->Help(), nothing(); });
    method("genericCall", [this](Args& a) { return vb::Variant(about_->genericCall(vb::CStr(a.required(0)))); });
    method("Icon_InsertCal_ToClipboard", [this](Args&) { return vb::Variant(about_->Icon_InsertCal_ToClipboard()); });
    method("Icon_ShowCal_ToClipboard", [this](Args&) { return vb::Variant(about_->Icon_ShowCal_ToClipboard()); });
  }

 private:
  std::shared_ptr<AboutManager> about_;
};

// The manager gets a face of its own that shares its ownership, so it can outlive the calendar
// whose Info gave it out.
vb::Variant infoOf(std::shared_ptr<AboutManager> about) {
  return vb::Variant(std::make_shared<AboutManagerFace>(std::move(about)));
}

class ExcelCalendarFace : public com::AutomationObject {
 public:
  ExcelCalendarFace() : AutomationObject("Excel_Calendar") {
    method("UnloadCalendar", [this](Args&) { return c_.UnloadCalendar(), nothing(); });
    method("ShowCalendarToPickDate", [this](Args& a) {
      return vb::Variant::date(c_.ShowCalendarToPickDate(a.required(0), vb::CDate(a.required(1))));
    });
    method("getHolidays", [this](Args& a) {
      // getHolidays takes a non-const reference, so the text needs a named variable; a change made
      // to it does not reach the caller.
      std::string forCountry = vb::CStr(a.required(0));
      return c_.getHolidays(forCountry);
    });
    property("calendarVisible", [this](Args&) { return vb::Variant(c_.calendarVisible()); });
    method("ShowCalendar", [this](Args& a) {
      // Only the caller object is required. has(3) is tested before a[3] is read, so a missing
      // flag gives false.
      return c_.ShowCalendar(a.required(0), dateArg(a, 1), intArg(a, 2), a.has(3) && vb::CBool(a[3])), nothing();
    });
    method("ShowOptions", [this](Args&) { return c_.ShowOptions(), nothing(); });
    method("Info", [this](Args&) { return infoOf(c_.Info()); });
  }

 private:
  // Destroying the face runs ~Excel_Calendar, which ends the event subscriptions and releases the
  // shared forms.
  Excel_Calendar c_;
};

class WordCalendarFace : public com::AutomationObject {
 public:
  WordCalendarFace() : AutomationObject("Word_Calendar") {
    method("UnloadCalendar", [this](Args&) { return c_.UnloadCalendar(), nothing(); });
    // Reads three arguments, where the Excel face also takes a flag as the fourth.
    method("ShowCalendar", [this](Args& a) { return c_.ShowCalendar(a.required(0), dateArg(a, 1), intArg(a, 2)), nothing(); });
    method("ShowOptions", [this](Args&) { return c_.ShowOptions(), nothing(); });
    method("Info", [this](Args&) { return infoOf(c_.Info()); });
    method("ShowCalendarToPickDate", [this](Args& a) {
      return vb::Variant::date(c_.ShowCalendarToPickDate(a.required(0), vb::CDate(a.required(1))));
    });
  }

 private:
  Word_Calendar c_;
};

class WindowsCalendarFace : public com::AutomationObject {
 public:
  WindowsCalendarFace() : AutomationObject("Windows_Calendar") {
    // There is no caller object here, so argument 0 is already the number and argument 1 the flag.
    method("ShowCalendar", [this](Args& a) { return c_.ShowCalendar(intArg(a, 0), a.has(1) && vb::CBool(a[1])), nothing(); });
    method("LoadOnly", [this](Args&) { return c_.LoadOnly(), nothing(); });
    method("Unload_me", [this](Args&) { return c_.Unload_me(), nothing(); });
    method("Info", [this](Args&) { return infoOf(c_.Info()); });
    method("ShowOptions", [this](Args&) { return vb::Variant(c_.ShowOptions()); });
  }

 private:
  Windows_Calendar c_;
};

}  // namespace

com::CoClass ExcelCalendarCoClass() {
  // Each call of the factory makes a new face and with it a new Excel_Calendar. The class id has
  // to differ from the other three.
  return {"Excel_Calendar", kExcelCalendarProgId, "{4C1E7A52-3B8D-4F0A-9E61-2D7C5B8A1F01}",
          [] { return std::make_shared<ExcelCalendarFace>(); }};
}
com::CoClass WordCalendarCoClass() {
  return {"Word_Calendar", kWordCalendarProgId, "{4C1E7A52-3B8D-4F0A-9E61-2D7C5B8A1F02}",
          [] { return std::make_shared<WordCalendarFace>(); }};
}
com::CoClass WindowsCalendarCoClass() {
  return {"Windows_Calendar", kWindowsCalendarProgId, "{4C1E7A52-3B8D-4F0A-9E61-2D7C5B8A1F03}",
          [] { return std::make_shared<WindowsCalendarFace>(); }};
}
com::CoClass AboutManagerCoClass() {
  return {"AboutManager", kAboutManagerProgId, "{4C1E7A52-3B8D-4F0A-9E61-2D7C5B8A1F04}",
          [] { return std::make_shared<AboutManagerFace>(); }};
}

}  // namespace dayloom
