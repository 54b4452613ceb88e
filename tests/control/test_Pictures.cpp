// What a person sees of the hover box, the day menu, the month pop-up, the note dialog and a
// holiday's tool tip, against golden pictures (also left in build/screenshots/).
#include <gtest/gtest.h>

#include "control/InputNote.h"
#include "control/frmSelectMonth.h"
#include "platform/com/AutomationObject.h"
#include "platform/forms/Constants.h"
#include "platform/forms/Render.h"
#include "platform/forms/Runtime.h"
#include "tests/control/CalendarFixture.h"
#include "tests/support/Pictures.h"

namespace dayloom::testing {
namespace {

using forms::testing::expectMatchesGolden;

// The host has no border and takes the calendar's own size, so a picture of the form holds the
// calendar and nothing around it. The dispatch object is there for the note dialog, which does not
// open without the host's window handle.
class PictureTest : public CalendarTest {
 protected:
  void SetUp() override {
    host = std::make_unique<HostForm>();
    pickerColours(host->cal);
    host->cal.initNew();
    host->setBorderStyle(0);
    host->show();
    host->move(0, 0, host->cal.width(), host->cal.height());
    host->setDispatch(std::make_shared<HostWindowFace>(*host));
  }
  // The dismissal is queued before the click, because the menu opens during mouseUp. The menu
  // object keeps its items afterwards and can still be drawn. The day must be in view, or there is
  // no cell to click.
  void rightClick(vb::Date d) {
    ui().dismissPopup();
    ui().mouseUp(host->cal.Label1(host->cal.cellIndexOfDate(d)), 30, 30, forms::vbRightButton);
  }
  std::unique_ptr<HostForm> host;
};

TEST_F(PictureTest, HoverBoxAndHolidayTip) {
  auto& c = host->cal;
  const vb::Date feast = vb::DateSerial(2015, 3, 17);
  c.addHoliday(feast, "St. Patrick's Day");
  ui().mouseMove(c.Label1(c.cellIndexOfDate(vb::DateSerial(2015, 3, 26))), 30, 30);
  expectMatchesGolden(forms::renderForm(*host), "calendar_hover");
  expectMatchesGolden(forms::renderToolTip(c.Label1(c.cellIndexOfDate(feast)).toolTipText()), "holiday_tip");
}

TEST_F(PictureTest, DayMenuInEnglishAndSpanish) {
  auto& c = host->cal;
  c.addNote(c.value(), "Dentist");
  rightClick(c.value());
  expectMatchesGolden(forms::renderMenu(*c.RightClickDay()), "day_menu");

  win::SaveSetting("Dayloom", "FormCalOptions", "LanguageIsAuto", "False");
  win::SaveSetting("Dayloom", "FormCalOptions", "LanguageValue", "2");
  // A second host is needed because the captions are translated when a calendar is shown, and the
  // first was shown before the settings changed.
  auto spanish = std::make_unique<HostForm>();
  spanish->cal.initNew();
  spanish->show();
  ui().dismissPopup();
  ui().mouseUp(spanish->cal.Label1(spanish->cal.cellIndexOfDate(spanish->cal.value())), 30, 30, forms::vbRightButton);
  expectMatchesGolden(forms::renderMenu(*spanish->cal.RightClickDay()), "day_menu_es");
}

TEST_F(PictureTest, MonthPopup) {
  auto& c = host->cal;
  win::SetCursorPos(600, 400);
  for (auto* label : c.LabelMonth.all()) {
    // rfind with position 0 is a test for the start of the tag. The first visible match is clicked
    // and the loop stops, so only one pop-up is asked for.
    if (label->visible() && label->tag().rfind("Mar", 0) == 0) {
      c.monthMouseUp(label->index(), forms::vbRightButton);
      break;
    }
  }
  // Also catches the case where no label matched, before the pop-up is dereferenced.
  ASSERT_TRUE(c.monthPopupOpen());
  expectMatchesGolden(forms::renderForm(*c.monthPopup()), "month_popup");
}

TEST_F(PictureTest, NoteDialog) {
  auto& c = host->cal;
  c.addNote(c.value(), "Dentist at 9");
  ui().then([&] {
    auto* d = dynamic_cast<InputNote*>(forms::Runtime::instance().modalForm());
    // A failure here leaves only the lambda, not the whole test.
    ASSERT_NE(d, nullptr);
    expectMatchesGolden(forms::renderForm(*d), "note_dialog");
    ui().click(d->Command2);
  });
  c.editNoteOfValue();
}

}  // namespace
}  // namespace dayloom::testing
