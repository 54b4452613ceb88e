// A feed's failure box shows at most once in a while within a run; a time stored by another run
// holds back nothing, so every run reports its own failures.
#include <gtest/gtest.h>

#include "addin/appointments/ErrorBoxes.h"
#include "addin/shared/Settings.h"
#include "platform/vb/Clock.h"
#include "platform/vb/DateTime.h"
#include "tests/addin/appointments/AppointmentTestSupport.h"

namespace dayloom::test {
namespace {

using ThrottledBox = AppointmentTest;

TEST_F(ThrottledBox, AnotherRunsBoxHoldsBackNothingAndThisRunsDoes) {
  // What a run a moment ago left behind.
  set("FormHasGetGoogle", "elapsedTimeBetweenErr", SettingText(vb::Variant::date(vb::Now())));
  auto show = [] { return showThrottledBox("FormHasGetGoogle", "elapsedTimeBetweenErr", 1, vb::Variant("feed failed"), 64, nullptr); };
  EXPECT_TRUE(show());
  EXPECT_FALSE(show());
  EXPECT_EQ(boxes.size(), 1u);
  // Another run stores its own time meanwhile: this run's next failure is shown again.
  set("FormHasGetGoogle", "elapsedTimeBetweenErr", SettingText(vb::Variant::date(vb::Now() - 1.0 / 86400)));
  EXPECT_TRUE(show());
  EXPECT_EQ(boxes.size(), 2u);
}

}  // namespace
}  // namespace dayloom::test
