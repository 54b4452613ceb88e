// The Win32-shaped registry calls: handles, the caller's buffers, error codes, access rights.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/win/Prefix.h"
#include "platform/win/RegistryApi.h"

using namespace win;

namespace {

class RegistryApiTest : public ::testing::Test {
 protected:
  void SetUp() override { ::unsetenv("DAYLOOM_NON_ADMIN"); }
  void TearDown() override { ::unsetenv("DAYLOOM_NON_ADMIN"); }

  HKEY create(HKEY parent, const char* path) {
    HKEY k{};
    EXPECT_EQ(RegCreateKey(parent, path, &k), ERROR_SUCCESS) << path;
    return k;
  }
  void setText(HKEY k, const char* name, const std::string& text) {
    ASSERT_EQ(RegSetValueEx(k, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), static_cast<DWORD>(text.size() + 1)),
              ERROR_SUCCESS);
  }

  ScopedPrefix prefix;
};

TEST_F(RegistryApiTest, QueryValueFollowsTheCallersBuffer) {
  HKEY k = create(HKEY_CURRENT_USER, "Software\\Api");
  setText(k, "Name", "Dayloom");

  DWORD type = 0, size = 0;
  ASSERT_EQ(RegQueryValueEx(k, "name", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(size, 8u);  // the text and its NUL

  char small[4] = "abc";
  size = sizeof small;
  EXPECT_EQ(RegQueryValueEx(k, "Name", nullptr, nullptr, reinterpret_cast<BYTE*>(small), &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 8u);
  EXPECT_STREQ(small, "abc");  // untouched

  char buf[200];
  size = sizeof buf;
  ASSERT_EQ(RegQueryValueEx(k, "Name", nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 8u);
  EXPECT_STREQ(buf, "Dayloom");

  EXPECT_EQ(RegQueryValueEx(k, "Other", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegQueryValueEx(k, nullptr, nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);  // no default yet
  setText(k, "", "default");
  EXPECT_EQ(RegQueryValueEx(k, nullptr, nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);
}

TEST_F(RegistryApiTest, OpeningCreatingAndClosing) {
  HKEY k{};
  EXPECT_EQ(RegOpenKey(HKEY_CURRENT_USER, "Software\\Nothing", &k), ERROR_FILE_NOT_FOUND);

  DWORD disposition = 0;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\A\\B", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  HKEY again{};
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "software\\a\\b", 0, nullptr, 0, KEY_READ, nullptr, &again, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);

  // A trailing "\" is accepted (the product passes "Control Panel\International\User Profile\").
  HKEY opened{};
  ASSERT_EQ(RegOpenKey(HKEY_CURRENT_USER, "Software\\A\\B\\", &opened), ERROR_SUCCESS);
  HKEY same{};
  EXPECT_EQ(RegOpenKey(opened, "", &same), ERROR_SUCCESS);
  EXPECT_EQ(same, opened);

  for (HKEY h : {k, again, opened}) EXPECT_EQ(RegCloseKey(h), ERROR_SUCCESS);
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueEx(k, "x", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegCloseKey(k), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
}

TEST_F(RegistryApiTest, EnumerationWithTheCallersBuffers) {
  HKEY k = create(HKEY_CURRENT_USER, "Software\\Enum");
  for (const char* sub : {"Zeta", "alpha", "Beta"}) RegCloseKey(create(k, sub));
  setText(k, "OPEN", "\"C:\\addin.xlam\"");
  const DWORD one = 1;
  ASSERT_EQ(RegSetValueEx(k, "Flag", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4), ERROR_SUCCESS);

  std::vector<std::string> keys;
  char name[256];
  for (DWORD i = 0; RegEnumKey(k, i, name, sizeof name) == ERROR_SUCCESS; ++i) keys.push_back(name);
  EXPECT_EQ(keys, (std::vector<std::string>{"alpha", "Beta", "Zeta"}));
  EXPECT_EQ(RegEnumKey(k, 3, name, sizeof name), ERROR_NO_MORE_ITEMS);

  DWORD nameSize = 4;  // "alpha" needs 6 with its NUL
  EXPECT_EQ(RegEnumKeyEx(k, 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  nameSize = sizeof name;
  ASSERT_EQ(RegEnumKeyEx(k, 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(nameSize, 5u);

  BYTE data[64];
  DWORD type = 0, dataSize = sizeof data;
  nameSize = sizeof name;
  ASSERT_EQ(RegEnumValue(k, 0, name, &nameSize, nullptr, &type, data, &dataSize), ERROR_SUCCESS);
  EXPECT_STREQ(name, "OPEN");
  EXPECT_EQ(type, REG_SZ);
  EXPECT_STREQ(reinterpret_cast<char*>(data), "\"C:\\addin.xlam\"");
  dataSize = 2;
  nameSize = sizeof name;
  EXPECT_EQ(RegEnumValue(k, 0, name, &nameSize, nullptr, &type, data, &dataSize), ERROR_MORE_DATA);
  EXPECT_EQ(dataSize, 16u);
  nameSize = sizeof name;
  dataSize = sizeof data;
  ASSERT_EQ(RegEnumValue(k, 1, name, &nameSize, nullptr, &type, data, &dataSize), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_DWORD);
  nameSize = sizeof name;
  EXPECT_EQ(RegEnumValue(k, 2, name, &nameSize, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);

  DWORD subKeys = 0, values = 0, longestKey = 0;
  ASSERT_EQ(RegQueryInfoKey(k, &subKeys, &longestKey, &values, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(subKeys, 3u);
  EXPECT_EQ(values, 2u);
  EXPECT_EQ(longestKey, 5u);
  RegCloseKey(k);
}

TEST_F(RegistryApiTest, DeletingValuesAndKeys) {
  HKEY k = create(HKEY_CURRENT_USER, "Software\\Del");
  RegCloseKey(create(k, "Child\\Grandchild"));
  setText(k, "v", "x");
  EXPECT_EQ(RegDeleteValue(k, "V"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValue(k, "v"), ERROR_FILE_NOT_FOUND);

  HKEY child{};
  ASSERT_EQ(RegOpenKey(k, "Child", &child), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKey(k, "Child"), ERROR_ACCESS_DENIED);  // it has a subkey
  EXPECT_EQ(RegDeleteKey(k, "Child\\Grandchild"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKey(k, "Child"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKey(k, "Child"), ERROR_FILE_NOT_FOUND);
  // A handle outlives its key and says so.
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueEx(child, "x", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
  EXPECT_EQ(RegSetValueEx(child, "x", 0, REG_SZ, reinterpret_cast<const BYTE*>(""), 1), ERROR_KEY_DELETED);

  RegCloseKey(create(k, "Tree\\A\\B"));
  EXPECT_EQ(RegDeleteTree(k, "Tree"), ERROR_SUCCESS);
  EXPECT_EQ(RegOpenKey(k, "Tree", &child), ERROR_FILE_NOT_FOUND);
  RegCloseKey(k);
}

TEST_F(RegistryApiTest, AccessRightsOfANonAdministrator) {
  RegCloseKey(create(HKEY_LOCAL_MACHINE, "SOFTWARE\\Korvel Works\\Dayloom V4"));
  ::setenv("DAYLOOM_NON_ADMIN", "1", 1);

  HKEY k{};
  EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Korvel Works\\Dayloom V4", 0, KEY_WRITE, &k), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegCreateKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Korvel Works\\Dayloom V5", &k), ERROR_ACCESS_DENIED);
  // An existing key opens (for reading only).
  ASSERT_EQ(RegCreateKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Korvel Works\\Dayloom V4", &k), ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueEx(k, "Directory", 0, REG_SZ, reinterpret_cast<const BYTE*>("C:\\"), 4), ERROR_ACCESS_DENIED);
  RegCloseKey(k);

  // A read-only handle cannot write even where the user could.
  HKEY user = create(HKEY_CURRENT_USER, "Software\\Korvel Works\\Dayloom V4");
  RegCloseKey(user);
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Korvel Works\\Dayloom V4", 0, KEY_READ, &k), ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueEx(k, "x", 0, REG_SZ, reinterpret_cast<const BYTE*>(""), 1), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegCreateKey(k, "Sub", &user), ERROR_ACCESS_DENIED);
  RegCloseKey(k);
  ASSERT_EQ(RegOpenKey(HKEY_CURRENT_USER, "Software\\Korvel Works\\Dayloom V4", &k), ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueEx(k, "x", 0, REG_SZ, reinterpret_cast<const BYTE*>(""), 1), ERROR_SUCCESS);
  RegCloseKey(k);
}

}  // namespace
