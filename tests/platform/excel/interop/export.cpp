// Leaves workbooks of ours, and what they hold, in a folder for scripts/interop to open in other
// applications:  dayloom_interop_export FOLDER
// expected.tsv lists what each must show: kind, sheet, cell or name, value, tab-separated; a line feed
// in a value is written \n.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <stdexcept>

#include "platform/excel/Application.h"
#include "platform/excel/Names.h"
#include "platform/excel/Styles.h"
#include "platform/vb/Error.h"
#include "platform/win/Paths.h"

namespace fs = std::filesystem;
using namespace excel;

namespace {

void writeWorkbooks(const fs::path& folder) {
  Application app;
  Workbook& wb = app.Workbooks().Add();
  Worksheet plan = wb.Worksheets()(1);
  plan.setName("Plan");
  plan.Range("A1").setValue(vb::Variant(5.25));
  plan.Range("A2").setText("Größe <&> ✓");
  plan.Range("A3").setValue(vb::Variant(true));
  plan.Range("B1").setValue(vb::Variant(std::string("=A1*2")));
  plan.Range("B2").setValue(vb::Variant(1234.5));
  plan.Range("B2").setNumberFormat("#,##0.00");
  plan.Range("C1:D2").Merge();
  // The weekly calendar's month label: month and year on two lines.
  plan.Range("E1").setValue(vb::Variant(46508.0));  // 1 May 2027
  plan.Range("E1").setNumberFormat("mmm\nyyyy");
  Style heading = wb.Styles().Add("Plan Heading");
  heading.Font().setBold(true);
  plan.Range("A1").setStyle("Plan Heading");
  Worksheet hidden = wb.Worksheets().Add(std::nullopt, plan);
  hidden.setName("Hidden");
  hidden.Range("A1").setValue(vb::Variant(std::string("=SUM(Plan!A1:B1)")));
  hidden.setVisible(xlSheetHidden);
  wb.Names().Add("Total", "=Plan!$B$1");
  plan.getNames().Add("Local", "=Plan!$A$1:$A$3");

  std::ofstream expect(folder / "expected.tsv");
  expect << "cell\tPlan\tA1\t5.25\ncell\tPlan\tA2\tGröße <&> ✓\ncell\tPlan\tA3\tTRUE\ncell\tPlan\tB1\t10.5\n"
            "cell\tPlan\tB2\t1234.5\ncell\tHidden\tA1\t15.75\n"
            "name\t\tTotal\tPlan!$B$1\nname\tPlan\tLocal\tPlan!$A$1:$A$3\n"
            "style\tPlan\tA1\tPlan Heading\nbold\tPlan\tA1\t1\nformat\tPlan\tB2\t#,##0.00\n"
            "merge\tPlan\tC1:D2\t\nstate\tHidden\t\thidden\n"
            "format\tPlan\tE1\tmmm\\nyyyy\n";  // a line feed written \n, as a tab-separated line cannot hold one
  if (!expect.flush()) throw std::runtime_error("cannot write " + (folder / "expected.tsv").string());
  for (const char* file : {"ours.xlsx", "ours.xlsm", "ours.xltx"}) wb.SaveAs(win::hostToWindows(folder / file));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || !fs::is_directory(argv[1])) {
    std::cerr << "usage: dayloom_interop_export FOLDER   (an existing folder)\n";
    return 2;
  }
  try {
    writeWorkbooks(fs::absolute(argv[1]));
  } catch (const vb::Error& e) {
    std::cerr << "dayloom_interop_export: " << e.number() << " " << e.description() << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "dayloom_interop_export: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
