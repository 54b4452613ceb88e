#pragma once
// The door the Excel add-in opens the picker through: modeless picks into the selection, modal
// pick-a-date calls, and while the picker is open it follows Excel's selection.
#include <memory>
#include <string>

#include "addin/entry/AboutManager.h"
#include "platform/excel/Events.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Variant.h"

namespace dayloom {

class Excel_Calendar {
 public:
  Excel_Calendar() = default;
  ~Excel_Calendar();
  Excel_Calendar(const Excel_Calendar&) = delete;
  Excel_Calendar& operator=(const Excel_Calendar&) = delete;

  void UnloadCalendar();
  // The chosen date, or 0 when the picker closed without one.
  vb::Date ShowCalendarToPickDate(const vb::Variant& caller, vb::Date startingDate);
  vb::Variant getHolidays(std::string& forCountry);
  bool calendarVisible();
  void ShowCalendar(const vb::Variant& caller, vb::Date startingDate = 0, int position = 0, bool dontSetMousePointer = false);
  void ShowOptions();
  std::shared_ptr<AboutManager> Info();

  // ExcelToo: whether this object follows an Excel application's events.
  bool followsExcel() const { return subscribed_; }

 private:
  void subscribe(const vb::Variant& caller);
  void unsubscribe();
  void selectionChanged();

  excel::Subscription selectionChange_;
  excel::Subscription beforeClose_;
  bool subscribed_ = false;
  bool followingSelection_ = false;
};

}  // namespace dayloom
