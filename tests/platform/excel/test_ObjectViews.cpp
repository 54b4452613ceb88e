/*
 * Checks the late-bound objects that stand for the application, workbooks and sheets: members are
 * read by name through a Variant, and parents can be followed up to the application.
 */
#include "platform/excel/ObjectViews.h"

#include <gtest/gtest.h>

#include "platform/com/Dispatch.h"
#include "platform/excel/Application.h"
#include "platform/vb/Error.h"

namespace {

// Member names ignore case: "name" and "Name" both work below.
vb::Variant get(const vb::Variant& object, const char* member) {
  return com::CallByName(object, member, com::CallType::Get);
}

TEST(ObjectViews, SheetsAndWorkbooksAnswerNameAndParentLateBound) {
  excel::Application app;
  excel::Workbook& book = app.Workbooks().Add();
  excel::Worksheet sheet = book.ActiveSheet();
  const vb::Variant view = excel::sheetObject(sheet);
  EXPECT_EQ(get(view, "name"), vb::Variant(sheet.Name()));
  EXPECT_EQ(get(get(view, "Parent"), "Name"), vb::Variant(book.Name()));
  EXPECT_EQ(get(get(get(view, "Parent"), "Parent"), "Name"), vb::Variant("Microsoft Excel"));
  EXPECT_EQ(get(excel::workbookObject(book), "Name"), vb::Variant(book.Name()));

  // The view was made before the rename, so it must read the name at each call.
  sheet.setName("March");  // the view follows the sheet
  EXPECT_EQ(get(view, "Name"), vb::Variant("March"));
}

TEST(ObjectViews, ADeletedSheetRaisesInsteadOfAnswering) {
  excel::Application app;
  excel::Workbook& book = app.Workbooks().Add();
  // A workbook must keep at least one sheet, so a second is needed before one can be deleted.
  book.Worksheets().Add();
  excel::Worksheet sheet = book.ActiveSheet();
  const vb::Variant view = excel::sheetObject(sheet);
  sheet.Delete();
  try {
    get(view, "Name");
    FAIL() << "a deleted sheet answered";
  } catch (const vb::Error& e) {
    // Error 424 is Visual Basic's "Object required".
    EXPECT_EQ(e.number(), 424);
  }
}

}  // namespace

namespace {

TEST(ObjectViews, TheApplicationComesBackOnlyFromItsOwnView) {
  excel::Application app;
  app.Workbooks().Add();
  // Compares addresses: the very same application must come back.
  EXPECT_EQ(excel::applicationOf(excel::applicationObject(app)), &app);
  EXPECT_EQ(excel::applicationOf(excel::workbookObject(app.ActiveWorkbook())), nullptr);
  EXPECT_EQ(excel::applicationOf(vb::Variant::nothing()), nullptr);
  // Text equal to the application's name is still not its view.
  EXPECT_EQ(excel::applicationOf(vb::Variant("Microsoft Excel")), nullptr);
}

}  // namespace
