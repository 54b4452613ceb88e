// The control library's utilities: the English date formatter, tag texts, the log writer, the
// launcher and the holiday-country test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include <stdlib.h>
#include <unistd.h>

#include "control/MiscFunctions.h"
#include "platform/forms/Form.h"
#include "platform/forms/Headless.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Locale.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"
#include "platform/win/ProcessRecorder.h"
#include "platform/win/Programs.h"
#include "platform/win/VbSettings.h"
#include "platform/win/Windows.h"

namespace dayloom {
namespace {

using vb::DateSerial;

// Letters are accepted in either case, so Mmmm and MMMM both give the full month name. Names must
// not be scanned for tokens again, or the D of December would turn into the day number.
TEST(FormatDateEnglish, TokensAndPlaceholders) {
  struct Case {
    vb::Date d;
    const char* fmt;
    const char* text;
  };
  // A run of two D is two single tokens, so the 5th gives 55 and not 05. Letters outside the date
  // tokens, as in hh:nn, pass through unchanged.
  const Case cases[] = {
      {DateSerial(2004, 12, 1), "Mmmm D, YYYY", "December 1, 2004"},  // the D of the name survives
      {DateSerial(2024, 1, 5), "MMM d, YYYY", "Jan 5, 2024"},
      {DateSerial(2024, 1, 3), "Dddd", "Wednesday"},
      {DateSerial(2024, 1, 3), "Ddd", "Wed"},
      {DateSerial(2024, 1, 7), "dddd MMMM D, YYYY", "Sunday January 7, 2024"},
      {DateSerial(2024, 12, 9), "Mmm", "Dec"},
      {DateSerial(2024, 1, 5), "dd", "55"},  // each D is the day
      {DateSerial(2024, 1, 5), "hh:nn", "hh:nn"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatDateEnglish(c.d, c.fmt), c.text) << c.fmt;
}

TEST(FormatDateSafe, FallsBackToEnglishForGoodOnceTheSystemShowsQuestionMarks) {
  // The fallback to English is remembered for the whole process, so an earlier test could have
  // switched it on already.
  resetDateFormatter();
  const vb::Date wednesday = DateSerial(2024, 1, 3);
  {
    vb::ScopedLocale spanish("es-ES");
    // The day names count from Sunday at 0, which puts Wednesday at 3.
    EXPECT_EQ(formatDateSafe(wednesday, "Dddd"), vb::currentLocale().dayNames[3]);
    vb::Locale unshowable = vb::currentLocale();
    // Stands for a system that cannot show the names: every day name comes out as question marks.
    unshowable.dayNames.fill("?????");
    vb::ScopedLocale broken(unshowable);
    EXPECT_EQ(formatDateSafe(wednesday, "Dddd"), "Wednesday");
  }
  // The locale is in order again, yet the next call must still answer in English, because the
  // fallback has been remembered.
  vb::ScopedLocale spanish("es-ES");
  EXPECT_EQ(formatDateSafe(wednesday, "Dddd"), "Wednesday");  // for the rest of the library's life
  // Clears the memory, which brings the Spanish name back and keeps the fallback from reaching
  // later tests.
  resetDateFormatter();
  EXPECT_NE(formatDateSafe(wednesday, "Dddd"), "Wednesday");
}

TEST(MiscFunctions, TopmostSwitchSetsTheWindowsFlag) {
  // The prefix and the headless desktop are declared before the form, so they are still there when
  // the form is destroyed.
  win::ScopedPrefix prefix;
  forms::ScopedHeadless ui;
  forms::Form form;
  form.show();
  // The result tells the new state, 1 for on and 0 for off, and the style bit read from the window
  // must agree with it.
  EXPECT_EQ(setTopMostWindow(form.hWnd(), true), 1);
  EXPECT_NE(win::GetWindowLong(form.hWnd(), win::GWL_EXSTYLE) & win::WS_EX_TOPMOST, 0);
  EXPECT_EQ(setTopMostWindow(form.hWnd(), false), 0);
  EXPECT_EQ(win::GetWindowLong(form.hWnd(), win::GWL_EXSTYLE) & win::WS_EX_TOPMOST, 0);
}

TEST(MiscFunctions, SeparatorsAndLargestValue) {
  EXPECT_EQ(countSeparators("S,M,T,W,T,F,S", ","), 6);
  EXPECT_EQ(countSeparators("S", ","), 0);
  // The result is the number of fields less one: seven letters give 6 and a single one gives 0. An
  // empty text has no fields at all and gives -1, which tells it apart from a text without
  // separators.
  EXPECT_EQ(countSeparators("", ","), -1);
  EXPECT_EQ(countSeparators(",,", ","), 2);
  EXPECT_EQ(maxOfArray({3, 9.5, 2}), 9.5);
  // An empty list has no largest value, so the result is empty rather than 0.
  EXPECT_FALSE(maxOfArray({}).has_value());
}

TEST(MiscFunctions, DateKeysReadBackWithTheirCenturyAndTime) {
  // A user whose short date shows two-digit years: keys must not lose the century.
  vb::Locale twoDigitYears = vb::localeNamed("fr-FR");
  twoDigitYears.shortDatePattern = "dd/MM/yy";
  vb::ScopedLocale locale(twoDigitYears);
  // 1929 and 2029 would both become 29 with this short date, and 1050 and 1899 lie before the
  // usual century. Each must come back as itself.
  const vb::Date dates[] = {DateSerial(1050, 3, 4), DateSerial(2999, 12, 28), DateSerial(1929, 1, 1),
                            DateSerial(2029, 1, 1), DateSerial(1899, 1, 1), DateSerial(2015, 3, 18) + vb::TimeSerial(6, 30, 0)};
  for (vb::Date d : dates) {
    const auto back = dateFromKey(dateKey(d));
    ASSERT_TRUE(back) << dateKey(d);
    // The time is a fraction of a day, 6:30 being about 0.2708, so a tiny rounding difference is
    // allowed; 1e-9 of a day is less than a tenth of a millisecond.
    EXPECT_NEAR(*back, d, 1e-9) << dateKey(d);
  }
  EXPECT_EQ(dateKey(DateSerial(1050, 3, 4)), "1050-03-04");
  // A quarter of a day is six hours. The time is written when there is one; a whole date keeps the
  // short key.
  EXPECT_EQ(dateKey(DateSerial(2015, 3, 18) + 0.25), "2015-03-18 06:00:00");
  EXPECT_NE(dateKey(DateSerial(2015, 3, 18) + 0.25), dateKey(DateSerial(2015, 3, 18)));
  // Keys in another spelling still read as before.
  EXPECT_EQ(dateFromKey("2015-3-8"), DateSerial(2015, 3, 8));
  EXPECT_EQ(dateFromKey("2015-03-18 6:30:00"), DateSerial(2015, 3, 18) + vb::TimeSerial(6, 30, 0));
  // With a T between date and time the date is still read, but the time is dropped.
  EXPECT_EQ(dateFromKey("2015-03-18T06:30:00"), DateSerial(2015, 3, 18));
  // Text that does not follow the year-first form gives no date instead of a guess.
  EXPECT_FALSE(dateFromKey("18/03/15"));
  EXPECT_FALSE(dateFromKey(""));
}

// Every test gets its own prefix, and with it its own log and settings, and a clock that moves
// only when told to. That makes the age of the log a matter of the test.
class ControlLogTest : public ::testing::Test {
 protected:
  // Reads in binary mode, so that line ends and single-byte letters are compared exactly as they
  // were written.
  std::string logBytes() {
    std::ifstream in(win::windowsToHost(LogFilePath()), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  win::ScopedPrefix prefix_;
  vb::ScopedManualClock clock_{DateSerial(2015, 3, 18) + vb::TimeSerial(10, 0, 0)};
};

TEST_F(ControlLogTest, LinesHaveAnEmptyFirstFieldAndTheFileRestartsWithOneHeader) {
  // Held in a variable because WriteLog changes the text it is given.
  std::string first = "Calendar error here";
  WriteLog(first, "");
  EXPECT_EQ(first, ">>>>>> Calendar error here");  // the caller's text changes too
  std::string second = "Größe";
  WriteLog(second, "OCX: place");
  // The literal is split before the e, since a hex escape takes in every hex digit that follows
  // and would swallow it. The two special letters are one byte each in the log, not UTF-8.
  EXPECT_EQ(logBytes(), "Scrolling Calendar entry...\r\n\t>>>>>> Calendar error here\r\n\tGr\xF6\xDF" "e\tOCX: place\r\n");
  EXPECT_FALSE(win::GetSetting("Dayloom", "ErrorsAndLogger", "LastTimePost").empty());

  // More than three days later the file starts afresh.
  clock_->advanceSeconds(3.5 * 86400);
  std::string third = "later";
  WriteLog(third);
  EXPECT_EQ(logBytes(), "Scrolling Calendar entry...\r\n\tlater\r\n");
  ReportError("no box outside developer mode", "here");
  // The report comes at the same moment as the entry before it, so it is appended and no second
  // header is written.
  EXPECT_EQ(logBytes(), "Scrolling Calendar entry...\r\n\tlater\r\n\tERR: no box outside developer mode\there\r\n");
}

class LauncherTest : public ControlLogTest {
 protected:
  // Registered programs would otherwise outlive the test, and the one about the absent launcher
  // must not find Dayloom.exe.
  void TearDown() override { win::clearProgramBinaries(); }
  // Has to stand before runner_, which is initialised from it; members are set up in the order of
  // their declaration.
  std::shared_ptr<win::ProcessRecorder> recorder_ = std::make_shared<win::ProcessRecorder>();
  win::ScopedProcessRunner runner_{recorder_};
};

TEST_F(LauncherTest, StartsTheLauncherWithTheDateSerialAsItsOwnArgument) {
  win::setProgramBinary("Dayloom.exe", "/bin/true");
  launchHolidayCalendar(DateSerial(2011, 5, 15));
  launchHolidayCalendar(DateSerial(1899, 1, 1), "/H");
  const auto started = recorder_->started();
  ASSERT_EQ(started.size(), 2u);
  EXPECT_EQ(started[0].launch.program, launcherPath());
  EXPECT_EQ(win::fileNameOf(started[0].launch.program), "Dayloom.exe");
  // A date serial counts days from 30 December 1899, so 15 May 2011 is 40678. The switch is /U
  // when the caller gives none.
  EXPECT_EQ(started[0].launch.arguments, (std::vector<std::string>{"/U", "40678"}));
  EXPECT_EQ(started[0].launch.showCommand, static_cast<int>(win::WindowStyle::MinimizedFocus));
  // 1 January 1899 lies 363 days before day zero. The negative number stays an argument of its own
  // and is not joined to the switch.
  EXPECT_EQ(started[1].launch.arguments, (std::vector<std::string>{"/H", "-363"}));
}

TEST_F(LauncherTest, WithoutTheLauncherTheUserIsToldAndTheAttemptLogged) {
  forms::ScopedHeadless ui;
  // A build folder without the launcher, and none installed in the prefix.
  const std::filesystem::path emptyBuild = std::filesystem::temp_directory_path() / ("no-launcher-" + std::to_string(::getpid()));
  // The process id in the folder's name keeps test runs at the same time from sharing it.
  std::filesystem::create_directories(emptyBuild);
  const char* build = std::getenv("DAYLOOM_BUILD_DIR");
  // Copied at once, because the pointer from getenv may no longer be valid after setenv.
  const std::string previousBuild = build ? build : "";
  ::setenv("DAYLOOM_BUILD_DIR", emptyBuild.c_str(), 1);
  ui->answerMsgBox(1, "Dayloom program");
  launchHolidayCalendar(DateSerial(2011, 5, 15));
  EXPECT_TRUE(recorder_->started().empty());
  ASSERT_EQ(ui->messageBoxes().size(), 1u);
  EXPECT_NE(logBytes().find(launcherPath()), std::string::npos);
  // A variable that was not set before is removed again, since an empty value is not the same as
  // none.
  if (build) ::setenv("DAYLOOM_BUILD_DIR", previousBuild.c_str(), 1); else ::unsetenv("DAYLOOM_BUILD_DIR");
  std::filesystem::remove(emptyBuild);
}

TEST_F(ControlLogTest, UnitedStatesHolidaysAreChosenOnlyWithTheOptionOn) {
  // With nothing saved yet, both settings take their defaults, which are holidays on and the
  // United States.
  EXPECT_TRUE(isUSHolidaySetChosen());  // both defaults
  struct Case {
    const char* show;
    const char* country;
    bool us;
  };
  // The country is recognised in any case and also by its Spanish name. In the last row the
  // country fits but the option is off, so the answer is no.
  const Case cases[] = {{"1", "Estados Unidos", true}, {"1", "UNITED STATES", true}, {"1", "Canada", false}, {"0", "united states", false}};
  for (const auto& c : cases) {
    win::SaveSetting("Dayloom", "FormCalOptions", "CheckShowHolidays", c.show);
    win::SaveSetting("Dayloom", "FormCalOptions", "ComboHoliday", c.country);
    EXPECT_EQ(isUSHolidaySetChosen(), c.us) << c.show << " " << c.country;
  }
}

}  // namespace
}  // namespace dayloom
