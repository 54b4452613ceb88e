/*
 * Runs `AptImport` end to end over CSV files written to the temporary folder, and in one test over
 * a real workbook, then compares the returned rows with expected values. Settings choose the
 * source, so a test stores its path and options before it calls `getImportFile_RangeData`; what
 * follows is read from the table, the recorded message boxes, the log, the report file and the
 * clipboard. One importer lives through a whole test, which lets the batch tests watch its cache
 * and its `reads()` count across calls. Tests that must start clean build their own importer.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "addin/appointments/ImportFileRange.h"
#include "addin/shared/GoodAnyProject_Paths.h"
#include "platform/excel/Application.h"
#include "platform/win/Input.h"
#include "platform/win/Process.h"
#include "platform/win/ProcessRecorder.h"
#include "platform/vb/Locale.h"
#include "tests/addin/appointments/AppointmentTestSupport.h"
#include "tests/addin/appointments/LargeInput.h"

namespace dayloom::test {
namespace {

using V = vb::Variant;
// Dates are counted in days, so lengths are fractions of a day: 23 hours is 23/24, about 0.958.
constexpr double kHour = 1.0 / 24;

// The process runner is replaced for the length of a test, so that opening the error report is
// recorded here and starts no program.
class Import : public AppointmentTest {
 protected:
  // `recorder` already exists at this point because its default initializer runs before the
  // constructor body. The import is set to read from a file here; the range test switches that off
  // itself.
  Import() {
    previousRunner_ = win::setProcessRunner(recorder);
    set("FormImportFrom", "OptionFromFile", "True");
  }
  // The runner is global to the test process, so the earlier one must go back or later tests would
  // still talk to this recorder.
  ~Import() override { win::setProcessRunner(previousRunner_); }

  // Each call overwrites the same `apts.csv` and reuses `imp`. A second call with other text
  // therefore shows whether the file or a cached batch was used. The range spans 2027, so rows
  // meant to be kept need dates in that year.
  V importCsv(const std::string& text, bool batch = false, vb::Date batchStart = 0, vb::Date batchEnd = 0) {
    set("FormImportFrom", "Text_ImportFileName", writeTemp("apts.csv", text));
    return imp.getImportFile_RangeData(at(2027, 1, 1), at(2027, 12, 31), true, batch, batchStart, batchEnd, app);
  }
  // Binary mode keeps the byte order mark and the CRLF pairs for exact comparison. A report that
  // can't be opened gives an empty string.
  static std::string reportText() {
    std::ifstream in(win::windowsToHost(getImportErrorsFilePath()), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // Shared by the calls of one test, so its batch cache and read count carry over from one
  // `importCsv` to the next.
  AptImport imp;
  // Starts null and is handed to the import, which fills it in when it needs Excel; the workbook
  // test relies on that.
  excel::Application* app = nullptr;
  std::shared_ptr<win::ProcessRecorder> recorder = std::make_shared<win::ProcessRecorder>();

 private:
  std::shared_ptr<win::ProcessRunner> previousRunner_;
};

// A column is looked up by its header text, without regard to case or surrounding blanks. When a
// name is missing, the column's usual position is used: Subject first, Start Date second.
TEST_F(Import, HeadersAreFoundByNameElseByPosition) {
  struct Case {
    const char* what;
    std::string csv;
    std::vector<std::string> subjects;
    vb::Date firstStart;
  };
  // The first line is taken as a header even when it holds data, which is why "Lost" disappears in
  // the second case. The wide case has 2 named columns plus 398 empty ones, with a value in the
  // 400th to prove the row is read to its end.
  const Case cases[] = {
      {"case and blanks ignored", "SUBJECT, start date ,Start Time\r\nTalk,2027-03-05,10:00\r\n", {"Talk"}, at(2027, 3, 5, 10)},
      {"no header names: the first row is lost", "Lost,2027-03-04\r\nKept,2027-03-05\r\n", {"Kept"}, at(2027, 3, 5)},
      {"named columns in another order", "Start Date,Subject\r\n2027-03-05,Named\r\n", {"Named"}, at(2027, 3, 5)},
      {"a foreign header at Subject's place", "Title,Start Date\r\nByPosition,2027-03-05\r\n", {"ByPosition"}, at(2027, 3, 5)},
      {"400 columns", "Subject,Start Date" + std::string(398, ',') + "\r\nWide,2027-03-05" + std::string(398, ',') + "x\r\n",
       {"Wide"}, at(2027, 3, 5)},
  };
  for (const Case& c : cases) {
    const V rows = importCsv(c.csv);
    EXPECT_EQ(subjects(rows), c.subjects) << c.what;
    // The subjects check does not stop the test, so this guards the cell access when an import
    // wrongly gave no rows.
    if (rowCount(rows)) {
      EXPECT_EQ(vb::CDate(cell(rows, 1, 1)), c.firstStart) << c.what;
    }
  }
  EXPECT_TRUE(boxes.empty());
}

// Source text has to arrive unchanged in the table, next to columns that are filled from the
// settings rather than from the file.
TEST_F(Import, RowsCarryTheSourcesColumnsAsText) {
  set("FormImportFrom", "CheckShowEndTime", "False");
  set("FormImportFrom", "LabelBoldBack", "2");
  // The second data line stops after two fields, so its remaining columns have to be filled in for
  // it. The quoted description holds a comma that must not split the field.
  const V rows = importCsv(
      "Subject,Start Date,Start Time,End Date,End Time,Description,Location,Back Color,Text Color\r\n"
      "=1+1,2027-03-05,,,,\"notes, more\",Room 1,255,65280\r\n'x,2027-03-06\r\n");
  ASSERT_EQ(rowCount(rows), 2);
  // Text that looks like a formula, or that starts with an apostrophe, stays plain text;
  // evaluating it would give 2 here.
  EXPECT_EQ(cell(rows, 1, 2), V("=1+1"));
  EXPECT_EQ(cell(rows, 2, 2), V("'x"));
  EXPECT_EQ(cell(rows, 1, 3), V("Room 1"));
  EXPECT_EQ(cell(rows, 1, 4), V(26));
  EXPECT_EQ(cell(rows, 1, 6), V("notes, more"));
  EXPECT_EQ(cell(rows, 1, 7), V(0));
  // Columns 8 and 11 have no counterpart in the CSV; they follow `CheckShowEndTime` and
  // `LabelBoldBack` set above.
  EXPECT_EQ(cell(rows, 1, 8), V(false));
  // The ninth column names the kind of source; an import from a range puts "Excel Range Import"
  // here instead.
  EXPECT_EQ(cell(rows, 1, 9), V("File Data Import"));
  EXPECT_EQ(cell(rows, 1, 11), V(true));
  EXPECT_EQ(cell(rows, 1, 12), V("255"));
  EXPECT_EQ(cell(rows, 1, 13), V("65280"));
  // Row 2 has no Back Color field, yet its cell holds a string and not an Empty variant, so
  // readers of this column meet a single type.
  EXPECT_TRUE(cell(rows, 2, 12).isString());
}

// The length column has three kinds of value: a day count, 0 for one whole day, and Empty when the
// source gives nothing to measure.
TEST_F(Import, Lengths) {
  struct Case {
    const char* what;
    std::string fields;  // Start Date,Start Time,End Date,End Time
    // `nullopt` expects an Empty cell, which is different from 0.0, the mark of an all-day item.
    std::optional<double> length;
    bool reported = false;
  };
  // End dates without times count inclusively: 5 to 7 January is 7 - 5 + 1 = 3 days. Ten o'clock
  // to nine o'clock rolls over to the next day and gives 23 hours. A rejected end is treated as
  // blank, so a row with a start time falls back to one hour and a row without one to Empty.
  const Case cases[] = {
      {"end time before start time, no end date: next day", "2027-01-05,10:00,,09:00", 23 * kHour},
      {"dates only", "2027-01-05,,2027-01-07,", 3.0},
      {"one all-day date", "2027-01-05,,2027-01-05,", 0.0},
      {"an hour", "2027-01-05,10:00,,11:00", kHour},
      {"a start time alone", "2027-01-05,10:00,,", kHour},
      {"nothing but the date", "2027-01-05,,,", std::nullopt},
      {"24 hours from 10:00 stays one day", "2027-01-05,10:00,2027-01-06,10:00", 1.0},
      {"24 hours from midnight is all-day", "2027-01-05,00:00,2027-01-06,00:00", 0.0},
      {"an end before the start is reported and dropped", "2027-01-05,10:00,2027-01-04,", kHour, true},
      {"an end date before 1900 passes its check but ends before the start", "2027-01-05,,1899-03-01,", std::nullopt, true},
  };
  for (const Case& c : cases) {
    // Boxes pile up over the loop, so they are cleared to count those of this case alone.
    boxes.clear();
    const V rows = importCsv("Subject,Start Date,Start Time,End Date,End Time\r\nx," + c.fields + "\r\n");
    ASSERT_EQ(rowCount(rows), 1) << c.what;
    if (c.length) {
      // The tolerance of 1e-6 day is less than a tenth of a second, enough to absorb the rounding
      // of day fractions.
      EXPECT_NEAR(vb::CDbl(cell(rows, 1, 5)), *c.length, 1e-6) << c.what;
    } else {
      EXPECT_TRUE(cell(rows, 1, 5).isEmpty()) << c.what;
    }
    EXPECT_EQ(boxes.size(), c.reported ? 1u : 0u) << c.what;
    if (c.reported) {
      EXPECT_NE(reportText().find("unrecognizable 'End Date'"), std::string::npos) << c.what;
      EXPECT_EQ(boxes[0].buttons, 64) << c.what;
    }
  }
}

// One bad start date rejects the good row "a" too. Data row 2 has a blank date and row 3 an
// unreadable one, and both are listed; row 4 is blank throughout and is not counted as an error.
TEST_F(Import, AnUnreadableStartDateCancelsTheWholeImport) {
  const std::string csv = "Subject,Start Date\r\na,2027-03-05\r\nb,\r\nc,someday\r\n,\r\n";
  // The reply must be set before the import, because the box is answered while the import is still
  // running.
  answer = 2;  // Cancel
  EXPECT_TRUE(importCsv(csv).isEmpty());
  const std::string path = getImportErrorsFilePath();
  EXPECT_EQ(reportText(), "\xEF\xBB\xBF" "ERROR: Import from File/Range data contains unrecognizable 'Start Date' in data rows (+1 for Excel "
                          "file row): \r\n2,3\r\n\r\n\r\n");
  EXPECT_EQ(win::input().clipboardText(), path);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].prompt, "Import from File/Range data contains unrecognizable Start Date(s).  Import of all data from File/Range "
                             "canceled.\r\n\r\nSee this log file for details: \r\n" + path + "\r\n\r\nOpen log file in seperate Window now?");
  EXPECT_EQ(boxes[0].buttons, 1 + 48);
  EXPECT_TRUE(recorder->opened().empty());
  EXPECT_NE(log().find("CIAN2 30"), std::string::npos);

  // OK does not rescue the import; it merely opens the report as well. The count is 1 because the
  // cancelled run opened nothing.
  answer = 1;  // OK opens the report
  EXPECT_TRUE(importCsv(csv).isEmpty());
  EXPECT_EQ(recorder->opened().size(), 1u);
}

// Unlike a bad start date, a bad start time, end date or end time costs just that value, and all
// four rows are kept.
TEST_F(Import, UnreadableTimesAreReportedAndIgnored) {
  // Rows 1 and 2 leave the optional fields out, which is no error. Row 3 has an impossible time
  // and row 4 a bad end date and a bad end time. The year 1800 fails the date check itself,
  // whereas 1899 in `Lengths` passes it and fails later, against the start.
  const V rows = importCsv("Subject,Start Date,Start Time,End Date,End Time\r\na,2027-03-05\r\nb,2027-03-05\r\nc,2027-03-05,25:99\r\n"
                           "d,2027-03-05,,1/1/1800,nope\r\n");
  ASSERT_EQ(rowCount(rows), 4);
  EXPECT_EQ(vb::CDate(cell(rows, 3, 1)), at(2027, 3, 5));  // imported at the start of its day
  const std::string report = reportText();
  EXPECT_NE(report.find("\r\nWarning: Import from File/Range data contains unrecognizable 'Start Time' in the below listed data rows "
                        "(+1 for Excel file row).\r\nThe 'Start Time' values will be ignored for these rows: \r\n3\r\n\r\n"),
            std::string::npos) << report;
  EXPECT_NE(report.find("'End Date' values will be ignored for these rows: \r\n4\r\n"), std::string::npos) << report;
  EXPECT_NE(report.find("'End Time' values will be ignored for these rows: \r\n4\r\n"), std::string::npos) << report;
  // Three kinds of warning go into one report and lead to a single box.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].prompt, "Warning: Import from File/Range data contains unrecognizable Data.  All such data will be ignored (treated as "
                             "blanks).\r\n\r\nSee this log file for details: \r\n" + getImportErrorsFilePath() +
                                 "\r\n\r\nAbove filename has been put in the Windows clipboard for your convenience.");
  EXPECT_EQ(win::input().clipboardText(), getImportErrorsFilePath());
}

// Input without usable rows returns Empty. A file holding just a header is quiet, while a missing
// column or unreadable data shows a box.
TEST_F(Import, BadInputGivesItsMessageAndNoRows) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* box;  // the start of the box shown, or nullptr for none
    const char* log;
  };
  // An empty file lacks both required columns, and the box names Start Date. The binary text
  // passes its length of 10 explicitly, since it starts with a zero byte and would otherwise be
  // cut to nothing; its second line then becomes a data row with an unreadable start date.
  const Case cases[] = {
      {"empty", "", "Error processing import data: Required column 'Start Date' not found.", "CIAN2 10"},
      {"header only", "Subject,Start Date\r\n", nullptr, "CIAN2 0"},
      {"no Subject column", "Start Date\r\n2027-03-05\r\n", "Error processing import data: Required column 'Subject' not found.", "CIAN2 40"},
      {"binary", std::string("\x00\x01\xFF\xFE,\x80\r\n\x00\x00", 10), "Import from File/Range data contains unrecognizable Start Date(s).", "CIAN2 30"},
  };
  for (const Case& c : cases) {
    boxes.clear();
    EXPECT_TRUE(importCsv(c.bytes).isEmpty()) << c.what;
    if (c.box) {
      ASSERT_EQ(boxes.size(), 1u) << c.what;
      // `rfind` from position 0 can match at the very start alone, so this is a prefix test.
      EXPECT_EQ(boxes[0].prompt.rfind(c.box, 0), 0u) << c.what << ": " << boxes[0].prompt;
    } else {
      // The message is built only when the check fails, that is when a box exists, so `boxes[0]`
      // is not read from an empty list.
      EXPECT_TRUE(boxes.empty()) << c.what << ": " << boxes[0].prompt;
    }
    EXPECT_NE(log().find(c.log), std::string::npos) << c.what << "\n" << log();
  }
}

// A file and a range have their own wording when the source is gone. The range is read from
// `dyltmpimp.csv` in the temporary folder, so it counts as missing until that file is written.
TEST_F(Import, AMissingSourceSaysSoForAFileAndForARange) {
  set("FormImportFrom", "Text_ImportFileName", win::Environ("TEMP") + "\\gone.csv");
  EXPECT_TRUE(imp.getImportFile_RangeData(0, 0, true, false, 0, 0, app).isEmpty());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].prompt, "Unable to locate import file '" + win::Environ("TEMP") + "\\gone.csv'.  This data will not be imported");
  EXPECT_EQ(boxes[0].buttons, 64);
  EXPECT_NE(log().find("getImportFile_RangeData Error 20"), std::string::npos);

  set("FormImportFrom", "OptionFromFile", "False");
  EXPECT_TRUE(imp.getImportFile_RangeData(0, 0, true, false, 0, 0, app).isEmpty());
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].prompt, "Unable to locate import from Range data. This data will not be imported");

  writeTemp("dyltmpimp.csv", "Subject,Start Date\r\nFrom a range,2027-03-05\r\n");
  // Same importer and same arguments as the failed call before it, so the earlier failure has not
  // been remembered.
  const V rows = imp.getImportFile_RangeData(0, 0, true, false, 0, 0, app);
  EXPECT_EQ(subjects(rows), (std::vector<std::string>{"From a range"}));
  EXPECT_EQ(cell(rows, 1, 9), V("Excel Range Import"));
}

// A batch is recognised by its start and end dates. While these stay the same, the file is not
// read again even if it has changed.
TEST_F(Import, ABatchReadsOnceAndItsCacheEndsWithIt) {
  const std::string csv = "Subject,Start Date\r\nFirst,2027-03-05\r\n";
  const vb::Date from = at(2027, 3, 1), to = at(2027, 4, 30);
  EXPECT_EQ(subjects(importCsv(csv, true, from, to)), (std::vector<std::string>{"First"}));
  EXPECT_EQ(subjects(importCsv("Subject,Start Date\r\nChanged,2027-03-05\r\n", true, from, to)), (std::vector<std::string>{"First"}));
  EXPECT_EQ(imp.reads(), 1);
  // Moving the batch end from 30 April to 31 May makes it another batch and forces the second
  // read.
  EXPECT_EQ(subjects(importCsv("Subject,Start Date\r\nOther batch,2027-03-05\r\n", true, from, at(2027, 5, 31))),
            (std::vector<std::string>{"Other batch"}));
  // A call outside a batch makes the third read and also drops the cached batch; the cancelled
  // import below depends on this, as its dates are those of the first batch.
  EXPECT_EQ(subjects(importCsv("Subject,Start Date\r\nNo batch,2027-03-05\r\n")), (std::vector<std::string>{"No batch"}));
  EXPECT_EQ(imp.reads(), 3);

  // A cancelled import is kept as no rows for its batch, so its box shows once.
  answer = 2;
  boxes.clear();
  // Had the first batch still been cached, this call would return "First" without opening the
  // file.
  EXPECT_TRUE(importCsv("Subject,Start Date\r\nbad,never\r\n", true, from, to).isEmpty());
  EXPECT_TRUE(importCsv("Subject,Start Date\r\nbad,never\r\n", true, from, to).isEmpty());
  EXPECT_EQ(boxes.size(), 1u);
}

// The text 6/11/2024 is valid in both orders, so no error would reveal a wrong reading: it is 6
// November under day-month order and 11 June under month-day order.
TEST_F(Import, DatesAreReadAsTheUsersRegionWritesThem) {
  vb::Locale british = vb::localeNamed("en-US");
  british.name = "en-GB";
  british.dateOrder = vb::DateOrder::DMY;
  british.shortDatePattern = "dd/MM/yyyy";
  struct Case {
    const vb::Locale& locale;
    vb::Date start;
  };
  const Case cases[] = {{british, at(2024, 11, 6, 9)}, {vb::localeNamed("en-US"), at(2024, 6, 11, 9)}};
  for (const Case& c : cases) {
    // The region has to be in force before the importer is built and the file read; it is undone
    // at the end of each turn of the loop.
    vb::ScopedLocale region(c.locale);
    AptImport fresh;
    set("FormImportFrom", "Text_ImportFileName", writeTemp("gb.csv", "Subject,Start Date,Start Time\r\nTalk,6/11/2024,09:00\r\n"));
    const V read = fresh.getImportFile_RangeData(at(2024, 1, 1), at(2024, 12, 31), true, false, 0, 0, app);
    ASSERT_EQ(rowCount(read), 1) << c.locale.name;
    EXPECT_EQ(vb::CDate(cell(read, 1, 1)), c.start) << c.locale.name;
  }
}

// Rows outside the range must be dropped while the file is being read. Filtering after loading the
// file would exceed the child's memory.
TEST_F(Import, OnlyTheRowsTheRangeAndTheTableCanUseAreKept) {
  // 5 rows in March among 400,000 in June: the child has far less memory than the whole file's table.
  const std::string csv = importRows(5, 3) + importRows(400000, 6, false);
  // Written by the parent, so building 400,005 rows does not count against the child's limit of
  // 160 MiB.
  const std::filesystem::path file = win::windowsToHost(writeTemp("big.csv", csv));
  const int code = runInChild(160u << 20, 60, [&] {
    // The child works under a prefix of its own, so the settings and the link to the big file are
    // made after it is in place.
    win::ScopedPrefix own;
    set("FormImportFrom", "OptionFromFile", "True");
    set("FormImportFrom", "Text_ImportFileName", linkIntoTemp(file, "big.csv"));
    AptImport import;
    excel::Application* none = nullptr;
    const V rows = import.getImportFile_RangeData(at(2027, 3, 1), at(2027, 3, 31), true, false, 0, 0, none);
    // The outcome travels back as an exit code. Subjects are numbered from 0, so the fifth row
    // must be "Row 4".
    return rowCount(rows) == 5 && cell(rows, 5, 2) == V("Row 4") ? 0 : 1;
  });
  EXPECT_EQ(code, 0);

  // The room a gathered table has left: what does not fit is left out and the room told so.
  set("FormImportFrom", "Text_ImportFileName", writeTemp("five.csv", importRows(5, 3)));
  // Five rows match but there is room for three: the first three are kept in file order and the
  // room is marked as cut.
  AptRoom room(3);
  const V rows = imp.getImportFile_RangeData(at(2027, 3, 1), at(2027, 3, 31), true, false, 0, 0, app, &room);
  EXPECT_EQ(subjects(rows), (std::vector<std::string>{"Row 0", "Row 1", "Row 2"}));
  EXPECT_TRUE(room.cut());
  // Exactly five rows for five places is the boundary: a full room is not a cut one.
  AptRoom roomy(5);
  EXPECT_EQ(rowCount(AptImport().getImportFile_RangeData(at(2027, 3, 1), at(2027, 3, 31), true, false, 0, 0, app, &roomy)), 5);
  EXPECT_FALSE(roomy.cut());

  // When no row touches the range one is still kept, so the source counts as filled; the gatherer's
  // cut drops it.
  EXPECT_EQ(subjects(AptImport().getImportFile_RangeData(at(2027, 7, 1), at(2027, 7, 31), true, false, 0, 0, app)),
            (std::vector<std::string>{"Row 0"}));
}

// The cache holds the rows of the whole batch, March and April, and each call filters them to its
// own month. Caching the filtered March rows would leave the April call empty.
TEST_F(Import, ABatchKeepsItsRowsAndEachCallGetsItsOwnRangesRows) {
  set("FormImportFrom", "Text_ImportFileName", writeTemp("batch.csv", "Subject,Start Date\r\nMarch,2027-03-05\r\nApril,2027-04-05\r\n"));
  const vb::Date from = at(2027, 3, 1), to = at(2027, 4, 30);
  EXPECT_EQ(subjects(imp.getImportFile_RangeData(at(2027, 3, 1), at(2027, 3, 31), true, true, from, to, app)),
            (std::vector<std::string>{"March"}));
  EXPECT_EQ(subjects(imp.getImportFile_RangeData(at(2027, 4, 1), at(2027, 4, 30), true, true, from, to, app)),
            (std::vector<std::string>{"April"}));
  EXPECT_EQ(imp.reads(), 1);
}

// Excel is started on demand and left in `app` for the caller, while the workbook is closed again,
// hence the count of 0.
TEST_F(Import, AWorkbookIsReadThroughAnExcelOfTheImportsOwn) {
  const std::string path = win::Environ("TEMP") + "\\import.xlsx";
  std::filesystem::copy_file(std::filesystem::path(DAYLOOM_APPOINTMENT_FIXTURES) / "import.xlsx", win::windowsToHost(path));
  set("FormImportFrom", "Text_ImportFileName", path);
  const V rows = imp.getImportFile_RangeData(at(2027, 1, 1), at(2027, 12, 31), true, false, 0, 0, app);
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(app->Workbooks().Count(), 0);
  EXPECT_EQ(subjects(rows), (std::vector<std::string>{"Filled", "Plain", "=1+1"}));
  EXPECT_EQ(vb::CDate(cell(rows, 1, 1)), at(2027, 3, 5, 10));
  // Colours are passed on as decimal text, so 0x00FF00 arrives as "65280", in the same form as
  // colours from a CSV.
  EXPECT_EQ(cell(rows, 1, 12), V(std::to_string(0x00FF00)));
  EXPECT_EQ(cell(rows, 2, 12), V("-4142"));
  EXPECT_EQ(cell(rows, 1, 13), V(std::to_string(0xFF0000)));
  EXPECT_EQ(cell(rows, 1, 6), V("first"));
}

}  // namespace
}  // namespace dayloom::test
