#pragma once
// The month pop-up: a small borderless list of the twelve months beside the pointer, opened from a
// month label; a choice moves the calendar to that month of the same year.
#include <memory>

#include "platform/forms/Form.h"
#include "platform/forms/Graphics.h"
#include "platform/forms/Label.h"
#include "platform/forms/StdFont.h"
#include "platform/forms/TextBox.h"
#include "platform/forms/Timer.h"
#include "platform/vb/DateTime.h"

namespace dayloom {

class ScrollingCalendar;

class frmSelectMonth : public forms::Form {
 public:
  frmSelectMonth();
  ~frmSelectMonth() override;

  void init(ScrollingCalendar* aCalendar, const forms::StdFont& monthFont, forms::OleColor monthBackColor,
            forms::OleColor selectedBoxColor, forms::OleColor monthForeColor, forms::OleColor mybackcolor);
  void SetTopMost(bool setting);
  // myLeft and myTop: the pointer, in screen pixels.
  void setValue(vb::Date monthDate, int myLeft, int myTop);

  int selectedMonth() const { return selectedMonth_; }
  int shownYear() const { return shownYear_; }
  void chooseMonth(int index);
  void closePopup();
  // The leave timer's tick: the pop-up closes once the pointer is well away.
  void leaveTick();

  forms::ControlArray<forms::Label>& Label1 = addArray<forms::Label>("Label1", 12);
  forms::ControlArray<forms::Shape>& Shape1 = addArray<forms::Shape>("Shape1", 1);
  forms::Timer& Timer1 = add<forms::Timer>("Timer1");
  forms::TextBox& Text1 = add<forms::TextBox>("Text1");

 private:
  void placeBox();

  int selectedMonth_ = 1;
  int shownYear_ = 0;
  int boxedMonth_ = 0;
  ScrollingCalendar* aCalendar_ = nullptr;
  std::weak_ptr<void> calendarAlive_;
  bool topMost_ = false;
};

}  // namespace dayloom
