#include "addin/shared/DayloSpecific_ExcelFns_Background.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SharedServicesFixture.h"
#include "platform/excel/Window.h"
#include "platform/win/Environment.h"

namespace dayloom {
namespace {

struct Calls {
  std::vector<std::string> seen;
};

class RecordingBackground : public BackgroundService {
 public:
  explicit RecordingBackground(Calls& calls) : calls_(calls) {}
  void init_ForExcel(excel::Workbook* addinBook) override {
    calls_.seen.push_back("init " + (addinBook ? addinBook->Name() : std::string("none")));
  }
  void SetBackGround_toExcel(const excel::Worksheet& sheet, const std::string& userText) override {
    calls_.seen.push_back("set " + sheet.Name() + " " + userText);
  }

 private:
  Calls& calls_;
};

class BackgroundTest : public testing::SharedServicesTest {
 protected:
  BackgroundTest() {
    SetBackgroundServiceFactory([this] { return std::make_unique<RecordingBackground>(calls); });
  }
  ~BackgroundTest() override { SetBackgroundServiceFactory(nullptr); }

  Calls calls;
  excel::Application app;
  excel::Workbook& book = app.Workbooks().Add();
  excel::Worksheet calendar = book.Worksheets()(1);
};

TEST_F(BackgroundTest, AnEmptySheetGetsAPictureOnlyWhenForced) {
  applyWorksheetBackground(calendar, false);
  EXPECT_TRUE(calls.seen.empty());
  WriteSetting("Dayloom", "FormInsertCalendar", "WallPaperText", "Our year");
  applyWorksheetBackground(calendar, true);
  EXPECT_EQ(calls.seen, (std::vector<std::string>{"init none", "set Sheet1 Our year"}));
}

TEST_F(BackgroundTest, SwitchedOffMeansNothingEvenWhenForced) {
  WriteSetting("Dayloom", "FormInsertCalendar", "CheckShowWallPaper", "False");
  calendar.Range("C5").setValue("x");
  applyWorksheetBackground(calendar, true);
  EXPECT_TRUE(calls.seen.empty());
  EXPECT_TRUE(book.ActiveWindow().DisplayGridlines());
}

TEST_F(BackgroundTest, TheAddinBookIsHandedOverAndGridlinesGoOffOnTheSheetItself) {
  excel::Worksheet other = book.Worksheets().Add();  // now the active sheet
  excel::Workbook& addin = app.Workbooks().Add();
  addin.SaveAs(win::Environ("TEMP") + "\\DayloomV4.xlam");
  calendar.Range("C5").setValue("x");
  applyWorksheetBackground(calendar, false);
  EXPECT_EQ(calls.seen.front(), "init DayloomV4.xlam");

  EXPECT_TRUE(app.ActiveWindow().DisplayGridlines()) << "the add-in's window is not the sheet's";
  EXPECT_EQ(book.ActiveSheet().Name(), other.Name()) << "the window shows what it showed";
  EXPECT_TRUE(book.ActiveWindow().DisplayGridlines());
  calendar.Activate();
  EXPECT_FALSE(book.ActiveWindow().DisplayGridlines());
}

TEST_F(BackgroundTest, WithoutAPictureClassALineIsLogged) {
  SetBackgroundServiceFactory(nullptr);
  applyWorksheetBackground(calendar, true);
  EXPECT_TRUE(logged("applyWorksheetBackground"));
}

}  // namespace
}  // namespace dayloom
