// VB's GetSetting, SaveSetting and DeleteSetting over the shared settings tree.
#include <gtest/gtest.h>

#include <functional>

#include "platform/vb/Error.h"
#include "platform/win/Prefix.h"
#include "platform/win/Registry.h"
#include "platform/win/VbSettings.h"

namespace {

int errorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const vb::Error& e) {
    return e.number();
  }
  return 0;
}

TEST(VbSettings, ValuesLiveInTheSharedTreeAndMissingOnesGiveTheDefault) {
  win::ScopedPrefix prefix;
  EXPECT_EQ(win::GetSetting("Dayloom", "FormCalOptions", "LanguageValue", "1"), "1");
  win::SaveSetting("Dayloom", "FormCalOptions", "LanguageValue", "3");
  EXPECT_EQ(win::GetSetting("dayloom", "formcaloptions", "languagevalue", "1"), "3");
  const auto raw = win::Registry::current()->read(
      win::Hive::CurrentUser, "Software\\VB and VBA Program Settings\\Dayloom\\FormCalOptions", "LanguageValue");
  ASSERT_TRUE(raw);
  EXPECT_EQ(raw->text(), "3");

  // A value of another type is not a setting.
  win::Registry::current()->write(win::Hive::CurrentUser, "Software\\VB and VBA Program Settings\\Dayloom\\FormCalOptions",
                                  "Count", win::RegValue::dword(7));
  EXPECT_EQ(win::GetSetting("Dayloom", "FormCalOptions", "Count", "none"), "none");
  EXPECT_EQ(win::GetSetting("", "FormCalOptions", "LanguageValue", "d"), "d");
}

TEST(VbSettings, DeleteRemovesKeySectionOrApplicationAndRefusesWhatIsMissing) {
  win::ScopedPrefix prefix;
  win::SaveSetting("App", "S1", "a", "1");
  win::SaveSetting("App", "S1", "b", "2");
  win::SaveSetting("App", "S2", "c", "3");
  win::DeleteSetting("App", "S1", "a");
  EXPECT_EQ(win::GetSetting("App", "S1", "a", "gone"), "gone");
  EXPECT_EQ(win::GetSetting("App", "S1", "b"), "2");
  EXPECT_EQ(errorOf([] { win::DeleteSetting("App", "S1", "a"); }), vb::err::InvalidProcedureCall);
  win::DeleteSetting("App", "S1");
  EXPECT_EQ(win::GetSetting("App", "S1", "b", "gone"), "gone");
  win::DeleteSetting("App");
  EXPECT_EQ(win::GetSetting("App", "S2", "c", "gone"), "gone");
  EXPECT_EQ(errorOf([] { win::DeleteSetting("App"); }), vb::err::InvalidProcedureCall);
  EXPECT_EQ(errorOf([] { win::SaveSetting("App", "", "k", "v"); }), vb::err::InvalidProcedureCall);
}

}  // namespace
