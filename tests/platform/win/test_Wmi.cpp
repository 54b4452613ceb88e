// WMI's StdRegProv over the registry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/win/Prefix.h"
#include "platform/win/Registry.h"
#include "platform/win/WmiRegistry.h"

using win::Hive;
using win::RegValue;
using win::StdRegProv;

namespace {

constexpr const char* kProfileList = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";

class WmiTest : public ::testing::Test {
 protected:
  void SetUp() override { ::unsetenv("DAYLOOM_NON_ADMIN"); }
  void TearDown() override { ::unsetenv("DAYLOOM_NON_ADMIN"); }

  win::ScopedPrefix prefix;
  StdRegProv wmi;
  std::shared_ptr<win::Registry> reg = win::Registry::current();
};

TEST_F(WmiTest, ProfilesAreListedWithTheirFolders) {
  const std::string me = reg->currentUserSid();
  const std::string other = reg->addUser("carol");
  std::vector<std::string> sids;
  ASSERT_EQ(wmi.EnumKey(StdRegProv::HKEY_LOCAL_MACHINE, kProfileList, sids), StdRegProv::Success);
  ASSERT_EQ(sids.size(), 2u);

  std::vector<std::string> folders;
  for (const auto& sid : sids) {
    std::string folder;
    EXPECT_EQ(wmi.GetExpandedStringValue(StdRegProv::HKEY_LOCAL_MACHINE, std::string(kProfileList) + "\\" + sid,
                                         "ProfileImagePath", folder),
              StdRegProv::Success);
    folders.push_back(folder);
  }
  EXPECT_NE(std::find(folders.begin(), folders.end(), "C:\\Users\\" + win::userName()), folders.end());
  EXPECT_NE(std::find(folders.begin(), folders.end(), "C:\\Users\\carol"), folders.end());

  std::vector<std::string> hives;
  ASSERT_EQ(wmi.EnumKey(StdRegProv::HKEY_USERS, "", hives), StdRegProv::Success);
  EXPECT_NE(std::find(hives.begin(), hives.end(), me), hives.end());
  EXPECT_NE(std::find(hives.begin(), hives.end(), other), hives.end());
}

TEST_F(WmiTest, ReturnCodes) {
  const auto key = reg->createKey(Hive::CurrentUser, "Software\\Wmi");
  reg->setValue(key, "Plain", RegValue::sz("text"));
  reg->setValue(key, "Expand", RegValue::expandSz("%SystemRoot%\\x;%NOT_A_VARIABLE_X%"));
  reg->setValue(key, "Number", RegValue::dword(3));
  const auto hkcu = StdRegProv::HKEY_CURRENT_USER;

  std::string s;
  EXPECT_EQ(wmi.GetStringValue(hkcu, "Software\\Wmi", "plain", s), StdRegProv::Success);
  EXPECT_EQ(s, "text");
  EXPECT_EQ(wmi.GetExpandedStringValue(hkcu, "Software\\Wmi", "Expand", s), StdRegProv::Success);
  EXPECT_EQ(s, "C:\\Windows\\x;%NOT_A_VARIABLE_X%");
  EXPECT_EQ(wmi.GetStringValue(hkcu, "Software\\Wmi", "Expand", s), StdRegProv::TypeMismatch);
  EXPECT_EQ(wmi.GetExpandedStringValue(hkcu, "Software\\Wmi", "Plain", s), StdRegProv::TypeMismatch);
  EXPECT_EQ(wmi.GetStringValue(hkcu, "Software\\Wmi", "Missing", s), StdRegProv::ValueNotFound);
  EXPECT_EQ(wmi.GetStringValue(hkcu, "Software\\Nothing", "Plain", s), StdRegProv::KeyNotFound);
  EXPECT_EQ(wmi.GetStringValue(0x12345u, "Software\\Wmi", "Plain", s), StdRegProv::KeyNotFound);

  std::vector<std::string> names;
  std::vector<std::int32_t> types;
  ASSERT_EQ(wmi.EnumValues(hkcu, "Software\\Wmi", names, types), StdRegProv::Success);
  EXPECT_EQ(names, (std::vector<std::string>{"Plain", "Expand", "Number"}));
  EXPECT_EQ(types, (std::vector<std::int32_t>{1, 2, 4}));

  EXPECT_EQ(wmi.SetStringValue(hkcu, "Software\\Nothing", "x", "y"), StdRegProv::KeyNotFound);
  EXPECT_FALSE(reg->openKey(Hive::CurrentUser, "Software\\Nothing"));  // not created
  EXPECT_EQ(wmi.SetStringValue(hkcu, "Software\\Wmi", "New", "y"), StdRegProv::Success);
  EXPECT_EQ(reg->read(Hive::CurrentUser, "Software\\Wmi", "New"), RegValue::sz("y"));
  EXPECT_EQ(wmi.DeleteValue(hkcu, "Software\\Wmi", "New"), StdRegProv::Success);
  EXPECT_EQ(wmi.DeleteValue(hkcu, "Software\\Wmi", "New"), 2u);

  reg->createKey(Hive::LocalMachine, "SOFTWARE\\Locked");
  ::setenv("DAYLOOM_NON_ADMIN", "1", 1);
  EXPECT_EQ(wmi.SetStringValue(StdRegProv::HKEY_LOCAL_MACHINE, "SOFTWARE\\Locked", "x", "y"), StdRegProv::AccessDenied);
}

}  // namespace
