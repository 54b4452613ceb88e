// The note routine and its dialog, driven as a person would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/InputNote.h"
#include "control/MiscFunctions.h"
#include "platform/com/AutomationObject.h"
#include "platform/forms/Constants.h"
#include "platform/forms/Runtime.h"
#include "platform/win/Windows.h"
#include "tests/control/CalendarFixture.h"

namespace dayloom::testing {
namespace {

// Both callbacks become lines of text in events, so a test can compare what was raised, and in
// which order, with one list. The dialog is modal, so each test that expects it queues the
// person's part with ui().then first and calls editNoteOfValue afterwards; the queued part runs
// while that call is still waiting.
class NoteTest : public CalendarTest {
 protected:
  void SetUp() override {
    host = newHost();
    host->setDispatch(std::make_shared<HostWindowFace>(*host));
    auto& c = host->cal;
    c.holidayAdded = [this](vb::Date d, std::string text) { events.push_back("holidayAdded " + dateKey(d) + " " + text); };
    c.noteRemoved = [this](vb::Date d, std::string text) { events.push_back("noteRemoved " + dateKey(d) + " " + text); };
  }
  // Call it from a queued step, while the dialog is up. The cast gives null both when no form is
  // modal and when the modal form is another kind, so either case throws instead of dereferencing
  // null.
  static InputNote& dialog() {
    auto* d = dynamic_cast<InputNote*>(forms::Runtime::instance().modalForm());
    if (!d) throw std::logic_error("no note dialog is up");
    return *d;
  }
  std::unique_ptr<HostForm> host;
  std::vector<std::string> events;
};

TEST_F(NoteTest, WhatTheDialogsAnswersDo) {
  struct Case {
    const char* name;
    const char* oldNote;  // nullptr: none
    const char* typed;    // replaces the text; nullptr keeps it
    int key;              // 0: click OK; 27: Esc; -1: click Cancel
    std::vector<std::string> events;
    const char* stored;   // nullptr: no note afterwards
  };
  // editNoteOfValue takes no date and works on the control's value, so this has to be the day a
  // new control starts on.
  const vb::Date day = vb::DateSerial(2015, 3, 18);
  const std::string k = dateKey(day);
  // Text is stored as typed, outer spaces included, yet spaces alone make no note. The first event
  // therefore has three spaces after the date key: one separator and two typed ones. OK on
  // unchanged text still raises a removal and then an addition.
  const Case cases[] = {
      {"new note", nullptr, "  Dentist at 9 ", 0, {"holidayAdded " + k + "   Dentist at 9 "}, "  Dentist at 9 "},
      {"changed note", "Old", "New", 0, {"noteRemoved " + k + " Old", "holidayAdded " + k + " New"}, "New"},
      {"kept note", "Old", nullptr, 0, {"noteRemoved " + k + " Old", "holidayAdded " + k + " Old"}, "Old"},
      {"spaces", nullptr, "   ", 0, {}, nullptr},
      {"cancel", "Old", "New", -1, {}, "Old"},
      {"escape", nullptr, "New", 27, {}, nullptr},
  };
  for (const auto& c : cases) {
    auto& cal = host->cal;
    cal.clearNotes();
    if (c.oldNote) cal.addNote(day, c.oldNote);
    // All cases share one host. Clearing comes after addNote, so an event raised by the
    // preparation would not count as the dialog's.
    events.clear();
    std::string shownText;
    ui().then([&] {
      InputNote& d = dialog();
      shownText = d.Text1.text();
      if (c.typed) d.Text1.setText(c.typed);
      if (c.key == 27)
        ui().press(27);
      else
        ui().click(c.key == -1 ? d.Command2 : d.Command1);
    });
    cal.editNoteOfValue();
    EXPECT_EQ(shownText, c.oldNote ? c.oldNote : "") << c.name;
    EXPECT_EQ(events, c.events) << c.name;
    // Fresh for each case, because a day without a note has to leave it empty.
    std::string note;
    EXPECT_EQ(cal.hasNote(day, &note), c.stored != nullptr) << c.name;
    EXPECT_EQ(note, c.stored ? c.stored : "") << c.name;
    EXPECT_EQ(forms::Runtime::instance().modalForm(), nullptr) << c.name;
  }
}

TEST_F(NoteTest, TheDialogBelongsToTheHostAndFocusesItsText) {
  ui().then([&] {
    InputNote& d = dialog();
    EXPECT_EQ(d.caption(), "Add Note or user Holiday:");
    EXPECT_EQ(d.LabelDate.caption(), "Wednesday March 18, 2015");
    EXPECT_EQ(d.scaleWidth(), 6315);
    EXPECT_EQ(d.scaleHeight(), 1740);
    EXPECT_EQ(d.focusedControl(), &d.Text1);
    // For a top-level window this index gives the owner, not a parent.
    EXPECT_EQ(win::GetWindowLong(d.hWnd(), win::GWL_HWNDPARENT), host->hWnd());
    EXPECT_TRUE(win::GetWindowLong(d.hWnd(), win::GWL_EXSTYLE) & win::WS_EX_TOPMOST);
    EXPECT_FALSE(d.showInTaskbar());
    // Without an answer the modal call below would not come back.
    ui().click(d.Command2);
  });
  host->cal.editNoteOfValue();
}

// The always-on-top choice is the one the options dialog writes.
TEST_F(NoteTest, TheOptionsAlwaysOnTopChoiceIsHonoured) {
  // SetUp has already built and prepared the host, so the setting has to be picked up when the
  // dialog opens.
  win::SaveSetting("Dayloom", "FormCalOptions", "CheckAlwaysOnTop", "0");
  ui().then([&] {
    InputNote& d = dialog();
    EXPECT_FALSE(win::GetWindowLong(d.hWnd(), win::GWL_EXSTYLE) & win::WS_EX_TOPMOST);
    ui().click(d.Command2);
  });
  host->cal.editNoteOfValue();
}

TEST_F(NoteTest, SpanishCaptionsKeepOk) {
  win::SaveSetting("Dayloom", "FormCalOptions", "LanguageIsAuto", "False");
  win::SaveSetting("Dayloom", "FormCalOptions", "LanguageValue", "2");
  ui().then([&] {
    InputNote& d = dialog();
    EXPECT_EQ(d.caption(), "Añadir Nota o Día Feriado de Usuario:");
    EXPECT_EQ(d.Label2.caption(), "Añadir nota, día feriado, o descripción de cita diaria:");
    EXPECT_EQ(d.Command2.caption(), "Cancelar");
    EXPECT_EQ(d.Command1.caption(), "OK");
    ui().click(d.Command2);
  });
  host->cal.editNoteOfValue();
}

// Without the host's window handle the routine ends before any dialog shows (a dialog would find
// nothing left in the script and fail the test).
TEST_F(NoteTest, AHostWithoutAWindowHandleGetsNoDialog) {
  host->setDispatch(nullptr);
  host->cal.editNoteOfValue();
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(forms::Runtime::instance().modalForm(), nullptr);
}

}  // namespace
}  // namespace dayloom::testing
