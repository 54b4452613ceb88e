/*
 * Recognises the Outlook words of a command line, joins calendar names into one text, reports a
 * calendar store that cannot be found, and asks Outlook for its calendars. The functions share no
 * state and can be called in any order. One rule ties two of them: readOutlookOption refuses a
 * name with "|", so outlookCalendarList can join with that sign and needs no escaping.
 */
#include "office/xlam/OutlookOptions.h"

#include <cstdlib>

#include "platform/com/Creation.h"
#include "platform/com/Dispatch.h"
#include "platform/com/RunningObjectTable.h"
#include "platform/outlook/Store.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/vb/Strings.h"
#include "platform/win/Paths.h"

namespace addin_workbook {

namespace {

constexpr int kFolderCalendar = 9;

// Keeps the first spelling and the order of arrival: with "Work" in the list, a later "WORK" is
// dropped.
void addOnce(std::vector<std::string>& list, const std::string& name) {
  if (name.empty()) return;
  for (const std::string& n : list)
    if (vb::StrComp(n, name, vb::Compare::Text) == 0) return;
  list.push_back(name);
}

}  // namespace

bool readOutlookOption(const std::string& word, const std::function<const std::string&()>& value, OutlookChoice& choice) {
  if (word == "--outlook") {
    choice.outlook = true;
    return true;
  }
  if (word != "--outlook-calendar") return false;
  const std::string& name = value();
  // Trim only tests for a blank name; the name is stored as typed, outer spaces included.
  if (name.find('|') != std::string::npos || vb::Trim(name).empty())
    throw BadArguments("--outlook-calendar wants a calendar's name, without \"|\": " + name);
  choice.outlook = true;
  choice.calendars.push_back(name);
  return true;
}

std::string outlookCalendarList(const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& n : names) list += (list.empty() ? "" : "|") + n;
  return list;
}

bool noteMissingOutlookStore(std::ostream& err) {
  if (outlook::Store::locateRoot()) return true;
  std::string where;
  // A variable that is set but empty counts as not set.
  if (const char* v = std::getenv("DAYLOOM_OUTLOOK_STORE"); v && *v) {
    where = v;
  } else {
    try {
      where = win::windowsToHost(win::userFolder() + "\\AppData\\Local\\Microsoft\\Outlook\\Calendars").string();
    } catch (const std::exception&) {
      where = "the prefix's Outlook folder";
    }
  }
  err << "Dayloom: no Outlook calendars: " << where
      << " is not a folder; make it (one folder of .ics files per calendar) or set DAYLOOM_OUTLOOK_STORE to one\n";
  return false;
}

std::vector<std::string> listOutlookCalendars() {
  std::vector<std::string> list;
  try {
    // A running Outlook is used first; one is started only when there is none.
    std::shared_ptr<com::Dispatch> app = com::GetActiveObject("Outlook.Application");
    if (!app) app = com::CreateObject("Outlook.Application");
    const vb::Variant calendar = app->call("GetNamespace", {vb::Variant("MAPI")}).object()->call("GetDefaultFolder", {vb::Variant(kFolderCalendar)});
    std::string name;
    // Each part runs in its own resumeNext, so an unreadable name falls back to "Calendar" and the
    // folders and shared calendars are still tried.
    vb::resumeNext([&] { name = vb::CStr(com::objectOf(calendar)->get("Name")); });
    addOnce(list, name.empty() ? "Calendar" : name);
    vb::resumeNext([&] {
      const auto folders = com::objectOf(com::objectOf(calendar)->get("Folders"));
      const long count = vb::CLng(folders->get("Count"));
      // Item counts from 1, and the inner resumeNext lets one unreadable folder drop out without
      // ending the loop.
      for (long i = 1; i <= count; ++i)
        vb::resumeNext([&] { addOnce(list, vb::CStr(com::objectOf(folders->call("Item", {vb::Variant(static_cast<std::int32_t>(i))}))->get("Name"))); });
    });
    vb::resumeNext([&] {
      const std::string names = vb::CStr(com::CreateObject("Dayloom_GetSCUN.GetOutlookInfo")->call("getSharedCalendarUserNames"));
      for (const std::string& n : vb::SplitToVector(names, "|")) addOnce(list, n);
    });
  } catch (const std::exception&) {
  }
  return list;
}

}  // namespace addin_workbook
