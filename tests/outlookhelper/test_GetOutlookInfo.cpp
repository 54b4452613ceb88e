// The Outlook helper library over the Outlook stand-in's store: the calendars of the navigation
// pane, a calendar's items by name behind the caller key, and quitting only what it started.
#include <gtest/gtest.h>

#include <fstream>

#include "common/OutlookHelperKey.h"
#include "outlookhelper/GetOutlookInfo.h"
#include "platform/com/Creation.h"
#include "platform/com/RunningObjectTable.h"
#include "platform/outlook/Dispatch.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Strings.h"
#include "platform/win/Environment.h"
#include "platform/win/Prefix.h"
#include "platform/win/RegSvr32.h"
#include "platform/win/VbSettings.h"
#include "tests/platform/outlook/OutlookFixture.h"

namespace dayloom {
namespace {

using V = vb::Variant;
namespace fs = std::filesystem;

class Helper : public ::testing::Test {
 protected:
  Helper()
      : dir_(fs::temp_directory_path() / ("dayloom_olhelper_" + std::to_string(::getpid()) + "_" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name())),
        store_(outlooktest::buildStore(dir_ / "store")),
        storeEnv_("DAYLOOM_OUTLOOK_STORE", store_.string().c_str()) {
    outlook::registerOutlookApplicationClass();
  }
  ~Helper() override {
    info.killoutlook();
    if (auto running = com::GetActiveObject("Outlook.Application")) running->call("Quit");
    fs::remove_all(dir_);
  }
  static std::string subjectsOf(const V& items) {
    std::string out;
    for (std::int32_t i = 1;; ++i) {
      const V item = com::CallByName(items, "Item", com::CallType::Method, std::vector<V>{V(i)});
      if (item.isNothing()) break;
      out += (out.empty() ? "" : ",") + vb::CStr(com::CallByName(item, "Subject", com::CallType::Get, std::vector<V>{}));
    }
    return out;
  }
  void ini(const std::string& extra) { std::ofstream(store_ / "outlook.ini", std::ios::app) << extra; }

  win::ScopedPrefix prefix_;
  fs::path dir_, store_;
  win::ScopedEnv storeEnv_;
  GetOutlookInfo info;
};

TEST_F(Helper, TheNamesOfTheNavigationPanesCalendars) {
  EXPECT_EQ(info.getSharedCalendarUserNames(), "Calendar|Calendar|Work|Work|Sprints|Sprints|Anna Smith|Calendar");
  EXPECT_EQ(com::GetActiveObject("Outlook.Application"), nullptr) << "the Outlook it started is quit";
}

TEST_F(Helper, ItemsByNameBehindTheCallerKey) {
  const std::string key = OutlookHelperKey();
  const struct {
    std::string name;
    std::string subjects;  // "": Nothing
    std::string nameAfter;
  } cases[] = {
      {"Work", "", "Work"},                                                   // no key
      {"XXXXXXXXXXXXWork", "", "XXXXXXXXXXXXWork"},                           // a wrong key
      {vb::LCase(key) + "work", "Review", "work"},                            // the key in any case; a folder name
      {key + "anna smith", "Lunch with Anna,Private Appointment", "anna smith"},  // a display name
      {key + "Nowhere", "", "Nowhere"},
  };
  for (const auto& c : cases) {
    std::string name = c.name;
    const V items = info.getOutlookItems(name);
    if (c.subjects.empty()) EXPECT_TRUE(items.isNothing()) << c.name;
    else EXPECT_EQ(subjectsOf(items), c.subjects) << c.name;
    EXPECT_EQ(name, c.nameAfter) << "the caller's name loses the key";
  }
  std::string defaultName = key + "dEfAuLt";  // the first group's first calendar
  EXPECT_NE(subjectsOf(info.getOutlookItems(defaultName)).find("Day off"), std::string::npos);
}

TEST_F(Helper, AWrongKeyNeverStartsOutlook) {
  std::string name = "Work";
  EXPECT_TRUE(info.getOutlookItems(name).isNothing());
  EXPECT_EQ(com::GetActiveObject("Outlook.Application"), nullptr);
}

TEST_F(Helper, ALaterGroupsMatchWinsAndAnAddedExplorerIsClosed) {
  ini("\n[Navigation]\nMine = Calendar\nShared = Shared/Anna Smith\n");
  const V running(com::CreateObject("Outlook.Application"));  // open before: never quit
  std::string name = OutlookHelperKey() + "Calendar";
  const V items = info.getOutlookItems(name);
  EXPECT_EQ(subjectsOf(items), "Lunch with Anna,Private Appointment");
  EXPECT_EQ(vb::CLng(com::CallByName(com::CallByName(running, "Explorers", com::CallType::Get, std::vector<V>{}), "Count",
                                     com::CallType::Get, std::vector<V>{})),
            0);
  EXPECT_NO_THROW(com::CallByName(running, "GetNamespace", com::CallType::Method, std::vector<V>{V("MAPI")}));
}

TEST_F(Helper, ItemsOfAnOutlookItStartedStayReadableUntilKilled) {
  std::string name = OutlookHelperKey() + "Work";
  const V items = info.getOutlookItems(name);
  EXPECT_EQ(subjectsOf(items), "Review");
  info.killoutlook();
  EXPECT_EQ(com::GetActiveObject("Outlook.Application"), nullptr);
}

TEST_F(Helper, AnOutlookBeforeVersion12GivesNothingAndIsLeftRunning) {
  ini("\n[Profile]\nVersion = 11.0\n");
  const V running(com::CreateObject("Outlook.Application"));
  EXPECT_EQ(info.getSharedCalendarUserNames(), "");
  EXPECT_NO_THROW(com::CallByName(running, "GetNamespace", com::CallType::Method, std::vector<V>{V("MAPI")}));
}

TEST_F(Helper, TheKeyIsASettingOfTwelveCharacters) {
  win::SaveSetting("Dayloom", "Dayloom", "OutlookHelperKey", "abcdefghijkl");
  EXPECT_EQ(OutlookHelperKey(), "abcdefghijkl");
  std::string name = "ABCDEFGHIJKLWork";
  EXPECT_EQ(subjectsOf(info.getOutlookItems(name)), "Review");
  win::SaveSetting("Dayloom", "Dayloom", "OutlookHelperKey", "short");
  EXPECT_EQ(OutlookHelperKey(), kDefaultOutlookHelperKey);
}

TEST_F(Helper, TheRegisteredLibraryByProgId) {
  win::registerBuiltModules();
  const auto object = com::CreateObject(kGetOutlookInfoProgId);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(vb::CStr(object->call("getSharedCalendarUserNames")), "Calendar|Calendar|Work|Work|Sprints|Sprints|Anna Smith|Calendar");
}

}  // namespace
}  // namespace dayloom
