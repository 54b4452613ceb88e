#pragma once
// The Outlook helper library's one class: the items of a calendar named in Outlook's navigation
// pane, and the names of every calendar there. Callers bind late, by ProgID and member name.
//
// It quits only an Outlook it started itself, never one the user or a caller had running, and
// never while it hands back that Outlook's items (they would die with it); an explorer it had to
// open for the navigation pane it closes again.
#include <memory>
#include <string>

#include "platform/com/AutomationObject.h"
#include "platform/com/Registration.h"

namespace dayloom {

inline constexpr const char* kGetOutlookInfoProgId = "Dayloom_GetSCUN.GetOutlookInfo";
inline constexpr const char* kGetOutlookInfoClsid = "{5E0C7A2B-3F4D-4B8E-9C61-2D7A8B9E0F13}";

class GetOutlookInfo : public com::AutomationObject {
 public:
  GetOutlookInfo();

  // Display name and folder name of every navigation folder of the calendar module, group by
  // group, joined by "|"; "" before Outlook 12 or when nothing could be read.
  std::string getSharedCalendarUserNames();
  // calendarName: the caller key, then the name; the key is removed from the caller's variable.
  // The Items of the matching folder ("DEFAULT": the first group's first), or Nothing.
  vb::Variant getOutlookItems(std::string& calendarName);
  // Quits the Outlook this library started, if it still runs.
  void killoutlook();

 private:
  struct Session;
  bool start(Session& s);
  void cleanUp(Session& s, bool handingBackItems);
  static vb::Variant findCalendarModule(const vb::Variant& navigationPane);
  static bool isOutlookOpen(const vb::Variant& outlookApp);
};

com::CoClass GetOutlookInfoCoClass();

}  // namespace dayloom
