// The main library as the machine sees it: a module that regsvr32 registers from the program folder
// and CreateObject loads by ProgID.
#include <gtest/gtest.h>

#include "platform/com/Creation.h"
#include "platform/vb/Error.h"
#include "platform/win/Files.h"
#include "platform/win/Prefix.h"
#include "platform/win/RegSvr32.h"

namespace {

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

  EXPECT_EQ(win::regsvr32({"/u", "/s", path}), win::kRegsvrOk);
  EXPECT_FALSE(com::CLSIDFromProgID("DayloomV4.Holiday"));
  EXPECT_EQ(vb::errorNumberOf([] { com::CreateObject("DayloomV4.Holiday"); }), vb::err::CantCreateObject);
}

}  // namespace
