#include "office/xlam/GanttTimelineCommand.h"

#include <iostream>
#include <string>

#include "platform/excel/Application.h"
#include "platform/excel/ObjectViews.h"
#include "platform/forms/Buttons.h"
#include "platform/forms/Constants.h"
#include "platform/forms/Form.h"
#include "platform/forms/Headless.h"
#include "platform/forms/Render.h"
#include "platform/forms/Runtime.h"
#include "platform/forms/TextBox.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Error.h"

namespace addin_workbook {
namespace {

template <class T>
T& control(forms::Form& form, const char* name) {
  auto* c = dynamic_cast<T*>(form.findControl(name));
  if (!c) vb::raise(vb::err::ObjectDoesntSupport, std::string("the timeline dialog has no ") + name);
  return *c;
}

// What the box holds as a date; nothing for text that is no date.
std::optional<vb::Date> shownDate(const forms::TextBox& box) {
  const vb::Variant text(box.text());
  if (box.text().empty() || !vb::IsDate(text)) return std::nullopt;
  return vb::CDate(text);
}

// Inside the dialog's modal loop: each choice typed or clicked, the picture, then OK (and Cancel when
// the dialog refuses its OK, so that the run ends).
void fillIn(forms::Headless& screen, const TimelineChoices& c) {
  forms::Form* form = forms::Screen::activeForm();
  if (!form) vb::raise(vb::err::ObjectVariableNotSet);
  const auto typeInto = [&](forms::TextBox& box, vb::Date date) {
    screen.click(box);
    box.setSelStart(0);  // the whole text selected, as a drag across it would
    box.setSelLength(static_cast<long>(box.text().size()));
    screen.type(vb::ShortDateText(date));
    screen.press(forms::vbKeyTab);  // leaving the box runs its check
  };
  const auto tick = [&](forms::CheckBox& box, bool on) {
    if ((box.value() == forms::vbChecked) != on) screen.click(box);
  };
  if (c.from) {
    auto& start = control<forms::TextBox>(*form, "TextTimeLineStart");
    auto& finish = control<forms::TextBox>(*form, "TextTimeLineFinish");
    // A start after the end shown would be pulled back onto it: then the end goes in first.
    const std::optional<vb::Date> end = shownDate(finish);
    if (end && *c.from > *end) {
      typeInto(finish, *c.to);
      typeInto(start, *c.from);
    } else {
      typeInto(start, *c.from);
      typeInto(finish, *c.to);
    }
  }
  if (c.weekends) tick(control<forms::CheckBox>(*form, "CheckShowWeekends"), *c.weekends);
  if (c.greyPast) tick(control<forms::CheckBox>(*form, "CheckGreyBackGround"), *c.greyPast);
  if (c.today) {
    if (*c.today == 0) screen.click(control<forms::OptionButton>(*form, "OptionAutoToday"));
    else typeInto(control<forms::TextBox>(*form, "TextUseToday"), *c.today);
  }
  if (c.screenshot) forms::savePng(forms::renderForm(*form), *c.screenshot);
  if (!c.any()) {
    screen.press(forms::vbKeyEscape);
    return;
  }
  screen.click(control<forms::CommandButton>(*form, "CommandOK"));
  if (form->isLoaded() && form->visible()) screen.click(control<forms::CommandButton>(*form, "CommandCancel"));
}

}  // namespace

DialogOutcome runTimelineDialog(excel::CodeHost& host, com::Dispatch& gantt, const excel::Worksheet& sheet, const TimelineChoices& c) {
  std::optional<forms::ScriptScope> guard;
  if (c.any() || c.screenshot) {
    auto* screen = dynamic_cast<forms::Headless*>(&forms::Runtime::instance().backend());
    if (!screen) {
      std::cerr << "gantt: the timeline's choices are given without a screen; this host shows its forms on one\n";
      return DialogOutcome::Failed;
    }
    guard.emplace(screen);
    screen->then([screen, &c] {
      try {
        fillIn(*screen, c);
      } catch (const vb::Error& e) {
        std::cerr << "gantt: " << vb::errorText(e) << "\n";
        screen->press(forms::vbKeyEscape);
      }
    });
  } else {
    std::string why;
    if (!host.openScreen(&why)) {
      std::cerr << "gantt: " << why << "\n";
      return DialogOutcome::Failed;
    }
  }
  // On the screen Excel's main window is there too: it owns the dialog and the picker it opens.
  excel::Application& app = host.application();
  const bool onScreen = !guard;
  if (onScreen) app.setVisible(true);
  bool applied = false;
  try {
    applied = vb::CBool(gantt.call("ShowSetTimeLine", {excel::sheetObject(sheet)}));
  } catch (...) {
    if (onScreen) app.setVisible(false);
    throw;
  }
  if (onScreen) app.setVisible(false);
  return applied ? DialogOutcome::Applied : DialogOutcome::NotApplied;
}

}  // namespace addin_workbook
