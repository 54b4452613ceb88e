// WScript.Shell's RegRead, RegWrite and RegDelete.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "platform/vb/Error.h"
#include "platform/win/Prefix.h"
#include "platform/win/Registry.h"
#include "platform/win/WScriptShell.h"

using win::Hive;
using win::RegValue;

namespace {

class WScriptShellTest : public ::testing::Test {
 protected:
  void SetUp() override { ::unsetenv("DAYLOOM_NON_ADMIN"); }
  void TearDown() override { ::unsetenv("DAYLOOM_NON_ADMIN"); }

  std::string errorText(const std::function<void()>& f) {
    try {
      f();
    } catch (const vb::Error& e) {
      return e.description();
    }
    return "(no error)";
  }

  win::ScopedPrefix prefix;
  win::WScriptShell shell;
  std::shared_ptr<win::Registry> reg = win::Registry::current();
};

TEST_F(WScriptShellTest, ReadGivesEachTypeItsVariantForm) {
  const auto key = reg->createKey(Hive::CurrentUser, "Software\\Shell");
  reg->setValue(key, "Text", RegValue::sz("hello"));
  reg->setValue(key, "Expand", RegValue::expandSz("%TEMP%\\x"));
  reg->setValue(key, "Number", RegValue::dword(0xFFFFFFFFu));
  reg->setValue(key, "List", RegValue::multiSz({"en-US", "es-ES"}));
  reg->setValue(key, "Bytes", RegValue::binary("\x01\xFF"));
  reg->setValue(key, "", RegValue::sz("default"));

  EXPECT_EQ(shell.RegRead("HKEY_CURRENT_USER\\Software\\Shell\\Text"), vb::Variant("hello"));
  EXPECT_EQ(shell.RegRead("HKCU\\Software\\Shell\\Expand"), vb::Variant("%TEMP%\\x"));  // not expanded
  const vb::Variant n = shell.RegRead("hkcu\\software\\shell\\number");
  EXPECT_EQ(n.type(), vb::VarType::Long);
  EXPECT_EQ(n.numberValue(), -1);
  const vb::Variant list = shell.RegRead("HKCU\\Software\\Shell\\List");
  ASSERT_TRUE(list.isArray());
  EXPECT_EQ(list.array().size(), 2);
  EXPECT_EQ(list.array()(1), vb::Variant("es-ES"));
  const vb::Variant bytes = shell.RegRead("HKCU\\Software\\Shell\\Bytes");
  ASSERT_TRUE(bytes.isArray());
  EXPECT_EQ(bytes.array()(1).numberValue(), 255);
  EXPECT_EQ(shell.RegRead("HKCU\\Software\\Shell\\"), vb::Variant("default"));  // the key's default value
}

TEST_F(WScriptShellTest, AMissingValueAndAMissingKeyFailWithDifferentTexts) {
  // Scripts take "Unable to open registry key" to mean: the key is there, the value is not.
  reg->createKey(Hive::CurrentUser, "Software\\Microsoft\\Office\\16.0\\Excel\\Options");
  const std::string present = "HKEY_CURRENT_USER\\Software\\Microsoft\\Office\\16.0\\Excel\\Options\\";
  EXPECT_EQ(errorText([&] { shell.RegRead(present); }), "Unable to open registry key \"" + present + "\" for reading.");
  EXPECT_NE(errorText([&] { shell.RegRead(present + "OPEN"); }).find("Unable to open registry key"), std::string::npos);

  const std::string absent = "HKEY_CURRENT_USER\\Software\\Microsoft\\Office\\12.0\\Excel\\Options\\";
  EXPECT_EQ(errorText([&] { shell.RegRead(absent); }), "Invalid root in registry key \"" + absent + "\".");
  EXPECT_EQ(errorText([&] { shell.RegRead("HKEY_NOWHERE\\Software\\x"); }), "Invalid root in registry key \"HKEY_NOWHERE\\Software\\x\".");
  EXPECT_EQ(errorText([&] { shell.RegRead("HKCU"); }), "Invalid root in registry key \"HKCU\".");
}

TEST_F(WScriptShellTest, RootsAndTheirAbbreviations) {
  reg->write(Hive::LocalMachine, "SOFTWARE\\R", "v", RegValue::sz("m"));
  reg->write(Hive::ClassesRoot, "R.Class", "", RegValue::sz("c"));
  const std::string sid = reg->currentUserSid();
  reg->write(Hive::CurrentUser, "Software\\R", "v", RegValue::sz("u"));
  EXPECT_EQ(shell.RegRead("HKLM\\SOFTWARE\\R\\v"), vb::Variant("m"));
  EXPECT_EQ(shell.RegRead("hkey_local_machine\\software\\r\\V"), vb::Variant("m"));
  EXPECT_EQ(shell.RegRead("HKCR\\R.Class\\"), vb::Variant("c"));
  EXPECT_EQ(shell.RegRead("HKU\\" + sid + "\\Software\\R\\v"), vb::Variant("u"));
  EXPECT_EQ(shell.RegRead("HKEY_USERS\\" + sid + "\\Software\\R\\v"), vb::Variant("u"));
}

TEST_F(WScriptShellTest, WriteStoresTheTypeAskedFor) {
  shell.RegWrite("HKCU\\Software\\Korvel Works\\Dayloom V4\\ExcelRunning", vb::Variant(1));  // no type: text
  EXPECT_EQ(reg->read(Hive::CurrentUser, "Software\\Korvel Works\\Dayloom V4", "ExcelRunning"), RegValue::sz("1"));

  shell.RegWrite("HKCU\\Software\\W\\Count", vb::Variant("12"), "REG_DWORD");
  shell.RegWrite("HKCU\\Software\\W\\Path", vb::Variant("%TEMP%"), "REG_EXPAND_SZ");
  shell.RegWrite("HKCU\\Software\\W\\Bin", vb::Variant(258), "REG_BINARY");
  shell.RegWrite("HKCU\\Software\\W\\", vb::Variant("default"));
  EXPECT_EQ(reg->read(Hive::CurrentUser, "Software\\W", "Count"), RegValue::dword(12));
  EXPECT_EQ(reg->read(Hive::CurrentUser, "Software\\W", "Path"), RegValue::expandSz("%TEMP%"));
  EXPECT_EQ(reg->read(Hive::CurrentUser, "Software\\W", "Bin"), RegValue::binary(std::string("\x02\x01\x00\x00", 4)));
  EXPECT_EQ(reg->read(Hive::CurrentUser, "Software\\W", ""), RegValue::sz("default"));

  EXPECT_THROW(shell.RegWrite("HKCU\\Software\\W\\List", vb::Variant("a"), "REG_MULTI_SZ"), vb::Error);
  EXPECT_THROW(shell.RegWrite("HKCU\\Software\\W\\Count", vb::Variant("twelve"), "REG_DWORD"), vb::Error);

  ::setenv("DAYLOOM_NON_ADMIN", "1", 1);
  EXPECT_THROW(shell.RegWrite("HKLM\\SOFTWARE\\Korvel Works\\Dayloom V4\\Directory", vb::Variant("C:\\")), vb::Error);
  EXPECT_FALSE(reg->openKey(Hive::LocalMachine, "SOFTWARE\\Korvel Works"));
}

TEST_F(WScriptShellTest, DeleteRemovesAValueOrAKeyNamedWithATrailingBackslash) {
  reg->write(Hive::CurrentUser, "Software\\Korvel Works\\Dayloom V4", "Directory", RegValue::sz("C:\\x"));
  reg->write(Hive::CurrentUser, "Software\\Korvel Works\\Dayloom V4", "WordRunning", RegValue::sz("0"));

  shell.RegDelete("HKCU\\Software\\Korvel Works\\Dayloom V4\\Directory");
  EXPECT_FALSE(reg->read(Hive::CurrentUser, "Software\\Korvel Works\\Dayloom V4", "Directory"));
  EXPECT_NE(errorText([&] { shell.RegDelete("HKCU\\Software\\Korvel Works\\Dayloom V4\\Directory"); }), "(no error)");

  // A key with subkeys stays; one with only values goes, values and all.
  EXPECT_NE(errorText([&] { shell.RegDelete("HKCU\\Software\\Korvel Works\\"); }), "(no error)");
  shell.RegDelete("HKCU\\Software\\Korvel Works\\Dayloom V4\\");
  EXPECT_FALSE(reg->openKey(Hive::CurrentUser, "Software\\Korvel Works\\Dayloom V4"));
  EXPECT_TRUE(reg->openKey(Hive::CurrentUser, "Software\\Korvel Works"));
  EXPECT_NE(errorText([&] { shell.RegDelete("HKCU\\Software\\Korvel Works\\Dayloom V4\\"); }), "(no error)");
}

}  // namespace
