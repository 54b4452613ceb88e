// The main library as the machine sees it: a module that regsvr32 registers from the program folder
// and CreateObject loads by ProgID.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/com/AutomationObject.h"
#include "platform/com/Creation.h"
#include "platform/vb/Error.h"
#include "platform/win/Files.h"
#include "platform/win/Prefix.h"
#include "platform/win/RegSvr32.h"

namespace {

// Registers the built module inside a temporary prefix, creates its objects by ProgID and then
// unregisters it, so one test walks through the whole life of a registration. The steps depend on
// their order: creation needs the class entries that regsvr32 writes, and the closing checks need
// them gone again. In between, the objects are checked by type name or by the dispatch ids of
// their members.
TEST(DayloomV4Module, Regsvr32RegistersTheBuiltModuleAndUnregistersIt) {
  win::ScopedPrefix prefix;
  const std::string path = win::programFolder() + "\\DayloomV4.dll";
  ASSERT_EQ(win::regsvr32({"/s", path}), win::kRegsvrOk);
  EXPECT_EQ(com::serverOf(*com::CLSIDFromProgID("DayloomV4.Holiday")), path);
  const auto holiday = com::CreateObject("DayloomV4.Holiday");
  ASSERT_TRUE(holiday);
  EXPECT_EQ(holiday->typeName(), "Holiday");
  EXPECT_TRUE(holiday->call("ReligionList").isArray());
  const auto gatherer = com::CreateObject("DayloomV4.Get_Google_Or_Outlook");
  ASSERT_TRUE(gatherer);
  EXPECT_EQ(gatherer->typeName(), "Get_Google_Or_Outlook");
  const auto builder = com::CreateObject("DayloomV4.XLCalendarCreator");
  ASSERT_TRUE(builder);
  EXPECT_EQ(builder->typeName(), "XLCalendarCreator");
  const auto gantt = com::CreateObject("DayloomV4.GanttAutomation");
  ASSERT_TRUE(gantt);
  EXPECT_EQ(gantt->typeName(), "GanttAutomation");

  // The picker's doors answer their members in the order of their interfaces.
  struct Entry {
    const char* progId;
    std::vector<std::string> members;
  };
  // Position in the list is what gets checked, not just the presence of a name: ShowCalendar is
  // fifth for Excel_Calendar, giving kFirstMemberDispId + 4, but second for Word_Calendar, giving
  // kFirstMemberDispId + 1.
  const Entry entries[] = {
      {"DayloomV4.Excel_Calendar",
       {"UnloadCalendar", "ShowCalendarToPickDate", "getHolidays", "calendarVisible", "ShowCalendar", "ShowOptions", "Info"}},
      {"DayloomV4.Word_Calendar", {"UnloadCalendar", "ShowCalendar", "ShowOptions", "Info", "ShowCalendarToPickDate"}},
      {"DayloomV4.Windows_Calendar", {"ShowCalendar", "LoadOnly", "Unload_me", "Info", "ShowOptions"}},
      {"DayloomV4.AboutManager", {"About", "Help"}},
      {"DayloomV4.OvulationGUI", {"ShowOvualtionForm", "generic"}},
  };
  for (const Entry& e : entries) {
    const auto object = com::CreateObject(e.progId);
    ASSERT_TRUE(object) << e.progId;
    for (std::size_t i = 0; i < e.members.size(); ++i)
      EXPECT_EQ(object->dispIdOf(e.members[i]), com::kFirstMemberDispId + static_cast<com::DispId>(i)) << e.members[i];
  }
  const auto excel = com::CreateObject("DayloomV4.Excel_Calendar");
  EXPECT_FALSE(excel->get("calendarVisible").boolValue());
  EXPECT_EQ(excel->call("Info").object()->typeName(), "AboutManager");

  EXPECT_EQ(win::regsvr32({"/u", "/s", path}), win::kRegsvrOk);
  // With the ProgID gone the lookup comes back empty, and CreateObject raises a Visual Basic error
  // instead of returning a null object.
  EXPECT_FALSE(com::CLSIDFromProgID("DayloomV4.Holiday"));
  EXPECT_EQ(vb::errorNumberOf([] { com::CreateObject("DayloomV4.Holiday"); }), vb::err::CantCreateObject);
}

}  // namespace
