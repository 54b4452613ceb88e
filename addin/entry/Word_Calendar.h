#pragma once
// The door the Word template opens the picker through; a pick goes into Word's selection.
#include <memory>

#include "addin/entry/AboutManager.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Variant.h"

namespace dayloom {

class Word_Calendar {
 public:
  Word_Calendar() = default;
  ~Word_Calendar();
  Word_Calendar(const Word_Calendar&) = delete;
  Word_Calendar& operator=(const Word_Calendar&) = delete;

  void UnloadCalendar();
  void ShowCalendar(const vb::Variant& caller, vb::Date startingDate = 0, int position = 0);
  void ShowOptions();
  std::shared_ptr<AboutManager> Info();
  vb::Date ShowCalendarToPickDate(const vb::Variant& caller, vb::Date startingDate);
};

}  // namespace dayloom
