// The control library as the machine sees it: a module that regsvr32 registers from the program folder.
#include <gtest/gtest.h>

#include "platform/com/Creation.h"
#include "platform/vb/Error.h"
#include "platform/win/Files.h"
#include "platform/win/Modules.h"
#include "platform/win/Prefix.h"
#include "platform/win/RegSvr32.h"

namespace {

// Takes the control library through a full registration cycle inside a scoped prefix: load the
// module, find its registration entry point, register, create the class, unregister. The steps
// build on one another, since creation by ProgID works only between the two regsvr32 calls.
TEST(ScrollingDayloV3Module, LoadsAndRegistersFromTheProgramFolder) {
  win::ScopedPrefix prefix;
  const std::string path = win::programFolder() + "\\ScrollingDayloV3.ocx";
  std::string error;
  const auto module = win::LoadLibrary(path, &error);
  ASSERT_TRUE(module) << error;
  EXPECT_NE(module->procAddress("DllRegisterServer"), nullptr);
  EXPECT_EQ(win::regsvr32({"/s", path}), win::kRegsvrOk);
  EXPECT_NE(com::CreateObject("ScrollingDayloV3.ScrollingCalendar"), nullptr);
  EXPECT_EQ(win::regsvr32({"/u", "/s", path}), win::kRegsvrOk);
  try {
    com::CreateObject("ScrollingDayloV3.ScrollingCalendar");
    ADD_FAILURE() << "the class is still registered";
  } catch (const vb::Error& e) {
    // 429 is Visual Basic's "ActiveX component can't create object", raised once the ProgID is
    // unregistered.
    EXPECT_EQ(e.number(), 429);
  }
}

}  // namespace
