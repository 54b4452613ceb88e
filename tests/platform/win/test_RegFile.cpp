// .reg export and import, and the regedit program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/support/RunProgram.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"
#include "platform/win/RegFile.h"
#include "platform/win/Registry.h"

using win::Hive;
using win::RegFileFormat;
using win::RegValue;

namespace {

class RegFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ::unsetenv("DAYLOOM_NON_ADMIN"); }
  void TearDown() override { ::unsetenv("DAYLOOM_NON_ADMIN"); }

  std::vector<std::pair<std::string, RegValue>> valuesOf(const std::string& path) {
    const auto key = reg->openKey(Hive::CurrentUser, path);
    return key ? reg->values(*key) : std::vector<std::pair<std::string, RegValue>>{};
  }
  void removeTree(const std::string& path) { reg->deleteKey(reg->root(Hive::CurrentUser), path, true); }

  win::ScopedPrefix prefix;
  std::shared_ptr<win::Registry> reg = win::Registry::current();
};

TEST_F(RegFileTest, ExportIsWhatRegeditWrites) {
  const auto key = reg->createKey(Hive::CurrentUser, "Software\\Golden");
  reg->setValue(key, "", RegValue::sz("top"));
  reg->setValue(key, "Quote \"me\"", RegValue::sz("C:\\Path"));
  reg->setValue(key, "Count", RegValue::dword(42));
  reg->setValue(key, "Path", RegValue::expandSz("%T"));
  reg->setValue(key, "List", RegValue::multiSz({"a"}));
  reg->setValue(key, "Big", RegValue::qword(1));
  std::string blob;
  for (int i = 0; i < 30; ++i) blob += static_cast<char>(i);
  reg->setValue(key, "Blob", RegValue::binary(blob));
  reg->createKey(key, "Sub");

  const std::string expected =
      "Windows Registry Editor Version 5.00\r\n"
      "\r\n"
      "[HKEY_CURRENT_USER\\Software\\Golden]\r\n"
      "@=\"top\"\r\n"
      "\"Quote \\\"me\\\"\"=\"C:\\\\Path\"\r\n"
      "\"Count\"=dword:0000002a\r\n"
      "\"Path\"=hex(2):25,00,54,00,00,00\r\n"
      "\"List\"=hex(7):61,00,00,00,00,00\r\n"
      "\"Big\"=hex(b):01,00,00,00,00,00,00,00\r\n"
      "\"Blob\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,\\\r\n"
      "  16,17,18,19,1a,1b,1c,1d\r\n"
      "\r\n"
      "[HKEY_CURRENT_USER\\Software\\Golden\\Sub]\r\n"
      "\r\n";
  EXPECT_EQ(win::exportRegistryText("hkcu\\software\\golden", RegFileFormat::Version5), expected);

  const std::string bytes = win::exportRegistry("HKEY_CURRENT_USER\\Software\\Golden", RegFileFormat::Version5);
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_EQ(bytes.substr(0, 4), std::string("\xFF\xFEW\0", 4));  // BOM, then UTF-16LE
  EXPECT_EQ(bytes.size(), 2 + 2 * expected.size());

  EXPECT_THROW(win::exportRegistryText("HKCU\\Software\\Nothing", RegFileFormat::Version5), win::RegistryError);
}

TEST_F(RegFileTest, EveryValueSurvivesARoundTripInBothFormats) {
  const auto key = reg->createKey(Hive::CurrentUser, "Software\\Trip\\Café");
  reg->setValue(key, "", RegValue::sz("default"));
  reg->setValue(key, "Grüße \"€\"", RegValue::sz("naïve \\ text"));
  reg->setValue(key, "Lines", RegValue::sz("one\r\ntwo"));
  reg->setValue(key, "Empty", RegValue::sz(""));
  reg->setValue(key, "Expand", RegValue::expandSz("%APPDATA%\\Dayloom"));
  reg->setValue(key, "Multi", RegValue::multiSz({"en-US", "", "es-ES"}));
  reg->setValue(key, "Dword", RegValue::dword(0xFFFFFFFFu));
  reg->setValue(key, "Qword", RegValue::qword(0x8000000000000001ull));
  reg->setValue(key, "Binary", RegValue::binary(std::string(200, '\xAB')));
  reg->setValue(key, "Odd", RegValue{static_cast<win::RegType>(0x42), std::string("\x00\x01", 2)});
  reg->createKey(key, "Child\\Grandchild");
  reg->setValue(*reg->openKey(key, "Child"), "x", RegValue::sz("y"));

  for (auto format : {RegFileFormat::Version5, RegFileFormat::Regedit4}) {
    SCOPED_TRACE(format == RegFileFormat::Version5 ? "version 5" : "REGEDIT4");
    const auto before = valuesOf("Software\\Trip\\Café");
    const std::string file = win::exportRegistry("HKCU\\Software\\Trip", format);
    removeTree("Software\\Trip");
    win::importRegistry(file);
    EXPECT_EQ(valuesOf("Software\\Trip\\Café"), before);
    EXPECT_EQ(valuesOf("Software\\Trip\\Café\\Child"), (std::vector<std::pair<std::string, RegValue>>{{"x", RegValue::sz("y")}}));
    EXPECT_TRUE(reg->openKey(Hive::CurrentUser, "Software\\Trip\\Café\\Child\\Grandchild"));
    EXPECT_EQ(win::exportRegistry("HKCU\\Software\\Trip", format), file);
  }
  // REGEDIT4 is ANSI: é is one byte.
  EXPECT_NE(win::exportRegistry("HKCU\\Software\\Trip", RegFileFormat::Regedit4).find("Caf\xE9"), std::string::npos);
}

TEST_F(RegFileTest, ImportUnderstandsDeletionsCommentsAndContinuations) {
  reg->write(Hive::CurrentUser, "Software\\Old\\Deep", "x", RegValue::sz("1"));
  reg->write(Hive::CurrentUser, "Software\\Keep", "gone", RegValue::sz("1"));
  reg->write(Hive::CurrentUser, "Software\\Keep", "stays", RegValue::sz("1"));
  const std::string text =
      "REGEDIT4\n"
      "; a comment\n"
      "[-HKEY_CURRENT_USER\\Software\\Old]\n"
      "\"ignored\"=\"values of a deleted key\"\n"
      "\n"
      "[HKCU\\Software\\Keep]\n"
      "\"gone\"=-\n"
      "\"Long\"=hex:01,02,\\\n"
      "   03\n"
      "@=\"caf\xE9\"\n"  // ANSI
      "\"Flag\"=dword:1\n";
  win::importRegistry(text);
  EXPECT_FALSE(reg->openKey(Hive::CurrentUser, "Software\\Old"));
  EXPECT_EQ(valuesOf("Software\\Keep"), (std::vector<std::pair<std::string, RegValue>>{
                                            {"stays", RegValue::sz("1")},
                                            {"Long", RegValue::binary("\x01\x02\x03")},
                                            {"", RegValue::sz("café")},
                                            {"Flag", RegValue::dword(1)},
                                        }));
}

TEST_F(RegFileTest, AFaultyFileChangesNothing) {
  reg->write(Hive::CurrentUser, "Software\\Safe", "v", RegValue::sz("before"));
  const std::string bad =
      "Windows Registry Editor Version 5.00\r\n"
      "[HKEY_CURRENT_USER\\Software\\Safe]\r\n"
      "\"v\"=\"after\"\r\n"
      "\"w\"=dword:zz\r\n";
  try {
    win::importRegistry(bad);
    FAIL() << "accepted";
  } catch (const win::RegFileError& e) {
    EXPECT_EQ(e.line(), 4u);
  }
  EXPECT_THROW(win::importRegistry("[HKEY_CURRENT_USER\\Software\\Safe]\r\n"), win::RegFileError);  // no header
  EXPECT_THROW(win::importRegistry("REGEDIT4\r\n[HKEY_NOWHERE\\x]\r\n"), win::RegFileError);

  // A refused write undoes what the file did before it.
  reg->createKey(Hive::LocalMachine, "SOFTWARE\\Locked");
  ::setenv("DAYLOOM_NON_ADMIN", "1", 1);
  const std::string refused =
      "REGEDIT4\r\n"
      "[HKEY_CURRENT_USER\\Software\\Safe]\r\n"
      "\"v\"=\"after\"\r\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Locked]\r\n"
      "\"x\"=\"y\"\r\n";
  EXPECT_THROW(win::importRegistry(refused), win::RegistryError);
  EXPECT_EQ(reg->read(Hive::CurrentUser, "Software\\Safe", "v"), RegValue::sz("before"));
  EXPECT_FALSE(reg->read(Hive::CurrentUser, "Software\\Safe", "w"));
}

std::filesystem::path regeditProgram() { return DAYLOOM_REGEDIT_PROGRAM; }

int runRegedit(const std::vector<std::string>& args) { return testsupport::runProgram(regeditProgram().string(), args).exitCode; }

TEST_F(RegFileTest, TheRegeditProgramTakesTheSetupToolsCommandLines) {
  const std::string settings = "HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\Dayloom";
  reg->write(Hive::CurrentUser, "Software\\VB and VBA Program Settings\\Dayloom\\FormCalOptions", "LanguageValue",
             RegValue::sz("2"));
  const std::string file = "C:\\Users\\" + win::userName() + "\\AppData\\Local\\Temp\\daylo_tmp01.reg";

  ASSERT_EQ(runRegedit({"/s", "/e", file, settings}), 0);
  std::ifstream in(win::windowsToHost(file), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(bytes, win::exportRegistry(settings, RegFileFormat::Version5));

  removeTree("Software\\VB and VBA Program Settings\\Dayloom");
  ASSERT_EQ(runRegedit({"/s", "/c", file}), 0);
  EXPECT_EQ(reg->read(Hive::CurrentUser, "Software\\VB and VBA Program Settings\\Dayloom\\FormCalOptions", "LanguageValue"),
            RegValue::sz("2"));

  EXPECT_EQ(runRegedit({"/s", "/e", file, "HKEY_CURRENT_USER\\Software\\Nothing"}), 1);
  EXPECT_EQ(runRegedit({"/s", "C:\\no\\such.reg"}), 1);
}

}  // namespace
