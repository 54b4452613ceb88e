// "picker" of the add-in's code, in process on the headless forms backend: the picker opens through
// the library's Excel_Calendar as xlhost reaches it, a click on a day goes into the chosen cell, and
// the workbook is written when the person closes the picker; the stand-alone picker copies a pick.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/excel/Application.h"
#include "platform/excel/Range.h"
#include "platform/excel/WorkbookCode.h"
#include "platform/excel/Worksheet.h"
#include "platform/forms/Control.h"
#include "platform/forms/Form.h"
#include "platform/forms/Headless.h"
#include "platform/forms/Label.h"
#include "platform/forms/Render.h"
#include "platform/forms/Runtime.h"
#include "platform/forms/UserControl.h"
#include "platform/vb/Clock.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Format.h"
#include "platform/win/Environment.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"
#include "platform/win/Programs.h"
#include "platform/win/RegSvr32.h"
#include "platform/win/VbSettings.h"
#include "tests/support/NoDisplay.h"
#include "tests/support/RunProgram.h"
#include "tests/office/xlam/CommandHost.h"
#include "tests/office/xlam/ShownForms.h"
#include "tools/install/Install.h"

namespace fs = std::filesystem;

namespace {

using testsupport::CommandHost;
using testsupport::eachControl;
using testsupport::pickerDay;
using testsupport::shownForm;

// Runs the add-in's picker command inside the test process and plays the person through steps
// queued on the headless backend. Steps are queued with ui->then before run is called, because run
// comes back only when the picker has gone. SetUp loads the add-in's code into host, and the tests
// share one prefix and an initially empty work folder per fixture. Each run replaces printed and
// complaint, so they tell of the latest run only. Written workbooks are checked by opening them
// again in an application of the test's own.
class Picker : public ::testing::Test {
 protected:
  void SetUp() override {
    dayloom::install::installHolidayData(DAYLOOM_DATA_FOLDER, dayloom::install::installedHolidayDataFolder());
    win::registerBuiltModules();
    excel::Workbook& addin = host.app.Workbooks().Open(win::hostToWindows(fs::path(DAYLOOM_ADDIN_FOLDER) / "DayloomV4.xlam"), true);
    std::string why;
    // A load that fails stops here with its reason; the check below then tells whether the loaded
    // code brought the command along.
    ASSERT_TRUE(excel::openWorkbookCode(addin, host, &why)) << why;
    ASSERT_TRUE(host.commands.count("picker"));
    // The first-run welcome has tests of its own.
    win::SaveSetting("Dayloom", "FormDatePicker2", "isFirstRun", "0");
    // The work folder starts empty and lies beside the prefix's other files, so fs::is_empty(dir)
    // can show that a command wrote nothing. Being the current folder, it is also where relative
    // names such as book.xlsx end up.
    dir = prefix.root() / "work";
    fs::create_directories(dir);
    previousFolder = fs::current_path();
    fs::current_path(dir);
  }
  // The current folder belongs to the whole process, so it is put back before the members, prefix
  // among them, are destroyed.
  void TearDown() override { fs::current_path(previousFolder); }

  int run(const std::vector<std::string>& arguments) { return host.run("picker", arguments, printed, complaint); }

  // A person's click on a day of the shown picker.
  void clickDay(const std::string& caption, vb::Date day) {
    // A failed ASSERT returns from this helper only: the calling step goes on to closePicker, so a
    // missing day does not leave the picker open.
    forms::Form* picker = shownForm(caption);
    ASSERT_NE(picker, nullptr) << caption;
    forms::Control* cell = pickerDay(*picker, day);
    ASSERT_NE(cell, nullptr) << vb::Format(vb::Variant::date(day), "yyyy-mm-dd") << " is not shown";
    ui->click(*cell);
  }
  void closePicker(const std::string& caption) {
    forms::Form* picker = shownForm(caption);
    ASSERT_NE(picker, nullptr) << caption;
    ui->closeBox(*picker);
  }

  static excel::Range cellOf(excel::Application& app, const fs::path& file, const std::string& address) {
    return app.Workbooks().Open(win::hostToWindows(file), true).ActiveSheet().Range(address);
  }

  // Members are destroyed in reverse order: the host goes first, then the headless backend, and
  // the prefix that both work in goes after them.
  win::ScopedPrefix prefix;
  forms::ScopedHeadless ui;
  CommandHost host;
  fs::path dir, previousFolder;
  std::string printed, complaint;
  // Read once per test, so the click and the expected value agree even across midnight. A picker
  // that entered today's date instead would fail the comparison.
  const vb::Date nextWeek = vb::Today() + 7;
};

TEST_F(Picker, BadCommandLinesAreOneLineAndExitTwoWithNothingWritten) {
  {
    // This application is gone before the command runs, so the command meets book.xlsx as a plain
    // file on disk.
    excel::Application app;
    excel::Workbook& book = app.Workbooks().Add();
    book.ActiveSheet().Range("A1").setValue(vb::Variant(std::string("kept")));
    book.SaveAs(win::hostToWindows(dir / "book.xlsx"));
  }
  const auto before = fs::last_write_time(dir / "book.xlsx");
  // The command takes at most a file and an address, so C3 is the one too many. ZZ is a column
  // without a row, and B2: is a range without its second corner.
  struct Case {
    std::vector<std::string> args;
    std::string line;
  } cases[] = {
      {{"a.xlsx", "B2", "C3"}, "picker: too many arguments: C3\n"},
      {{"--standalone", "a.xlsx"}, "picker: --standalone takes no workbook: a.xlsx\n"},
      {{"--screenshot"}, "picker: --screenshot needs a value\n"},
      {{"--modal"}, "picker: unknown argument: --modal\n"},
      {{"notes.txt"}, "picker: a new workbook is saved as .xlsx or .xlsm: notes.txt\n"},
      {{"book.xlsx", "ZZ"}, "picker: not a cell or range of a sheet: ZZ\n"},
      {{"book.xlsx", "B2:"}, "picker: not a cell or range of a sheet: B2:\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front());
    EXPECT_EQ(run(c.args), 2);
    EXPECT_EQ(complaint, c.line);
    EXPECT_EQ(printed, "");
    // No step is queued here, so a picker opened by a refused line would have nobody to close it.
    EXPECT_TRUE(forms::Runtime::instance().forms().empty());
  }
  // Two cases name this existing workbook with a bad address; the unchanged time shows that the
  // refusal came without a save.
  EXPECT_EQ(fs::last_write_time(dir / "book.xlsx"), before);
  EXPECT_FALSE(fs::exists(dir / "a.xlsx"));
  EXPECT_FALSE(fs::exists(dir / "notes.txt"));
}

TEST_F(Picker, AClickGoesIntoTheChosenCellAndTheWorkbookIsSavedWhenThePickerCloses) {
  {
    excel::Application app;
    excel::Workbook& book = app.Workbooks().Add();
    book.ActiveSheet().Range("A1").setValue(vb::Variant(std::string("kept")));
    book.SaveAs(win::hostToWindows(dir / "book.xlsx"));
  }
  ui->then([&] {
    clickDay("Dayloom in Excel", nextWeek);
    closePicker("Dayloom in Excel");
  });
  ASSERT_EQ(run({"book.xlsx", "C3"}), 0) << complaint;
  EXPECT_EQ(printed, (dir / "book.xlsx").string() + "\n");
  EXPECT_TRUE(forms::Runtime::instance().forms().empty());  // the picker went with the command
  // A fresh application reads the file from disk, so the values are those saved. A1 shows that the
  // earlier content survived the save.
  excel::Application app;
  const excel::Worksheet sheet = app.Workbooks().Open(win::hostToWindows(dir / "book.xlsx"), true).ActiveSheet();
  EXPECT_EQ(sheet.Range("C3").Value(), vb::Variant::date(nextWeek));
  EXPECT_EQ(sheet.Range("A1").Value(), vb::Variant(std::string("kept")));
}

TEST_F(Picker, ANewFileIsWrittenAtClose_WithoutAFileOnlyWhenSomethingWasPicked) {
  // No pick, no file named: nothing is written.
  ui->then([&] { closePicker("Dayloom in Excel"); });
  ASSERT_EQ(run({}), 0) << complaint;
  EXPECT_EQ(printed, "");
  EXPECT_TRUE(fs::is_empty(dir));

  // A pick into A1 of a new workbook: the next free BookN.xlsx of the current folder.
  std::ofstream(dir / "Book1.xlsx") << "someone else's";
  ui->then([&] {
    clickDay("Dayloom in Excel", nextWeek);
    closePicker("Dayloom in Excel");
  });
  ASSERT_EQ(run({}), 0) << complaint;
  EXPECT_EQ(printed, (dir / "Book2.xlsx").string() + "\n");
  excel::Application app;
  // Neither file nor address was given, so the pick went to A1.
  EXPECT_EQ(cellOf(app, dir / "Book2.xlsx", "A1").Value(), vb::Variant::date(nextWeek));

  // A file named that is not there yet is written even without a pick.
  ui->then([&] { closePicker("Dayloom in Excel"); });
  ASSERT_EQ(run({"later.xlsx", "D4"}), 0) << complaint;
  EXPECT_EQ(printed, (dir / "later.xlsx").string() + "\n");
  EXPECT_TRUE(cellOf(app, dir / "later.xlsx", "D4").Value().isEmpty());
}

TEST_F(Picker, AFileThatIsNoWorkbookIsRefusedAndLeftAsItWas) {
  std::ofstream(dir / "broken.xlsx") << "not a zip";
  // The command line is well formed and the file is at fault, hence 1 and not the 2 of a bad
  // command line.
  EXPECT_EQ(run({"broken.xlsx"}), 1);
  // Finding the text at position 0 makes this a prefix test; the reason after the colon is left
  // open.
  EXPECT_EQ(complaint.rfind("picker: broken.xlsx is not a workbook that can be opened: ", 0), 0u) << complaint;
  std::ifstream in(dir / "broken.xlsx");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "not a zip");
  EXPECT_TRUE(forms::Runtime::instance().forms().empty());
}

TEST_F(Picker, TheStandAlonePickerCopiesAPickAndIsGoneWhenClosed) {
  ui->then([&] { clickDay("Dayloom", nextWeek); });
  ui->then([&] {
    forms::Form* notice = nullptr;
    // The picker is taken to be the first form in the list, so another visible form must be the
    // notice that the click brought up.
    for (forms::Form* f : forms::Runtime::instance().forms())
      if (f->visible() && f != forms::Runtime::instance().forms().front()) notice = f;
    ASSERT_NE(notice, nullptr) << "no copy notice";
    ui->press(13);  // its OK
  });
  ui->then([&] { closePicker("Dayloom"); });
  ASSERT_EQ(run({"--standalone"}), 0) << complaint;
  const auto copied = ui->devices().clipboardText();
  ASSERT_TRUE(copied.has_value());
  // The copied text is converted back to a date, so the test does not depend on the format used
  // for copying.
  EXPECT_EQ(vb::CDate(vb::Variant(*copied)), nextWeek) << *copied;
  EXPECT_TRUE(forms::Runtime::instance().forms().empty());
  EXPECT_TRUE(fs::is_empty(dir));
}

// The options confirmed from the picker start the tray program, which is not installed: the person
// sees nothing (an unexpected message box would fail the script), the log names the program.
TEST_F(Picker, AMissingTrayProgramIsOnlyLogged) {
  win::setProgramBinary("DayloomV4_SysTray.exe", prefix.root() / "no-such-program");  // the build makes one
  ui->then([&] {
    forms::Form* picker = shownForm("Dayloom in Excel");
    ASSERT_NE(picker, nullptr);
    ui->choose(*picker->findMenu("Customize"));
  });
  ui->then([&] {
    forms::Form* options = shownForm("Dayloom Options");
    ASSERT_NE(options, nullptr);
    forms::Control* ok = nullptr;
    // The button is found by its name, and the pointer is kept outside the visitor so that the
    // click happens after the walk over the controls.
    eachControl(*options, [&](forms::Control& c) {
      if (c.name() == "CommandOK") ok = &c;
    });
    ASSERT_NE(ok, nullptr);
    ui->click(*ok);
  });
  ui->then([&] { closePicker("Dayloom in Excel"); });
  ASSERT_EQ(run({}), 0) << complaint;
  EXPECT_EQ(complaint, "");
  // With no step left over, the menu, the options dialog and the closing all had their turn.
  EXPECT_EQ(ui->pendingSteps(), 0u);
  std::ifstream in(win::windowsToHost(win::Environ("TEMP") + "\\dylv4Log.log"));
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The log gives the installed Windows path, not the host path the name was pointed at above.
  EXPECT_NE(log.find("The tray program did not start: C:\\Program Files\\Korvel Works\\Dayloom V4\\DayloomV4_SysTray.exe"),
            std::string::npos)
      << log;
  // The mapping is not held by a member of the fixture, so it is undone by hand for the tests that
  // follow.
  win::clearProgramBinaries();
}

TEST_F(Picker, AScreenshotIsThePickerAsShownAndClosesItWithoutWriting) {
  const fs::path png = dir / "picker.png";
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--screenshot", png.string()}, std::vector<std::string>{"--standalone", "--screenshot", png.string()}}) {
    SCOPED_TRACE(args.front());
    // The second pass must not succeed on the picture left by the first.
    fs::remove(png);
    // No step is queued: with --screenshot the command has to close the picker by itself.
    ASSERT_EQ(run(args), 0) << complaint;
    const auto picture = forms::loadPng(png);
    ASSERT_TRUE(picture.has_value());
    EXPECT_GT(picture->width, 150);
    EXPECT_GT(picture->height, 200);
    EXPECT_TRUE(forms::Runtime::instance().forms().empty());
  }
  fs::remove(png);
  EXPECT_TRUE(fs::is_empty(dir));
  // A regular file stands where a folder is needed, so the write fails whatever rights the user
  // has.
  std::ofstream(dir / "file") << "";
  EXPECT_EQ(run({"--screenshot", (dir / "file" / "p.png").string()}), 1);
  EXPECT_EQ(complaint, "picker: Path/File access error: cannot write " + (dir / "file" / "p.png").string() + "\n");
  EXPECT_TRUE(forms::Runtime::instance().forms().empty());
}

TEST_F(Picker, WithoutADisplayXlhostSaysHowToGetOneAndWritesNothing) {
  // SetUp opened the add-in only in this process; the xlhost started below needs it installed in
  // the prefix.
  ASSERT_GT(dayloom::install::installAddinWorkbook(DAYLOOM_ADDIN_FOLDER), 0);
  testsupport::NoDisplay noDisplay;
  const std::vector<std::string> runs[] = {{"picker", "book.xlsx", "B2"}, {"picker", "--standalone"}};
  for (const auto& args : runs) {
    SCOPED_TRACE(args.back());
    const auto run = testsupport::runProgram(DAYLOOM_XLHOST, args, true);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "picker: No X display: DISPLAY is not set; windows need an X server (a desktop, or xvfb-run)\n");
  }
  EXPECT_TRUE(fs::is_empty(dir));
}

}  // namespace
