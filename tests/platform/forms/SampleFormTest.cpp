// A small form built as the product's forms are (labels, a control array, a combo, a timer, a modal
// child, a pop-up menu, a message box), driven as a person would drive it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/forms/Buttons.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Form.h"
#include "platform/forms/Headless.h"
#include "platform/forms/Label.h"
#include "platform/forms/ListControls.h"
#include "platform/forms/Runtime.h"
#include "platform/forms/TextBox.h"
#include "platform/forms/Timer.h"
#include "platform/vb/Clock.h"
#include "platform/vb/Error.h"
#include "platform/win/Messages.h"
#include "platform/win/Prefix.h"
#include "platform/win/Windows.h"

namespace forms {
namespace {

using Log = std::vector<std::string>;

class NoteDialog : public Form {
 public:
  NoteDialog() {
    setCaption("Add Note");
    setBorderStyle(vbFixedDialog);
    ok.setCaption("OK");
    ok.setDefault(true);
    cancel.setCaption("Cancel");
    cancel.setCancel(true);
    ok.Click = [this] {
      result = text.text();
      success = !result.empty();
      hide();
    };
    cancel.Click = [this] {
      success = false;
      hide();
    };
  }
  TextBox& text = add<TextBox>("Text1");
  CommandButton& ok = add<CommandButton>("Command1");
  CommandButton& cancel = add<CommandButton>("Command2");
  bool success = false;
  std::string result;
};

class SampleForm : public Form {
 public:
  explicit SampleForm(Log& log) : log(log) {
    setCaption("Sample");
    log.push_back("Initialize");
    Load = [this] { this->log.push_back("Load"); };
    Resize = [this] { this->log.push_back("Resize"); };
    Activate = [this] { this->log.push_back("Activate"); };
    Deactivate = [this] { this->log.push_back("Deactivate"); };
    QueryUnload = [this](bool& cancel, int mode) {
      this->log.push_back("QueryUnload " + std::to_string(mode));
      cancel = refuseClose && mode == vbFormControlMenu;
      if (cancel) hide();  // closing only hides, as the date picker does
    };
    Unload = [this](bool&) { this->log.push_back("Unload"); };

    days(0).setCaption("1");
    days(0).setTag("day");
    days(0).Click = [this](int index) { clicked.push_back(index); };

    combo.setStyle(vbComboDropdownList);
    for (const char* c : {"Excel", "Word", "Clipboard"}) combo.addItem(c);
    combo.Click = [this] { this->log.push_back("combo " + combo.text()); };

    ticker.setInterval(500);
    ticker.Tick = [this] { ticks.push_back(vb::timeGetTime()); };

    addNote.Click = [this] {
      NoteDialog dialog;
      dialog.show(vbModal, this);
      note = dialog.success ? dialog.result : "(cancelled)";
    };

    dayMenu.setVisible(false);
    today.Click = [this] { dayMenu.setTag("today"); };
    removeNote.Click = [this] {
      if (MsgBox("Delete the note?", vbYesNo | vbQuestion, "Dayloom") == vbYes) note.clear();
    };
    days(0).MouseUp = [this](int, int button, int, double, double) {
      if (button != vbRightButton) return;
      dayMenu.setTag("");
      popupMenu(dayMenu);
      this->log.push_back("menu " + dayMenu.tag());
    };
  }

  Log& log;
  bool refuseClose = false;
  std::vector<int> clicked;
  std::vector<std::uint32_t> ticks;
  std::string note = "old";

  Label& title = add<Label>("LabelTitle");
  ControlArray<Label>& days = addArray<Label>("Label1", 1);
  ComboBox& combo = add<ComboBox>("ComboHost");
  Timer& ticker = add<Timer>("Timer1");
  CommandButton& addNote = add<CommandButton>("CommandAddNote");
  Menu& dayMenu = addMenu("RightClickDay", "Day");
  Menu& today = dayMenu.add("GotoTodayX", "Goto &Today\tT");
  Menu& separator = dayMenu.add("bankrow2", "-");
  Menu& removeNote = dayMenu.add("DeleteNoteX", "Delete Note");
};

class SampleFormTest : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_TRUE(ui->failures().empty()) << ui->failures().front(); }

  win::ScopedPrefix prefix;  // loaded forms are windows in the prefix's registry
  vb::ScopedManualClock clock{45000.0};
  ScopedHeadless ui;
  Log log;
};

TEST_F(SampleFormTest, ShowLoadsOnceAndRaisesTheStartEventsInOrder) {
  SampleForm form(log);
  EXPECT_FALSE(form.isLoaded());
  EXPECT_EQ(form.hWnd(), 0);
  form.show();
  form.hide();
  form.show();
  EXPECT_EQ(log, (Log{"Initialize", "Load", "Resize", "Activate", "Deactivate", "Activate"}));
  EXPECT_NE(form.hWnd(), 0);
  EXPECT_EQ(Runtime::instance().forms(), (std::vector<Form*>{&form}));
  EXPECT_EQ(Screen::activeForm(), &form);
}

TEST_F(SampleFormTest, CloseBoxAsksQueryUnloadWhichMayOnlyHide) {
  SampleForm form(log);
  form.refuseClose = true;
  form.show();
  log.clear();

  ui->closeBox(form);
  EXPECT_TRUE(form.isLoaded());
  EXPECT_FALSE(form.visible());
  EXPECT_EQ(log, (Log{"QueryUnload 0", "Deactivate"}));

  log.clear();
  EXPECT_TRUE(Unload(form));
  EXPECT_EQ(log, (Log{"QueryUnload 1", "Unload"}));
  EXPECT_FALSE(form.isLoaded());
  EXPECT_EQ(form.hWnd(), 0);
  EXPECT_TRUE(Runtime::instance().forms().empty());
}

TEST_F(SampleFormTest, LoadedFormsAreWindowsThatOtherProgramsFindMoveAndClose) {
  SampleForm form(log);
  form.setWindowClass("FormDayloCaller");
  form.show();
  EXPECT_EQ(win::FindWindow(std::nullopt, std::string("sample")), form.hWnd());
  EXPECT_EQ(win::FindWindow(std::string("FormDayloCaller"), std::nullopt), form.hWnd());
  form.setCaption("Dayloom in Excel");
  EXPECT_EQ(win::GetWindowText(form.hWnd()), "Dayloom in Excel");

  ASSERT_TRUE(win::SetWindowPos(form.hWnd(), win::HWND_TOP, 10, 20, 300, 200, win::SWP_NOZORDER));
  log.clear();
  ui->doEvents();
  EXPECT_EQ(form.left(), 150.0);
  EXPECT_EQ(form.height(), 3000.0);
  EXPECT_EQ(log, (Log{"Resize"}));

  log.clear();
  const win::HWND hwnd = form.hWnd();
  ASSERT_TRUE(win::PostMessage(hwnd, win::WM_CLOSE, 0, 0));
  ui->doEvents();
  EXPECT_EQ(log, (Log{"QueryUnload 0", "Unload", "Deactivate"}));
  EXPECT_FALSE(win::IsWindow(hwnd));
}

TEST_F(SampleFormTest, ControlArrayMembersLoadAsCopiesAndShareTheirHandlers) {
  SampleForm form(log);
  form.show();
  form.days(0).move(100, 200, 300, 250);
  Label& second = form.days.load(1);
  EXPECT_FALSE(second.visible());  // a loaded member starts hidden
  EXPECT_EQ(second.caption(), "1");
  EXPECT_EQ(second.tag(), "day");
  EXPECT_EQ(second.width(), 300.0);
  second.setVisible(true);
  second.setCaption("2");
  EXPECT_EQ(form.days(0).caption(), "1");

  ui->click(second);
  ui->click(form.days(0));
  EXPECT_EQ(form.clicked, (std::vector<int>{1, 0}));

  EXPECT_EQ(form.days.count(), 2);
  EXPECT_EQ(form.days.ubound(), 1);
  EXPECT_EQ(form.findControl("label1", 1), &second);
  EXPECT_EQ(form.controls().back(), &second);  // form order: last loaded last
}

TEST_F(SampleFormTest, ControlArrayErrorsAreVbs) {
  SampleForm form(log);
  form.days.load(3);
  struct Case {
    std::function<void()> call;
    int error;
  };
  const Case cases[] = {
      {[&] { form.days.load(3); }, 360},   // already loaded
      {[&] { form.days(2); }, 340},        // no such element
      {[&] { form.days.unload(2); }, 340},
      {[&] { form.days.unload(0); }, 362},  // made with the form
  };
  for (const auto& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << "no error, expected " << c.error;
    } catch (const vb::Error& e) {
      EXPECT_EQ(e.number(), c.error);
    }
  }
  // A gap below the loaded member: bounds and count follow the members, not the gap.
  EXPECT_EQ(form.days.count(), 2);
  EXPECT_EQ(form.days.lbound(), 0);
  EXPECT_EQ(form.days.ubound(), 3);
  EXPECT_FALSE(form.days.exists(2));
  EXPECT_FALSE(form.days.exists(-1));
  form.days.unload(3);
  EXPECT_FALSE(form.days.exists(3));
  EXPECT_EQ(form.days.count(), 1);
  EXPECT_EQ(form.days.ubound(), 0);
  Label& again = form.days.load(3);
  EXPECT_EQ(&form.days(3), &again);
}

TEST_F(SampleFormTest, UnloadDropsRunTimeMembersAndAReloadStartsOver) {
  SampleForm form(log);
  form.show();
  form.days.load(1);
  form.days.load(2);
  form.unload();
  EXPECT_EQ(form.days.count(), 1);
  log.clear();
  form.show();
  EXPECT_EQ(log, (Log{"Load", "Resize", "Activate"}));
}

TEST_F(SampleFormTest, ComboChangesRaiseClickFromCodeAndFromTheUser) {
  SampleForm form(log);
  form.show();
  log.clear();
  form.combo.setListIndex(1);
  form.combo.setListIndex(1);  // no change, no Click
  ui->select(form.combo, "Clipboard");
  form.combo.setText("excel");  // a drop-down list takes an item's text, whatever its case
  EXPECT_EQ(log, (Log{"combo Word", "combo Clipboard", "combo Excel"}));
  EXPECT_EQ(form.combo.listIndex(), 0);

  try {
    form.combo.setText("Outlook");
    ADD_FAILURE() << "a drop-down list took a text outside its list";
  } catch (const vb::Error& e) {
    EXPECT_EQ(e.number(), 383);
  }
  form.combo.removeItem(0);
  EXPECT_EQ(form.combo.listIndex(), -1);
  EXPECT_EQ(form.combo.text(), "");
}

TEST_F(SampleFormTest, TimerFiresOnTheManualClockWhileItsFormIsLoaded) {
  SampleForm form(log);
  ui->advanceMs(2000);
  EXPECT_TRUE(form.ticks.empty());  // not loaded yet

  form.load();  // hidden but loaded: timers run
  const std::uint32_t start = vb::timeGetTime();
  ui->advanceMs(1200);
  EXPECT_EQ(form.ticks, (std::vector<std::uint32_t>{start + 500, start + 1000}));

  form.ticker.setInterval(300);  // starts the count afresh
  ui->advanceMs(299);
  EXPECT_EQ(form.ticks.size(), 2u);
  ui->advanceMs(1);
  EXPECT_EQ(form.ticks.back(), start + 1500);

  // Time moved without the loop: one late tick, not one per interval missed.
  clock->advanceMs(1000);
  ui->doEvents();
  EXPECT_EQ(form.ticks.size(), 4u);

  form.ticker.setEnabled(false);
  ui->advanceMs(5000);
  form.ticker.setEnabled(true);
  form.unload();
  ui->advanceMs(5000);
  EXPECT_EQ(form.ticks.size(), 4u);
}

// A handler that sleeps longer than its interval (an animation) still lets the span end, and the
// time it slept counts as part of the span.
TEST_F(SampleFormTest, TimerWhoseHandlerOutlastsItsIntervalEndsTheSpan) {
  SampleForm form(log);
  form.load();
  form.ticker.Tick = [&] {
    form.ticks.push_back(vb::timeGetTime());
    vb::Sleep(700);
  };
  const std::uint32_t start = vb::timeGetTime();
  ui->advanceMs(2000);
  // Each tick comes as soon as the one before has ended; the last one started inside the span.
  EXPECT_EQ(form.ticks, (std::vector<std::uint32_t>{start + 500, start + 1200, start + 1900}));
  EXPECT_EQ(vb::timeGetTime(), start + 2600);
  form.unload();
}

TEST_F(SampleFormTest, ModalChildReturnsWhenItHides) {
  SampleForm form(log);
  form.show();
  ui->then([&] {
    Form* dialog = Runtime::instance().modalForm();
    EXPECT_EQ(win::GetWindowLong(dialog->hWnd(), win::GWL_HWNDPARENT), form.hWnd());  // owned
    ui->type("Dentist");
    ui->press(vbKeyReturn);  // the default button
  });
  ui->click(form.addNote);
  EXPECT_EQ(form.note, "Dentist");

  ui->then([&] { ui->press(vbKeyEscape); });  // the cancel button
  ui->click(form.addNote);
  EXPECT_EQ(form.note, "(cancelled)");
  EXPECT_EQ(Screen::activeForm(), &form);  // the owner is active again
  EXPECT_EQ(ui->pendingSteps(), 0u);
}

TEST_F(SampleFormTest, AFormCentredOnItsOwnerStaysThereWhenMadeTopmostBeforeItShows) {
  SampleForm form(log);
  form.move(6000, 4500, 4500, 3600);
  form.show();
  NoteDialog dialog;
  dialog.move(0, 0, 3000, 1500);
  dialog.setStartUpPosition(vbStartUpOwner);
  dialog.load();  // loaded at the corner, then made topmost as the product's notices are
  ASSERT_TRUE(win::SetWindowPos(dialog.hWnd(), win::HWND_TOPMOST, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE));
  win::RECT shown{};
  double left = 0, top = 0;
  ui->then([&] {
    left = dialog.left();
    top = dialog.top();
    win::GetWindowRect(dialog.hWnd(), shown);
    ui->press(vbKeyEscape);
  });
  dialog.show(vbModal, &form);
  EXPECT_NEAR(left, 6000 + (4500 - 3000) / 2.0, 15);
  EXPECT_NEAR(top, 4500 + (3600 - 1500) / 2.0, 15);
  EXPECT_EQ(shown.left, static_cast<int>(std::lround(left / 15)));
  EXPECT_EQ(shown.top, static_cast<int>(std::lround(top / 15)));
}

TEST_F(SampleFormTest, ModalShowsNestAndBlockTheFormsBehindThem) {
  SampleForm form(log);
  form.show();
  NoteDialog outer, inner;
  bool innerRan = false;
  outer.ok.Click = [&] {
    ui->then([&] {
      EXPECT_EQ(Runtime::instance().modalForm(), &inner);
      EXPECT_THROW(ui->click(outer.cancel), ScriptError);  // under the inner dialog
      innerRan = true;
      inner.hide();
      // Hidden, it stands in front of nothing, though its Show has not returned yet.
      EXPECT_TRUE(Runtime::instance().acceptsInput(outer));
      EXPECT_FALSE(Runtime::instance().acceptsInput(form));
    });
    inner.show(vbModal, &outer);
    outer.hide();
  };
  ui->then([&] {
    EXPECT_THROW(form.show(), vb::Error);  // 401: modeless under a modal form
    ui->click(outer.ok);
  });
  outer.show(vbModal, &form);
  EXPECT_TRUE(innerRan);
  EXPECT_EQ(Runtime::instance().modalForm(), nullptr);
  EXPECT_EQ(ui->takeFailures().size(), 1u);  // the refused click
}

TEST_F(SampleFormTest, AModalFormWithNothingScriptedFailsLoudly) {
  SampleForm form(log);
  form.show();
  EXPECT_THROW(ui->click(form.addNote), ScriptError);
  const auto failures = ui->takeFailures();
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_NE(failures[0].find("Add Note"), std::string::npos);
  EXPECT_EQ(Runtime::instance().modalForm(), nullptr);
}

TEST_F(SampleFormTest, PopupMenuRunsTheChosenItemBeforeItReturns) {
  SampleForm form(log);
  form.show();
  log.clear();
  form.removeNote.setVisible(false);
  ui->choosePopupItem(form.today);
  ui->clickAt(form.days(0), 30, 45, vbRightButton);
  ui->dismissPopup();
  ui->clickAt(form.days(0), 10, 10, vbRightButton);
  EXPECT_EQ(log, (Log{"menu today", "menu "}));
  ASSERT_EQ(ui->popups().size(), 2u);
  EXPECT_EQ(ui->popups()[0].items, (std::vector<std::string>{"Goto &Today\tT", "-"}));
  EXPECT_EQ(ui->popups()[0].chosen, "GotoTodayX");
  EXPECT_EQ(ui->popups()[0].x, 30.0 + form.days(0).formX());  // at the pointer
  EXPECT_EQ(ui->popups()[0].y, 45.0 + form.days(0).formY());
  EXPECT_TRUE(form.clicked.empty());  // a right click is no click

  ui->choosePopupItem(form.removeNote);  // hidden: a person cannot choose it
  EXPECT_THROW(ui->clickAt(form.days(0), 10, 10, vbRightButton), ScriptError);
  EXPECT_EQ(ui->takeFailures().size(), 1u);
}

TEST_F(SampleFormTest, MessageBoxAnswersComeFromTheScript) {
  SampleForm form(log);
  form.show();
  ui->choosePopupItem(form.removeNote);
  ui->answerMsgBox(vbNo, "Delete");
  ui->clickAt(form.days(0), 1, 1, vbRightButton);
  EXPECT_EQ(form.note, "old");
  ui->choosePopupItem(form.removeNote);
  ui->answerMsgBox(vbYes);
  ui->clickAt(form.days(0), 1, 1, vbRightButton);
  EXPECT_EQ(form.note, "");
  ASSERT_EQ(ui->messageBoxes().size(), 2u);
  EXPECT_EQ(ui->messageBoxes()[0].prompt, "Delete the note?");
  EXPECT_EQ(ui->messageBoxes()[0].buttons, vbYesNo | vbQuestion);
  EXPECT_EQ(ui->messageBoxes()[1].answer, vbYes);
}

}  // namespace
}  // namespace forms
