// xlhost takes the regional settings of its prefix (seeded from LANG): dates it writes as text and
// the month names of the sheets it makes read as the user's Windows would write them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/excel/Application.h"
#include "platform/excel/Worksheet.h"
#include "platform/win/Environment.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"
#include "tests/support/RunProgram.h"
#include "tools/install/Install.h"

namespace fs = std::filesystem;

namespace {

TEST(XlhostLocale, DatesAndMonthNamesFollowTheUsersRegionalSettings) {
  struct Case {
    const char* lang;
    const char* lastPeriod;  // 1 March 2027 as the settings store it
    const char* sheet;
  } cases[] = {
      {"en_GB.UTF-8", "01/03/2027", "March 2027"},
      {"de_DE.UTF-8", "01.03.2027", "März 2027"},
      {"en_US.UTF-8", "3/1/2027", "March 2027"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    const win::ScopedEnv lang("LANG", c.lang), all("LC_ALL", nullptr);
    const win::ScopedPrefix prefix;
    dayloom::install::installHolidayData(DAYLOOM_DATA_FOLDER, dayloom::install::installedHolidayDataFolder());
    ASSERT_EQ(dayloom::install::installAddinWorkbook(DAYLOOM_ADDIN_FOLDER), 2);
    const auto ovulation = testsupport::runProgram(DAYLOOM_XLHOST, {"ovulation", "--last-period", "2027-03-01"}, true);
    ASSERT_EQ(ovulation.exitCode, 0) << ovulation.out;
    EXPECT_NE(ovulation.out.find(std::string("last period ") + c.lastPeriod + ","), std::string::npos) << ovulation.out;

    const fs::path out = prefix.root() / "march.xlsx";
    const auto calendar = testsupport::runProgram(DAYLOOM_XLHOST, {"calendar", "monthly", "--month", "2027-03", "--out", out.string()}, true);
    ASSERT_EQ(calendar.exitCode, 0) << calendar.out;
    excel::Application app;
    EXPECT_EQ(app.Workbooks().Open(win::hostToWindows(out), true).Worksheets()(1).Name(), c.sheet);
  }
}

}  // namespace
