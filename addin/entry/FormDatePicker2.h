#pragma once
// The date picker: one small window filled by the scrolling calendar. The entry classes create, load,
// place and show it; the host mode they record decides its caption, owner, start date and where a
// chosen day goes. Closing it only hides it, remembering where it stood.
#include <memory>
#include <string>

#include "addin/entry/PickerCalendar.h"
#include "platform/forms/Buttons.h"
#include "platform/forms/Form.h"
#include "platform/forms/Timer.h"
#include "platform/vb/DateTime.h"

namespace dayloom {

class FormDatePicker2 : public forms::Form {
 public:
  FormDatePicker2();
  ~FormDatePicker2() override;

  PickerCalendar ScrollingCalendar1;
  forms::CommandButton& CommandCancel;
  forms::Timer& TimerShowWelcome;

  // Public members.
  vb::Date PickedDate = 0;
  static std::string Author() { return "Korvel Works"; }
  void setValue(vb::Date d);
  void makeParentOfApplication(const std::string& caption);
  void setValueDateIfPermitted(vb::Date d, bool noMouseMove);
  void GotoDate(vb::Date d);
  void setScreenPosition(bool force);
  void ShowAbout();

  // What the window remembers of the options read at load.
  const std::string& dateFormatName() const { return dateFormatName_; }
  bool pickerLoaded() const { return isLoaded_; }
  // A click on a day, as the calendar's events hand it over (exposed for the host's tests).
  void insertPickedDate(vb::Date d);
  // The load step; the customize command runs it again.
  void loadPicker();
  void fitWindowToCalendar();
  // The options dialog over the hidden picker, then the picker rebuilt with what it changed.
  void customize();
  void forceInScreenBounds();

 private:
  // False once the picker is destroyed: a modal box it shows may outlive it (the tray closing
  // Dayloom while the greeting is up), and what follows the box must not touch a dead picker.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  void translateMenus();
  void loadHolidaysAndNotes();
  void applyCalendarOptions();
  void activated();
  void cancelCommand();
  void welcomeTick();
  void dayClicked(vb::Date d, bool doubleClick);
  void noteSaved(vb::Date d, const std::string& text);
  void noteRemoved(vb::Date d);
  void calendarCommand(std::string_view name);
  void calendarEvent(std::string_view name, std::span<vb::Variant> args);
  void keyPressed(int keyAscii);
  void placeAtMouse();
  void placeRemembered();
  bool onSomeMonitor() const;

  std::string dateFormatName_;
  bool isLoaded_ = false;
  bool isHiding_ = false;
  bool positionDone_ = false;
};

// The twips of one screen pixel across and down.
double PixelWidthTwips();
double PixelHeightTwips();

}  // namespace dayloom
