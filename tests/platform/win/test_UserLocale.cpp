// The user's regional settings of the prefix as the runtime's locale: seeded from LANG, set by a
// program at start, followed when they change, and left alone in a process that does not follow.
#include "platform/win/UserLocale.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Format.h"
#include "platform/vb/Locale.h"
#include "platform/win/Environment.h"
#include "platform/win/Messages.h"
#include "platform/win/Prefix.h"
#include "platform/win/Registry.h"

namespace {

using vb::Variant;

std::string iso(vb::Date d) { return vb::Format(Variant::date(d), "yyyy-mm-dd"); }

// Runs f in a process of its own (another program writing the registry); its result is the exit code.
int inChild(const std::function<void()>& f) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    try {
      f();
    } catch (...) {
      ::_exit(1);
    }
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(UserLocale, AProgramTakesTheRegionalSettingsOfItsPrefix) {
  struct Case {
    const char* lang;
    const char* typed;       // a date as the user types it
    const char* typedIso;    // what it is
    const char* shortDate;   // 6 November 2024 as a date text
    const char* longDate;
    const char* half;        // 1.5
    const char* list;
    int firstDay;            // the week's first day, VB's numbering
  } cases[] = {
      {"en_GB.UTF-8", "6/11/2024", "2024-11-06", "06/11/2024", "06 November 2024", "1.5", ",", vb::vbMonday},
      {"de_DE.UTF-8", "6.11.2024", "2024-11-06", "06.11.2024", "Mittwoch, 6. November 2024", "1,5", ";", vb::vbMonday},
      {"en_US.UTF-8", "6/11/2024", "2024-06-11", "11/6/2024", "Wednesday, November 6, 2024", "1.5", ",", vb::vbSunday},
  };
  const vb::ScopedLocale restore("en-US");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    const win::ScopedEnv lang("LANG", c.lang), all("LC_ALL", nullptr);
    const win::ScopedPrefix prefix;
    vb::setCurrentLocale(vb::localeNamed("en-US"));
    const win::UserLocaleFollower follower;
    EXPECT_EQ(iso(vb::CDate(Variant(c.typed))), c.typedIso);
    const vb::Date november6 = vb::DateSerial(2024, 11, 6);
    EXPECT_EQ(vb::CStr(Variant::date(november6)), c.shortDate);
    EXPECT_EQ(vb::Format(Variant::date(november6), "Long Date"), c.longDate);
    EXPECT_EQ(vb::CStr(Variant(1.5)), c.half);
    EXPECT_EQ(vb::currentLocale().listSeparator, c.list);
    EXPECT_EQ(vb::Weekday(november6, vb::vbUseSystemDayOfWeek), c.firstDay == vb::vbMonday ? 3 : 4);
  }
}

TEST(UserLocale, AChangeOfTheSettingsIsFollowedInTheMessageLoopOnlyWhileFollowing) {
  const vb::ScopedLocale restore("en-US");
  const win::ScopedEnv lang("LANG", "en_US.UTF-8"), all("LC_ALL", nullptr);
  const win::ScopedPrefix prefix;
  const vb::Date d = vb::DateSerial(2024, 11, 6);
  auto setInternational = [](const char* name, const char* value) {
    ASSERT_EQ(inChild([&] { win::Registry::current()->write(win::Hive::CurrentUser, "Control Panel\\International", name,
                                                            win::RegValue::sz(value)); }),
              0);
  };
  {
    const win::UserLocaleFollower follower;
    ASSERT_EQ(vb::CStr(Variant::date(d)), "11/6/2024");
    setInternational("sShortDate", "yyyy-MM-dd");
    setInternational("sDate", "-");
    win::pumpMessages();
    EXPECT_EQ(vb::CStr(Variant::date(d)), "2024-11-06");
    EXPECT_EQ(vb::currentLocale().dateOrder, vb::DateOrder::YMD);

    setInternational("LocaleName", "de-DE");
    setInternational("sDecimal", ",");
    win::pumpMessages();
    EXPECT_EQ(vb::CStr(Variant(2.25)), "2,25");
    EXPECT_EQ(vb::Format(Variant::date(d), "mmmm"), "November");
    EXPECT_EQ(vb::Format(Variant::date(vb::DateSerial(2024, 3, 1)), "mmmm"), "März");
  }
  // Without a follower the runtime keeps what it has, whatever the settings say.
  vb::setCurrentLocale(vb::localeNamed("en-US"));
  setInternational("sShortDate", "dd.MM.yyyy");
  win::pumpMessages();
  EXPECT_EQ(vb::CStr(Variant::date(d)), "11/6/2024");
}

}  // namespace
