// The timeline dialog on a sheet from the generated template with a timeline of 1 March to 30 April
// 2027: its layout and languages, what it opens on, typed and picked dates and their checks, OK's
// settings and columns, the refusals of OK and of opening.
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "addin/gantt/FormGanttTimeline.h"
#include "addin/shared/Settings.h"
#include "platform/com/AutomationObject.h"
#include "platform/com/Registration.h"
#include "platform/excel/Range.h"
#include "platform/forms/Constants.h"
#include "platform/forms/Headless.h"
#include "platform/forms/Runtime.h"
#include "platform/vb/Clock.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Locale.h"
#include "tests/addin/gantt/GanttSheetFixture.h"
#include "tests/support/Pictures.h"

namespace dayloom::testing {
namespace {

using vb::DateSerial;

// A stand-in for the picker class: notes where it opened and answers a set date (0: closed).
struct PickerScript {
  // Each ShowCalendarToPickDate call adds its start date here in call order, so one comparison at
  // the end of a test covers several picks.
  std::vector<vb::Date> openedAt;
  vb::Date answer = 0;
};

// Keeps only a reference to the script: the script must outlive every picker made from it, and a
// test may change the answer between two picks.
class FakePicker : public com::AutomationObject {
 public:
  explicit FakePicker(PickerScript& script) : AutomationObject("Excel_Calendar") {
    method("ShowCalendarToPickDate", [&script](com::Args& a) {
      // The argument goes through CDate before it is kept, so the recorded values compare directly
      // with DateSerial results.
      script.openedAt.push_back(vb::CDate(a.required(1)));
      return vb::Variant::date(script.answer);
    });
  }
};

// The members at the bottom are constructed before the constructor body runs, so the header is
// already built under the en-US locale and the fixed clock. Most tests then start from the same
// state: all 61 days visible, weekends shown, today on automatic, past days not grey.
class TimelineDialog : public GanttSheet {
 public:
  TimelineDialog() {
    language(1);
    vb::Date from = DateSerial(2027, 3, 1);
    // An empty string means the header was built; any other text would be the reason it was not.
    EXPECT_EQ(gantt.BuildTimelineHeader(sheet, from, DateSerial(2027, 4, 30)), "");
    // A known width lets the tests tell an untouched day column (2.0) from a squeezed weekend
    // (0.16).
    line().EntireColumn().setColumnWidth(2.0);
    // Tests that expect nothing to be written compare with these stored values, so changing one
    // here changes what they prove.
    setting("Dayloom_Gantt_ShowWeekends", "1");
    setting("Dayloom_Gantt_TimeLineColWidth", "2");
    setting("Dayloom_Gantt_Today", "0");
    setting("Dayloom_Gantt_Gray_Past", "0");
  }
  ~TimelineDialog() override {
    // Steps a test queued but never reached are dropped first. Failures collected while a dialog
    // was running are then reported here, the first one only, since they would otherwise pass
    // unnoticed.
    ui->dropScript();
    if (!ui->failures().empty()) ADD_FAILURE() << ui->failures().front();
  }
  static void language(int number) {
    // The automatic choice has to be off for the stored number to decide the language. In these
    // tests 1 is English, 2 Spanish and 3 Portuguese.
    WriteSetting(kSettingsApp, "FormCalOptions", "LanguageIsAuto", "False");
    WriteSetting(kSettingsApp, "FormCalOptions", "LanguageValue", std::to_string(number));
  }
  // One column per day, counted from 1 March: column 6 is 6 March, column 32 is 1 April and column
  // 61 is 30 April.
  excel::Range line() const { return named("Dayloom.DateLine"); }
  std::string value(const char* name) const { return gantt.VariableValue(name); }
  // Opens the dialog and runs the step inside it; true when OK applied.
  bool open(const std::function<void(FormGanttTimeline&)>& act) {
    // The step is queued before the dialog is shown because ShowSetTimeLine does not return until
    // the dialog has closed. Capturing act by reference is enough, as the step runs inside this
    // call.
    ui->then([&] {
      auto* form = dynamic_cast<FormGanttTimeline*>(forms::Screen::activeForm());
      // A failed ASSERT leaves only this lambda, not the test that called open.
      ASSERT_NE(form, nullptr);
      act(*form);
      // A step that neither confirmed nor cancelled leaves the dialog up, and Escape then presses
      // its cancel button so that ShowSetTimeLine can return. After OK or Cancel the form is
      // already unloaded and must not get another key.
      if (form->isLoaded() && form->visible()) ui->press(forms::vbKeyEscape);
    });
    return gantt.ShowSetTimeLine(sheet);
  }
  // Types into the box as a person would: in, all selected, the text, Tab out.
  void typeInto(forms::TextBox& box, const std::string& text) {
    // The box needs the focus first, because its check runs when the focus leaves it again.
    ui->click(box);
    box.setSelStart(0);
    box.setSelLength(static_cast<long>(box.text().size()));
    // Typing nothing would leave the selected text standing, so an empty text is entered with
    // Delete.
    if (text.empty()) ui->press(forms::vbKeyDelete);
    else ui->type(text);
    // Tab moves the focus on and so triggers the box's check; without it the typed text would stay
    // unchecked.
    ui->press(forms::vbKeyTab);
  }
  // Texts of the message boxes recorded so far, oldest first. The record grows across dialogs, so
  // a test that looks at one case clears boxes before it.
  std::vector<std::string> prompts() const {
    std::vector<std::string> out;
    for (const ShownBox& b : boxes) out.push_back(b.prompt);
    return out;
  }
  void usePicker(PickerScript& script) {
    // The picker is registered as a COM class under the name DayloomV4.Excel_Calendar. The factory
    // makes a new FakePicker for each object created, and all of them share the one script, so the
    // record of opened dates survives from pick to pick.
    auto library = std::make_shared<com::ServerLibrary>(
        "FakePicker.dll", std::vector<com::CoClass>{{"Excel_Calendar", "DayloomV4.Excel_Calendar", "{6C1E0B7A-93D2-4F0E-8B51-2A7D4C9E1F37}",
                                                     [&script] { return std::make_shared<FakePicker>(script); }}});
    com::loadLibrary(library);
    // Zero is the success result of registration.
    ASSERT_EQ(library->DllRegisterServer("C:\\Program Files\\FakePicker.dll"), 0);
  }

  // Dates are typed and shown as month/day/year here; with another locale the expected texts such
  // as 3/10/2027 would not match.
  vb::ScopedLocale locale{"en-US"};
  // "Today" is 10 March 2027 in every test. The time of nine o'clock shows that only the day is
  // used: a picker opened at today must receive the bare date.
  vb::ScopedManualClock clock{DateSerial(2027, 3, 10) + vb::TimeSerial(9, 0, 0)};
  forms::ScopedHeadless ui;
};

TEST_F(TimelineDialog, LaidOutAsDrawnInEachLanguage) {
  const struct {
    int language;
    const char* title;
    const char* start;
    const char* weekends;
    const char* grey;
    const char* today;
    const char* cancel;
  } cases[] = {
      {1, "Dayloom: Set Gantt Timeline", "Visible Timeline Start:", "Show Weekends", "Gray Background for Past Months", "'Today'", "Cancel"},
      {2, "Dayloom: Ajustar Diagrama de Gantt", "Ver Lapso Desde:", "Mostrar Fines de Semana", "Fondo Gris para Meses Pasados", "Hoy",
       "Cancelar"},
      {3, "Dayloom: Ajustar o Gr\xc3\xa1" "fico Gantt", "Ver per\xc3\xadodo de:", "Mostrar fim de semana",
       "Plano de fundo cinzento para \xc3\xbaltimos meses", "Hoje", "Cancelar"},
  };
  for (const auto& c : cases) {
    // Written before the dialog opens, as the captions are checked on a freshly opened form each
    // time.
    language(c.language);
    open([&](FormGanttTimeline& f) {
      EXPECT_EQ(f.caption(), c.title);
      EXPECT_EQ(f.LabelTimeLineStart.caption(), c.start);
      EXPECT_EQ(f.CheckShowWeekends.caption(), c.weekends);
      EXPECT_EQ(f.CheckGreyBackGround.caption(), c.grey);
      EXPECT_EQ(f.Label2.caption(), c.today);
      EXPECT_EQ(f.CommandCancel.caption(), c.cancel);
      // These two captions are the same in all three languages, so they are not in the table.
      EXPECT_EQ(f.OptionAutoToday.caption(), "Auto");
      EXPECT_EQ(f.CommandOK.caption(), "OK");
      // Language numbers start at 1 and the array at 0: language 3 takes names[2] and compares
      // with timeline_pt.
      static const char* const names[] = {"en", "es", "pt"};
      forms::testing::expectMatchesGolden(ui->screenshot(f), std::string("timeline_") + names[c.language - 1]);
    });
  }
  // The window and every control as the layout gives them, in tab order.
  open([&](FormGanttTimeline& f) {
    EXPECT_EQ(f.scaleWidth(), 4380);
    EXPECT_EQ(f.scaleHeight(), 5010);
    EXPECT_EQ(f.borderStyle(), forms::vbSizable);
    EXPECT_FALSE(f.minButton());
    EXPECT_FALSE(f.maxButton());
    EXPECT_FALSE(f.showInTaskbar());
    EXPECT_EQ(f.startUpPosition(), forms::vbStartUpOwner);
    // Enter presses the end box's picker button rather than OK. The pick test below relies on
    // this.
    EXPECT_EQ(f.defaultButton(), &f.CommandPickEnd);
    EXPECT_EQ(f.cancelButton(), &f.CommandCancel);
    const struct {
      forms::Control* control;
      double left, top, width, height, points;
    } layout[] = {
        {&f.LabelTimeLineStart, 180, 240, 2115, 375, 9.75}, {&f.Label1, 180, 810, 2115, 270, 9.75},
        {&f.TextTimeLineStart, 2400, 180, 1270, 375, 9},    {&f.TextTimeLineFinish, 2400, 720, 1270, 375, 9},
        {&f.CommandOK, 180, 4380, 1815, 435, 9.75},         {&f.CommandPickStart, 3675, 180, 495, 375, 9},
        {&f.CommandPickEnd, 3675, 720, 495, 375, 9},        {&f.CheckShowWeekends, 180, 1440, 2175, 375, 9.75},
        {&f.OptionAutoToday, 450, 2400, 1395, 375, 9.75},   {&f.OptionUseTodayDate, 450, 2700, 1815, 375, 9.75},
        {&f.CommandPickToday, 3675, 2700, 495, 375, 9},     {&f.TextUseToday, 2400, 2700, 1300, 375, 9},
        {&f.Label2, 180, 2160, 2115, 270, 9.75},            {&f.CheckGreyBackGround, 240, 3420, 3615, 375, 9.75},
        {&f.CommandCancel, 2400, 4380, 1905, 430, 9},
    };
    // The position in the table is the expected tab index, so its rows must stay in tab order.
    for (int tab = 0; tab < static_cast<int>(std::size(layout)); ++tab) {
      const auto& l = layout[tab];
      const std::string name = l.control->name();
      EXPECT_EQ(l.control->tabIndex(), tab) << name;
      EXPECT_EQ(l.control->left(), l.left) << name;
      EXPECT_EQ(l.control->top(), l.top) << name;
      EXPECT_EQ(l.control->width(), l.width) << name;
      EXPECT_EQ(l.control->height(), l.height) << name;
      EXPECT_EQ(l.control->font().name(), "Tahoma") << name;
      EXPECT_EQ(l.control->font().size(), l.points) << name;
    }
    // Ten characters hold the longest date in this form, such as 12/31/2027.
    for (forms::TextBox* box : {&f.TextTimeLineStart, &f.TextTimeLineFinish, &f.TextUseToday}) EXPECT_EQ(box->maxLength(), 10);
  });
}

TEST_F(TimelineDialog, OpensOnTheVisibleDaysAndTheSheetsTodayAndCancelWritesNothing) {
  // Narrows the visible days to 4 March to 28 April while the timeline itself still runs from 1
  // March to 30 April, so the boxes can be seen to take the visible range and not the whole one.
  gantt.ApplyTimelineSettings(DateSerial(2027, 3, 4), DateSerial(2027, 4, 28));
  const struct {
    const char* stored;  // "Dayloom_Gantt_Today"
    bool useDate;
    const char* shown;
  } cases[] = {{"0", false, ""}, {"46449", true, "3/3/2027"}};
  for (const auto& c : cases) {
    // 46449 is the serial of 3 March 2027: 46388 for 1 January plus 61 days. A stored 0 stands for
    // "Auto" and leaves the date box empty.
    setting("Dayloom_Gantt_Today", c.stored);
    EXPECT_FALSE(open([&](FormGanttTimeline& f) {
      EXPECT_EQ(f.TextTimeLineStart.text(), "3/4/2027");
      EXPECT_EQ(f.acceptedStart(), "3/4/2027");
      EXPECT_EQ(f.TextTimeLineFinish.text(), "4/28/2027");
      EXPECT_EQ(f.acceptedEnd(), "4/28/2027");
      EXPECT_EQ(f.OptionUseTodayDate.value(), c.useDate) << c.stored;
      EXPECT_EQ(f.OptionAutoToday.value(), !c.useDate) << c.stored;
      EXPECT_EQ(f.TextUseToday.text(), c.shown);
      EXPECT_EQ(f.CheckShowWeekends.value(), forms::vbChecked);
      EXPECT_EQ(f.CheckGreyBackGround.value(), forms::vbChecked);
      // Changes a tick before cancelling, so that a Cancel that wrote the settings would show up
      // as "0" below.
      ui->click(f.CheckShowWeekends);
      ui->click(f.CommandCancel);
    }));
    EXPECT_EQ(value("Dayloom_Gantt_Today"), c.stored);
  }
  EXPECT_EQ(value("Dayloom_Gantt_ShowWeekends"), "1");
  EXPECT_EQ(value("Dayloom_Gantt_Gray_Past"), "0");
  // 3 March lies just before the visible range and is still hidden after Cancel.
  EXPECT_TRUE(line().Columns(3).EntireColumn().Hidden());
  EXPECT_EQ(line().Columns(6).ColumnWidth(), 2.0);  // Saturday 6 March, not squeezed
}

// Each box's check after typing: out-of-range dates moved onto the timeline with their message, a
// crossed range closed without one, a non-date told and replaced in the text only.
TEST_F(TimelineDialog, TypedDatesAreCheckedWhenTheBoxIsLeft) {
  const struct {
    bool startBox;
    const char* typed;
    const char* text;      // the box's text afterwards
    const char* accepted;  // its accepted value
    const char* message;   // "" for none
  } cases[] = {
      {true, "2/20/2027", "3/1/2027", "3/1/2027", "The minumum timeline start date is 3/1/2027"},
      {true, "5/3/2027", "4/30/2027", "4/30/2027", "The maximum timeline start date is 4/30/2027"},
      {true, "3/15/2027", "3/15/2027", "3/15/2027", ""},
      {true, "abc", "3/10/2027", "3/1/2027", "Please enter a valid Start Date"},
      {false, "2/1/2027", "3/1/2027", "3/1/2027", "The minimum timeline end date for this project is 3/1/2027"},
      {false, "6/1/2027", "4/30/2027", "4/30/2027", "The maximim timeline end date for this project is 4/30/2027"},
      {false, "abc", "4/30/2027", "4/30/2027", "Please enter a valid End Date"},
      {false, "", "4/30/2027", "4/30/2027", "Please enter a valid End Date"},
  };
  for (const auto& c : cases) {
    boxes.clear();
    // Each case gets a new dialog, and open cancels it afterwards, so every case starts again from
    // 3/1/2027 and 4/30/2027.
    open([&](FormGanttTimeline& f) {
      forms::TextBox& box = c.startBox ? f.TextTimeLineStart : f.TextTimeLineFinish;
      typeInto(box, c.typed);
      EXPECT_EQ(box.text(), c.text) << c.typed;
      // Text and accepted value are compared separately because they can differ: "abc" in the
      // start box leaves today's 3/10/2027 as text, while the accepted start remains 3/1/2027.
      EXPECT_EQ(c.startBox ? f.acceptedStart() : f.acceptedEnd(), c.accepted) << c.typed;
    });
    // Compares the whole list, so a second message fails as well as a missing one. An empty
    // message in the table expects no box at all.
    EXPECT_EQ(prompts(), *c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{}) << c.typed;
  }
  // Crossed: an end before the start becomes the start, a start after the end the end, silently.
  boxes.clear();
  open([&](FormGanttTimeline& f) {
    // The three entries build on each other in one dialog. The start becomes 20 March; an end of
    // 12 March is then before it and becomes 20 March; a start of 2 April is then after that end
    // and falls back to 20 March.
    typeInto(f.TextTimeLineStart, "3/20/2027");
    typeInto(f.TextTimeLineFinish, "3/12/2027");
    EXPECT_EQ(f.acceptedEnd(), "3/20/2027");
    typeInto(f.TextTimeLineStart, "4/2/2027");
    EXPECT_EQ(f.acceptedStart(), "3/20/2027");
  });
  EXPECT_TRUE(boxes.empty());
}

TEST_F(TimelineDialog, TheTodayBoxSelectsUseDateAndKeepsWithin1900To2100) {
  const struct {
    const char* typed;
    const char* text;
  } cases[] = {{"3/3/2026", "3/3/2026"}, {"abc", "3/10/2027"}, {"5/1/1850", "1/1/1900"}, {"5/1/2150", "1/1/2100"}};
  // The today date is not tied to the timeline: 3/3/2026 is kept although it lies a year before
  // the first day. Text that is no date becomes the clock's day, and years outside the range go to
  // its nearer limit.
  for (const auto& c : cases) {
    open([&](FormGanttTimeline& f) {
      // Nothing was applied in the case before, so "Auto" is selected again and the switch to "Use
      // Date:" can only come from the typing.
      ASSERT_TRUE(f.OptionAutoToday.value());
      typeInto(f.TextUseToday, c.typed);
      EXPECT_TRUE(f.OptionUseTodayDate.value()) << c.typed;
      EXPECT_EQ(f.TextUseToday.text(), c.text) << c.typed;
      EXPECT_EQ(f.acceptedToday(), c.text) << c.typed;
    });
  }
  // Unlike the start and end boxes, this one corrects its date without a message.
  EXPECT_TRUE(boxes.empty());
}

TEST_F(TimelineDialog, PicksOpenAtTheBoxOrTodayAndCancelledPicksChangeNothing) {
  PickerScript picker;
  usePicker(picker);
  open([&](FormGanttTimeline& f) {
    // An emptied end box (Enter presses its "...") opens at today + 60; a pick after the end is moved.
    ui->click(f.TextTimeLineFinish);
    f.TextTimeLineFinish.setSelStart(0);
    // Longer than the ten characters the box can hold, so the whole text is selected.
    f.TextTimeLineFinish.setSelLength(20);
    ui->press(forms::vbKeyDelete);
    // 20 May is past the timeline's end, so the pick goes through the same limit as a typed date
    // and becomes 30 April.
    picker.answer = DateSerial(2027, 5, 20);
    ui->press(forms::vbKeyReturn);
    EXPECT_EQ(f.TextTimeLineFinish.text(), "4/30/2027");
    EXPECT_EQ(f.acceptedEnd(), "4/30/2027");
    // The start box opens the picker at its date; a closed picker leaves the box alone.
    picker.answer = 0;
    ui->click(f.CommandPickStart);
    EXPECT_EQ(f.TextTimeLineStart.text(), "3/1/2027");
    // The empty today box opens at today; its pick selects "Use Date:".
    picker.answer = DateSerial(2027, 3, 20);
    ui->click(f.CommandPickToday);
    EXPECT_EQ(f.TextUseToday.text(), "3/20/2027");
    EXPECT_TRUE(f.OptionUseTodayDate.value());
  });
  // The first date is 10 March plus 60 days: 21 to the end of March, 30 for April, 9 in May. The
  // other two are the start box's own date and the clock's day without its time.
  EXPECT_EQ(picker.openedAt, (std::vector<vb::Date>{DateSerial(2027, 5, 9), DateSerial(2027, 3, 1), DateSerial(2027, 3, 10)}));
  // Only the late pick is told. The emptied end box gives no message of its own, and neither the
  // closed picker nor the today pick adds one.
  EXPECT_EQ(prompts(), std::vector<std::string>{"The maximim timeline end date for this project is 4/30/2027"});
}

TEST_F(TimelineDialog, OkWritesTheSettingsAppliesTheRangeAndRedraws) {
  EXPECT_TRUE(open([&](FormGanttTimeline& f) {
    typeInto(f.TextTimeLineStart, "3/8/2027");
    typeInto(f.TextTimeLineFinish, "4/20/2027");
    // The box opens ticked, as the stored setting is "1", so one click turns weekends off.
    ui->click(f.CheckShowWeekends);
    // No click on "Use Date:" is needed, since an entry in this box selects it.
    typeInto(f.TextUseToday, "3/15/2027");
    ui->click(f.CommandOK);
    EXPECT_FALSE(f.isLoaded());
  }));
  // The date is stored as its whole day serial in text form, here 46461.
  EXPECT_EQ(value("Dayloom_Gantt_Today"), std::to_string(static_cast<long>(DateSerial(2027, 3, 15))));
  // The test never touches the grey box: it opens ticked, and OK stores it that way.
  EXPECT_EQ(value("Dayloom_Gantt_Gray_Past"), "1");
  EXPECT_EQ(value("Dayloom_Gantt_ShowWeekends"), "0");
  EXPECT_TRUE(line().Columns(7).EntireColumn().Hidden());    // 7 March
  EXPECT_FALSE(line().Columns(8).EntireColumn().Hidden());   // 8 March
  // Column 51 is 31 days of March plus 20 of April, the last visible day; the next column is
  // hidden.
  EXPECT_FALSE(line().Columns(51).EntireColumn().Hidden());  // 20 April
  EXPECT_TRUE(line().Columns(52).EntireColumn().Hidden());
  // Weekends that are switched off are squeezed to a sliver and not hidden, so their columns still
  // exist between the weekdays.
  EXPECT_EQ(line().Columns(13).ColumnWidth(), 0.16);  // Saturday 13 March
  // The redraw read the settings: the past is grey through the 15th.
  const excel::Range body = named("Dayloom.GanttChartBody");
  // The chosen today, 15 March, still counts as past; the 16th is the first day without the style.
  EXPECT_EQ(body.Cells(1, 15).Style().Name(), "Dayloom_Gantt_Past");
  EXPECT_NE(body.Cells(1, 16).Style().Name(), "Dayloom_Gantt_Past");
  // "Auto" writes 0 again.
  EXPECT_TRUE(open([&](FormGanttTimeline& f) {
    // The dialog opened anew reads the stored serial, which is not 0, and so selects "Use Date:".
    EXPECT_TRUE(f.OptionUseTodayDate.value());
    ui->click(f.OptionAutoToday);
    ui->click(f.CommandOK);
  }));
  EXPECT_EQ(value("Dayloom_Gantt_Today"), "0");
}

// OK with a box whose date cannot be read says which box and stays open; nothing is written.
TEST_F(TimelineDialog, OkRefusesABoxWithoutADate) {
  const struct {
    const char* box;
    const char* message;
  } cases[] = {{"today", "Please enter a valid date for \"Use Date:\""},
               {"end", "Please enter a valid date for \"Visible Timeline End:\""}};
  for (const auto& c : cases) {
    boxes.clear();
    EXPECT_FALSE(open([&](FormGanttTimeline& f) {
      // With today stored as 0 the date box is empty, so selecting "Use Date:" alone makes it
      // invalid. The end box is emptied from code and not by typing, so the check on leaving a box
      // does not fill it again before OK is pressed.
      if (std::string(c.box) == "today") ui->click(f.OptionUseTodayDate);
      else f.TextTimeLineFinish.setText("");
      ui->click(f.CheckGreyBackGround);
      ui->click(f.CommandOK);
      // The dialog survives the refusal, and open then cancels it, which is why open returns
      // false.
      EXPECT_TRUE(f.isLoaded() && f.visible()) << c.box;
    }));
    EXPECT_EQ(prompts(), std::vector<std::string>{c.message});
  }
  EXPECT_EQ(value("Dayloom_Gantt_Today"), "0");
  EXPECT_EQ(value("Dayloom_Gantt_Gray_Past"), "0");
}

TEST_F(TimelineDialog, ATimelineThatCannotBeReadOpensNoDialog) {
  const struct {
    vb::Date first, last;
    const char* reason;
  } cases[] = {{DateSerial(2027, 3, 1), DateSerial(2027, 2, 1), "Invalid Timeline Data"},
               {DateSerial(1900, 6, 1), DateSerial(2027, 4, 30), "Invalid Timeline Start Date"}};
  // The loop overwrites both ends of the date line each time, so the second case does not inherit
  // the reversed range of the first: there the end is valid again and only the start of 1900 is
  // refused.
  for (const auto& c : cases) {
    boxes.clear();
    line().Cells(1, 1).setValue(vb::Variant::date(c.first));
    line().Cells(1, line().ColumnsCount()).setValue(vb::Variant::date(c.last));
    bool shown = false;
    // This step would run only inside a dialog. If none opens it stays queued, and it has to be
    // dropped below or the next case would find it still waiting.
    ui->then([&] { shown = true; });
    EXPECT_FALSE(gantt.ShowSetTimeLine(sheet));
    EXPECT_FALSE(shown);
    ui->dropScript();
    ASSERT_EQ(boxes.size(), 1u);
    // The reason follows a fixed opening sentence and two spaces.
    EXPECT_EQ(boxes[0].prompt, std::string("Unable to read current Timeline settings.  ") + c.reason);
    EXPECT_EQ(boxes[0].buttons, forms::vbCritical);
    EXPECT_EQ(boxes[0].title, "Dayloom");
  }
}

// Another sheet is loaded first; one that is no Gantt says so and opens nothing.
TEST_F(TimelineDialog, AnotherSheetThatIsNoGanttOpensNoDialog) {
  excel::Worksheet other = book.Worksheets().Add();
  other.setName("Notes");
  EXPECT_FALSE(gantt.ShowSetTimeLine(other));
  EXPECT_EQ(ui->pendingSteps(), 0u);
  ASSERT_EQ(boxes.size(), 1u);
  // Only the telling part of the message is compared, not its full wording.
  EXPECT_NE(boxes[0].prompt.find("cannot be Automated"), std::string::npos) << boxes[0].prompt;
}

}  // namespace
}  // namespace dayloom::testing
