#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/com/AutomationObject.h"
#include "platform/com/Creation.h"
#include "platform/com/Registration.h"
#include "platform/vb/Error.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"
#include "platform/win/Process.h"
#include "platform/win/Registry.h"

namespace {

const std::string kClsid = "{3F2A1B44-7C1D-4E55-9A0B-1C2D3E4F5A61}";
const std::string kLibraryPath = "C:\\Program Files\\Korvel Works\\Dayloom V4\\DayloomV4.dll";

class Holiday : public com::AutomationObject {
 public:
  Holiday() : AutomationObject("Holiday") {}
};

std::shared_ptr<com::ServerLibrary> makeLibrary(const std::string& fileName, const std::string& progId,
                                                const std::string& clsid) {
  return std::make_shared<com::ServerLibrary>(
      fileName, std::vector<com::CoClass>{{"Holiday", progId, clsid, [] { return std::make_shared<Holiday>(); }}});
}

void setDefault(const std::string& path, const std::string& text) {
  auto reg = win::Registry::current();
  reg->setValue(reg->createKey(win::Hive::ClassesRoot, path), "", win::RegValue::sz(text));
}

class RegistrationTest : public ::testing::Test {
 protected:
  void SetUp() override { com::loadLibrary(library); }

  win::ScopedPrefix prefix;
  std::shared_ptr<com::ServerLibrary> library = makeLibrary("DayloomV4.dll", "DayloomV4.Holiday", kClsid);
};

TEST_F(RegistrationTest, CreationByProgIdNeedsTheRegistration) {
  // Loaded but not registered: Windows would not find it either.
  EXPECT_EQ(vb::errorNumberOf([] { com::CreateObject("DayloomV4.Holiday"); }), vb::err::CantCreateObject);

  ASSERT_EQ(library->DllRegisterServer(kLibraryPath), com::S_OK);
  EXPECT_EQ(com::CLSIDFromProgID("dayloomv4.HOLIDAY"), kClsid);
  EXPECT_EQ(com::serverOf("{3f2a1b44-7c1d-4e55-9a0b-1c2d3e4f5a61}"), kLibraryPath);
  const auto holiday = com::CreateObject("DayloomV4.Holiday");
  ASSERT_TRUE(holiday);
  EXPECT_EQ(holiday->typeName(), "Holiday");

  ASSERT_EQ(library->DllUnregisterServer(), com::S_OK);
  EXPECT_EQ(vb::errorNumberOf([] { com::CreateObject("DayloomV4.Holiday"); }), vb::err::CantCreateObject);
  EXPECT_FALSE(com::CLSIDFromProgID("DayloomV4.Holiday"));
  auto reg = win::Registry::current();
  EXPECT_FALSE(reg->openKey(win::Hive::ClassesRoot, "CLSID\\" + kClsid));
  EXPECT_EQ(library->DllUnregisterServer(), com::S_OK);  // nothing left to remove is no failure
}

TEST_F(RegistrationTest, ABrokenOrForeignRegistrationCreatesNothing) {
  setDefault("DayloomV4.Holiday\\CLSID", kClsid);
  EXPECT_EQ(vb::errorNumberOf([] { com::CreateObject("DayloomV4.Holiday"); }), vb::err::CantCreateObject);  // no server

  setDefault("CLSID\\" + kClsid + "\\InprocServer32", "C:\\Program Files\\Old\\DayloomV3.dll");
  EXPECT_EQ(vb::errorNumberOf([] { com::CreateObject("DayloomV4.Holiday"); }), vb::err::CantCreateObject);  // another library

  setDefault("Other.Class\\CLSID", "{00000000-0000-0000-0000-000000000001}");
  setDefault("CLSID\\{00000000-0000-0000-0000-000000000001}\\InprocServer32", kLibraryPath);
  EXPECT_EQ(vb::errorNumberOf([] { com::CreateObject("Other.Class"); }), vb::err::CantCreateObject);  // no such class here
  EXPECT_EQ(vb::errorNumberOf([] { com::CreateObject(""); }), vb::err::CantCreateObject);
}

TEST_F(RegistrationTest, Regsvr32RegistersAndUnregistersALoadedLibrary) {
  const auto host = win::windowsToHost(kLibraryPath);
  std::filesystem::create_directories(host.parent_path());
  std::ofstream(host) << "library";

  std::uint32_t code = 99;
  const auto reg = win::Shell("regsvr32.exe /s \"" + kLibraryPath + "\"", win::WindowStyle::MinimizedFocus);
  ASSERT_TRUE(win::GetExitCodeProcess(win::OpenProcess(win::PROCESS_QUERY_INFORMATION, false, reg), code));
  EXPECT_EQ(code, 0u);
  EXPECT_EQ(com::serverOf(kClsid), kLibraryPath);
  EXPECT_TRUE(com::CreateObject("DayloomV4.Holiday"));

  const auto unreg = win::Shell("regsvr32.exe /u /s \"" + kLibraryPath + "\"", win::WindowStyle::MinimizedFocus);
  ASSERT_TRUE(win::GetExitCodeProcess(win::OpenProcess(win::PROCESS_QUERY_INFORMATION, false, unreg), code));
  EXPECT_EQ(code, 0u);
  EXPECT_EQ(vb::errorNumberOf([] { com::CreateObject("DayloomV4.Holiday"); }), vb::err::CantCreateObject);
}

TEST_F(RegistrationTest, ClassObjectsAndUnloading) {
  std::shared_ptr<com::ClassFactory> factory;
  EXPECT_EQ(library->DllGetClassObject("{00000000-0000-0000-0000-000000000009}", factory), com::CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_FALSE(factory);
  ASSERT_EQ(library->DllGetClassObject(kClsid, factory), com::S_OK);
  EXPECT_EQ(library->DllCanUnloadNow(), com::S_OK);
  auto object = factory->CreateInstance();
  EXPECT_EQ(library->DllCanUnloadNow(), com::S_FALSE);
  object.reset();
  EXPECT_EQ(library->DllCanUnloadNow(), com::S_OK);
}

TEST_F(RegistrationTest, VersionIndependentProgIdsAndProgramServers) {
  const std::string clsid = "{00024500-0000-0000-C000-000000000046}";
  com::loadLibrary(makeLibrary("EXCEL.EXE", "Excel.Application.16", clsid));
  setDefault("Excel.Application\\CurVer", "Excel.Application.16");
  setDefault("Excel.Application.16\\CLSID", clsid);
  setDefault("CLSID\\" + clsid + "\\LocalServer32",
             "\"C:\\Program Files\\Microsoft Office\\root\\Office16\\EXCEL.EXE\" /automation");
  EXPECT_EQ(com::CLSIDFromProgID("Excel.Application"), clsid);
  EXPECT_TRUE(com::CreateObject("Excel.Application"));
  EXPECT_TRUE(com::CreateObject("Excel.Application.16"));
  EXPECT_EQ(vb::errorNumberOf([] { com::CreateObject("Excel.Application.12"); }), vb::err::CantCreateObject);
}

// Without the right to write the machine's classes a user registers for himself, and cannot remove
// a machine-wide registration.
TEST(RegistrationRights, ANonAdministratorRegistersForHimselfOnly) {
  win::ScopedPrefix prefix;
  auto library = makeLibrary("DayloomV4.dll", "DayloomV4.Holiday", kClsid);
  com::loadLibrary(library);
  ::setenv("DAYLOOM_NON_ADMIN", "1", 1);
  EXPECT_EQ(library->DllRegisterServer(kLibraryPath), com::S_OK);
  auto reg = win::Registry::current();
  EXPECT_TRUE(reg->openKey(win::Hive::CurrentUser, "Software\\Classes\\DayloomV4.Holiday\\CLSID"));
  EXPECT_TRUE(com::CreateObject("DayloomV4.Holiday"));
  EXPECT_EQ(library->DllUnregisterServer(), com::S_OK);
  EXPECT_EQ(vb::errorNumberOf([] { com::CreateObject("DayloomV4.Holiday"); }), vb::err::CantCreateObject);

  ::unsetenv("DAYLOOM_NON_ADMIN");
  ASSERT_EQ(library->DllRegisterServer(kLibraryPath), com::S_OK);
  EXPECT_FALSE(reg->openKey(win::Hive::CurrentUser, "Software\\Classes\\DayloomV4.Holiday"));
  ::setenv("DAYLOOM_NON_ADMIN", "1", 1);
  EXPECT_EQ(library->DllUnregisterServer(), com::SELFREG_E_CLASS);
  ::unsetenv("DAYLOOM_NON_ADMIN");
  EXPECT_TRUE(com::CreateObject("DayloomV4.Holiday"));
}

}  // namespace
