#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "platform/excel/Application.h"
#include "platform/excel/Events.h"
#include "platform/vb/Error.h"
#include "platform/win/Paths.h"

namespace fs = std::filesystem;
using namespace excel;

namespace {

class CloseSaving : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("dayloom_close_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
    file = win::hostToWindows(dir / "plan.xlsx");
  }
  void TearDown() override { fs::remove_all(dir); }

  std::string bytes() const {
    std::ifstream in(dir / "plan.xlsx", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // A saved workbook whose A1 then changed from "old" to "new".
  Workbook& changedBook() {
    Workbook& wb = app.Workbooks().Add();
    wb.Worksheets()(1).Range("A1").setText("old");
    wb.SaveAs(file);
    wb.Worksheets()(1).Range("A1").setText("new");
    return wb;
  }
  std::string savedA1() {
    Application reader;
    return reader.Workbooks().Open(file).Worksheets()(1).Range("A1").Value().stringValue();
  }

  fs::path dir;
  std::string file;
  Application app;
};

TEST_F(CloseSaving, SaveChangesWritesTheFileFirstAndFalseDiscards) {
  changedBook().Close(true);
  EXPECT_EQ(app.Workbooks().Count(), 0);
  EXPECT_EQ(savedA1(), "new");

  Workbook& again = app.Workbooks().Open(file);
  again.Worksheets()(1).Range("A1").setText("discarded");
  again.Close(false);
  EXPECT_EQ(app.Workbooks().Count(), 0);
  EXPECT_EQ(savedA1(), "new");
}

TEST_F(CloseSaving, WithoutAFileItRaisesAndStaysOpen) {
  Workbook& wb = app.Workbooks().Add();
  wb.Worksheets()(1).Range("A1").setText("unsaved");
  EXPECT_EQ(vb::errorNumberOf([&] { wb.Close(true); }), 1004);
  EXPECT_EQ(app.Workbooks().Count(), 1);
  EXPECT_EQ(wb.Worksheets()(1).Range("A1").Value().stringValue(), "unsaved");
  EXPECT_EQ(wb.Path(), "");
}

TEST_F(CloseSaving, ACancelledCloseDoesNotSave) {
  Workbook& wb = changedBook();
  std::string before = bytes();
  Subscription s = app.Events().WorkbookBeforeClose.connect([](Workbook&, bool& cancel) { cancel = true; });
  wb.Close(true);
  EXPECT_EQ(app.Workbooks().Count(), 1);
  EXPECT_EQ(bytes(), before);
}

}  // namespace
