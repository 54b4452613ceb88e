#include "platform/forms/Units.h"

#include <gtest/gtest.h>

#include "platform/forms/Form.h"
#include "platform/forms/Headless.h"
#include "platform/forms/Runtime.h"

namespace forms {
namespace {

TEST(Units, PixelConversionsRoundHalvesToEven) {
  EXPECT_EQ(twipsPerPixelAt(96), 15);
  EXPECT_EQ(twipsPerPixelAt(120), 12);
  struct Case {
    double twips;
    long pixels;
  };
  for (const auto& c : {Case{15, 1}, Case{22.5, 2}, Case{37.5, 2}, Case{52.5, 4}, Case{-22.5, -2}, Case{7.4, 0}}) {
    EXPECT_EQ(twipsToPixels(c.twips, 15), c.pixels) << c.twips;
  }
  EXPECT_EQ(snapToPixels(142.5, 15), 150.0);  // 9.5 px -> 10
  EXPECT_EQ(snapToPixels(157.5, 15), 150.0);  // 10.5 px -> 10
  EXPECT_EQ(wholePixels(1.875, 96), 2);      // 2.5 px -> 2
  EXPECT_EQ(pointsToTwips(8.25), 165.0);
}

TEST(Units, TwipsPerPixelComeFromTheBackend) {
  {
    ScopedHeadless ui;
    EXPECT_EQ(Screen::twipsPerPixelX(), 15.0);
    EXPECT_EQ(Screen::width(), 1920.0 * 15);
  }
  ScopedHeadless ui(120);
  EXPECT_EQ(Screen::twipsPerPixelY(), 12.0);
  Form f;
  f.setBorderStyle(vbFixedDialog);
  f.move(0, 0, 6000, 4000);
  // A 3-pixel border and a 20-pixel caption at 12 twips a pixel.
  EXPECT_EQ(f.scaleWidth(), 6000.0 - 2 * 3 * 12);
  EXPECT_EQ(f.scaleHeight(), 4000.0 - (3 + 20 + 3) * 12);
  f.addMenu("GotoH", "Goto");
  EXPECT_EQ(f.scaleHeight(), 4000.0 - (3 + 20 + 20 + 3) * 12);  // and the menu bar
}

}  // namespace
}  // namespace forms
