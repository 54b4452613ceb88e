/*
 * Reads shared calendars out of Outlook through late-bound automation, either as a list of names
 * or as one calendar's items. Both calls open a Session with start, walk the navigation pane's
 * calendar groups and end in cleanUp, which has to run even when start fails halfway. Errors are
 * swallowed on the way, so a caller sees an empty string or Nothing. An Outlook started here is
 * remembered for the whole process, so that killoutlook can end it after its items have been used.
 */
#include "outlookhelper/GetOutlookInfo.h"

#include "common/OutlookHelperKey.h"
#include "platform/com/Creation.h"
#include "platform/com/RunningObjectTable.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/vb/Strings.h"

namespace dayloom {

namespace {

constexpr int kFolderCalendar = 9;
constexpr int kCalendarModule = 159;
// Version 12 is Outlook 2007, the first with navigation modules to automate.
constexpr double kFirstVersionWithNavigation = 12;

vb::Variant getOf(const vb::Variant& object, const char* member, std::vector<vb::Variant> args = {}) {
  return com::CallByName(object, member, com::CallType::Get, std::move(args));
}
vb::Variant callOn(const vb::Variant& object, const char* member, std::vector<vb::Variant> args = {}) {
  return com::CallByName(object, member, com::CallType::Method, std::move(args));
}
// Outlook's collections count from 1. The cast makes the index a 32-bit integer, VB's Long,
// whatever the size of long here.
vb::Variant item(const vb::Variant& collection, long i) { return callOn(collection, "Item", {vb::Variant(static_cast<std::int32_t>(i))}); }
// Nothing also counts as an object, so both tests are needed before a member is called.
bool isObject(const vb::Variant& v) { return v.isObject() && !v.isNothing(); }

// Each navigation folder of the calendar module's groups, group by group, in order; a group or
// folder that cannot be read is passed over. visit returns true to end its group's walk.
template <class Visit>
void forEachNavigationFolder(const vb::Variant& groups, Visit&& visit) {
  const long groupCount = vb::CLng(getOf(groups, "Count"));
  for (long g = 1; g <= groupCount; ++g) {
    vb::Variant folders;
    if (!vb::resumeNext([&] { folders = getOf(item(groups, g), "NavigationFolders"); })) continue;
    // If the count cannot be read it stays 0 and the group is passed over.
    long count = 0;
    vb::resumeNext([&] { count = vb::CLng(getOf(folders, "Count")); });
    for (long f = 1; f <= count; ++f) {
      vb::Variant folder;
      if (!vb::resumeNext([&] { folder = item(folders, f); })) continue;
      if (visit(folder)) break;
    }
  }
}

// The Outlook this library started, while it lives: the only one it may ever quit.
std::weak_ptr<com::Dispatch>& startedOutlook() {
  // Shared by all instances. Being weak, it does not keep Outlook alive by itself.
  static std::weak_ptr<com::Dispatch> started;
  return started;
}

}  // namespace

// What one call holds. started means this call created Outlook; wasNotOpen means it had no window
// when the call began.
struct GetOutlookInfo::Session {
  vb::Variant app, nameSpace, pane, module, addedExplorer;
  bool started = false, wasNotOpen = false;
};

GetOutlookInfo::GetOutlookInfo() : AutomationObject("GetOutlookInfo") {
  method("getSharedCalendarUserNames", [this](com::Args&) { return vb::Variant(getSharedCalendarUserNames()); });
  method("getOutlookItems", [this](com::Args& a) {
    vb::Variant& argument = a.ref(0);
    std::string name = vb::CStr(argument);
    vb::Variant items = getOutlookItems(name);
    // The argument is passed by reference: the caller gets the calendar name back with the key cut
    // off.
    argument = vb::Variant(name);
    return items;
  });
  method("killoutlook", [this](com::Args&) { return killoutlook(), vb::Variant(); });
}

bool GetOutlookInfo::isOutlookOpen(const vb::Variant& outlookApp) {
  try {
    return isObject(callOn(outlookApp, "ActiveExplorer")) || isObject(callOn(outlookApp, "ActiveInspector"));
  } catch (...) {
    // An Outlook that cannot answer counts as not open.
    return false;
  }
}

vb::Variant GetOutlookInfo::findCalendarModule(const vb::Variant& navigationPane) {
  const vb::Variant modules = getOf(navigationPane, "Modules");
  const long count = vb::CLng(getOf(modules, "Count"));
  for (long i = 1; i <= count; ++i) {
    vb::Variant module;
    if (vb::resumeNext([&] { module = item(modules, i); }) && vb::CLng(getOf(module, "Class")) == kCalendarModule) return module;
  }
  return vb::Variant::nothing();
}

// The common start: false when the call is to end (no Outlook, too old, no namespace or pane).
bool GetOutlookInfo::start(Session& s) {
  // A running Outlook is preferred to a new one. If neither can be had, both are tried once more.
  for (int attempt = 0; attempt < 2 && !isObject(s.app); ++attempt) {
    std::shared_ptr<com::Dispatch> app = com::GetActiveObject("Outlook.Application");
    if (!app) {
      vb::resumeNext([&] { app = com::CreateObject("Outlook.Application"); });
      if (app) {
        s.started = true;
        startedOutlook() = app;
      }
    }
    if (app) s.app = vb::Variant(app);
  }
  if (!isObject(s.app)) return false;
  // This has to be asked before an explorer is added below, or that window would make Outlook look
  // open and cleanUp would leave it running.
  s.wasNotOpen = !isOutlookOpen(s.app);
  double version = 0;
  // Two characters are enough: "16.0" gives 16, and "9.0" gives "9.", which Val reads as 9. An
  // unreadable version stays 0 and is refused.
  vb::resumeNext([&] { version = vb::Val(vb::Left(vb::CStr(getOf(s.app, "Version")), 2)); });
  if (version < kFirstVersionWithNavigation) return false;
  if (!vb::resumeNext([&] { s.nameSpace = callOn(s.app, "GetNamespace", {vb::Variant("MAPI")}); })) return false;
  if (!vb::resumeNext([&] { s.pane = getOf(item(getOf(s.app, "Explorers"), 1), "NavigationPane"); })) {
    // No explorer: one on the default calendar, closed again at the end.
    const bool added = vb::resumeNext([&] {
      s.addedExplorer =
          callOn(getOf(s.app, "Explorers"), "Add", {callOn(s.nameSpace, "GetDefaultFolder", {vb::Variant(kFolderCalendar)}), vb::Variant(0)});
      s.pane = getOf(item(getOf(s.app, "Explorers"), 1), "NavigationPane");
    });
    if (!added) return false;
  }
  // An error here leaves the module empty, and start then reports failure.
  vb::resumeNext([&] { s.module = findCalendarModule(s.pane); });
  return isObject(s.module);
}

void GetOutlookInfo::cleanUp(Session& s, bool handingBackItems) {
  // The references into Outlook go first and app goes last, since Quit is still called through it.
  s.module = s.pane = s.nameSpace = vb::Variant();
  if (isObject(s.addedExplorer)) vb::resumeNext([&] { callOn(s.addedExplorer, "Close"); });
  // An Outlook the caller or the user had running stays; one started here stays while its items
  // are in the caller's hands (killoutlook ends it later).
  if (s.started && s.wasNotOpen && !handingBackItems) vb::resumeNext([&] { callOn(s.app, "Quit"); });
  s.app = vb::Variant();
}

std::string GetOutlookInfo::getSharedCalendarUserNames() {
  Session s;
  std::string names;
  vb::resumeNext([&] {
    if (!start(s)) return;
    forEachNavigationFolder(getOf(s.module, "NavigationGroups"), [&](const vb::Variant& folder) {
      // The display name comes first, then the folder's own name, each guarded separately so that
      // one failing keeps the other. A folder shown as "Team" over "Calendar" adds
      // "Team|Calendar"; duplicates stay in.
      for (const bool folderName : {false, true})
        vb::resumeNext([&] {
          const std::string text = vb::CStr(folderName ? getOf(getOf(folder, "Folder"), "Name") : getOf(folder, "DisplayName"));
          names += (names.empty() ? "" : "|") + text;
        });
      return false;
    });
  });
  cleanUp(s, false);
  return names;
}

vb::Variant GetOutlookInfo::getOutlookItems(std::string& calendarName) {
  const std::string key = OutlookHelperKey();
  // The first 12 characters have to match the key, in any case; otherwise the result is Nothing
  // and the name is left whole. Mid counts from 1, so the calendar name starts at 13.
  if (vb::UCase(vb::Left(calendarName, 12)) != vb::UCase(key)) return vb::Variant::nothing();
  calendarName = vb::Mid(calendarName, 13);
  Session s;
  vb::Variant result = vb::Variant::nothing();
  vb::resumeNext([&] {
    if (!start(s)) return;
    const vb::Variant groups = getOf(s.module, "NavigationGroups");
    const std::string wanted = vb::UCase(calendarName);
    if (wanted == "DEFAULT") {
      // "DEFAULT" means the first folder of the first group, without a search by name.
      result = getOf(getOf(item(getOf(item(groups, 1), "NavigationFolders"), 1), "Folder"), "Items");
      return;
    }
    // A later group's match replaces an earlier one's.
    forEachNavigationFolder(groups, [&](const vb::Variant& navigationFolder) {
      bool found = false;
      vb::resumeNext([&] {
        const vb::Variant folder = getOf(navigationFolder, "Folder");
        if (vb::UCase(vb::CStr(getOf(folder, "Name"))) == wanted || vb::UCase(vb::CStr(getOf(navigationFolder, "DisplayName"))) == wanted) {
          result = getOf(folder, "Items");
          found = true;
        }
      });
      // True ends only this group's walk; the groups after it are still searched.
      return found;
    });
  });
  // With items in hand Outlook is left running, because they are read from it after this returns.
  cleanUp(s, isObject(result));
  return result;
}

void GetOutlookInfo::killoutlook() {
  // lock gives null when no Outlook was started here or it is already gone. The reset makes a
  // second call do nothing.
  if (const auto app = startedOutlook().lock()) vb::resumeNext([&] { app->call("Quit"); });
  startedOutlook().reset();
}

com::CoClass GetOutlookInfoCoClass() {
  return {"GetOutlookInfo", kGetOutlookInfoProgId, kGetOutlookInfoClsid, [] { return std::make_shared<GetOutlookInfo>(); }};
}

}  // namespace dayloom
