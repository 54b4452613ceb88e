// The built program on a seeded Office in a prefix of its own, without a display: its notice goes to
// stderr, `is64` follows the Office's bitness, and it always ends with 0.
#include <gtest/gtest.h>

#include <string>

#include "platform/win/Prefix.h"
#include "platform/win/VbSettings.h"
#include "tests/support/NoDisplay.h"
#include "tests/support/RunProgram.h"
#include "tests/support/ScopedEnv.h"

namespace {

TEST(BitCheckProgram, SeededOfficeBitnessReachesIs64AndTheNotice) {
  struct Case {
    const char* version;
    const char* bits;
    const char* is64;
    const char* page;  // in the notice on stderr; nullptr: no notice
  };
  const Case cases[] = {{"16", "64", "1", "/Office_365_Compatibility.html"},
                        {"14", "64", "1", "/Office_2010_Compatibility.html"},
                        {"16", "32", "0", nullptr},
                        {"12", "64", "0", nullptr}};  // Office 2007 has no 64-bit questions asked
  const testsupport::NoDisplay noDisplay;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.version) + "/" + c.bits);
    const testsupport::ScopedEnv version("DAYLOOM_OFFICE_VERSION", c.version);
    const testsupport::ScopedEnv bits("DAYLOOM_OFFICE_BITNESS", c.bits);
    const win::ScopedPrefix prefix;
    const auto run = testsupport::runProgram(DAYLOOM_OFFICEBITCHECK, {}, true);
    EXPECT_EQ(run.exitCode, 0);
    if (c.page) {
      EXPECT_NE(run.out.find("Dayloom: Install has detected that you are running 64-Bit Microsoft Office."), std::string::npos)
          << run.out;
      EXPECT_NE(run.out.find(c.page), std::string::npos) << run.out;
    } else {
      EXPECT_EQ(run.out.find("64-Bit"), std::string::npos) << run.out;
    }
    EXPECT_EQ(win::GetSetting("Dayloom", "Dayloom", "is64", "absent"), c.is64);
  }
}

}  // namespace
