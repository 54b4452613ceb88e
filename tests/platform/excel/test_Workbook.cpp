/*
 * Exercises workbooks, sheets, defined names, protection and closing through the object model. The
 * plain tests each build their own Application, so no workbook carries over from one to the next.
 * Refused operations are checked by number: vb::errorNumberOf runs a lambda and gives the number
 * of the error it raised. The sheet deletion test works on the workbook and cell helpers of a
 * shared fixture. The closing tests write real files into a temporary folder and read them back
 * through a second Application.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "platform/excel/Application.h"
#include "platform/excel/CellValue.h"
#include "platform/excel/Events.h"
#include "platform/vb/Error.h"
#include "platform/win/Paths.h"
#include "tests/platform/excel/SheetTestSupport.h"

namespace {

using namespace excel;

TEST(Workbook, AddNamesBooksAndSheetsAndFindsThemByNameOrIndex) {
  Application app;
  Workbook& wb = app.Workbooks().Add();
  EXPECT_EQ(wb.Name(), "Book1");
  EXPECT_EQ(&app.ActiveWorkbook(), &wb);
  // The arguments are the sheet to go before, then the sheet to go after. This one lands behind
  // Sheet1 at index 2; the next, placed before Sheet1, takes index 1 and moves the others to 2 and
  // 3.
  Worksheet second = wb.Worksheets().Add(std::nullopt, wb.Worksheets()(1));
  EXPECT_EQ(second.Name(), "Sheet2");
  EXPECT_EQ(second.Index(), 2);
  Worksheet first = wb.Worksheets().Add(wb.Worksheets()(1));
  EXPECT_EQ(first.Index(), 1);
  // The handle was taken when the sheet was at index 2 and it is now at 3: a handle stays with its
  // sheet, not with a position.
  EXPECT_EQ(wb.Worksheets()("sheet2"), second);
  EXPECT_EQ(wb.Worksheets().Count(), 3);
  // 9 is VB's "Subscript out of range", raised for an unknown name as well as for an index past
  // the count of 3.
  EXPECT_EQ(vb::errorNumberOf([&] { wb.Worksheets()("Nope"); }), 9);
  EXPECT_EQ(vb::errorNumberOf([&] { wb.Worksheets()(4); }), 9);
  EXPECT_EQ(app.Workbooks().Add().Name(), "Book2");
  // Compares addresses after a second Add: growing the collection must not move a workbook that
  // callers hold by reference.
  EXPECT_EQ(&app.Workbooks()("book1"), &wb);
  EXPECT_EQ(app.Version(), "16.0");
}

TEST(Workbook, SheetNamesFollowExcelsRules) {
  Application app;
  Workbook& wb = app.Workbooks().Add();
  Worksheet a = wb.Worksheets()(1);
  Worksheet b = wb.Worksheets().Add();
  // The last name is 26 letters and 6 digits, 32 characters, one past the limit. The 31 characters
  // set further down are the longest name that fits.
  for (const char* bad : {"", "a:b", "a/b", "a\\b", "a?b", "a*b", "[x]", "abcdefghijklmnopqrstuvwxyz123456"})
    EXPECT_EQ(vb::errorNumberOf([&] { b.setName(bad); }), 1004) << bad;
  // The first sheet still holds Sheet1, and names that differ only in case clash.
  EXPECT_EQ(vb::errorNumberOf([&] { b.setName("SHEET1"); }), 1004);
  b.setName("abcdefghijklmnopqrstuvwxyz12345");
  EXPECT_EQ(b.Name().size(), 31u);
  a.setName("Plan");
  EXPECT_EQ(wb.Worksheets()("PLAN"), a);
}

// A new sheet under a name the workbook has takes the first free "name (n)", the name cut so that
// the whole fits 31 characters; a name no sheet may have, or 121 taken, gives none.
TEST(Workbook, AFreeNameForANewSheetIsNumberedAndCutToFit) {
  Application app;
  Workbook& wb = app.Workbooks().Add();
  Sheets sheets = wb.Worksheets();
  sheets(1).setName("March 2027");
  EXPECT_EQ(sheets.freeName("March 2027"), "March 2027 (2)");
  EXPECT_EQ(sheets.freeName("MARCH 2027"), "MARCH 2027 (2)");  // names differ only in case: the same
  // freeName reserves nothing. Only once a sheet has taken "(2)" does the next call go on to
  // "(3)".
  sheets.Add().setName(*sheets.freeName("March 2027"));
  EXPECT_EQ(sheets.freeName("March 2027"), "March 2027 (3)");
  EXPECT_EQ(sheets.freeName("April 2027"), "April 2027");
  const std::string longName = "Table Mar 1 2027 - Mar 31 2027 and more";  // 39 characters
  // The first 31 characters end with the blank after 2027, and the cut keeps that blank.
  EXPECT_EQ(sheets.freeName(longName), "Table Mar 1 2027 - Mar 31 2027 ");
  sheets.Add().setName(*sheets.freeName(longName));
  // The suffix " (2)" needs 4 of the 31 characters, so 27 of the name remain.
  EXPECT_EQ(sheets.freeName(longName), "Table Mar 1 2027 - Mar 31 2 (2)");
  // Numbers 2 to 121 are 120 names; with the plain X added after the loop 121 are taken, and the
  // search gives up instead of offering "X (122)".
  for (int n = 2; n <= 121; ++n) sheets.Add().setName("X (" + std::to_string(n) + ")");
  sheets.Add().setName("X");
  EXPECT_EQ(sheets.freeName("X"), std::nullopt);
  EXPECT_EQ(sheets.freeName("a/b"), std::nullopt);
  EXPECT_EQ(sheets.freeName(""), std::nullopt);
}

TEST(Workbook, RenamingASheetRewritesFormulasThatNameIt) {
  Application app;
  Workbook& wb = app.Workbooks().Add();
  Worksheet data = wb.Worksheets()(1);
  Worksheet report = wb.Worksheets().Add();
  data.Range("A1").setValue(vb::Variant(7));
  report.Range("B2").setValue(vb::Variant("=Sheet1!A1*2"));
  data.setName("Month data");
  // The new name contains a blank, so the rewritten reference has to be quoted.
  EXPECT_EQ(report.Range("B2").Formula().stringValue(), "='Month data'!A1*2");
  // A rewritten formula must still follow its source: 8 * 2 is 16, while a formula cut off from
  // the cell would keep 14.
  data.Range("A1").setValue(vb::Variant(8));
  EXPECT_EQ(report.Range("B2").Value().numberValue(), 16);
}

TEST(Workbook, LastVisibleSheetCannotBeHiddenOrDeleted) {
  Application app;
  Workbook& wb = app.Workbooks().Add();
  Worksheet only = wb.Worksheets()(1);
  EXPECT_EQ(vb::errorNumberOf([&] { only.setVisible(xlSheetHidden); }), 1004);
  EXPECT_EQ(vb::errorNumberOf([&] { only.Delete(); }), 1004);
  Worksheet other = wb.Worksheets().Add();
  // Allowed now that another sheet is visible. A very hidden sheet does not count as visible, so
  // the other one cannot be deleted although the workbook has two sheets.
  only.setVisible(xlSheetVeryHidden);
  EXPECT_EQ(only.Visible(), 2);
  EXPECT_EQ(vb::errorNumberOf([&] { other.Delete(); }), 1004);
  only.setVisible(xlSheetVisible);
  other.Delete();
  EXPECT_EQ(wb.Worksheets().Count(), 1);
  // The handle outlives the sheet it stood for; reading through it raises 424, VB's "Object
  // required".
  EXPECT_EQ(vb::errorNumberOf([&] { other.Name(); }), 424);
}

TEST(Workbook, ProtectionWantsTheSamePassword) {
  Application app;
  Workbook& wb = app.Workbooks().Add();
  wb.Protect("pw", true, true);
  EXPECT_TRUE(wb.ProtectStructure());
  EXPECT_EQ(vb::errorNumberOf([&] { wb.Worksheets().Add(); }), 1004);
  // Passwords are compared with regard to case, and the failed attempt must leave the protection
  // on.
  EXPECT_EQ(vb::errorNumberOf([&] { wb.Unprotect("PW"); }), 1004);
  wb.Unprotect("pw");
  EXPECT_FALSE(wb.ProtectStructure());
  Worksheet ws = wb.Worksheets()(1);
  ws.Protect("x");
  EXPECT_EQ(vb::errorNumberOf([&] { ws.Range("A1").setValue(vb::Variant(1)); }), 1004);
  ws.Unprotect("x");
  ws.Range("A1").setValue(vb::Variant(1));
}

TEST(Workbook, CopyingASheetBringsItsNamesAndNumbersTheCopy) {
  Application app;
  Workbook& wb = app.Workbooks().Add();
  Worksheet cal = wb.Worksheets()(1);
  cal.setName("Cal");
  cal.Range("A1").setValue(vb::Variant(3));
  cal.Range("A2").setValue(vb::Variant("=Cal!A1+1"));
  cal.Range("B1:C1").Merge();
  cal.getNames().Add("Local", "=Cal!$A$1");
  wb.Names().Add("CalStart", "=Cal!$A$2");

  cal.Copy(std::nullopt, cal);
  Worksheet copy = wb.Worksheets()(2);
  EXPECT_EQ(copy.Name(), "Cal (2)");
  // The formula named its own sheet, so the copy's formula names the copy.
  EXPECT_EQ(copy.Range("A2").Formula().stringValue(), "='Cal (2)'!A1+1");
  EXPECT_TRUE(copy.Range("B1").MergeCells());
  EXPECT_EQ(copy.getNames()("Local").RefersTo(), "='Cal (2)'!$A$1");
  // The workbook's name comes along as the copy's own.
  EXPECT_EQ(copy.getNames()("CalStart").RefersTo(), "='Cal (2)'!$A$2");
  copy.Range("A1").setValue(vb::Variant(10));
  // On the copy its own CalStart wins over the workbook's: 10 + 1 is 11. On the original the same
  // name still means the original's A2, 3 + 1.
  EXPECT_EQ(copy.Range("CalStart").Value().numberValue(), 11);
  EXPECT_EQ(cal.Range("CalStart").Value().numberValue(), 4);

  // Placed before the first sheet, so the copy takes index 1; "Cal" and "Cal (2)" are in use,
  // which makes it "Cal (3)".
  cal.Copy(cal);
  EXPECT_EQ(wb.Worksheets()(1).Name(), "Cal (3)");

  // Without a position: a new workbook that becomes active, holding only the copy.
  cal.Copy();
  Workbook& created = app.ActiveWorkbook();
  EXPECT_NE(&created, &wb);
  EXPECT_EQ(created.Worksheets().Count(), 1);
  EXPECT_EQ(created.Worksheets()(1).Name(), "Cal");
  EXPECT_EQ(created.Names()("CalStart").RefersTo(), "=Cal!$A$2");
}

// The names a copy brings take their places in Excel's order (by "Sheet!Name" without regard to
// case) among those already there, and are found by name at once.
TEST(Workbook, NamesACopyBringsTakeTheirPlacesInOrder) {
  Application app;
  Workbook& wb = app.Workbooks().Add();
  Worksheet cal = wb.Worksheets()(1);
  cal.setName("Cal");
  wb.Names().Add("alpha", "=Cal!$A$1");
  // Refers to no sheet, so the copy brings no Zulu of its own and the list below has it once.
  wb.Names().Add("Zulu", "=1");
  cal.getNames().Add("mid", "=Cal!$B$1");
  Worksheet other = wb.Worksheets().Add();
  other.setName("Cam");
  other.getNames().Add("Ahead", "=Cam!$A$1");

  cal.Copy(std::nullopt, cal);  // "Cal (2)": its own "mid", and "alpha" as a local name
  Worksheet copy = wb.Worksheets()("Cal (2)");
  EXPECT_EQ(copy.getNames()("alpha").RefersTo(), "='Cal (2)'!$A$1");
  std::vector<std::string> listed;
  for (long i = 1; i <= wb.Names().Count(); ++i) listed.push_back(wb.Names()(i).getName());
  // The quotes are no part of the sort key, or the 'Cal (2)' names would stand before alpha. A
  // blank sorts before "!", which puts "Cal (2)" ahead of "Cal".
  EXPECT_EQ(listed, (std::vector<std::string>{"alpha", "'Cal (2)'!alpha", "'Cal (2)'!mid", "Cal!mid", "Cam!Ahead", "Zulu"}));
}

TEST(Workbook, ClosedWorkbookSheetsRaise) {
  Application app;
  Workbook& wb = app.Workbooks().Add();
  Worksheet ws = wb.Worksheets()(1);
  Range r = ws.Range("A1");
  wb.Close(false);
  EXPECT_EQ(app.Workbooks().Count(), 0);
  EXPECT_EQ(vb::errorNumberOf([&] { r.Value(); }), 424);
  // With no workbook left there is none to be active: 91 is VB's "Object variable not set".
  EXPECT_EQ(vb::errorNumberOf([&] { app.ActiveWorkbook(); }), 91);
}

}  // namespace

namespace {

using WorkbookSheets = test::SheetTest;

TEST_F(WorkbookSheets, DeletingASheetTurnsWhatReadItIntoRefErrors) {
  Worksheet data = wb.Worksheets().Add();
  data.setName("Data");
  data.Range("A1").setValue(vb::Variant(5));
  set("A1", vb::Variant(2));
  set("B1", vb::Variant("=Data!A1+A1"));
  set("B2", vb::Variant("=A1*3"));
  wb.Names().Add("Source", "=Data!$A$1:$A$3");
  wb.Names().Add("Kept", "=Sheet1!$A$1");
  // 5 + 2, checked before the delete so that the error below is known to replace a calculated
  // value.
  ASSERT_EQ(num("B1"), 7);

  data.Delete();

  // Only the sheet part of the lost reference turns into #REF!; its address and the reference to
  // the own sheet stay.
  EXPECT_EQ(formula("B1"), "=#REF!A1+A1");
  EXPECT_EQ(ws.Range("B1").Value().errorCode(), static_cast<int>(ErrorCode::Ref));
  set("C1", ws.Range("B1").Formula());  // the text reads back as it was written
  EXPECT_EQ(formula("C1"), "=#REF!A1+A1");
  EXPECT_EQ(ws.Range("C1").Value().errorCode(), static_cast<int>(ErrorCode::Ref));
  EXPECT_EQ(wb.Names()("Source").RefersTo(), "=#REF!$A$1:$A$3");
  EXPECT_EQ(wb.Names()("Kept").RefersTo(), "=Sheet1!$A$1");
  EXPECT_EQ(num("B2"), 6);
}

namespace fs = std::filesystem;

class WorkbookClose : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("dayloom_close_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
    // The object model takes Windows paths, while the streams and file system calls here use the
    // host path in dir.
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
  // Reads through a second Application, so the value comes from the file and not from a workbook
  // open in app.
  std::string savedA1() {
    Application reader;
    return reader.Workbooks().Open(file).Worksheets()(1).Range("A1").Value().stringValue();
  }

  fs::path dir;
  std::string file;
  Application app;
};

TEST_F(WorkbookClose, SaveChangesWritesTheFileFirstAndFalseDiscards) {
  changedBook().Close(true);
  EXPECT_EQ(app.Workbooks().Count(), 0);
  EXPECT_EQ(savedA1(), "new");

  Workbook& again = app.Workbooks().Open(file);
  again.Worksheets()(1).Range("A1").setText("discarded");
  again.Close(false);
  EXPECT_EQ(app.Workbooks().Count(), 0);
  EXPECT_EQ(savedA1(), "new");
}

TEST_F(WorkbookClose, WithoutAFileItRaisesAndStaysOpen) {
  Workbook& wb = app.Workbooks().Add();
  wb.Worksheets()(1).Range("A1").setText("unsaved");
  EXPECT_EQ(vb::errorNumberOf([&] { wb.Close(true); }), 1004);
  EXPECT_EQ(app.Workbooks().Count(), 1);
  EXPECT_EQ(wb.Worksheets()(1).Range("A1").Value().stringValue(), "unsaved");
  EXPECT_EQ(wb.Path(), "");
}

TEST_F(WorkbookClose, ACancelledCloseDoesNotSave) {
  Workbook& wb = changedBook();
  std::string before = bytes();
  // The handler's cancel must take effect before Close acts on its request to save.
  Subscription s = app.Events().WorkbookBeforeClose.connect([](Workbook&, bool& cancel) { cancel = true; });
  wb.Close(true);
  EXPECT_EQ(app.Workbooks().Count(), 1);
  // A1 had changed since the last save, so a save made before the event would show in the bytes.
  EXPECT_EQ(bytes(), before);
}

}  // namespace
