// The three doors to the picker: host mode, pick-a-date (a click, Escape, the close box), the
// modeless pickers of Excel, Word and the stand-alone launcher, and Excel's selection.
#include "PickerFixture.h"

#include "addin/entry/Excel_Calendar.h"
#include "addin/entry/Windows_Calendar.h"
#include "addin/entry/Word_Calendar.h"
#include "platform/excel/Application.h"
#include "platform/excel/Events.h"
#include "platform/excel/ObjectViews.h"
#include "platform/excel/Range.h"
#include "platform/excel/Workbook.h"
#include "platform/excel/Worksheet.h"
#include "addin/shared/FormClipboardConform.h"
#include "platform/forms/Constants.h"
#include "platform/forms/Runtime.h"
#include "platform/win/Input.h"
#include "platform/win/Windows.h"
#include "platform/word/Application.h"
#include "platform/word/Dispatch.h"
#include "platform/word/Document.h"

namespace dayloom::testing {
namespace {

using vb::DateSerial;

// Gives each test an Excel with one open workbook, on top of the picker's fresh machine and fixed
// clock. The tests open the picker through an entry class, act on it through the headless screen,
// and read the result from the return value, the selected cell, the Word document or the
// clipboard. A modeless picker can be driven after the call returns, while a modal one needs its
// steps queued before the call.
class EntryTest : public PickerTest {
 protected:
  EntryTest() {
    // The application owns the workbook; book_ only points at it, for the test that closes it.
    book_ = &excel_.Workbooks().Add();
    excel_.setCaption("Book1 - Excel");
  }
  // The entry classes take their host as a Variant, so the application is wrapped here.
  vb::Variant excelCaller() { return excel::applicationObject(excel_); }
  excel::Range cell(const char* address) { return excel_.ActiveSheet().Range(address); }

  excel::Application excel_;
  excel::Workbook* book_ = nullptr;
};

enum class Ending { ClickDay, Escape, CloseBox };

TEST_F(EntryTest, PickADateReturnsTheClickedDayOrZeroAndLeavesNoPicker) {
  const vb::Date start = DateSerial(2015, 3, 2);
  const vb::Date clicked = DateSerial(2015, 3, 14);
  struct Case {
    bool word;
    Ending ending;
    vb::Date expected;
  };
  // Each host is paired with each way of ending. Only the clicked day comes back as a date; both
  // ways of dismissing the picker give 0.
  const Case cases[] = {{false, Ending::ClickDay, clicked}, {false, Ending::Escape, 0}, {false, Ending::CloseBox, 0},
                        {true, Ending::ClickDay, clicked},  {true, Ending::Escape, 0},  {true, Ending::CloseBox, 0}};
  word::Application word;
  word.Documents().Add();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.word ? "Word " : "Excel ") + std::to_string(static_cast<int>(c.ending)));
    // Queued first because the call below returns only when the modal picker has ended.
    ui().then([&] {
      FormDatePicker2& picker = *CurrentPicker();
      EXPECT_TRUE(picker.isModal());
      EXPECT_EQ(picker.ScrollingCalendar1.value(), start);
      if (c.ending == Ending::ClickDay) ui().click(dayCell(picker, clicked));
      if (c.ending == Ending::Escape) ui().press(forms::vbKeyEscape);
      if (c.ending == Ending::CloseBox) ui().closeBox(picker);
    });
    // Starts at -1, which no case expects, so a returned 0 is a real result and not a leftover.
    vb::Date got = -1;
    if (c.word) {
      Word_Calendar w;
      got = w.ShowCalendarToPickDate(vb::Variant(word::dispatchOf(word)), start);
      EXPECT_EQ(Shared().HostMode, 5);
    } else {
      Excel_Calendar x;
      got = x.ShowCalendarToPickDate(excelCaller(), start);
      EXPECT_EQ(Shared().HostMode, 4);
    }
    EXPECT_EQ(got, c.expected);
    EXPECT_EQ(CurrentPicker(), nullptr);
    // No step may be left waiting, or it would run against the next case's picker.
    EXPECT_EQ(ui().pendingSteps(), 0u);
  }
}

TEST_F(EntryTest, PickADateReplacesAnOpenPickerAndStopsFollowingExcel) {
  Excel_Calendar x;
  x.ShowCalendar(excelCaller(), DateSerial(2015, 3, 20));
  // A weak pointer watches the form without keeping it alive, so expiry shows that the old picker
  // was really destroyed.
  std::weak_ptr<forms::Form> modeless = Shared().DatePicker;
  ASSERT_FALSE(modeless.expired());
  EXPECT_TRUE(x.calendarVisible());
  EXPECT_TRUE(x.followsExcel());
  EXPECT_EQ(CurrentPicker()->caption(), "Dayloom in Excel");
  ui().then([&] {
    // The modeless picker must already be gone while the modal one is open, not just after it
    // closes.
    EXPECT_TRUE(modeless.expired());
    EXPECT_NE(CurrentPicker(), nullptr);
    ui().press(forms::vbKeyEscape);
  });
  EXPECT_EQ(x.ShowCalendarToPickDate(excelCaller(), 0), 0);
  EXPECT_EQ(CurrentPicker(), nullptr);
  // The modal call also ends the link to Excel's selection that ShowCalendar had set up on the
  // same object.
  EXPECT_FALSE(x.followsExcel());
  EXPECT_FALSE(x.calendarVisible());
}

TEST_F(EntryTest, ExcelShowCalendarMovesAVisiblePickerOnlyForARealDate) {
  Excel_Calendar x;
  x.ShowCalendar(excelCaller(), DateSerial(2015, 3, 20));
  FormDatePicker2& picker = *CurrentPicker();
  EXPECT_EQ(picker.ScrollingCalendar1.value(), DateSerial(2015, 3, 20));
  const double left = picker.left(), top = picker.top();
  // As a date serial, 5 is 4 January 1900. It is not taken as a date to show, so the calendar
  // stays on 20 March 2015.
  x.ShowCalendar(excelCaller(), 5);
  EXPECT_EQ(picker.ScrollingCalendar1.value(), DateSerial(2015, 3, 20));
  x.ShowCalendar(excelCaller(), DateSerial(2016, 7, 4));
  EXPECT_EQ(picker.ScrollingCalendar1.value(), DateSerial(2016, 7, 4));
  // A second call changes the date in the same form and leaves the window where the user put it.
  EXPECT_EQ(picker.left(), left);
  EXPECT_EQ(picker.top(), top);
  EXPECT_EQ(CurrentPicker(), &picker);
}

TEST_F(EntryTest, TheExcelPickerIsOwnedByTheMainWindowOfItsOwnExcel) {
  // A second Excel in front, and a hidden one, must not be taken for the caller.
  excel::Application hidden;
  // Has the same caption as the caller, so a search by caption alone could pick this hidden
  // window.
  hidden.setCaption("Book1 - Excel");
  hidden.setVisible(false);
  excel::Application other;
  other.setCaption("Book2 - Excel");
  Excel_Calendar x;
  x.ShowCalendar(excelCaller(), DateSerial(2015, 3, 20));
  // For a top-level window, GWL_HWNDPARENT gives its owner, not a parent.
  const auto owner = static_cast<win::HWND>(win::GetWindowLong(CurrentPicker()->hWnd(), win::GWL_HWNDPARENT));
  ASSERT_NE(owner, 0);
  EXPECT_EQ(win::GetClassName(owner), "XLMAIN");
  EXPECT_EQ(win::GetWindowText(owner), "Book1 - Excel");
  EXPECT_TRUE(win::IsWindowVisible(owner));

  // Hiding Excel takes its window out of the list.
  excel_.setVisible(false);
  EXPECT_FALSE(win::IsWindow(owner));
}

TEST_F(EntryTest, AClickPutsTheDateIntoTheSelectionWithTheChosenFormat) {
  option("ComboDateFormat", "yyyy-mm-dd");
  // The cell must be selected before the click, since the date goes to whatever is selected then.
  cell("B2").Select();
  Excel_Calendar x;
  x.ShowCalendar(excelCaller(), DateSerial(2015, 3, 20));
  FormDatePicker2& picker = *CurrentPicker();
  ui().click(dayCell(picker, DateSerial(2015, 3, 24)));
  EXPECT_EQ(vb::CDate(cell("B2").Value()), DateSerial(2015, 3, 24));
  // The value and the text are checked apart: the cell holds a true date, and the chosen format
  // only shapes how it is shown.
  EXPECT_EQ(cell("B2").Text(), "2015-03-24");
  EXPECT_EQ(picker.PickedDate, DateSerial(2015, 3, 24));
  EXPECT_TRUE(picker.visible());

  // A double click is the only one that counts when the option says so.
  option("CheckDoubleClick", "1");
  // The option was written while the picker was open and counts from the next click. This single
  // click leaves 24 March in the cell, and the double click then writes 25 March.
  ui().click(dayCell(picker, DateSerial(2015, 3, 25)));
  EXPECT_EQ(vb::CDate(cell("B2").Value()), DateSerial(2015, 3, 24));
  ui().doubleClick(dayCell(picker, DateSerial(2015, 3, 25)));
  EXPECT_EQ(vb::CDate(cell("B2").Value()), DateSerial(2015, 3, 25));
}

TEST_F(EntryTest, TheOpenPickerFollowsADateSelectedInExcelOnlyWhileVisible) {
  cell("C3").setValue(vb::Variant::date(DateSerial(2015, 6, 1)));
  cell("C4").setValue(vb::Variant("text"));
  Excel_Calendar x;
  x.ShowCalendar(excelCaller(), DateSerial(2015, 3, 20));
  FormDatePicker2& picker = *CurrentPicker();
  // A cell with text has no date to follow, so the calendar keeps its day.
  cell("C4").Select();
  EXPECT_EQ(picker.ScrollingCalendar1.value(), DateSerial(2015, 3, 20));
  cell("C3").Select();
  EXPECT_EQ(picker.ScrollingCalendar1.value(), DateSerial(2015, 6, 1));
  picker.hide();
  // A new date in C3 makes a wrongly followed selection visible: the calendar would go to August
  // instead of staying on 1 June.
  cell("C3").setValue(vb::Variant::date(DateSerial(2015, 8, 1)));
  // C3 is still selected from before, so the selection has to leave it for the next Select to be a
  // change.
  cell("C4").Select();
  cell("C3").Select();
  EXPECT_EQ(picker.ScrollingCalendar1.value(), DateSerial(2015, 6, 1));
}

TEST_F(EntryTest, ClosingAWorkbookUnloadsThePicker) {
  Excel_Calendar x;
  x.ShowCalendar(excelCaller(), DateSerial(2015, 3, 20));
  ASSERT_NE(CurrentPicker(), nullptr);
  // The false argument closes the workbook without saving.
  book_->Close(false);
  EXPECT_EQ(CurrentPicker(), nullptr);
}

TEST_F(EntryTest, WordPicksGoIntoTheSelectionAsFormattedText) {
  word::Application word;
  word.Documents().Add();
  option("ComboDateFormat", "mmmm d, yyyy");
  Word_Calendar w;
  w.ShowCalendar(vb::Variant(word::dispatchOf(word)), DateSerial(2015, 3, 20));
  FormDatePicker2& picker = *CurrentPicker();
  EXPECT_EQ(picker.caption(), "Dayloom in Word");
  EXPECT_EQ(Shared().WordWindowCaption, word.ActiveWindowCaption());
  ui().click(dayCell(picker, DateSerial(2015, 3, 24)));
  // The text is searched for rather than compared whole, because the document's content can hold
  // more than the pick, such as its paragraph mark.
  EXPECT_NE(word.ActiveDocument().Content().Text().find("March 24, 2015"), std::string::npos);
}

TEST_F(EntryTest, TheModalStandAlonePickerCopiesToTheClipboardAndIsUnloaded) {
  option("ComboDateFormat", "dd/mm/yyyy");
  // Without this the click would also open the copy notice, which this step does not answer.
  option("DontShowCopyConfirm", "True");
  Windows_Calendar w;
  ui().then([&] {
    FormDatePicker2& picker = *CurrentPicker();
    EXPECT_EQ(picker.caption(), "Dayloom");
    picker.setValue(DateSerial(2015, 3, 18));
    ui().click(dayCell(picker, DateSerial(2015, 3, 9)));
    // Day first: 9 March gives "09/03/2015", which shows that the chosen format wins over the US
    // locale's order.
    EXPECT_EQ(win::input().clipboardText(), "09/03/2015");
    EXPECT_TRUE(picker.visible());
    // Picking a day does not end the modal picker, so Escape is needed for ShowCalendar to return.
    ui().press(forms::vbKeyEscape);
  });
  w.ShowCalendar(StartUpPosition_PerSetOptions, false);
  EXPECT_EQ(Shared().HostMode, 3);
  EXPECT_EQ(CurrentPicker(), nullptr);
}

TEST_F(EntryTest, WithoutAChosenFormatTheFirstOfTheListIsUsedAndTheNoticeShowsTheText) {
  Windows_Calendar w;
  w.ShowCalendar(StartUpPosition_PerSetOptions, true);
  FormDatePicker2& picker = *CurrentPicker();
  EXPECT_EQ(picker.dateFormatName(), "Long Date");
  bool noticed = false;
  // The notice opens inside the click on the day, so the step that answers it is queued before
  // that click.
  ui().then([&] {
    auto* notice = dynamic_cast<FormClipboardConform*>(forms::Screen::activeForm());
    ASSERT_NE(notice, nullptr);
    noticed = true;
    EXPECT_EQ(notice->LabelDate.caption(), "Monday, March 9, 2015");
    ui().click(notice->ComandOK);
  });
  ui().click(dayCell(picker, DateSerial(2015, 3, 9)));
  EXPECT_TRUE(noticed);
  EXPECT_EQ(win::input().clipboardText(), "Monday, March 9, 2015");
}

TEST_F(EntryTest, HostModeStaysAfterLoadOnlyAndTheCloseBoxOnlyHides) {
  Windows_Calendar w;
  w.ShowCalendar(StartUpPosition_PerSetOptions, true);
  FormDatePicker2& picker = *CurrentPicker();
  EXPECT_EQ(Shared().HostMode, 3);
  // An unusual position, so that the stored Top and Left can only have come from this move.
  picker.move(1440, 2880, picker.width(), picker.height());
  ui().closeBox(picker);
  EXPECT_FALSE(picker.visible());
  // Closing by the box keeps the same form loaded; only Unload_me below lets it go.
  EXPECT_EQ(CurrentPicker(), &picker);
  EXPECT_EQ(pickerSetting("Top"), "2880");
  EXPECT_EQ(pickerSetting("Left"), "1440");
  w.LoadOnly();
  EXPECT_EQ(Shared().HostMode, 3);
  EXPECT_EQ(CurrentPicker(), &picker);
  w.Unload_me();
  EXPECT_EQ(CurrentPicker(), nullptr);
}

}  // namespace
}  // namespace dayloom::testing
