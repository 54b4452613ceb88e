#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/excel/Application.h"
#include "platform/excel/Events.h"
#include "platform/vb/Error.h"

namespace {

using namespace excel;

// Records every event of the application and of one sheet, in order, as "Event:Address".
struct Recorder {
  std::vector<std::string> log;
  std::vector<Subscription> subs;
  Recorder(Application& app, Worksheet sheet) {
    ApplicationEvents& a = app.Events();
    subs.push_back(a.SheetChange.connect([this](Worksheet, Range r) { log.push_back("SheetChange:" + r.Address(false, false)); }));
    subs.push_back(a.SheetSelectionChange.connect([this](Worksheet, Range r) { log.push_back("SheetSelectionChange:" + r.Address(false, false)); }));
    subs.push_back(a.SheetBeforeDoubleClick.connect([this](Worksheet, Range r, bool&) { log.push_back("SheetBeforeDoubleClick:" + r.Address(false, false)); }));
    subs.push_back(a.WorkbookBeforeClose.connect([this](Workbook& w, bool&) { log.push_back("WorkbookBeforeClose:" + w.Name()); }));
    WorksheetEvents& s = sheet.Events();
    subs.push_back(s.Change.connect([this](Range r) { log.push_back("Change:" + r.Address(false, false)); }));
    subs.push_back(s.SelectionChange.connect([this](Range r) { log.push_back("SelectionChange:" + r.Address(false, false)); }));
    subs.push_back(s.BeforeRightClick.connect([this](Range r, bool& cancel) { log.push_back("BeforeRightClick:" + r.Address(false, false)); cancel = true; }));
    subs.push_back(s.Activate.connect([this] { log.push_back("Activate"); }));
    subs.push_back(s.Deactivate.connect([this] { log.push_back("Deactivate"); }));
  }
};

TEST(Events, WritesByCodeRaiseChangeOncePerWriteSheetFirst) {
  Application app;
  Worksheet sheet = app.Workbooks().Add().ActiveSheet();
  Recorder rec(app, sheet);
  sheet.Range("A1:B2").setValue(vb::Variant(5));
  sheet.Range("C3").setFormulaR1C1("=R1C1*2");
  sheet.Range("A1").ClearContents();
  EXPECT_EQ(rec.log, (std::vector<std::string>{"Change:A1:B2", "SheetChange:A1:B2", "Change:C3", "SheetChange:C3",
                                               "Change:A1", "SheetChange:A1"}));
}

TEST(Events, NothingIsRaisedWhileEnableEventsIsOff) {
  Application app;
  Workbook& wb = app.Workbooks().Add();
  Worksheet sheet = wb.ActiveSheet();
  Worksheet other = wb.Worksheets().Add();
  Recorder rec(app, sheet);
  app.setEnableEvents(false);
  sheet.Activate();
  sheet.Range("A1").setValue(vb::Variant(1));
  sheet.Range("B2").Select();
  EXPECT_FALSE(userRightClick(sheet.Range("C3")));
  wb.Close();
  EXPECT_TRUE(rec.log.empty());
  (void)other;
}

TEST(Events, SelectionActivationAndUserClicks) {
  Application app;
  Workbook& wb = app.Workbooks().Add();
  Worksheet sheet = wb.ActiveSheet();
  Worksheet other = wb.Worksheets().Add();  // now active
  Recorder rec(app, sheet);
  sheet.Activate();
  sheet.Range("B2").Select();
  EXPECT_TRUE(userRightClick(sheet.Range("B2")));  // the handler cancels; B2 is already selected
  EXPECT_FALSE(userDoubleClick(sheet.Range("C3")));
  other.Activate();
  EXPECT_EQ(rec.log, (std::vector<std::string>{"Activate", "SelectionChange:B2", "SheetSelectionChange:B2",
                                               "BeforeRightClick:B2", "SelectionChange:C3", "SheetSelectionChange:C3",
                                               "SheetBeforeDoubleClick:C3", "Deactivate"}));
}

TEST(Events, DroppedSubscriptionIsNotCalled) {
  Application app;
  Worksheet sheet = app.Workbooks().Add().ActiveSheet();
  int calls = 0;
  {
    Subscription s = app.Events().SheetChange.connect([&](Worksheet, Range) { ++calls; });
    sheet.Range("A1").setValue(vb::Variant(1));
  }
  sheet.Range("A1").setValue(vb::Variant(2));
  EXPECT_EQ(calls, 1);
}

TEST(Events, BeforeCloseCanCancelAndAClosedWorkbookRaisesInsteadOfDangling) {
  Application app;
  Workbook& wb = app.Workbooks().Add();
  Worksheet sheet = wb.ActiveSheet();
  Range cell = sheet.Range("A1");
  bool cancel = true;
  Subscription s = app.Events().WorkbookBeforeClose.connect([&](Workbook& w, bool& c) {
    EXPECT_EQ(&w, &wb);
    c = cancel;
  });
  wb.Close();
  EXPECT_EQ(app.Workbooks().Count(), 1);
  EXPECT_EQ(wb.Name(), "Book1");
  cancel = false;
  wb.Close();
  EXPECT_EQ(app.Workbooks().Count(), 0);
  for (auto use : std::vector<std::function<void()>>{[&] { (void)wb.Name(); }, [&] { (void)wb.Worksheets(); },
                                                     [&] { (void)sheet.Name(); }, [&] { wb.Close(); }}) {
    try {
      use();
      ADD_FAILURE() << "no error";
    } catch (const vb::Error& e) {
      EXPECT_EQ(e.number(), 424);
    }
  }
  EXPECT_THROW((void)cell.Value(), vb::Error);
}

}  // namespace
