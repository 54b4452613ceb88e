#include <gtest/gtest.h>

#include "platform/excel/Application.h"
#include "platform/vb/Error.h"

namespace {

using namespace excel;

class NamesTest : public ::testing::Test {
 protected:
  Application app;
  Workbook& wb = app.Workbooks().Add();
  Worksheet one = wb.Worksheets()(1);
  Worksheet two = wb.Worksheets().Add(std::nullopt, one);
};

TEST_F(NamesTest, SheetScopeWinsOnItsOwnSheet) {
  one.Range("A1").setValue(vb::Variant(1));
  two.Range("A1").setValue(vb::Variant(2));
  wb.Names().Add("Start", "=Sheet1!$A$1");
  two.getNames().Add("Start", "=Sheet2!$A$1");
  one.Range("B1").setValue(vb::Variant("=Start*10"));
  two.Range("B1").setValue(vb::Variant("=Start*10"));
  EXPECT_EQ(one.Range("B1").Value().numberValue(), 10);
  EXPECT_EQ(two.Range("B1").Value().numberValue(), 20);
  EXPECT_EQ(two.Range("Start").Address(), "$A$1");
  EXPECT_THROW(two.Range("Missing"), vb::Error);
  // The workbook lists both, the local one as "Sheet!Name".
  std::vector<std::string> shown;
  for (const auto& n : wb.Names().items()) shown.push_back(n.getName());
  EXPECT_EQ(shown, (std::vector<std::string>{"Sheet2!Start", "Start"}));
  EXPECT_EQ(wb.Names()("Sheet2!Start").RefersTo(), "=Sheet2!$A$1");
  EXPECT_EQ(two.getNames().Count(), 1);
}

TEST_F(NamesTest, ConstantsUnqualifiedReferencesAndRedefinition) {
  Name title = wb.Names().Add("Title", "=\"Plan\"");
  EXPECT_EQ(title.RefersTo(), "=\"Plan\"");
  EXPECT_THROW(title.RefersToRange(), vb::Error);
  one.Range("A1").setValue(vb::Variant("=Title&\"!\""));
  EXPECT_EQ(one.Range("A1").Value().stringValue(), "Plan!");
  title.setRefersTo("=\"Year\"");
  EXPECT_EQ(one.Range("A1").Value().stringValue(), "Year!");
  two.Activate();
  EXPECT_EQ(wb.Names().Add("Here", "=$B$2").RefersTo(), "=Sheet2!$B$2");
  EXPECT_EQ(wb.Names()("Here").RefersToRange().Parent(), two);
  EXPECT_EQ(wb.Names().Add("Area", one.Range("A1:B2")).RefersTo(), "=Sheet1!$A$1:$B$2");
}

TEST_F(NamesTest, RefusedNamesAndMissingOnes) {
  for (const char* bad : {"A1", "R", "1abc", "a b", ""})
    EXPECT_THROW(wb.Names().Add(bad, "=1"), vb::Error) << bad;
  try {
    wb.Names()("Nope");
    FAIL();
  } catch (const vb::Error& e) {
    EXPECT_EQ(e.number(), 9);
  }
  Name n = wb.Names().Add("Gone", "=1");
  n.Delete();
  EXPECT_EQ(wb.Names().Count(), 0);
  one.Range("A1").setValue(vb::Variant("=Gone"));
  EXPECT_EQ(one.Range("A1").Text(), "#NAME?");
}

TEST_F(NamesTest, ApplicationEvaluatesNamesAndReferences) {
  one.Range("C3").setValue(vb::Variant(42));
  wb.Names().Add("Answer", "=Sheet1!$C$3");
  one.Activate();
  EXPECT_EQ(app.EvaluateRange("Answer").Address(), "$C$3");
  EXPECT_EQ(app.Evaluate("Answer+1").numberValue(), 43);
  EXPECT_EQ(app.Evaluate("Sheet1!C3").numberValue(), 42);
  EXPECT_THROW(app.EvaluateRange("1+1"), vb::Error);
}

}  // namespace
