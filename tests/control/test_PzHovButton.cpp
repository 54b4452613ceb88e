// The hover button: presses, keys, the pointer's enter and leave in pairs, and its drawn arrow.
#include <gtest/gtest.h>

#include <variant>

#include "control/PzHovButton.h"
#include "platform/forms/Form.h"
#include "platform/forms/Headless.h"
#include "platform/win/Prefix.h"

namespace dayloom {
namespace {

class ButtonHost : public forms::Form {
 public:
  ButtonHost() { button.move(100, 100, 600, 300); }
  PzHovButton& button = add<PzHovButton>("CommandScrollUp");
};

TEST(PzHovButton, RaisesPressKeysAndPairedEnterLeave) {
  win::ScopedPrefix prefix;
  forms::ScopedHeadless ui;
  ButtonHost host;
  host.show();
  std::vector<std::string> log;
  host.button.Press = [&] { log.push_back("press"); };
  host.button.ButtonKeyDown = [&](int key, int) { log.push_back("key " + std::to_string(key)); };
  host.button.PointerEnter = [&] { log.push_back("enter"); };
  host.button.PointerLeave = [&] { log.push_back("leave"); };

  ui->mouseMove(host.button, 50, 50);  // no focus needed
  ui->mouseMove(host.button, 60, 50);
  host.button.pointerLeft();
  host.button.pointerLeft();
  ui->mouseMove(host.button, 70, 50);
  ui->click(host.button);
  host.button.setFocus();
  ui->press(40);
  EXPECT_EQ(log, (std::vector<std::string>{"enter", "leave", "enter", "press", "key 40"}));
  EXPECT_TRUE(host.button.pointerInside());
  EXPECT_EQ(host.button.face().backColor(), host.button.rolloverBackColor());
}

TEST(PzHovButton, DrawsItsArrowInTheLineColour) {
  win::ScopedPrefix prefix;
  forms::ScopedHeadless ui;
  ButtonHost host;
  host.button.setArrow(PzHovButton::Arrow::Up);
  host.button.setLineColor(0x123456);
  int arrowStrokes = 0;
  for (const auto& command : host.button.face().displayList())
    if (const auto* line = std::get_if<forms::DrawLine>(&command); line && line->color == 0x123456) {
      ++arrowStrokes;
      EXPECT_LE(line->y1, 150 + 75);  // within the button, around its middle
    }
  EXPECT_GT(arrowStrokes, 0);
  const auto p = host.button.arrowPoints();
  EXPECT_LT(p[2].second, p[0].second);  // the tip of an up arrow lies above its base
}

// The year buttons are narrow and tall: their side arrows take a quarter of the height for their half
// length and stay inside the button's width.
TEST(PzHovButton, SideArrowsOfANarrowButtonFollowItsHeight) {
  win::ScopedPrefix prefix;
  forms::ScopedHeadless ui;
  ButtonHost host;
  host.button.move(0, 0, 90, 300);
  for (auto arrow : {PzHovButton::Arrow::Left, PzHovButton::Arrow::Right}) {
    host.button.setArrow(arrow);
    const auto p = host.button.arrowPoints();
    EXPECT_DOUBLE_EQ(p[1].second - p[0].second, 90);  // as long as the button is wide, not half that
    for (const auto& [x, y] : p) {
      EXPECT_GT(x, 0);
      EXPECT_LT(x, 90);
    }
  }
}

}  // namespace
}  // namespace dayloom
