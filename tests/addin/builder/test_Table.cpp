// The table sheet: headings in four languages, duration formats, one row an appointment written
// literally, apostrophes in blank cells, inserted rows, the filter row, panes, the Outlook detail
// block, an old-format target and the golden dumps with and without the Outlook block.
#include <gtest/gtest.h>

#include <map>

#include "tests/addin/builder/BuilderFixture.h"

#include "addin/builder/TemplatePassword.h"
#include "addin/shared/Translation.h"
#include "platform/excel/CellExtras.h"
#include "platform/excel/Names.h"
#include "platform/excel/NumberFormat.h"
#include "platform/excel/SheetDump.h"
#include "platform/excel/Window.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"

namespace dayloom::test {
namespace {

// Builds table sheets from made-up appointments and reads the result back through the sheet's
// defined names. A test describes its rows, tableApts packs them into an appointment table and
// installs a gatherer factory that serves it, and table() runs the creator's insertTable against
// the target workbook. Appointments and settings must therefore be in place before table() is
// called. Tests that build more than once activate the first sheet again between builds, since the
// active sheet decides where the next table goes.
vb::Date day(int y, int m, int d) { return vb::DateSerial(y, m, d); }
// Minutes past 59 carry over into the hour, which the filter test relies on: hour 8 with minute 60
// is 540 / 1440, or 9:00.
vb::Date at(vb::Date d, int h, int m) { return d + (h * 60 + m) / 1440.0; }

// An appointment with the three text columns that tableApts writes into the table after aptTable
// has made it.
struct Row {
  Apt apt;
  std::string description;
  std::string calendar;
  std::string outlookData;  // column 10
};

class Table : public BuilderTest {
 protected:
  // The installed factory captures this fixture and points at split_, so it must not outlive the
  // test.
  ~Table() override { SetAptGathererFactory({}); }

  // Makes the table from the appointments first and then overwrites columns 6, 9 and 10 of each
  // row, so those texts come from Row whatever aptTable put there.
  void tableApts(const std::vector<Row>& rows) {
    std::vector<Apt> apts;
    for (const Row& r : rows) apts.push_back(r.apt);
    vb::Variant table = aptTable(apts);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      // The table's rows count from 1, the vector from 0.
      const long r = static_cast<long>(i + 1);
      table.array()(r, 6) = vb::Variant(rows[i].description);
      table.array()(r, 9) = vb::Variant(rows[i].calendar);
      table.array()(r, 10) = vb::Variant(rows[i].outlookData);
    }
    // The table is captured by value because the factory runs later, inside insertTable, when this
    // function's locals are gone. The gatherer gets the address of split_ so that a test can read
    // it after the build.
    SetAptGathererFactory([this, table] { return std::make_unique<SplitNotingApts>(table, &split_); });
  }

  // Without a sheet in the options the table goes after the active one. The options are taken by
  // reference, so the chosen sheet stays in them, and a second call with the same object would not
  // look at the active sheet again.
  std::optional<excel::Range> table(vb::Date first, vb::Date last, TableOptions& o) {
    if (!o.TargetSheetAfter) o.TargetSheetAfter = target_->ActiveSheet();
    return creator_.insertTable(first, last, o);
  }
  std::optional<excel::Range> table(vb::Date first, vb::Date last) {
    TableOptions o;
    return table(first, last, o);
  }

  // The two settings belong together: the first lists the calendar Work, and the second turns
  // details on in the section that ends in that calendar's name. Call this before the build.
  static void showOutlookData() {
    set("FormOutlookOptions", "List1E", "Work");
    set("FormOutlookOptions_Work", "CheckShowAddDataE", "1");
  }

  // The row counts from 1 within the named range, not on the sheet, and the result is the text as
  // displayed, so number formats are tested along with values.
  static std::string cell(const excel::Worksheet& s, const char* name, long row) { return s.Range(name).Cells(row, 1).Text(); }

  // Starts at -1 so that the 0 expected after a build cannot be mistaken for a value nobody wrote.
  int split_ = -1;
};

TEST_F(Table, HeadingsFollowTheRangeInEachLanguage) {
  struct Case {
    int language;
    vb::Date first, last;
    const char* heading;
  };
  // A single day, a whole month and a week each have their own wording, and other ranges name both
  // ends. A week is Sunday to Saturday (June 7 to 13) or Monday to Friday (June 8 to 12); June 7
  // to 12 is neither. Day and month names stay English in the Spanish and French headings.
  const Case cases[] = {
      {1, day(2026, 6, 3), day(2026, 6, 3), "Calendar Data for Wednesday, June 3, 2026"},
      {1, day(2026, 6, 1), day(2026, 6, 30), "Calendar Data for the Month of June 2026"},
      // Ten days of June are not the month.
      {1, day(2026, 6, 1), day(2026, 6, 10), "Calendar Data for Monday, June 1, 2026 to Wednesday, June 10, 2026"},
      {1, day(2026, 6, 2), day(2026, 6, 30), "Calendar Data for Tuesday, June 2, 2026 to Tuesday, June 30, 2026"},
      {1, day(2026, 6, 7), day(2026, 6, 13), "Calendar Data for week beginning Sunday, June 7, 2026"},
      {1, day(2026, 6, 8), day(2026, 6, 12), "Calendar Data for week beginning Monday, June 8, 2026"},
      {1, day(2026, 6, 7), day(2026, 6, 12), "Calendar Data for Sunday, June 7, 2026 to Friday, June 12, 2026"},
      {UILanguage_Spanish, day(2026, 6, 2), day(2026, 6, 4),
       "Datos del calendario para Tuesday, June 2, 2026 a Thursday, June 4, 2026"},
      // A week from Monday reads like a week from Sunday in every language.
      {UILanguage_Spanish, day(2026, 6, 8), day(2026, 6, 12),
       "Calendario Los datos para la semana a partir del Monday, June 8, 2026"},
      {UILanguage_French, day(2026, 6, 2), day(2026, 6, 4),
       "Calendar Data for Tuesday, June 2, 2026 \xC3\xA0 Thursday, June 4, 2026"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heading);
    set("FormCalOptions", "LanguageIsAuto", "0");
    set("FormCalOptions", "LanguageValue", std::to_string(c.language));
    // The heading function takes only dates, so the language has to reach it through the settings
    // written just before.
    EXPECT_EQ(TableHeading(c.first, c.last), c.heading);
  }
  // One day gives a name without a year; a range carries the year on both dates.
  EXPECT_EQ(TableSheetName(day(2026, 6, 3), day(2026, 6, 3)), "Table Jun 3");
  EXPECT_EQ(TableSheetName(day(2026, 6, 3), day(2026, 7, 1)), "Table Jun 3 2026 - Jul 1 2026");
}

// The length reads the same whatever day a reader counts dates from (another reader counts from
// 30 December 1899, and a workbook may count from 1904): no day-of-month code in the format.
TEST_F(Table, DurationFormatsShowTheRealLengthInEveryDateSystem) {
  struct Case {
    double days;
    const char* shown;
  };
  // Covers the singular "1 day", lengths under a day, whole days and mixtures: 45.5 is 45 days and
  // half a day, shown as 12:00. The 40 and 45 day cases lie beyond 31, the highest number a
  // day-of-month code can show.
  const Case cases[] = {{1, "1 day"},          {2.5 / 24, "2:30"},  {3, "3 days"},           {1.25, "1 day + 6:00"},
                        {2.5, "2 days + 12:00"}, {40, "40 days"}, {45.5, "45 days + 12:00"}, {0, "0:00"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    // The format is made for one particular length, so it must be asked for anew for each value.
    const auto format = excel::NumberFormat::get(TableDurationFormat(c.days));
    for (const excel::DateSystem system : {excel::DateSystem::From1900, excel::DateSystem::From1904})
      EXPECT_EQ(format->format(excel::CellValue(c.days), system).text, c.shown);
  }
}

// The texts are ones Excel would otherwise turn into something else when entered: "=1+2" into a
// formula, "3/4" into a date, "-5" and "+44" into numbers.
TEST_F(Table, RowsAreWrittenLiterallyWithBlanksHeldByAnApostrophe) {
  Apt formula = apt(at(day(2026, 6, 3), 9, 0), "=1+2", 0);
  formula.location = "@home";
  // The length shows as "2 days + 3:00", because 0.125 of a day is 3 hours. Starting at midnight
  // does not make it an all-day entry: its start reads 12:00 AM.
  Apt trip = apt(day(2026, 6, 4), "3/4", 2.125);  // a multi-day entry stays one row
  trip.location = "  ";
  trip.boldTime = true;
  // Midnight with no length is the all-day case, shown as "[All day]" and "1 day"; the 9:00 entry
  // above, also without length, shows "0:00" instead.
  Apt allDay = apt(day(2026, 6, 5), "+44", 0);
  tableApts({{formula, "-5", "Work", ""}, {trip, "", "", ""}, {allDay, "", "Home", ""},
             {apt(at(day(2026, 6, 5), 13, 0), "Lunch", at(day(2026, 6, 5), 14, 0) - at(day(2026, 6, 5), 13, 0)), "", "", ""}});
  ASSERT_TRUE(table(day(2026, 6, 1), day(2026, 6, 30)));
  EXPECT_EQ(split_, 0);
  excel::Worksheet s = target_->ActiveSheet();
  EXPECT_EQ(s.Name(), "Table Jun 1 2026 - Jun 30 2026");
  struct Expect {
    const char* name;
    long row;
    const char* shown;
  };
  const Expect cells[] = {
      {"TableSummary", 1, "=1+2"}, {"TableLocation", 1, "@home"}, {"TableDetail", 1, "-5"}, {"TableSource", 1, "Work"},
      {"TableStart", 1, "9:00 AM"}, {"TableStart", 4, "1:00 PM"}, {"TableDuration", 1, "0:00"}, {"TableSummary", 2, "3/4"}, {"TableLocation", 2, ""},
      {"TableDuration", 2, "2 days + 3:00"}, {"TableStart", 2, "12:00 AM"}, {"TableSummary", 3, "+44"},
      {"TableStart", 3, "[All day]"}, {"TableDuration", 3, "1 day"}, {"TableDetail", 3, ""},
  };
  for (const Expect& e : cells) EXPECT_EQ(cell(s, e.name, e.row), e.shown) << e.name << " " << e.row;
  // Blank cells must hold an empty string and not be empty, so the check on the type also covers
  // the locations and details that show nothing.
  for (const char* name : {"TableSummary", "TableLocation", "TableDetail"})
    for (long r = 1; r <= 4; ++r) EXPECT_TRUE(s.Range(name).Cells(r, 1).Value2().isString()) << name << r;
  // Other readers cut times rather than round them: the stored time is whole seconds.
  EXPECT_EQ(vb::CDbl(s.Range("TableStart").Cells(4, 1).Value2()), 13.0 / 24);
  EXPECT_EQ(vb::CDbl(s.Range("TableDuration").Cells(4, 1).Value2()), 1.0 / 24);  // an end less a start, to the second
  EXPECT_EQ(s.Range("TableData").RowsCount(), 4);  // two rows inserted
  // boldTime reaches the duration cell of the trip but not its summary.
  EXPECT_TRUE(vb::CBool(s.Range("TableDuration").Cells(2, 1).Font().Bold()));
  EXPECT_FALSE(vb::CBool(s.Range("TableSummary").Cells(2, 1).Font().Bold()));
  EXPECT_THROW((void)s.Range("AddtionalCols"), vb::Error);  // no calendar shows Outlook details
  EXPECT_TRUE(s.AutoFilterMode());
  EXPECT_FALSE(s.Parent().ActiveWindow().FreezePanes());
  // Leaves 3 percent of slack on the printed width: 485 * 0.97 is 470.45.
  EXPECT_GE(s.Range("Print_Area").Width(), 485 * 0.97);
  // The build must leave the add-in workbook's structure protected.
  EXPECT_TRUE(addin_->ProtectStructure());
}

TEST_F(Table, FilterRowAndPanesFollowTheirRules) {
  struct Case {
    bool autoFilter;
    int rows;
    bool filtered, frozen;
  };
  // The flag and the row count change together: 60 rows with the filter on give a filter and no
  // frozen panes, 61 rows with it off give the reverse.
  const Case cases[] = {{true, 60, true, false}, {false, 61, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    std::vector<Row> rows;
    // Starts are one minute apart and rising, so the item number also tells the expected row.
    for (int i = 0; i < c.rows; ++i) rows.push_back({apt(at(day(2026, 6, 1), 8, i), "Item " + std::to_string(i), 0.01), "", "", ""});
    tableApts(rows);
    TableOptions o;
    o.AutoFilter = c.autoFilter;
    ASSERT_TRUE(table(day(2026, 6, 1), day(2026, 6, 1), o));
    excel::Worksheet s = target_->ActiveSheet();
    EXPECT_EQ(s.AutoFilterMode(), c.filtered);
    EXPECT_EQ(s.Parent().ActiveWindow().FreezePanes(), c.frozen);
    EXPECT_EQ(s.Range("TableData").RowsCount(), c.rows);
    // Items are numbered from 0 and rows from 1, so row 60 holds "Item 59".
    EXPECT_EQ(cell(s, "TableSummary", c.rows), "Item " + std::to_string(c.rows - 1));
    // table() places the sheet after the active one, so the next case must begin from the first
    // sheet again.
    target_->Worksheets()(1).Activate();
  }
}

// Widths after fitting: the date column two characters wider than its fit (12 at least), and no
// heading cut, even over a column whose cells are all empty.
TEST_F(Table, FittedColumnsKeepTheirHeadingsWhole) {
  tableApts({{apt(at(day(2026, 9, 30), 9, 0), "Sync", 0.5 / 24), "", "", ""},
             {apt(at(day(2026, 9, 30), 10, 0), "Plan", 0.5 / 24), "", "", ""}});
  ASSERT_TRUE(table(day(2026, 9, 1), day(2026, 9, 30)));
  excel::Worksheet s = target_->ActiveSheet();
  const long headingRow = s.Range("AutoFilterRow").Row();
  // The widths are copied before the fits below, which change the sheet's own columns.
  std::map<std::string, double> built;
  const char* names[] = {"TableDate", "TableStart", "TableDuration", "TableSummary", "TableLocation", "TableSource", "TableDetail"};
  for (const char* name : names) built[name] = s.Range(name).ColumnWidth();
  const excel::Range date = s.Range("TableDate");
  s.Range(s.Cells(headingRow, date.Column()), date.Resize(2, 1)).AutoFitColumns();
  // A fit of 9 characters would give 11 and is raised to 12; a fit of 11 gives 13.
  EXPECT_DOUBLE_EQ(built["TableDate"], std::max(date.ColumnWidth() + 2, 12.0));
  for (const char* name : names) {
    // Fitting the heading cell alone gives the least width that shows it whole. Location and
    // detail are blank in both rows here, so only their headings can set that width.
    excel::Range heading = s.Cells(headingRow, s.Range(name).Column());
    heading.AutoFitColumns();
    EXPECT_GE(built[name] + 1e-9, heading.ColumnWidth()) << name << " " << heading.Text();
  }
}

TEST_F(Table, OutlookDetailsFillTheirColumnsByPosition) {
  showOutlookData();
  // Fields are split at the bars and fill the eight columns in order. The fourth is empty and so
  // is the one after the last bar, yet both keep their place, so "No" still lands in the fifth
  // column.
  tableApts({{apt(at(day(2026, 6, 3), 9, 0), "Sync", 0.5 / 24), "", "Work", "Blue|Acct 7|Normal||No|=Ann|Bob; Cy|"},
             {apt(at(day(2026, 6, 3), 10, 0), "Feed", 0.5 / 24), "", "Feed", ""},
             {apt(at(day(2026, 6, 4), 10, 0), "Short", 0.5 / 24), "", "Work", "Red|x"}});
  TableOptions o;
  o.isLandscape = true;
  ASSERT_TRUE(table(day(2026, 6, 1), day(2026, 6, 7), o));
  excel::Worksheet s = target_->ActiveSheet();
  const char* names[] = {"Categories", "Billing", "Sensitivity", "Resources", "IsRecurring", "Organizer", "RequiredAttendees",
                         "OptionalAttendees"};
  const char* first[] = {"Blue", "Acct 7", "Normal", "", "No", "=Ann", "Bob; Cy", ""};
  for (int f = 0; f < 8; ++f) {
    EXPECT_EQ(cell(s, names[f], 1), first[f]) << names[f];
    EXPECT_EQ(cell(s, names[f], 2), "") << names[f];  // a feed's row
    EXPECT_TRUE(s.Range(names[f]).Cells(2, 1).Value2().isString()) << names[f];
  }
  EXPECT_EQ(cell(s, "Categories", 3), "Red");
  EXPECT_EQ(cell(s, "Billing", 3), "x");
  EXPECT_EQ(cell(s, "Sensitivity", 3), "");
  // This cell's text is gone once detail columns are filled; the test without appointments shows
  // that it otherwise stays.
  EXPECT_EQ(s.Range("Daylo_NoOutlookAdditional").Text(), "");
  EXPECT_NE(log().find("InsertTable err: "), std::string::npos);  // the short row's missing fields
  // Long texts must not stretch a detail column past 60 characters.
  for (const char* name : names) EXPECT_LE(s.Range(name).ColumnWidth(), 60);
}

TEST_F(Table, ATargetInAnOldFormatWorkbookGetsANewWorkbook) {
  tableApts({});
  const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "table-old-format";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "old.csv") << "a,b\n";
  target_ = &app_.Workbooks().Open(win::hostToWindows(folder / "old.csv"));
  // These two checks guard the setup: if the csv opened with either format number, the rest would
  // not exercise the old-format path.
  ASSERT_NE(target_->FileFormat(), 51);
  ASSERT_NE(target_->FileFormat(), 52);
  // Counted after the csv is open, so the one extra workbook can only come from the build.
  const long before = app_.Workbooks().Count();
  ASSERT_TRUE(table(day(2026, 6, 3), day(2026, 6, 3)));
  EXPECT_EQ(app_.Workbooks().Count(), before + 1);
  // The csv workbook keeps its single sheet; the table is in the workbook that is now active.
  EXPECT_EQ(target_->Worksheets().Count(), 1);
  EXPECT_EQ(app_.ActiveWorkbook().ActiveSheet().Name(), "Table Jun 3");
}

TEST_F(Table, ATemplateLackingANameLogsItsStepsAndStillFinishes) {
  // The name cannot be deleted while the add-in is protected. Protection goes back on before the
  // build, so that insertTable meets the add-in in its usual state.
  addin_->Unprotect(kDefaultTemplatePassword);
  addin_->Worksheets()("Table").getNames()("TableSummary").Delete();
  addin_->Protect(kDefaultTemplatePassword, true, true);
  tableApts({{apt(at(day(2026, 6, 3), 9, 0), "Sync", 0.5 / 24), "notes", "Work", ""}});
  ASSERT_TRUE(table(day(2026, 6, 3), day(2026, 6, 3)));
  excel::Worksheet s = target_->ActiveSheet();
  EXPECT_NE(log().find("ERR: InsertTable err: "), std::string::npos) << log();
  EXPECT_EQ(cell(s, "TableDetail", 1), "notes");  // the later columns are still written
  EXPECT_TRUE(addin_->ProtectStructure());
  // The template sheet must end up hidden again even when steps of the build failed.
  EXPECT_EQ(addin_->Worksheets()("Table").Visible(), excel::xlSheetVeryHidden);
}

// Only a formatted build makes styles and moves the style index on.
TEST_F(Table, TheStyleIndexAdvancesOnlyForFormattedSheets) {
  struct Case {
    const char* formatted;
    const char* indexAfter;
  };
  // The index is put back to 1 before each build, so the 2 after the formatted one is a single
  // step and not a sum over both cases.
  for (const Case c : {Case{"False", "1"}, Case{"True", "2"}}) {
    SCOPED_TRACE(c.formatted);
    set("Styles", "preventDupIndex", "1");
    set("FormInsertCalendar", "OptionFormattedT", c.formatted);
    tableApts({{apt(at(day(2026, 6, 3), 9, 0), "Sync", 0.5 / 24), "", "Work", ""}});
    ASSERT_TRUE(table(day(2026, 6, 3), day(2026, 6, 3)));
    EXPECT_EQ(ReadSetting(kSettingsApp, "Styles", "preventDupIndex", ""), c.indexAfter);
    target_->Worksheets()(1).Activate();
  }
}

TEST_F(Table, WithoutAppointmentsTheTemplateRowsAndBlockStay) {
  tableApts({});
  ASSERT_TRUE(table(day(2026, 6, 3), day(2026, 6, 3)));
  excel::Worksheet s = target_->ActiveSheet();
  EXPECT_EQ(s.Name(), "Table Jun 3");
  EXPECT_EQ(s.Range("TableDateRangeHeading").Text(), "Calendar Data for Wednesday, June 3, 2026");
  // With no rows to write, the two rows the template brings along are neither removed nor added
  // to.
  EXPECT_EQ(s.Range("TableData").RowsCount(), 2);
  EXPECT_NE(s.Range("Daylo_NoOutlookAdditional").Text(), "");
}

TEST_F(Table, GoldenWithAndWithoutOutlookColumns) {
  Apt review = apt(at(day(2026, 6, 3), 9, 0), "Review", 1.5 / 24);
  review.location = "Room 4";
  review.fill = "13434828";
  Apt trip = apt(day(2026, 6, 4), "Trip", 3);
  trip.boldTime = true;
  const std::vector<Row> rows = {{review, "Quarterly numbers", "Work", "Blue|Acct 7|Normal|Room 4|No|Ann|Bob|Cy"},
                                 {trip, "", "Home", ""},
                                 {apt(at(day(2026, 6, 5), 13, 0), "Lunch", 1.0 / 24), "", "Work", ""}};
  struct Case {
    const char* name;
    bool outlook;
  };
  // The plain case must come first: the Outlook settings are not taken back, so they would show in
  // any build after them.
  for (const Case c : {Case{"table-plain", false}, Case{"table-outlook", true}}) {
    SCOPED_TRACE(c.name);
    if (c.outlook) showOutlookData();
    tableApts(rows);
    TableOptions o;
    ASSERT_TRUE(table(day(2026, 6, 1), day(2026, 6, 7), o));
    // Saved before the comparison, so the workbook is there to open when the dump differs.
    saveCalendar(std::string("golden-") + c.name);
    expectGolden(c.name, excel::dumpSheet(target_->ActiveSheet()));
    target_->Worksheets()(1).Activate();
  }
}

}  // namespace
}  // namespace dayloom::test
