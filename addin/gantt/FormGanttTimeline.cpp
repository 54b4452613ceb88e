/*
 * Runs the dialog that sets a Gantt sheet's visible days and its "today". init must come first: it
 * stores the application and Gantt objects, reads the timeline's limits and fills the boxes. A
 * date then arrives by picker or typing, becomes the accepted value, and a check moves it within
 * bounds and writes it back to the box. OK refuses unreadable dates, stores the options on the
 * sheet, checks both ends again, applies them and redraws.
 */
#include "addin/gantt/FormGanttTimeline.h"

#include <algorithm>
#include <optional>

#include "addin/gantt/GanttAutomation.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/GoodAnyProj_Excel_Names.h"
#include "addin/shared/Translation.h"
#include "platform/com/Creation.h"
#include "platform/com/Dispatch.h"
#include "platform/excel/ObjectViews.h"
#include "platform/forms/Constants.h"
#include "platform/forms/StdFont.h"
#include "platform/vb/Clock.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/vb/Math.h"

namespace dayloom {
namespace {

// The wanted inside size in twips; layOut works out the outer size from it.
constexpr double kClientWidth = 4380, kClientHeight = 5010;
constexpr vb::Date kPickEndAhead = 60;  // an empty end box opens the picker this many days after today

vb::Variant variants(const std::string& english, const std::string& spanish) {
  return vb::Variant(vb::Array::of({vb::Variant(english), vb::Variant(spanish), vb::Variant(""), vb::Variant("")}));
}

// A text as a date, or nothing when it does not read as one.
std::optional<vb::Date> dateOf(const std::string& text) {
  const vb::Variant v(text);
  if (text.empty() || !vb::IsDate(v)) return std::nullopt;
  return vb::CDate(v);
}

// Accepted values are kept in this form and read back by dateOf, so a time of day does not survive
// the trip.
std::string dateText(vb::Date d) { return vb::ShortDateText(d); }

}  // namespace

// The controls are made in the order the header declares the members, whatever the order written
// here. layOut numbers the tab stops in that order, so moving a member in the class moves its tab
// stop.
FormGanttTimeline::FormGanttTimeline()
    : LabelTimeLineStart(add<forms::Label>("LabelTimeLineStart")),
      Label1(add<forms::Label>("Label1")),
      TextTimeLineStart(add<forms::TextBox>("TextTimeLineStart")),
      TextTimeLineFinish(add<forms::TextBox>("TextTimeLineFinish")),
      CommandOK(add<forms::CommandButton>("CommandOK")),
      CommandPickStart(add<forms::CommandButton>("CommandPickStart")),
      CommandPickEnd(add<forms::CommandButton>("CommandPickEnd")),
      CheckShowWeekends(add<forms::CheckBox>("CheckShowWeekends")),
      OptionAutoToday(add<forms::OptionButton>("OptionAutoToday")),
      OptionUseTodayDate(add<forms::OptionButton>("OptionUseTodayDate")),
      CommandPickToday(add<forms::CommandButton>("CommandPickToday")),
      TextUseToday(add<forms::TextBox>("TextUseToday")),
      Label2(add<forms::Label>("Label2")),
      CheckGreyBackGround(add<forms::CheckBox>("CheckGreyBackGround")),
      CommandCancel(add<forms::CommandButton>("CommandCancel")) {
  layOut();
  CommandPickStart.Click = [this] { pick(Start); };
  CommandPickEnd.Click = [this] { pick(Finish); };
  CommandPickToday.Click = [this] { pick(Today); };
  // The timeline boxes go through typed, which complains about bad text. The today box goes
  // straight to its check, which puts in the current date instead.
  TextTimeLineStart.LostFocus = [this] { typed(Start); };
  TextTimeLineFinish.LostFocus = [this] { typed(Finish); };
  TextUseToday.LostFocus = [this] { ValidateTodayDate(); };
  // Editing the today box counts as choosing a fixed date, so the option need not be clicked as
  // well.
  TextUseToday.Change = [this] { OptionUseTodayDate.setValue(true); };
  CommandOK.Click = [this] { okClicked(); };
  CommandCancel.Click = [this] { unload(); };
  Load = [this] { TranslateCaptions(); };
}

FormGanttTimeline::~FormGanttTimeline() = default;

void FormGanttTimeline::layOut() {
  setCaption("Dayloom: Set Gantt Timeline");
  setWindowClass("FormGanttTimeline");
  setBorderStyle(forms::vbSizable);
  setMinButton(false);
  setMaxButton(false);
  setShowInTaskbar(false);
  setStartUpPosition(forms::vbStartUpOwner);
  font().assign(forms::StdFont("Tahoma", 9.75));
  move(0, 0, kClientWidth, kClientHeight);
  // The first move sets the outer size, so the inside comes out smaller by the borders; this one
  // adds them back. If scaleWidth() reads 4140, the borders take 4380 - 4140 = 240 and the new
  // width is 2 * 4380 - 4140 = 4620.
  move(0, 0, 2 * kClientWidth - scaleWidth(), 2 * kClientHeight - scaleHeight());

  // Buttons and text boxes in 9 pt, the rest (and OK) in 9.75 pt.
  const forms::StdFont small("Tahoma", 9), large("Tahoma", 9.75);
  // OK is a command button too and gets the small font here, so its own setFont has to come after
  // the loop.
  for (forms::Control* c : controls()) c->setFont(dynamic_cast<forms::CommandButton*>(c) || dynamic_cast<forms::TextBox*>(c) ? small : large);
  CommandOK.setFont(large);

  LabelTimeLineStart.setCaption("Visible Timeline Start:");
  LabelTimeLineStart.move(180, 240, 2115, 375);
  Label1.setCaption("Visible Timeline End:");
  Label1.move(180, 810, 2115, 270);
  // Ten characters hold a short date with a four-digit year, such as 12/31/2024.
  for (forms::TextBox* text : {&TextTimeLineStart, &TextTimeLineFinish, &TextUseToday}) text->setMaxLength(10);
  TextTimeLineStart.move(2400, 180, 1270, 375);
  TextTimeLineFinish.move(2400, 720, 1270, 375);
  CommandOK.setCaption("OK");
  CommandOK.move(180, 4380, 1815, 435);
  for (forms::CommandButton* dots : {&CommandPickStart, &CommandPickEnd, &CommandPickToday}) dots->setCaption("...");
  CommandPickStart.move(3675, 180, 495, 375);
  CommandPickEnd.move(3675, 720, 495, 375);
  CommandPickEnd.setDefault(true);
  CheckShowWeekends.setCaption("Show Weekends");
  CheckShowWeekends.move(180, 1440, 2175, 375);
  CheckShowWeekends.setValue(forms::vbChecked);
  OptionAutoToday.setCaption("Auto");
  OptionAutoToday.move(450, 2400, 1395, 375);
  // Only a starting state: init selects the option that matches the sheet.
  OptionAutoToday.setValue(true);
  OptionUseTodayDate.setCaption("Use Date:");
  OptionUseTodayDate.move(450, 2700, 1815, 375);
  CommandPickToday.move(3675, 2700, 495, 375);
  TextUseToday.move(2400, 2700, 1300, 375);
  Label2.setCaption("'Today'");
  Label2.move(180, 2160, 2115, 270);
  CheckGreyBackGround.setCaption("Gray Background for Past Months");
  CheckGreyBackGround.move(240, 3420, 3615, 375);
  CheckGreyBackGround.setValue(forms::vbChecked);
  CommandCancel.setCaption("Cancel");
  CommandCancel.move(2400, 4380, 1905, 430);
  CommandCancel.setCancel(true);
  // The tab order is the order of the table the controls were made in.
  int tab = 0;
  for (forms::Control* c : controls()) c->setTabIndex(tab++);
}

// unreadableBox takes its names from these captions, so the message from OK uses the words the
// user sees.
void FormGanttTimeline::TranslateCaptions() {
  // The literal is cut before "fico" because "f" is a hex digit and would be read as part of the
  // escape. In "per\xc3\xadodo" the "o" ends the escape by itself.
  setCaption(TranslateText("Dayloom: Set Gantt Timeline", "Dayloom: Ajustar Diagrama de Gantt", "Dayloom: Ajustar o Gr\xc3\xa1" "fico Gantt"));
  LabelTimeLineStart.setCaption(TranslateText("Visible Timeline Start:", "Ver Lapso Desde:", "Ver per\xc3\xadodo de:"));
  Label1.setCaption(TranslateText("Visible Timeline End:", "Ver Lapso Hasta:", "Ver per\xc3\xadodo at\xc3\xa9:"));
  CheckShowWeekends.setCaption(TranslateText("Show Weekends", "Mostrar Fines de Semana", "Mostrar fim de semana"));
  OptionUseTodayDate.setCaption(TranslateText("Use Date:", "Usar Fecha:", "Usar Data:"));
  Label2.setCaption(TranslateText("'Today'", "Hoy", "Hoje"));
  CheckGreyBackGround.setCaption(TranslateText("Gray Background for Past Months", "Fondo Gris para Meses Pasados",
                                               "Plano de fundo cinzento para \xc3\xbaltimos meses"));
  CommandCancel.setCaption(TranslateText("Cancel", "Cancelar", "Cancelar"));
}

// Keeps plain pointers to both objects without owning them, so they must outlive the dialog's use.
// Whatever goes wrong while reading the limits ends as a reason text and a single message.
bool FormGanttTimeline::init(excel::Application& app, GanttAutomation& gantt) {
  app_ = &app;
  gantt_ = &gantt;
  std::string reason;
  try {
    const std::optional<excel::Range> lastCell = gantt.TimelineLastCell();
    const std::optional<excel::Range> firstCell = gantt.TimelineFirstCell();
    // A missing cell is raised as an error so that it takes the same path as a cell that holds no
    // date.
    if (!lastCell || !firstCell) vb::raise(vb::err::ObjectVariableNotSet);
    last_ = vb::CDate(lastCell->Value());
    first_ = vb::CDate(firstCell->Value());
    // std::clamp below needs its lower limit not to exceed the upper one, so a reversed timeline
    // has to be refused here. Equal dates pass and give a timeline of one day.
    if (last_ < first_) reason = "Invalid Timeline Data";
    else if (first_ < vb::DateSerial(1901, 1, 1)) reason = "Invalid Timeline Start Date";
  } catch (const vb::Error& e) {
    reason = vb::errorText(e);
  }
  if (!reason.empty()) {
    MsgBoxLang(variants("Unable to read current Timeline settings.  " + reason,
                        "No se pudo leer la configuraci\xc3\xb3n actual de la l\xc3\xadnea de tiempo. " + reason),
               forms::vbCritical, vb::Variant("Dayloom"));
    return false;
  }
  // The boxes open on what the sheet shows: its visible days and its fixed today, if any.
  const auto shownDate = [](const std::optional<excel::Range>& cell, vb::Date fallback) {
    try {
      if (cell) return vb::CDate(cell->Value());
    } catch (const vb::Error&) {
    }
    return fallback;
  };
  // Visible days beyond the data are pulled in: on a timeline from 1 March to 30 June, a first
  // visible day of 15 February opens the box on 1 March.
  accept(Start, std::clamp(shownDate(gantt.FirstVisibleDateCell(), first_), first_, last_));
  accept(Finish, std::clamp(shownDate(gantt.LastVisibleDateCell(), last_), first_, last_));
  const vb::Variant today(gantt.VariableValue(GanttAutomation::nameGanttToday()));
  // A stored 0 stands for Auto, as okClicked writes it; another number is the serial of a fixed
  // day.
  if (vb::IsNumeric(today) && vb::CDbl(today) != 0) {
    accept(Today, vb::CDbl(today));
    OptionUseTodayDate.setValue(true);
  } else {
    OptionAutoToday.setValue(true);
  }
  return true;
}

forms::TextBox& FormGanttTimeline::box(Box which) {
  return which == Start ? TextTimeLineStart : which == Finish ? TextTimeLineFinish : TextUseToday;
}

// Sets both copies from one formatted text, so the box and the accepted value agree afterwards and
// typed dates take on the short date form.
void FormGanttTimeline::accept(Box which, vb::Date date) {
  accepted_[which] = dateText(date);
  box(which).setText(accepted_[which]);
}

void FormGanttTimeline::runCheck(Box which) {
  if (which == Start) ValidateTimelineStart();
  else if (which == Finish) ValidateTimelineEnd();
  else ValidateTodayDate();
}

// The calendar opens on the date in the box if it reads as one, otherwise on today, or 60 days
// later for the end. An error, such as the calendar object failing to be created, is swallowed
// without a message.
void FormGanttTimeline::pick(Box which) {
  try {
    const vb::Date today = vb::Today();
    vb::Date start = which == Finish ? today + kPickEndAhead : today;
    if (const auto shown = dateOf(box(which).text()); shown && *shown != 0) start = *shown;
    const auto calendar = com::CreateObject("DayloomV4.Excel_Calendar");
    const vb::Date picked =
        vb::CDate(calendar->call("ShowCalendarToPickDate", {excel::applicationObject(*app_), vb::Variant::date(start)}));
    if (picked == 0) return;  // closed without a pick
    // Has to precede runCheck, since the two timeline checks work on the accepted value and not on
    // the box.
    accept(which, picked);
    if (which == Today) OptionUseTodayDate.setValue(true);
    runCheck(which);
  } catch (const vb::Error&) {
  }
}

// Serves the start and end boxes only, so the else branch below means the end. Readable text
// becomes the accepted value and the check rewrites the box; unreadable text brings a message and
// a substitute in the box, while the accepted value stays as it was.
void FormGanttTimeline::typed(Box which) {
  try {
    if (const auto date = dateOf(box(which).text())) {
      accepted_[which] = dateText(*date);
      runCheck(which);
      return;
    }
    if (which == Start) {
      MsgBoxLang(variants("Please enter a valid Start Date", "Por favor introduzca una fecha v\xc3\xa1lida de inicio"),
                 forms::vbInformation, vb::Variant("Dayloom"));
      box(which).setText(dateText(vb::Today()));
    } else {
      MsgBoxLang(variants("Please enter a valid End Date", "Por favor introduzca una fecha v\xc3\xa1lida de culminaci\xc3\xb3n"),
                 forms::vbInformation, vb::Variant("Dayloom"));
      // The substitute end is the sheet's last visible day, or an empty box when there is no such
      // cell.
      const std::optional<excel::Range> last = gantt_->LastVisibleDateCell();
      box(which).setText(last ? dateText(vb::CDate(last->Value())) : std::string());
    }
  } catch (const vb::Error& e) {
    ReportError("FormGanttTimeline LostFocus err: " + vb::errorText(e), "");
  }
}

// init made sure that first_ is not after last_, so a date raised to first_ cannot also exceed
// last_, and at most one message appears.
vb::Date FormGanttTimeline::withinTimeline(vb::Date d, const Texts& before, const Texts& after) const {
  const auto tell = [](const Texts& texts, vb::Date limit) {
    MsgBoxLang(variants(texts.english + dateText(limit), texts.spanish + dateText(limit)), forms::vbInformation);
  };
  if (d < first_) {
    tell(before, first_);
    d = first_;
  }
  if (d > last_) {
    tell(after, last_);
    d = last_;
  }
  return d;
}

void FormGanttTimeline::ValidateTimelineStart() {
  const auto accepted = dateOf(accepted_[Start]);
  if (!accepted) return;
  vb::Date s = withinTimeline(*accepted, {"The minumum timeline start date is ", "La fecha minima de comienzo de la l\xc3\xadnea de tiempo es "},
                              {"The maximum timeline start date is ", "La fecha m\xc3\xa1xima de comienzo de la l\xc3\xadnea de tiempo es "});
  // The start gives way to the end without a message: with an accepted end of 10 May, a start of
  // 20 May becomes 10 May. An end that cannot be read is left out of the comparison.
  if (const auto end = dateOf(accepted_[Finish]); end && *end < s) s = *end;
  accept(Start, s);
}

// The mirror of the start check: here the end is raised to the start, so whichever box was changed
// last is the one that moves.
void FormGanttTimeline::ValidateTimelineEnd() {
  const auto accepted = dateOf(accepted_[Finish]);
  if (!accepted) return;
  vb::Date f = withinTimeline(
      *accepted,
      {"The minimum timeline end date for this project is ",
       "La fecha m\xc3\xadnima de culminaci\xc3\xb3n de la l\xc3\xadnea de tiempo para este proyecto es "},
      {"The maximim timeline end date for this project is ",
       "La fecha m\xc3\xa1xima de culminaci\xc3\xb3n de la l\xc3\xadnea de tiempo para este proyecto es "});
  if (const auto start = dateOf(accepted_[Start]); start && *start > f) f = *start;
  accept(Finish, f);
}

void FormGanttTimeline::ValidateTodayDate() {
  // Puts a readable date in the box first, because the next line uses the parsed text without
  // testing it.
  if (!dateOf(TextUseToday.text())) accept(Today, vb::Today());
  // Today is held between 1900 and 2100 and not to the timeline, so it may lie before or after the
  // chart's days.
  const vb::Date d = std::clamp(*dateOf(TextUseToday.text()), vb::DateSerial(1900, 1, 1), vb::DateSerial(2100, 1, 1));
  accept(Today, d);
}

// Checks from top to bottom and names the first failure. A timeline box needs both a readable
// accepted value, which is applied, and readable text. The today box matters only when its option
// is selected, since Auto ignores it.
std::string FormGanttTimeline::unreadableBox() const {
  if (!dateOf(accepted_[Start]) || !dateOf(TextTimeLineStart.text())) return LabelTimeLineStart.caption();
  if (!dateOf(accepted_[Finish]) || !dateOf(TextTimeLineFinish.text())) return Label1.caption();
  if (OptionUseTodayDate.value() && !dateOf(TextUseToday.text())) return OptionUseTodayDate.caption();
  return "";
}

void FormGanttTimeline::okClicked() {
  // A box without a readable date would write nothing sensible: say which, and stay open.
  if (const std::string name = unreadableBox(); !name.empty()) {
    MsgBoxLang(variants("Please enter a valid date for \"" + name + "\"", "Por favor introduzca una fecha v\xc3\xa1lida en \"" + name + "\""),
               forms::vbInformation, vb::Variant("Dayloom"));
    return;
  }
  try {
    const excel::Worksheet sheet = gantt_->GanttSheet().value();
    // Stored as a whole day number: 1 January 2024 becomes "45292". Auto is stored as "0", which
    // init reads back as Auto.
    const std::string today =
        OptionAutoToday.value() ? "0" : std::to_string(static_cast<long>(vb::roundHalfEven(*dateOf(TextUseToday.text()))));
    addRangeNameLocal(sheet, GanttAutomation::nameGanttToday(), std::nullopt, today);
    addRangeNameLocal(sheet, GanttAutomation::nameGrayPast(), std::nullopt, CheckGreyBackGround.value() != forms::vbUnchecked ? "1" : "0");
    gantt_->setShowWeekends(CheckShowWeekends.value() != forms::vbUnchecked);
    // Both checks rewrite the boxes from the accepted values. The start goes first, so the end is
    // then compared with a start already within the limits.
    ValidateTimelineStart();
    ValidateTimelineEnd();
    // The accepted texts can be read without a test because unreadableBox refused bad ones and the
    // checks only write formatted dates.
    gantt_->ApplyTimelineSettings(*dateOf(accepted_[Start]), *dateOf(accepted_[Finish]));
    gantt_->RecalcAllAndRedraw(sheet, true);
    // Set only after the redraw has returned, so a vb::Error on the way leaves it false and the
    // dialog open for another try.
    applied_ = true;
    unload();
  } catch (const vb::Error& e) {
    ReportError("FormGanttTimeline CommandOK_Click err: " + vb::errorText(e), "");
    MsgBoxLang(variants("Unable to apply the Timeline settings.  " + vb::errorText(e),
                        "No se pudo aplicar la configuraci\xc3\xb3n de la l\xc3\xadnea de tiempo. " + vb::errorText(e)),
               forms::vbCritical, vb::Variant("Dayloom"));
  }
}

}  // namespace dayloom
