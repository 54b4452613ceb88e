#pragma once
// The timeline dialog of a Gantt sheet: the visible days (start and end), weekends shown or squeezed,
// the past grey or not, and the day that counts as today. Each date box keeps, besides its text, the
// last date that passed its check (its accepted value, as short date text); OK uses the accepted
// values of the two timeline boxes and the text of the today box.
#include <string>

#include "platform/excel/Application.h"
#include "platform/forms/Buttons.h"
#include "platform/forms/Form.h"
#include "platform/forms/Label.h"
#include "platform/forms/TextBox.h"
#include "platform/vb/DateTime.h"

namespace dayloom {

class GanttAutomation;

class FormGanttTimeline : public forms::Form {
 public:
  FormGanttTimeline();
  ~FormGanttTimeline() override;

  // Reads the timeline of the Gantt object's sheet and opens the boxes on its visible days and its
  // today; false (after a box saying why) when the timeline cannot be read.
  bool init(excel::Application& app, GanttAutomation& gantt);
  // True once OK has applied the choices.
  bool applied() const { return applied_; }
  const std::string& acceptedStart() const { return accepted_[0]; }
  const std::string& acceptedEnd() const { return accepted_[1]; }
  const std::string& acceptedToday() const { return accepted_[2]; }

  forms::Label& LabelTimeLineStart;
  forms::Label& Label1;
  forms::TextBox& TextTimeLineStart;
  forms::TextBox& TextTimeLineFinish;
  forms::CommandButton& CommandOK;
  forms::CommandButton& CommandPickStart;
  forms::CommandButton& CommandPickEnd;
  forms::CheckBox& CheckShowWeekends;
  forms::OptionButton& OptionAutoToday;
  forms::OptionButton& OptionUseTodayDate;
  forms::CommandButton& CommandPickToday;
  forms::TextBox& TextUseToday;
  forms::Label& Label2;
  forms::CheckBox& CheckGreyBackGround;
  forms::CommandButton& CommandCancel;

 private:
  enum Box { Start = 0, Finish = 1, Today = 2 };
  void layOut();
  void TranslateCaptions();
  forms::TextBox& box(Box which);
  // The box's text and accepted value set to the date.
  void accept(Box which, vb::Date date);
  void pick(Box which);
  void typed(Box which);
  struct Texts {
    std::string english, spanish;  // each followed by the limit's date
  };
  // The date moved onto the timeline, with the message of the side it lay beyond.
  vb::Date withinTimeline(vb::Date d, const Texts& before, const Texts& after) const;
  void ValidateTimelineStart();
  void ValidateTimelineEnd();
  void ValidateTodayDate();
  void runCheck(Box which);
  // The box whose date OK cannot read, named as the dialog labels it; "" when all can be read.
  std::string unreadableBox() const;
  void okClicked();

  excel::Application* app_ = nullptr;
  GanttAutomation* gantt_ = nullptr;
  vb::Date first_ = 0;
  vb::Date last_ = 0;
  std::string accepted_[3];
  bool applied_ = false;
};

}  // namespace dayloom
