// What a fresh registry holds: regional settings and languages from the locale, an installed Office.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"
#include "platform/win/Registry.h"
#include "platform/win/RegistrySeed.h"

using win::Hive;
using win::RegValue;

namespace {

// The locale and Office variables for one test, restored afterwards.
class SeedEnvironment {
 public:
  SeedEnvironment() {
    for (const char* n : kNames) {
      const char* v = std::getenv(n);
      saved_.emplace_back(n, v ? std::optional<std::string>(v) : std::nullopt);
      ::unsetenv(n);
    }
  }
  ~SeedEnvironment() {
    for (const auto& [n, v] : saved_) {
      if (v) ::setenv(n, v->c_str(), 1);
      else ::unsetenv(n);
    }
  }
  void set(const char* name, const char* value) { ::setenv(name, value, 1); }

 private:
  static constexpr const char* kNames[] = {"LANG", "LC_ALL", "DAYLOOM_OFFICE_VERSION", "DAYLOOM_NON_ADMIN"};
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

std::string text(const std::shared_ptr<win::Registry>& reg, Hive hive, const std::string& key, const std::string& name) {
  const auto v = reg->read(hive, key, name);
  return v ? v->text() : "(missing)";
}

TEST(RegistrySeed, WindowsLocaleOfAPosixLocale) {
  struct Case {
    const char* posix;
    const char* windows;
  };
  for (const auto& c : std::initializer_list<Case>{{"de_AT.UTF-8", "de-AT"},
                                                   {"pt_BR", "pt-BR"},
                                                   {"pt", "pt-BR"},
                                                   {"es_UY.UTF-8@euro", "es-ES"},  // unknown region: the language's first
                                                   {"en_CA.utf8", "en-CA"},
                                                   {"nn_NO", "nb-NO"},
                                                   {"C", "en-US"},
                                                   {"C.UTF-8", "en-US"},
                                                   {"POSIX", "en-US"},
                                                   {"", "en-US"},
                                                   {"xx_YY", "en-US"}}) {
    EXPECT_STREQ(win::windowsLocaleFor(c.posix).name, c.windows) << c.posix;
  }
  // Windows keeps Canada's country code as 2, not 1.
  EXPECT_STREQ(win::windowsLocaleFor("fr_CA").countryCode, "2");
}

TEST(RegistrySeed, RegionalSettingsAndLanguagesComeFromTheLocale) {
  SeedEnvironment env;
  env.set("LANG", "en_GB.UTF-8");
  env.set("LC_ALL", "fr_FR.UTF-8");  // wins over LANG
  win::ScopedPrefix prefix;
  auto reg = win::Registry::current();
  const std::string intl = "Control Panel\\International";
  EXPECT_EQ(text(reg, Hive::CurrentUser, intl, "LocaleName"), "fr-FR");
  EXPECT_EQ(text(reg, Hive::CurrentUser, intl, "iCountry"), "33");
  EXPECT_EQ(text(reg, Hive::CurrentUser, intl, "sCountry"), "France");
  EXPECT_EQ(text(reg, Hive::CurrentUser, intl, "sShortDate"), "dd/MM/yyyy");
  EXPECT_EQ(text(reg, Hive::CurrentUser, intl, "sDecimal"), ",");
  EXPECT_EQ(text(reg, Hive::CurrentUser, intl, "sList"), ";");
  EXPECT_EQ(text(reg, Hive::CurrentUser, intl, "iFirstWeekOfYear"), "2");  // weeks of four days, as in Europe
  EXPECT_EQ(reg->read(Hive::CurrentUser, intl + "\\User Profile", "Languages"), RegValue::multiSz({"fr-FR"}));
  EXPECT_EQ(reg->read(Hive::CurrentUser, "Control Panel\\Desktop", "PreferredUILanguages"), RegValue::multiSz({"fr-FR"}));
}

TEST(RegistrySeed, WithoutALocaleTheMachineIsAmerican) {
  SeedEnvironment env;
  win::ScopedPrefix prefix;
  auto reg = win::Registry::current();
  EXPECT_EQ(text(reg, Hive::CurrentUser, "Control Panel\\International", "LocaleName"), "en-US");
  EXPECT_EQ(text(reg, Hive::CurrentUser, "Control Panel\\International", "sShortDate"), "M/d/yyyy");
  EXPECT_EQ(text(reg, Hive::CurrentUser, "Control Panel\\International", "iCountry"), "1");
  EXPECT_EQ(text(reg, Hive::CurrentUser, "Control Panel\\International", "iFirstWeekOfYear"), "0");
}

TEST(RegistrySeed, AnInstalledOfficeOfTheConfiguredVersion) {
  for (const char* version : {"", "15"}) {
    SeedEnvironment env;
    if (*version) env.set("DAYLOOM_OFFICE_VERSION", version);
    const std::string v = *version ? version : "16";
    SCOPED_TRACE("Office " + v);
    win::ScopedPrefix prefix;
    auto reg = win::Registry::current();
    const std::string folder = "C:\\Program Files\\Microsoft Office\\root\\Office" + v;
    const std::string appPaths = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";
    EXPECT_EQ(text(reg, Hive::LocalMachine, appPaths + "excel.exe", ""), folder + "\\EXCEL.EXE");
    EXPECT_EQ(text(reg, Hive::LocalMachine, appPaths + "excel.exe", "Path"), folder + "\\");
    EXPECT_EQ(text(reg, Hive::LocalMachine, appPaths + "winword.exe", ""), folder + "\\WINWORD.EXE");
    EXPECT_EQ(text(reg, Hive::LocalMachine, "SOFTWARE\\Microsoft\\Office\\" + v + ".0\\Outlook", "Bitness"), "x86");
    EXPECT_TRUE(reg->openKey(Hive::CurrentUser, "Software\\Microsoft\\Office\\" + v + ".0\\Excel\\Options"));
    EXPECT_TRUE(reg->openKey(Hive::CurrentUser, "Software\\Microsoft\\Office\\" + v + ".0\\Word\\Options"));
    EXPECT_TRUE(std::filesystem::is_directory(win::windowsToHost(folder + "\\XLSTART")));
  }
  SeedEnvironment env;
  env.set("DAYLOOM_OFFICE_VERSION", "none");
  win::ScopedPrefix prefix;
  auto reg = win::Registry::current();
  EXPECT_FALSE(reg->openKey(Hive::LocalMachine, "SOFTWARE\\Microsoft\\Office"));
  EXPECT_FALSE(reg->openKey(Hive::CurrentUser, "Software\\Microsoft\\Office"));
}

TEST(RegistrySeed, SeedingHappensOnceEvenForANonAdministrator) {
  SeedEnvironment env;
  env.set("DAYLOOM_NON_ADMIN", "1");  // first use by a user who may not write the machine keys
  win::ScopedPrefix prefix;
  auto reg = win::Registry::current();
  EXPECT_TRUE(reg->openKey(Hive::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\excel.exe"));
  reg->write(Hive::CurrentUser, "Control Panel\\International", "sShortDate", RegValue::sz("yyyy-MM-dd"));

  // Another process (a fresh connection) finds the user's change, not a new seed.
  const pid_t pid = ::fork();
  if (pid == 0) {
    const auto v = win::Registry::current()->read(Hive::CurrentUser, "Control Panel\\International", "sShortDate");
    ::_exit(v && v->text() == "yyyy-MM-dd" ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
