// The ovulation options dialog through OvulationGUI.ShowOvualtionForm: what it shows, what its
// buttons do and what it stores.
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include "HolidayTestSupport.h"
#include "addin/holidays/FormOvulation.h"
#include "addin/holidays/OvulationGUI.h"
#include "addin/shared/Globals_ModuleState.h"
#include "platform/com/AutomationObject.h"
#include "platform/com/Registration.h"
#include "platform/excel/Application.h"
#include "platform/excel/ObjectViews.h"
#include "platform/forms/Constants.h"
#include "platform/forms/Headless.h"
#include "platform/forms/Render.h"
#include "platform/forms/Runtime.h"
#include "platform/vb/Clock.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "tests/support/Pictures.h"
#include "tests/support/GoldenText.h"

namespace dayloom::test {
namespace {

// Runs the dialog without a screen. The call that shows it returns once it is closed, so a test
// hands its clicks and checks over in advance and looks at the stored settings afterwards.
class OvulationDialog : public HolidayPrefixTest {
 protected:
  // Opens the dialog for the session and hands it to the step, which closes it.
  bool open(std::int32_t session, const std::function<void(FormOvulation&)>& stepInside, const char* mode = "Excel") {
    // Shows that the step really ran. If the active form is of another type, the assertion leaves
    // just the lambda and this stays false, so the failure appears out here too.
    bool seen = false;
    // Has to be queued before the dialog is shown, because control does not come back until the
    // step has closed it. That is also why capturing by reference works.
    ui->then([&] {
      auto* form = dynamic_cast<FormOvulation*>(forms::Screen::activeForm());
      ASSERT_NE(form, nullptr);
      seen = true;
      stepInside(*form);
    });
    const bool accepted = OvulationGUI().ShowOvualtionForm(excel::applicationObject(app), session, mode);
    EXPECT_TRUE(seen);
    // The shared pointer to the form must be cleared whichever button closed it, or later code
    // would reach a dialog that is gone.
    EXPECT_EQ(Shared().OvulationForm, nullptr);
    return accepted;
  }
  // Swallows any exception, so a key that may not be stored can be removed without a check first.
  static void RemoveSettingQuietly(const char* key) {
    try {
      RemoveSetting(kSettingsApp, "FormOvulation", key);
    } catch (...) {
    }
  }
  static std::string stored(const char* key) { return ReadSetting(kSettingsApp, "FormOvulation", key, "<none>"); }
  static void useLanguage(int language) {
    set("FormCalOptions", "LanguageIsAuto", "0");
    set("FormCalOptions", "LanguageValue", std::to_string(language));
  }

  win::ScopedEnv notDeveloper{"isTovRunning", nullptr};
  // Noon on 10 March 2024: the half is half a day. A date taken with its time would differ from
  // the plain date the picker test expects.
  vb::ScopedManualClock clock{vb::DateSerial(2024, 3, 10) + 0.5};
  forms::ScopedHeadless ui;
  excel::Application app;
};

// The dumps are golden files; DAYLOOM_UPDATE_GOLDEN=1 writes them afresh.
TEST_F(OvulationDialog, FirstUseShowsTheLayoutValuesInEachLanguageAndNoOk) {
  for (int language = 1; language <= 3; ++language) {
    useLanguage(language);
    std::string seen;
    const bool accepted = open(1, [&](FormOvulation& form) {
      // Describes the form before the click, while it is still open.
      seen = ui->describe(form);
      // A picture for a person to look at; the dump is what is checked.
      forms::testing::saveScreenshot(forms::renderForm(form), "ovulation-dialog-" + std::to_string(language));
      // No date has been set yet, and OK stays off without one.
      EXPECT_FALSE(form.CommandOK.enabled());
      ui->click(form.CommandCancel);
    });
    EXPECT_FALSE(accepted);
    const std::filesystem::path golden =
        std::filesystem::path(DAYLOOM_GOLDEN_FOLDER) / ("ovulation-dialog-" + std::to_string(language) + ".txt");
    testsupport::expectGoldenText(golden, seen);
  }
  // Three openings ended with Cancel, and the values shown were not stored.
  EXPECT_EQ(stored("TextDuration"), "<none>");
  // Opening the dialog on Excel without a workbook gives the user one to return to.
  EXPECT_EQ(app.Workbooks().Count(), 1);
}

TEST_F(OvulationDialog, StepButtonsStayWithinTheirLimitsAndTypedValuesDoNot) {
  open(1, [&](FormOvulation& form) {
    struct Case {
      forms::CommandButton& button;
      forms::TextBox& box;
      const char* before;
      const char* after;
    };
    // The limits are 10 to 50 for the duration, 1 to 6 for TextDisDuration and 10 to 18 for
    // TextLeteal. A step at a limit changes nothing. A typed 60 is neither raised nor pulled back
    // to 50, and "abc" stays as typed.
    const Case cases[] = {
        {form.CommandDownDuration, form.TextDuration, "28", "27"}, {form.CommandDownDuration, form.TextDuration, "10", "10"},
        {form.CommandUpDuration, form.TextDuration, "49", "50"},   {form.CommandUpDuration, form.TextDuration, "50", "50"},
        {form.LabelDownDisDuration, form.TextDisDuration, "1", "1"}, {form.LabelUpDisDuration, form.TextDisDuration, "6", "6"},
        {form.LabelUpDisDuration, form.TextDisDuration, "5", "6"}, {form.LabelDownL, form.TextLeteal, "10", "10"},
        {form.LabelUpL, form.TextLeteal, "18", "18"},              {form.LabelUpL, form.TextLeteal, "14", "15"},
        {form.CommandUpDuration, form.TextDuration, "60", "60"},   {form.CommandUpDuration, form.TextDuration, "abc", "abc"},
    };
    for (const Case& c : cases) {
      // Sets the starting value for each row, so the rows do not depend on one another.
      c.box.setText(c.before);
      ui->click(c.button);
      EXPECT_EQ(c.box.text(), c.after) << c.button.name() << " from " << c.before;
    }
    ui->click(form.CommandCancel);
  });
}

TEST_F(OvulationDialog, OkNeedsADateAndAMarkAndStoresWhatTheShadingReads) {
  set("FormOvulation", "LabelLastODateV", "3/1/2024");
  const bool accepted = open(7, [&](FormOvulation& form) {
    EXPECT_EQ(form.LabelLastODate.caption(), "Friday, March 1, 2024");
    EXPECT_TRUE(form.CommandOK.enabled());
    // Both marks start ticked. Clearing one leaves OK on, clearing the second turns it off, and
    // ticking the fertile mark again brings it back. That gives the 0 and 1 stored below.
    ui->click(form.CheckShowDisDuration);
    EXPECT_TRUE(form.CommandOK.enabled());
    ui->click(form.CheckShowFertile);
    EXPECT_FALSE(form.CommandOK.enabled());
    ui->click(form.CheckShowFertile);
    form.TextDuration.setText("30");
    ui->click(form.CommandOK);
  });
  EXPECT_TRUE(accepted);
  // 30 is the typed duration, 5 and 14 are values the dialog came with, and 7 is the session
  // passed to open. The label's date is stored in short form, not as its long caption. The frame,
  // the button and the plain label leave no key.
  const std::pair<const char*, const char*> expected[] = {
      {"TextDuration", "30"},        {"TextDisDuration", "5"},      {"TextLeteal", "14"},         {"CheckShowDisDuration", "0"},
      {"CheckShowFertile", "1"},     {"CheckDontRemember", "0"},    {"LabelLastODate", "3/1/2024"}, {"LabelLastODateV", "3/1/2024"},
      {"sessionID", "7"},            {"Frame1", "<none>"},          {"CommandOK", "<none>"},      {"Label5", "<none>"},
  };
  for (const auto& [key, value] : expected) EXPECT_EQ(stored(key), value) << key;
}

TEST_F(OvulationDialog, CancelStoresNothing) {
  set("FormOvulation", "LabelLastODateV", "3/1/2024");
  const bool accepted = open(1, [&](FormOvulation& form) {
    // A changed value makes the test count: had Cancel stored the fields, 35 would be found.
    form.TextDuration.setText("35");
    ui->click(form.CommandCancel);
  });
  EXPECT_FALSE(accepted);
  EXPECT_EQ(stored("TextDuration"), "<none>");
  EXPECT_EQ(stored("sessionID"), "<none>");
}

TEST_F(OvulationDialog, WithoutThePickerTheDateStaysAndTheFailureIsLogged) {
  const bool accepted = open(1, [&](FormOvulation& form) {
    // No picker class is registered here, so the click fails inside its handler. The dialog must
    // survive that and still be closable.
    ui->click(form.LabelLastODate);
    EXPECT_EQ(form.LabelLastODate.caption(), "Click to Set");
    EXPECT_FALSE(form.CommandOK.enabled());
    ui->click(form.CommandCancel);
  });
  EXPECT_FALSE(accepted);
  EXPECT_NE(log().find("LabelLastODate_Click"), std::string::npos);
}

// A stand-in for the picker class: it notes the date it was opened at and answers a set date.
struct PickerScript {
  // -1 means the picker was never opened, which no expected date equals. An answer of 0 stands for
  // a picker closed without a choice.
  vb::Date openedAt = -1;
  vb::Date answer = 0;
};

// Keeps a reference to the script, not a copy, so the test can change the answer between openings
// and read back the date. The script has to outlive the picker objects.
class FakePicker : public com::AutomationObject {
 public:
  explicit FakePicker(PickerScript& script) : AutomationObject("Excel_Calendar") {
    method("ShowCalendarToPickDate", [&script](com::Args& a) {
      script.openedAt = vb::CDate(a.required(1));
      return vb::Variant::date(script.answer);
    });
  }
};

TEST_F(OvulationDialog, APickedDateIsShownLongAndStoredTwiceAlike) {
  PickerScript script;
  // The factory makes a new picker for each request, and they share the one script.
  auto library = std::make_shared<com::ServerLibrary>(
      "FakePicker.dll", std::vector<com::CoClass>{{"Excel_Calendar", "DayloomV4.Excel_Calendar", "{6C1E0B7A-93D2-4F0E-8B51-2A7D4C9E1F36}",
                                                   [&script] { return std::make_shared<FakePicker>(script); }}});
  com::loadLibrary(library);
  ASSERT_EQ(library->DllRegisterServer("C:\\Program Files\\FakePicker.dll"), 0);
  const vb::Date today = vb::DateSerial(2024, 3, 10);
  struct Case {
    const char* stored;  // the date the dialog opens with
    vb::Date openedAt;
    vb::Date answer;  // 0: the user closed the picker
    const char* caption;  // the region's long date, whatever the interface language
  };
  // From 30 January to 10 March is 1 + 29 + 10 = 40 days, so that date is not used to open the
  // picker; 29 February is 10 days back and is. Closing the picker leaves the stored date in the
  // caption.
  const Case cases[] = {
      {"", today, vb::DateSerial(2024, 3, 1), "Friday, March 1, 2024"},
      {"1/30/2024", today, 0, "Tuesday, January 30, 2024"},  // 40 days ago: the picker opens at today
      {"2/29/2024", vb::DateSerial(2024, 2, 29), vb::DateSerial(2024, 2, 28), "Wednesday, February 28, 2024"},
  };
  useLanguage(3);
  for (const Case& c : cases) {
    // OK in the round before stored a date. Without the removal a row would begin with that one.
    RemoveSettingQuietly("LabelLastODateV");
    if (*c.stored) set("FormOvulation", "LabelLastODateV", c.stored);
    script.answer = c.answer;
    open(1, [&](FormOvulation& form) {
      ui->click(form.LabelLastODate);
      EXPECT_EQ(script.openedAt, c.openedAt) << c.stored;
      EXPECT_EQ(form.LabelLastODate.caption(), c.caption) << c.stored;
      // A picked date or a stored one is enough for OK, so it is on in all three rows, each for
      // its own reason: picked, stored, or both.
      EXPECT_EQ(form.CommandOK.enabled(), c.answer > 0 || *c.stored) << c.stored;
      ui->click(form.CommandOK);
    });
    // A picked date is expected in the short form CStr gives. Without a pick the stored text must
    // come back unchanged.
    const std::string expected = c.answer > 0 ? vb::CStr(vb::Variant::date(c.answer)) : std::string(c.stored);
    EXPECT_EQ(stored("LabelLastODateV"), expected) << c.stored;
    EXPECT_EQ(stored("LabelLastODate"), stored("LabelLastODateV")) << c.stored;
  }
  // Takes the registration back, so the picker does not stay registered after this test.
  library->DllUnregisterServer();
}

// "Dont Remember Settings.": the same session sees its values; another session finds them gone.
TEST_F(OvulationDialog, ForgottenSettingsLastOnlyForTheirSession) {
  // Written directly, as session 5 would have left them with the option ticked.
  const std::pair<const char*, const char*> saved[] = {{"TextDuration", "31"}, {"LabelLastODateV", "3/1/2024"},
                                                       {"LabelLastODate", "3/1/2024"}, {"CheckDontRemember", "1"},
                                                       {"sessionID", "5"}};
  for (const auto& [key, value] : saved) set("FormOvulation", key, value);
  open(5, [&](FormOvulation& form) {
    EXPECT_EQ(form.TextDuration.text(), "31");
    EXPECT_EQ(form.CheckDontRemember.value(), forms::vbChecked);
    ui->click(form.CommandCancel);
  });
  // Reopening in the same session and cancelling must not delete anything.
  EXPECT_EQ(stored("TextDuration"), "31");
  // Another number is enough to bring back the starting values. The keys are gone afterwards
  // although Cancel closed the dialog, so the deletion does not depend on OK.
  open(6, [&](FormOvulation& form) {
    EXPECT_EQ(form.TextDuration.text(), "28");
    EXPECT_EQ(form.LabelLastODate.caption(), "Click to Set");
    ui->click(form.CommandCancel);
  });
  for (const char* key : {"TextDuration", "LabelLastODate", "LabelLastODateV"}) EXPECT_EQ(stored(key), "<none>") << key;
}

// The promise of the tip: when the host process ends, the values of such a session are deleted.
TEST_F(OvulationDialog, ForgottenSettingsAreDeletedWhenTheHostEnds) {
  set("FormOvulation", "LabelLastODateV", "3/1/2024");
  // The block runs in a child process. Its exit code is 0 only if the duration was still stored
  // just before the exit, so the deletion belongs to the ending itself. std::exit does not destroy
  // the fixture, so the prefix remains for the checks that follow.
  EXPECT_EXIT(
      {
        open(2, [&](FormOvulation& form) {
          ui->click(form.CheckDontRemember);
          ui->click(form.CommandOK);
        });
        std::exit(stored("TextDuration") == "28" ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  // The child changed the settings on disk, which this process cannot see in its own caches.
  ResetSettingsCaches();
  // The option itself is kept; just the values it covers are deleted.
  EXPECT_EQ(stored("CheckDontRemember"), "1");
  for (const char* key : {"TextDuration", "TextDisDuration", "TextLeteal", "LabelLastODate", "LabelLastODateV"})
    EXPECT_EQ(stored(key), "<none>") << key;
}

}  // namespace
}  // namespace dayloom::test
