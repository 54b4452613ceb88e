// The Windows version in its two forms, from this machine and from stand-in machines.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "common/versionInfo.h"

namespace dayloom {
namespace {

TEST(VersionInfoTest, ThisMachineIsWindowsTen) {
  versionInfo v;
  EXPECT_EQ(v.getVersion(), "10.0");
  EXPECT_FLOAT_EQ(v.getVersionAsSingle(), 10.0f);
  EXPECT_TRUE(v.lastResult());
}

TEST(VersionInfoTest, OtherMachinesAndAFailedCall) {
  struct Case {
    std::uint32_t major, minor;
    bool ok;
    const char* text;
    float single;
  };
  for (const Case& c : {Case{6, 1, true, "6.1", 6.1f}, Case{6, 3, true, "6.3", 6.3f}, Case{5, 1, true, "5.1", 5.1f},
                        Case{6, 1, false, "0.0", 0.0f}}) {
    int calls = 0;
    versionInfo v([&](win::OSVERSIONINFO* info) {
      ++calls;
      // The caller hands a blank record with the short size, every time.
      EXPECT_EQ(info->dwOSVersionInfoSize, 148u);
      EXPECT_TRUE(info->szCSDVersion.empty());
      if (!c.ok) return false;
      info->dwMajorVersion = c.major;
      info->dwMinorVersion = c.minor;
      info->szCSDVersion = "Service Pack 1";
      return true;
    });
    EXPECT_EQ(v.getVersion(), c.text);
    EXPECT_FLOAT_EQ(v.getVersionAsSingle(), c.single);
    EXPECT_EQ(v.lastResult(), c.ok);
    EXPECT_EQ(calls, 2);
  }
}

}  // namespace
}  // namespace dayloom
