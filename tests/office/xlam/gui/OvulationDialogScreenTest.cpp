// "xlhost ovulation" on a real screen: the add-in's dialog shows in a window of its own, a picture of
// it is left in build/screenshots, and a click on its OK saves the cycle for xlhost's session.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/forms/Render.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "platform/win/Input.h"
#include "platform/win/Prefix.h"
#include "platform/win/VbSettings.h"
#include "tests/support/BackgroundProgram.h"
#include "tests/support/Waits.h"
#include "tools/install/Install.h"

// X11 last: its macros clash with the model's names.
#include "tests/support/XPerson.h"

namespace {

namespace fs = std::filesystem;

using forms::testing::Person;
using testsupport::BackgroundProgram;
// The dialog is xlhost's: waiting here runs no loop of this one.
using forms::testing::waitFor;

long pixelsOf(const win::Picture& p, std::uint32_t rgb) {
  long n = 0;
  for (std::uint32_t px : p.pixels) n += (px & 0xFFFFFF) == rgb;
  return n;
}

TEST(OvulationDialogOnScreen, ShowsAndItsOkSavesTheCycleForXlhostsSession) {
  win::ScopedPrefix prefix;
  ASSERT_GT(dayloom::install::installAddinWorkbook(DAYLOOM_ADDIN_FOLDER), 0);
  const std::string march = vb::CStr(vb::Variant::date(vb::DateSerial(2027, 3, 1)));
  win::SaveSetting("Dayloom", "FormOvulation", "LabelLastODateV", march);  // a date: OK is enabled
  win::SaveSetting("Dayloom", "FormOvulation", "TextDuration", "31");

  Person person;
  ASSERT_NE(person.display(), nullptr) << "run under xvfb-run";
  BackgroundProgram xlhost(DAYLOOM_XLHOST, {"ovulation"}, prefix.root() / "out.txt", false);
  Window w = 0;
  ASSERT_TRUE(waitFor([&] { return (w = person.findWindow("FormOvulation", true)) != 0; })) << "no dialog window";
  // Drawn once the swatches of the two marks show.
  win::Picture shot;
  ASSERT_TRUE(waitFor([&] {
    shot = person.grab(w);
    return pixelsOf(shot, 0xFAB0BC) > 100 && pixelsOf(shot, 0xE4B9FF) > 100;
  })) << "the dialog's colour swatches never showed";
  forms::savePng(shot, fs::path(DAYLOOM_SCREENSHOTS) / "ovulation-dialog-screen.png");

  // OK: 36, 234 points, 90 x 24, at 96 dots an inch.
  person.clickAt(w, (36 + 45) * 4 / 3, (234 + 12) * 4 / 3);
  ASSERT_TRUE(xlhost.ended(std::chrono::seconds(5))) << xlhost.output();
  ASSERT_EQ(xlhost.exitCode(), 0) << xlhost.output();
  EXPECT_EQ(xlhost.output(), "ovulation: last period " + march + ", cycle 31 days, flow 5 days, luteal phase 14 days\n");
  EXPECT_EQ(win::GetSetting("Dayloom", "FormOvulation", "sessionID", ""), std::to_string(xlhost.pid()));
  EXPECT_EQ(win::GetSetting("Dayloom", "FormOvulation", "LabelLastODate", ""), march);
}

}  // namespace
