// The application around the items: creation by ProgID, folders, shared calendars, categories, the
// navigation pane, Quit, and stores that are missing or broken.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "OutlookTestSupport.h"
#include "platform/outlook/Store.h"
#include "platform/win/Paths.h"

namespace {

using namespace outlooktest;

std::vector<std::string> names(const V& collection, const char* member = "Name") {
  std::vector<std::string> out;
  for (std::int32_t i = 1; i <= vb::CLng(get(collection, "Count")); ++i) out.push_back(vb::CStr(get(call(collection, "Item", {i}), member)));
  return out;
}

TEST_F(OutlookTest, OneApplicationPerProcessUntilItQuits) {
  V app = application();
  EXPECT_EQ(vb::CStr(get(app, "Name")), "Outlook");
  EXPECT_EQ(vb::CStr(get(app, "Version")), "16.0");
  EXPECT_EQ(com::objectOf(application()), com::objectOf(app));
  EXPECT_EQ(com::objectOf(V(com::CreateObject("Outlook.Application.16"))), com::objectOf(app));
  V folder = calendarFolder();
  V items = get(folder, "Items");
  call(app, "Quit");
  const std::pair<V, const char*> objects[] = {{app, "Name"}, {folder, "Name"}, {items, "Count"}};
  for (const auto& [object, member] : objects) {
    std::string text;
    EXPECT_EQ(errorOf([&] { get(object, member); }, &text), outlook::kDisconnected) << member;
    EXPECT_EQ(text, "The object invoked has disconnected from its clients.");
  }
  // The next creation starts a new one.
  V again = application();
  EXPECT_NE(com::objectOf(again), com::objectOf(app));
  EXPECT_EQ(vb::CStr(get(calendarFolder(), "Name")), "Calendar");
}

TEST_F(OutlookTest, ExplorersAndTheWindowThatMakesOutlookOpen) {
  V app = application();
  EXPECT_TRUE(call(app, "ActiveExplorer").isNothing());
  EXPECT_TRUE(call(app, "ActiveInspector").isNothing());
  EXPECT_EQ(vb::CLng(get(get(app, "Explorers"), "Count")), 0);
  EXPECT_EQ(vb::CLng(get(get(app, "Inspectors"), "Count")), 0);
  EXPECT_NE(errorOf([&] { call(get(app, "Explorers"), "Item", {1}); }), 0);
  V explorer = call(get(app, "Explorers"), "Add", {calendarFolder(), 0});
  EXPECT_EQ(vb::CLng(get(get(app, "Explorers"), "Count")), 1);
  EXPECT_TRUE(call(app, "ActiveExplorer").isNothing());
  call(explorer, "Display");
  EXPECT_FALSE(call(app, "ActiveExplorer").isNothing());
}

TEST_F(OutlookTest, FoldersByIndexAndName) {
  V calendar = calendarFolder();
  EXPECT_EQ(vb::CStr(get(calendar, "Name")), "Calendar");
  V folders = call(calendar, "Folders");
  EXPECT_EQ(names(folders), (std::vector<std::string>{"Work"}));
  V work = call(calendar, "Folders", {"WORK"});
  EXPECT_EQ(vb::CStr(get(call(call(work, "Folders", {1}), "Items"), "Count")), "1");
  EXPECT_EQ(vb::CStr(get(call(get(call(work, "Folders", {"Sprints"}), "Items"), "Item", {1}), "Subject")), "Planning");
  EXPECT_EQ(errorOf([&] { call(calendar, "Folders", {"Nope"}); }), outlook::kObjectNotFound);
  V ns = call(application(), "GetNamespace", {"MAPI"});
  EXPECT_EQ(errorOf([&] { call(ns, "GetDefaultFolder", {6}); }), outlook::kObjectNotFound);
  EXPECT_EQ(vb::CStr(get(ns, "ExchangeMailboxServerName")), "");
}

TEST_F(OutlookTest, SharedCalendarsByOwnerOrAddress) {
  V ns = call(application(), "GetNamespace", {"MAPI"});
  for (const char* who : {"Anna Smith", "anna smith", "ANNA.SMITH@example.com"}) {
    V recipient = call(ns, "CreateRecipient", {who});
    EXPECT_FALSE(vb::CBool(get(recipient, "Resolved")));
    V folder = call(ns, "GetSharedDefaultFolder", {recipient, 9});
    EXPECT_EQ(vb::CStr(get(folder, "Name")), "Calendar") << who;
    V items = call(expanded(folder), "Restrict", {"[Start] >= '03/14/2025'"});
    EXPECT_EQ(walk(items), (std::vector<std::string>{"Lunch with Anna@20250314T130000", "Private Appointment@20250314T160000"}));
    V secret = call(items, "Item", {2});
    EXPECT_EQ(vb::CStr(get(secret, "Location")), "");
    EXPECT_EQ(vb::CLng(get(secret, "Sensitivity")), 2);
    EXPECT_EQ(stamp(get(secret, "End")), "20250314T170000");
    EXPECT_TRUE(vb::CBool(call(recipient, "Resolve")));
  }
  V stranger = call(ns, "CreateRecipient", {"Nobody"});
  EXPECT_FALSE(vb::CBool(call(stranger, "Resolve")));
  EXPECT_EQ(errorOf([&] { call(ns, "GetSharedDefaultFolder", {stranger, 9}); }), outlook::kObjectNotFound);
}

TEST_F(OutlookTest, CategoriesInMasterListOrder) {
  V categories = get(call(application(), "GetNamespace", {"MAPI"}), "Categories");
  EXPECT_EQ(names(categories), (std::vector<std::string>{"Red Team", "Project", "Holiday", "No Colour", "Blue!"}));
  std::vector<std::string> colours;
  for (const std::string& c : names(categories, "Color")) colours.push_back(c);
  EXPECT_EQ(colours, (std::vector<std::string>{"1", "25", "5", "-1", "8"}));
  EXPECT_EQ(vb::CLng(get(call(categories, "Item", {"project"}), "Color")), 25);
}

TEST_F(OutlookTest, NavigationPaneCalendarModule) {
  V app = application();
  V explorer = call(get(app, "Explorers"), "Add", {calendarFolder(), 0});
  V modules = get(get(explorer, "NavigationPane"), "Modules");
  EXPECT_EQ(vb::CLng(get(call(modules, "Item", {1}), "Class")), outlook::olMailModule);
  V groups = get(call(modules, "Item", {2}), "NavigationGroups");
  EXPECT_EQ(names(groups), (std::vector<std::string>{"My Calendars", "Shared Calendars"}));
  std::vector<std::string> seen;
  for (std::int32_t g = 1; g <= 2; ++g) {
    V folders = get(call(groups, "Item", {g}), "NavigationFolders");
    for (std::int32_t f = 1; f <= vb::CLng(get(folders, "Count")); ++f) {
      V nav = call(folders, "Item", {f});
      seen.push_back(vb::CStr(get(nav, "DisplayName")) + "=" + vb::CStr(get(get(nav, "Folder"), "Name")));
    }
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"Calendar=Calendar", "Work=Work", "Sprints=Sprints", "Anna Smith=Calendar"}));
}

TEST_F(OutlookTest, NavigationGroupsFromTheProfile) {
  writeFile(store / "outlook.ini", "[Profile]\nVersion = 11.0\n[Navigation]\nTeam = Calendar/Work/Sprints | Shared/Anna Smith\n"
                                   "Mine = Calendar | Calendar/Missing\n");
  V app = application();
  EXPECT_EQ(vb::CStr(get(app, "Version")), "11.0");
  V explorer = call(get(app, "Explorers"), "Add", {calendarFolder(), 0});
  V groups = get(call(get(get(explorer, "NavigationPane"), "Modules"), "Item", {2}), "NavigationGroups");
  EXPECT_EQ(names(groups), (std::vector<std::string>{"Team", "Mine"}));
  EXPECT_EQ(names(get(call(groups, "Item", {1}), "NavigationFolders"), "DisplayName"), (std::vector<std::string>{"Sprints", "Anna Smith"}));
  EXPECT_EQ(names(get(call(groups, "Item", {2}), "NavigationFolders"), "DisplayName"), (std::vector<std::string>{"Calendar"}));
  const auto problems = outlook::storeProblems();
  const std::string line = "Outlook store: " + (store / "outlook.ini").string() + ": navigation group \"Mine\": no folder \"Calendar/Missing\"";
  EXPECT_EQ(std::count_if(problems.begin(), problems.end(), [&](const auto& p) { return outlook::problemLine(p) == line; }), 1);
}

TEST_F(OutlookTest, NoStoreOrNoOfficeMeansNoOutlook) {
  {
    ScopedEnv none("DAYLOOM_OUTLOOK_STORE", (dir / "missing").string().c_str());
    EXPECT_EQ(errorOf([] { application(); }), vb::err::CantCreateObject);
  }
  // Without DAYLOOM_OUTLOOK_STORE the profile's folder in the prefix is the store.
  {
    ScopedEnv unset("DAYLOOM_OUTLOOK_STORE", "");
    EXPECT_EQ(errorOf([] { application(); }), vb::err::CantCreateObject);
    const auto profile = win::windowsToHost(win::userFolder() + "\\AppData\\Local\\Microsoft\\Outlook\\Calendars");
    buildStore(profile);
    EXPECT_EQ(vb::CStr(get(call(calendarFolder(), "Folders", {1}), "Name")), "Work");
    call(application(), "Quit");
  }
  ScopedEnv office("DAYLOOM_OFFICE_VERSION", "none");
  win::ScopedPrefix bare;
  EXPECT_EQ(errorOf([] { application(); }), vb::err::CantCreateObject);
}

TEST_F(OutlookTest, BadFilesAreLeftOutAndListedOnce) {
  namespace fs = std::filesystem;
  const fs::path cal = store / "Calendar";
  writeFile(cal / "binary.ics", std::string("BEGIN:VCALENDAR\r\n\0\x01\x02", 19));
  writeFile(cal / "truncated.ics", "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:t\r\nDTSTART:20250301T100000Z\r\n");
  writeFile(cal / "nostart.ics", calendar(event("nostart", "SUMMARY:No start\n")));
  writeFile(cal / "zone.ics", calendar(event("zone", "SUMMARY:Zone\nDTSTART;TZID=Mars/Olympus:20250301T100000\n")));
  writeFile(cal / "count.ics", calendar(event("count", "SUMMARY:Count\nDTSTART:20250301T100000Z\nRRULE:FREQ=DAILY;COUNT=2000000000\n")));
  writeFile(cal / "good-and-bad.ics", calendar(event("good", "SUMMARY:Good\nDTSTART:20250302T100000Z\n") +
                                               event("bad", "SUMMARY:Bad\nDTSTART:2025-03-02\n")));
  {
    std::ofstream big(cal / "big.ics", std::ios::binary);
    big << "BEGIN:VCALENDAR\r\n";
  }
  fs::resize_file(cal / "big.ics", 50u * 1024 * 1024);
  fs::create_directory_symlink("..", cal / "Work" / "Loop");
  fs::create_directory_symlink("/", cal / "Outside");
  fs::create_symlink("/etc/hostname", cal / "outside.ics");
  fs::create_symlink("self.ics", cal / "self.ics");
  fs::create_directories(cal / "Locked");
  ::chmod((cal / "Locked").c_str(), 0);

  V folder = calendarFolder();
  for (int pass = 0; pass < 2; ++pass) {
    V items = get(folder, "Items");
    EXPECT_EQ(vb::CLng(get(items, "Count")), 7);  // the six, and "Good"
    EXPECT_EQ(walk(call(items, "Restrict", {"[Subject] = 'Good'"})), (std::vector<std::string>{"Good@20250302T110000"}));
  }
  std::vector<std::string> lines;
  for (const auto& p : outlook::storeProblems()) lines.push_back(outlook::problemLine(p));
  // The process's list holds every test's stores: only this one's count.
  auto listed = [&](const std::string& file, const std::string& reason) {
    const std::string head = "Outlook store: " + (cal / file).string() + ": ";
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
      return l.rfind(head, 0) == 0 && l.find(reason, head.size()) != std::string::npos;
    });
  };
  EXPECT_EQ(listed("broken.ics", "not an iCalendar file"), 1);
  EXPECT_EQ(listed("binary.ics", "binary"), 1);
  EXPECT_EQ(listed("truncated.ics", "truncated"), 1);
  EXPECT_EQ(listed("nostart.ics", "no DTSTART"), 1);
  EXPECT_EQ(listed("zone.ics", "unknown TZID"), 1);
  EXPECT_EQ(listed("count.ics", "COUNT"), 1);
  EXPECT_EQ(listed("good-and-bad.ics", "no DTSTART"), 1);
  EXPECT_EQ(listed("big.ics", "larger than"), 1);
  EXPECT_EQ(listed("Work/Loop", "link loop"), 1);
  EXPECT_EQ(listed("Outside", "leaving the store"), 1);
  EXPECT_EQ(listed("outside.ics", "leaving the store"), 1);
  EXPECT_EQ(listed("self.ics", "link"), 1);
  if (::geteuid() != 0) {
    EXPECT_EQ(listed("Locked", "unreadable folder"), 1);
  }
  ::chmod((cal / "Locked").c_str(), 0700);
}

}  // namespace
